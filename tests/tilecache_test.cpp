// The tile layers drawn from the cached picture leave exactly the bytes of
// drawing them tile by tile: on the shipped map wherever the camera stands,
// on small and large maps of a tileset with see-through pixels, and after
// the cells, the tileset, the mode or the renderer changed under the cache.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/components.h"
#include "fixtures/world/world.h"
#include "main/config.h"
#include "main/dataload.h"
#include "support/canvas.h"
#include "world/plainscans.h"
#include "world/tilecache.h"
#include "world/tiles.h"

namespace vh {
namespace {

using test::InDirectory;

struct Offset {
    int x, y;
};

// The canvas as the main loop leaves it, opaque, but striped so that what
// the tiles leave uncovered shows; then one group of layers drawn one way,
// and every byte of the canvas read back.
std::vector<uint32_t> drawn(int layers, bool cached) {
    SDL_SetRenderDrawBlendMode(app.renderer, SDL_BLENDMODE_NONE);
    for (int x = 0; x < kCanvasWidth; x += 8) {
        SDL_SetRenderDrawColor(app.renderer, (Uint8)(x * 3), 40, (Uint8)(255 - x / 2), 255);
        SDL_Rect stripe{x, 0, 8, kCanvasHeight};
        SDL_RenderFillRect(app.renderer, &stripe);
    }
    if (cached) {
        EXPECT_TRUE(tileCacheDraw(layers));
    } else if (layers == TileCache_ground) {
        tileLayerDraw(RegionLayer_bg);
        tileLayerDraw(RegionLayer_bg2);
    } else {
        tileLayerDraw(RegionLayer_fg);
    }
    std::vector<uint32_t> pixels((size_t)kCanvasWidth * kCanvasHeight);
    EXPECT_EQ(SDL_RenderReadPixels(app.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kCanvasWidth * 4),
              0);
    return pixels;
}

// Both groups of layers, both ways, at one offset.
void expectSameBytes(Offset at) {
    drawOffset = DrawOffset{at.x, at.y};
    for (int layers : {(int)TileCache_ground, (int)TileCache_roofs}) {
        SCOPED_TRACE(testing::Message() << (layers == TileCache_ground ? "ground" : "roofs") << " at offset ("
                                        << at.x << ", " << at.y << ")");
        ASSERT_EQ(drawn(layers, true), drawn(layers, false));
    }
}

// The tests run on a canvas in either format a window may have: ARGB, or the
// same without alpha (an X server's 24-bit visual).
std::string formatName(const ::testing::TestParamInfo<Uint32>& info) {
    return info.param == SDL_PIXELFORMAT_RGB888 ? "RGB" : "ARGB";
}

class ShippedTileCacheTest : public ::testing::TestWithParam<Uint32> {
protected:
    void SetUp() override {
        canvas_ = std::make_unique<test::HeadlessCanvas>(GetParam());
        config = Config{};
        config.showPerf = false;
        dataForget();
        dataLoadAll();
        regionLoad(2);
        plainScans.on = false;
    }
    void TearDown() override {
        drawOffset = DrawOffset{0, 0};
        _entityResetAll();
        dataForget();
        test::regionReset();
        canvas_.reset();
    }
    std::unique_ptr<test::HeadlessCanvas> canvas_;
};

TEST_P(ShippedTileCacheTest, SameBytesAsTileByTileWhereverTheCameraStands) {
    ASSERT_GT(region.width * kTilePixels, kCanvasWidth);
    ASSERT_GT(region.height * kTilePixels, kCanvasHeight);
    // The camera centred on the map's corners, the middles of its edges and
    // its middle (a corner in the middle of the canvas shows the outside),
    // the map's edges on the canvas's, off the tile grid, and out of sight.
    int w = region.width * kTilePixels, h = region.height * kTilePixels;
    int cx = kCanvasWidth / 2, cy = kCanvasHeight / 2;
    const Offset offsets[] = {
        {cx, cy},           {cx - w, cy},          {cx, cy - h},          {cx - w, cy - h},
        {cx - w / 2, cy},   {cx - w / 2, cy - h},  {cx, cy - h / 2},      {cx - w, cy - h / 2},
        {cx - w / 2, cy - h / 2}, {0, 0},          {kCanvasWidth - w, kCanvasHeight - h},
        {-437, -389},       {-443, -386},          {-1, -15},             {1, 15},
        {kCanvasWidth - w - 1, kCanvasHeight - h + 1}, {kCanvasWidth, 0}, {0, -h},
        {-w - 5, -h - 5},   {5000, 5000},
    };
    for (Offset at : offsets) expectSameBytes(at);
}

// Walking the camera across the map and back puts every tile of the ring in
// place of another many times over.
TEST_P(ShippedTileCacheTest, SameBytesThroughACameraSweep) {
    int w = region.width * kTilePixels, h = region.height * kTilePixels;
    for (int step = 0; step <= 60; ++step) {
        int t = step <= 30 ? step : 60 - step;
        expectSameBytes(Offset{kCanvasWidth / 2 - t * w / 30, kCanvasHeight / 2 - (t * 37 % 31) * h / 30});
    }
}

INSTANTIATE_TEST_SUITE_P(CanvasFormats, ShippedTileCacheTest,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888), formatName);

// A tileset whose first row is opaque, second row black, and the rest
// speckled with black; every pixel's colour differs from its neighbours'.
class TileCacheTest : public ::testing::TestWithParam<Uint32> {
protected:
    void SetUp() override {
        test::regionReset();
        plainScans.on = false;
        canvas_ = std::make_unique<test::HeadlessCanvas>(GetParam());
        region.tileset = image("tiles.bmp", 16 * 16, 4 * 16, 11);
        region.mode = 2;
    }
    void TearDown() override {
        drawOffset = DrawOffset{0, 0};
        test::regionReset();
        canvas_.reset();
    }

    SDL_Texture* image(const char* name, int w, int h, int speckle) {
        tree_.image(name, w, h, [speckle](int x, int y) -> uint32_t {
            int row = y / 16;
            if (row == 1 || (row >= 2 && (x * 7 + y * 3) % speckle == 0)) return 0;
            return (uint32_t)((x * 5 + 1) & 255) << 16 | (uint32_t)((y * 9 + speckle) & 255) << 8 |
                   (uint32_t)((x + y) * 3 & 255);
        });
        InDirectory in(tree_.dir.path());
        return loadImage((std::string("assets/images/") + name).c_str());
    }

    // Random cells in all three layers: some empty, some past the tileset's
    // last tile.
    static void randomLayers(int width, int height, uint32_t seed) {
        region.width = width;
        region.height = height;
        for (int layer : {(int)RegionLayer_bg, (int)RegionLayer_bg2, (int)RegionLayer_fg}) {
            for (int i = 0; i < width * height; i++) {
                seed = seed * 1664525u + 1013904223u;
                int v = (int)(seed >> 16) % 90;
                region.cells[layer][i] = (uint16_t)(v < 20 ? 0 : v - 19);
            }
        }
        region.bg = region.cells[RegionLayer_bg];
        region.bg2 = region.cells[RegionLayer_bg2];
        region.fg = region.cells[RegionLayer_fg];
    }

    test::AssetTree tree_;
    std::unique_ptr<test::HeadlessCanvas> canvas_;
};

TEST_P(TileCacheTest, SameBytesOnMapsSmallerAndLargerThanTheCanvas) {
    struct Map {
        int width, height;
    };
    // Smaller than the canvas; one row; wider and taller than the ring.
    const Map maps[] = {{10, 6}, {40, 1}, {70, 45}};
    const int offsets[] = {0, 1, -1, 15, -16, 17, 200, 425, -300, -513, -777};
    for (const Map& m : maps) {
        randomLayers(m.width, m.height, (uint32_t)(m.width * 131 + m.height));
        for (size_t i = 0; i < std::size(offsets); i++) {
            SCOPED_TRACE(testing::Message() << m.width << " x " << m.height);
            expectSameBytes(Offset{offsets[i], offsets[(i * 5) % std::size(offsets)]});
        }
    }
}

TEST_P(TileCacheTest, AViewportSmallerThanTheCanvas) {
    randomLayers(30, 20, 5);
    SDL_Rect view{40, 30, 100, 70};
    SDL_RenderSetViewport(app.renderer, &view);
    for (int offset : {-3, 0, -90, -300}) expectSameBytes(Offset{offset, offset / 2});
    SDL_RenderSetViewport(app.renderer, nullptr);
}

// What changed since the last frame shows at once: cells edited or a layer
// gone, a tileset of other pixels, another mode (tiles per row), a new
// renderer with its canvas.
TEST_P(TileCacheTest, ChangesUnderTheCacheShowAtOnce) {
    randomLayers(40, 30, 9);
    const Offset at{-37, -21};
    expectSameBytes(at);

    for (int i = 0; i < 40 * 30; i += 7) region.cells[RegionLayer_bg][i] = (uint16_t)(i % 50);
    region.cells[RegionLayer_fg][3 * 40 + 5] = 1;
    expectSameBytes(at);

    region.bg2 = nullptr;
    expectSameBytes(at);

    region.tileset = image("other.bmp", 16 * 16, 4 * 16, 5);
    expectSameBytes(at);

    region.mode = 1;
    expectSameBytes(at);

    randomLayers(40, 30, 10);
    canvas_.reset();
    canvas_ = std::make_unique<test::HeadlessCanvas>(GetParam());
    region.tileset = image("tiles.bmp", 16 * 16, 4 * 16, 11);
    expectSameBytes(at);
}

TEST_P(TileCacheTest, LeavesTheTilesToTheCallerWhereItCannotStandIn) {
    randomLayers(20, 20, 3);
    drawOffset = DrawOffset{-5, -5};
    plainScans.on = true;
    EXPECT_FALSE(tileCacheDraw(TileCache_ground));
    plainScans.on = false;

    // Not drawing into the canvas, which is the one known to be opaque.
    SDL_SetRenderTarget(app.renderer, nullptr);
    EXPECT_FALSE(tileCacheDraw(TileCache_ground));
    SDL_SetRenderTarget(app.renderer, app.canvas);

    SDL_SetTextureColorMod(region.tileset, 200, 255, 255);
    EXPECT_FALSE(tileCacheDraw(TileCache_roofs));
    SDL_SetTextureColorMod(region.tileset, 255, 255, 255);
    EXPECT_TRUE(tileCacheDraw(TileCache_roofs));

    // A side that is no multiple of a tile.
    region.tileset = image("odd.bmp", 16 * 16 - 3, 4 * 16, 11);
    EXPECT_FALSE(tileCacheDraw(TileCache_ground));
}

INSTANTIATE_TEST_SUITE_P(CanvasFormats, TileCacheTest,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888), formatName);

}  // namespace
}  // namespace vh
