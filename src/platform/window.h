#pragma once

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace vh {

// The window of a display mode: 0..3 are the canvas times 1 to 4, centred;
// 4 a borderless window over the whole display; 5 desktop full screen; any
// other value as 1. Null when the platform refuses (SDL_GetError tells why).
SDL_Window* platformCreateWindow(int displayMode);

// The renderer every frame is drawn and presented with: SDL's software
// renderer, the canvas stretched over the window without smoothing. Null
// when SDL refuses (SDL_GetError tells why).
SDL_Renderer* platformCreateRenderer(SDL_Window* window);

// The canvas a frame is drawn into, w x h pixels (null when SDL refuses).
SDL_Texture* platformCreateCanvas(SDL_Renderer* renderer, int w, int h);

// Shows the canvas, stretched over the whole window; the renderer draws into
// the window afterwards.
void platformPresentCanvas(SDL_Renderer* renderer, SDL_Texture* canvas);

// Milliseconds since the process started, loading its libraries included,
// to the kernel's clock tick (10 ms); -1 where the system does not tell.
double platformMsSinceStart();

// Whether the game fills the screen: in a browser, whether the page is in
// the browser's full screen (which the player can also leave with Escape).
bool platformFullScreen(SDL_Window* window);

// Changes the open window to the display mode, as platformCreateWindow
// would have made it.
void platformApplyDisplayMode(SDL_Window* window, int displayMode);

// Width and height of the window a display mode asks for at creation
// (modes 4 and 5 ask for 0 x 0 and are sized to the screen).
void displayModeSize(int displayMode, int* w, int* h);

}  // namespace vh
