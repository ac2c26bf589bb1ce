#pragma once

struct SDL_Window;

namespace vh {

// The window of a display mode: 0..3 are the canvas times 1 to 4, centred;
// 4 a borderless window over the whole display; 5 desktop full screen; any
// other value as 1. Null when the platform refuses (SDL_GetError tells why).
SDL_Window* platformCreateWindow(int displayMode);

// Changes the open window to the display mode, as platformCreateWindow
// would have made it.
void platformApplyDisplayMode(SDL_Window* window, int displayMode);

// Width and height of the window a display mode asks for at creation
// (modes 4 and 5 ask for 0 x 0 and are sized to the screen).
void displayModeSize(int displayMode, int* w, int* h);

}  // namespace vh
