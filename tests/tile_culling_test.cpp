// Drawing only the tiles that reach the canvas leaves exactly the pixels of
// handing every tile to the renderer, wherever the camera stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/world.h"
#include "world/plainscans.h"
#include "world/tiles.h"

namespace vh {
namespace {

using test::InDirectory;

class TileCullingTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::regionReset();
        plainScans.on = false;
        // Every pixel of the tileset differs from its neighbours, and some
        // are black, which lets the canvas show through.
        tree.image("tiles.bmp", 16 * 16, 2 * 16, [](int x, int y) -> uint32_t {
            if ((x * 7 + y * 3) % 11 == 0) return 0;
            return (uint32_t)((x * 5) & 255) << 16 | (uint32_t)((y * 9) & 255) << 8 | (uint32_t)((x + y) * 3 & 255);
        });
        InDirectory in(tree.dir.path());
        region.tileset = loadImage("assets/images/tiles.bmp");
        region.mode = 2;
    }
    void TearDown() override {
        drawOffset = DrawOffset{0, 0};
        test::regionReset();
    }

    void randomLayer(int width, int height, uint32_t seed) {
        region.width = width;
        region.height = height;
        for (int i = 0; i < width * height; i++) {
            seed = seed * 1664525u + 1013904223u;
            int v = (int)(seed >> 16) % 40;
            region.cells[RegionLayer_bg][i] = (uint16_t)(v < 8 ? 0 : v - 7);  // some empty, up to tile 32
        }
        region.bg = region.cells[RegionLayer_bg];
    }

    // Everything the renderer's view shows after drawing the layer.
    std::vector<uint32_t> drawn(void (*draw)(int)) {
        canvas.clear();
        draw(RegionLayer_bg);
        std::vector<uint32_t> pixels((size_t)kCanvasWidth * kCanvasHeight);
        EXPECT_EQ(SDL_RenderReadPixels(app.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kCanvasWidth * 4), 0);
        return pixels;
    }

    test::Canvas canvas;
    test::AssetTree tree;
};

TEST_F(TileCullingTest, SamePixelsAsDrawingEveryTile) {
    struct Map {
        int width, height;
    };
    const Map maps[] = {{30, 20}, {1, 40}, {40, 1}, {128, 128}};
    // Offsets that put the map's near edge, its far edge or a tile border
    // just inside, on, or just outside the canvas's edges, and a map beyond
    // the canvas altogether.
    const int offsets[] = {0, 1, -1, 15, -15, 16, -16, 17, -17, 200, 425, 426, 427, -200, -1000, -2047, -5000};
    for (const Map& m : maps) {
        randomLayer(m.width, m.height, (uint32_t)(m.width * 131 + m.height));
        int farX = kCanvasWidth - m.width * kTilePixels, farY = kCanvasHeight - m.height * kTilePixels;
        std::vector<int> xs(std::begin(offsets), std::end(offsets)), ys = xs;
        for (int d : {-1, 0, 1, 16}) {
            xs.push_back(farX + d);
            ys.push_back(farY + d);
        }
        // Each x offset with two of the y offsets.
        for (size_t i = 0; i < xs.size(); i++) {
            for (size_t j : {i, (i + 7) % ys.size()}) {
                drawOffset = DrawOffset{xs[i], ys[j]};
                SCOPED_TRACE(testing::Message() << m.width << " x " << m.height << " at offset (" << xs[i] << ", "
                                                << ys[j] << ")");
                ASSERT_EQ(drawn(tileLayerDraw), drawn(tileLayerDrawAll));
            }
        }
    }
}

TEST_F(TileCullingTest, AViewportSmallerThanTheCanvas) {
    randomLayer(30, 20, 5);
    SDL_Rect view{40, 30, 100, 70};
    SDL_RenderSetViewport(app.renderer, &view);
    for (int offset : {-3, 0, -90, -300}) {
        drawOffset = DrawOffset{offset, offset / 2};
        EXPECT_EQ(drawn(tileLayerDraw), drawn(tileLayerDrawAll)) << offset;
    }
    SDL_RenderSetViewport(app.renderer, nullptr);
}

}  // namespace
}  // namespace vh
