// The game screen: the world view, then the window or panel of the current
// interface state, then the notices and the status line.
#pragma once

namespace vh {

void _gameUiDraw();

}  // namespace vh
