// The window's renderer and canvas: what the window shows of the canvas, and
// the clock the start-up figures are read from.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace vh {
namespace {

constexpr int kW = 426;
constexpr int kH = 240;

class Video : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// A frame with everything the game draws with: opaque and translucent
// rectangles, and an image with see-through parts drawn plain, tinted,
// faded and flipped.
void drawFrame(SDL_Renderer* r, SDL_Texture* target, SDL_Texture* image) {
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, 40, 70, 160, 255);
    SDL_Rect ground{0, 100, kW, 140};
    SDL_RenderFillRect(r, &ground);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (int a = 0; a < 256; a += 51) {
        SDL_SetRenderDrawColor(r, 230, 90, 20, static_cast<Uint8>(a));
        SDL_Rect shade{a, 60 + a / 4, 50, 70};
        SDL_RenderFillRect(r, &shade);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    const struct {
        Uint8 red, green, blue, alpha;
        int flip;
    } draws[] = {
        {255, 255, 255, 255, SDL_FLIP_NONE},
        {255, 80, 80, 255, SDL_FLIP_HORIZONTAL},
        {255, 255, 255, 128, SDL_FLIP_VERTICAL},
        {90, 200, 255, 40, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL},
    };
    int x = 10;
    for (const auto& d : draws) {
        SDL_SetTextureColorMod(image, d.red, d.green, d.blue);
        SDL_SetTextureAlphaMod(image, d.alpha);
        SDL_Rect dst{x, 120, 32, 48};
        SDL_RenderCopyEx(r, image, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(d.flip));
        x += 40;
    }
    SDL_SetTextureColorMod(image, 255, 255, 255);
    SDL_SetTextureAlphaMod(image, 255);
}

// An image as the game loads one: black is see-through, the rest opaque.
SDL_Texture* makeImage(SDL_Renderer* r) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 48; y++) {
        for (int x = 0; x < 32; x++) {
            bool hole = (x - 16) * (x - 16) + (y - 24) * (y - 24) > 200;
            px[y * 32 + x] = hole ? 0xFF000000u : 0xFF000000u | (x * 8) << 16 | (y * 5) << 8 | 0x60;
        }
    }
    SDL_SetColorKey(s, SDL_TRUE, 0xFF000000u);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

std::vector<Uint32> readPixels(SDL_Renderer* r, SDL_Texture* target, int w, int h) {
    std::vector<Uint32> px(static_cast<size_t>(w) * h);
    SDL_SetRenderTarget(r, target);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0) << SDL_GetError();
    for (Uint32& p : px) p &= 0xFFFFFFu;  // the canvas's own alpha is never shown
    return px;
}

// At every scale the window shows what the plain way of drawing shows (an
// ARGB canvas, blended over the window): the canvas in the window's format,
// copied without blending, changes no pixel. Every canvas pixel is a sharp
// block of window pixels.
TEST_F(Video, WindowShowsTheCanvasAsThePlainWayWould) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        SDL_Window* window = platformCreateWindow(mode);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Renderer* r = platformCreateRenderer(window);
        ASSERT_NE(r, nullptr) << SDL_GetError();
        SDL_Texture* image = makeImage(r);
        SDL_Texture* canvas = platformCreateCanvas(r, kW, kH);
        ASSERT_NE(canvas, nullptr) << SDL_GetError();
        SDL_Texture* plain = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        ASSERT_EQ(w, kW * (mode + 1));

        drawFrame(r, plain, image);
        const std::vector<Uint32> plainCanvas = readPixels(r, plain, kW, kH);
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderCopy(r, plain, nullptr, nullptr);
        const std::vector<Uint32> plainWindow = readPixels(r, nullptr, w, h);

        drawFrame(r, canvas, image);
        EXPECT_EQ(readPixels(r, canvas, kW, kH), plainCanvas);
        platformPresentCanvas(r, canvas);
        const std::vector<Uint32> shown = readPixels(r, nullptr, w, h);
        EXPECT_EQ(shown, plainWindow);

        int blurred = 0;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                blurred += shown[y * w + x] != plainCanvas[(y * kH / h) * kW + x * kW / w];
            }
        }
        EXPECT_EQ(blurred, 0);

        SDL_DestroyTexture(plain);
        SDL_DestroyTexture(canvas);
        SDL_DestroyTexture(image);
        SDL_DestroyRenderer(r);
        SDL_DestroyWindow(window);
    }
}

// The start-up clock counts from the process's start, so two readings are
// apart by the time between them, however coarse the start is.
TEST(StartClock, CountsFromTheProcessStart) {
    const double before = platformMsSinceStart();
    SDL_Delay(30);
    const double after = platformMsSinceStart();
    EXPECT_GE(before, 0.0);
    EXPECT_GE(after - before, 29.0);
}

}  // namespace
}  // namespace vh
