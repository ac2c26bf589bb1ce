// The dialog window: the world view with the conversation over it, the
// line typed out in a panel along the bottom, the speaker's name plate above
// its left end and, once the line is out, the choices at the right.
#pragma once

namespace vh {

// The whole screen, the world behind it included. Advances the typing
// counter (gameUi.reveal) by half a character.
void _dialogDraw();

}  // namespace vh
