/*
 * Sets up a software renderer drawing into an in-memory ARGB surface and installs it, with a
 * target canvas texture, in the global app, so tests can read drawn pixels back. Construction
 * starts SDL video if needed and leaves the canvas as the render target. Destruction forgets image
 * masks before their textures go and clears the app's pointers.
 */
#include "support/canvas.h"

#include <stdexcept>

#include "gfx/sprite.h"
#include "main/app.h"

namespace vh::test {

HeadlessCanvas::HeadlessCanvas(Uint32 canvasFormat) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    app.renderer = SDL_CreateSoftwareRenderer(surface_);
    app.canvas = SDL_CreateTexture(app.renderer, canvasFormat, SDL_TEXTUREACCESS_TARGET,
                                   kCanvasWidth, kCanvasHeight);
    SDL_SetRenderTarget(app.renderer, app.canvas);
}

HeadlessCanvas::~HeadlessCanvas() {
    imageMasksForget();
    SDL_DestroyTexture(app.canvas);
    SDL_DestroyRenderer(app.renderer);
    SDL_FreeSurface(surface_);
    app.canvas = nullptr;
    app.renderer = nullptr;
}

uint32_t HeadlessCanvas::pixel(int x, int y) const {
    // The row offset uses pitch, which is in bytes and may include padding. Masking off the top
    // byte drops the alpha of an ARGB8888 pixel.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

uint32_t HeadlessCanvas::canvasPixel(int x, int y) const {
    // The current render target is saved and put back afterwards, so a read made mid-frame does
    // not change where the game draws next.
    SDL_Texture* target = SDL_GetRenderTarget(app.renderer);
    SDL_SetRenderTarget(app.renderer, app.canvas);
    uint32_t value = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app.renderer, &r, SDL_PIXELFORMAT_ARGB8888, &value, 4);
    SDL_SetRenderTarget(app.renderer, target);
    return value & 0xFFFFFF;
}

}  // namespace vh::test
