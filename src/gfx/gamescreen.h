// The game screen: the world view, then the window or panel of the current
// interface state, then the status lines.
#pragma once

namespace vh {

void _gameUiDraw();

}  // namespace vh
