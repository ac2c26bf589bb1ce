// A headless drawing target: a 426 x 240 ARGB surface with SDL's software
// renderer on it, installed as the app's renderer with a canvas texture, the
// way the real window is. Pixels are read back from the surface.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace vh::test {

class HeadlessCanvas {
public:
    // The canvas texture in this format; the window's surface is ARGB.
    explicit HeadlessCanvas(Uint32 canvasFormat = SDL_PIXELFORMAT_ARGB8888);
    ~HeadlessCanvas();
    HeadlessCanvas(const HeadlessCanvas&) = delete;
    HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

    // The colour at (x, y) of what was last presented, as 0xRRGGBB.
    uint32_t pixel(int x, int y) const;
    // The colour at (x, y) of the canvas texture itself (what the game drew
    // into it this frame), as 0xRRGGBB.
    uint32_t canvasPixel(int x, int y) const;
    SDL_Surface* surface() const { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace vh::test
