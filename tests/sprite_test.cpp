#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/gfx/canvas.h"
#include "gfx/sprite.h"
#include "support/support.h"

namespace vh {
namespace {

using test::AssetTree;
using test::Canvas;
using test::InDirectory;
using test::LogCapture;

constexpr uint32_t kRed = 0xE04040, kGreen = 0x40E040, kBlue = 0x4040E0, kWhite = 0xF0F0F0;
constexpr uint32_t kGray = 0xC8C8C8, kTan = 0xC09060;

// sheet.bmp, 32 x 8: a 4 x 4 square of four coloured quarters at (0, 0)
// (red, green / blue, white) that shows any flip, a gray 8 x 8 at (8, 0) and
// a tan 8 x 8 at (16, 0).
uint32_t sheetColour(int x, int y) {
    if (x < 4 && y < 4) return x < 2 ? (y < 2 ? kRed : kBlue) : (y < 2 ? kGreen : kWhite);
    if (x >= 8 && x < 16) return kGray;
    if (x >= 16 && x < 24) return kTan;
    return 0;
}

const char* kSpritesIni =
    "[quad]\nimage = sheet.bmp\nsize = 4, 4\n"
    "[quadX]\nimage = sheet.bmp\nsize = 4, 4\nflip = x\n"
    "[quadY]\nimage = sheet.bmp\nsize = 4, 4\nflip = y\n"
    "[quadXY]\nimage = sheet.bmp\nsize = 4, 4\nflip = xy\n"
    "[gray]\nimage = sheet.bmp\noffset = 8, 0\nsize = 8, 8\n"
    "[tan]\nimage = sheet.bmp\noffset = 16, 0\nsize = 8, 8\n"
    "[pivot]\nimage = sheet.bmp\nsize = 4, 4\norigin = 8, 16\n"
    "[oneNumber]\nimage = sheet.bmp\noffset = 3\nsize = 9\norigin = 1\n"
    "[threeNumbers]\nimage = sheet.bmp\noffset = 1, 2, 3\nsize = 4, 5, 6\norigin = 7, 8, 9\n"
    "[badFlip]\nimage = sheet.bmp\nflip = sideways\n";

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.image("sheet.bmp", 32, 8, sheetColour);
        tree.file("sprites.ini", kSpritesIni);
    }
    void load() {
        InDirectory in(tree.dir.path());
        loadSprites();
    }
    int find(const char* name) { return _spriteFind(name); }

    Canvas canvas;
    AssetTree tree;
};

TEST_F(SpriteTest, LoaderReadsFieldsAndSharesImagesByName) {
    LogCapture log;
    load();
    ASSERT_EQ(sprites.count, 10);
    EXPECT_EQ(spriteImages.count, 1);
    EXPECT_STREQ(spriteImages.entries[0].name, "sheet.bmp");
    // The image is loaded once, the first time a section names it.
    auto debug = log.at(LogLevel_debug);
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "### name 'sheet.bmp' fpath 'assets/images/sheet.bmp'"), 1);

    struct Case {
        const char* name;
        int x, y, w, h, originX, originY, flip;
    };
    const Case cases[] = {
        {"quad", 0, 0, 4, 4, 0, 0, 0},    {"quadXY", 0, 0, 4, 4, 0, 0, 3},
        {"gray", 8, 0, 8, 8, 0, 0, 0},    {"pivot", 0, 0, 4, 4, 8, 16, 0},
        // Anything but exactly two numbers keeps the defaults.
        {"oneNumber", 0, 0, 16, 16, 0, 0, 0}, {"threeNumbers", 0, 0, 16, 16, 0, 0, 0},
        {"badFlip", 0, 0, 16, 16, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int i = find(c.name);
        ASSERT_GE(i, 0);
        const SpriteDef& s = sprites.entries[i];
        EXPECT_EQ(s.image, 0);
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.w, c.w);
        EXPECT_EQ(s.h, c.h);
        EXPECT_EQ(s.originX, c.originX);
        EXPECT_EQ(s.originY, c.originY);
        EXPECT_EQ(s.flip, c.flip);
    }
    // The one complaint of the whole file is the unknown flip.
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"unknown enum value sideways, expected none;x;y;xy"}));
}

TEST_F(SpriteTest, LookupIsExactAndWarns) {
    load();
    LogCapture log;
    EXPECT_EQ(_spriteFind("gray"), 4);
    EXPECT_EQ(_spriteFind("Gray"), -1);
    EXPECT_EQ(_spriteFind(nullptr), -1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find sprite Gray"}));
}

TEST_F(SpriteTest, AFullRegistryIgnoresTheRestOfItsFile) {
    // The INI store holds fewer sections than the registry, so the table is
    // filled up to one free slot before the file is read.
    sprites.count = kMaxSprites - 1;
    LogCapture log;
    load();
    EXPECT_EQ(sprites.count, kMaxSprites);
    EXPECT_STREQ(sprites.entries[kMaxSprites - 1].name, "quad");
    EXPECT_EQ(log.at(LogLevel_error), (std::vector<std::string>{"Max sprites exceeded"}));
}

TEST_F(SpriteTest, ImagesBeyondThirtyTwoAreReportedAndDrawNothing) {
    std::string ini;
    for (int i = 0; i < kMaxSpriteImages + 2; ++i) {
        std::string image = "i" + std::to_string(i) + ".bmp";
        tree.image(image, 1, 1, [](int, int) { return kRed; });
        ini += "[s" + std::to_string(i) + "]\nimage = " + image + "\nsize = 1, 1\n";
    }
    tree.file("sprites.ini", ini);
    test::StdoutCapture out;
    load();
    EXPECT_EQ(out.text(), "error: too many sprite images\nerror: too many sprite images\n");
    ASSERT_EQ(sprites.count, kMaxSpriteImages + 2);
    EXPECT_EQ(spriteImages.count, kMaxSpriteImages);
    EXPECT_EQ(sprites.entries[kMaxSpriteImages - 1].image, kMaxSpriteImages - 1);
    EXPECT_EQ(sprites.entries[kMaxSpriteImages].image, -1);

    drawSprite(kMaxSpriteImages, 5, 5);
    EXPECT_EQ(canvas.at(5, 5), test::kBlack);
    drawSprite(kMaxSpriteImages - 1, 5, 5);
    EXPECT_EQ(canvas.at(5, 5), kRed);
}

TEST_F(SpriteTest, AnImageThatCannotBeLoadedIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    tree.file("sprites.ini", "[ghost]\nimage = missing.bmp\n");
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(1), "\\(SDL\\) ");
    tree.file("sprites.ini", "[noImage]\nsize = 4, 4\n");
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(1), "\\(SDL\\) ");
}

TEST_F(SpriteTest, OriginAndDrawOffsetPlaceTheTopLeftCorner) {
    load();
    drawSprite(find("pivot"), 100, 50);
    EXPECT_EQ(canvas.at(92, 34), kRed);
    EXPECT_EQ(canvas.at(95, 37), kWhite);
    EXPECT_EQ(canvas.at(91, 34), test::kBlack);
    EXPECT_EQ(canvas.at(92, 33), test::kBlack);

    canvas.clear();
    drawOffset = DrawOffset{5, -3};
    drawSprite(find("pivot"), 100, 50);
    drawOffset = DrawOffset{0, 0};
    EXPECT_EQ(canvas.at(97, 31), kRed);
    EXPECT_EQ(canvas.at(92, 34), test::kBlack);
}

TEST_F(SpriteTest, FlipMirrorsTheSourceRectangle) {
    load();
    struct Case {
        const char* sprite;
        uint32_t topLeft, topRight, bottomLeft;
    };
    const Case cases[] = {
        {"quad", kRed, kGreen, kBlue},
        {"quadX", kGreen, kRed, kWhite},
        {"quadY", kBlue, kWhite, kRed},
        {"quadXY", kWhite, kBlue, kGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        canvas.clear();
        drawSprite(find(c.sprite), 10, 10);
        EXPECT_EQ(canvas.at(10, 10), c.topLeft);
        EXPECT_EQ(canvas.at(13, 10), c.topRight);
        EXPECT_EQ(canvas.at(10, 13), c.bottomLeft);
    }
}

TEST_F(SpriteTest, DrawnSizeStretchesAndMinusOneKeepsTheOwn) {
    load();
    drawSprite(find("quad"), 10, 10, 32, -1);
    EXPECT_EQ(canvas.at(10, 10), kRed);
    EXPECT_EQ(canvas.at(25, 10), kRed);
    EXPECT_EQ(canvas.at(26, 10), kGreen);
    EXPECT_EQ(canvas.at(41, 13), kWhite);
    EXPECT_EQ(canvas.at(42, 10), test::kBlack);
    EXPECT_EQ(canvas.at(10, 14), test::kBlack);
}

TEST_F(SpriteTest, BlackIsTransparent) {
    load();
    drawSprite(find("gray"), 20, 20);
    drawSprite(find("oneNumber"), 20, 20);  // 16 x 16 from the sheet's corner: black around the quarters
    EXPECT_EQ(canvas.at(20, 20), kRed);
    EXPECT_EQ(canvas.at(25, 25), kGray);
}

TEST_F(SpriteTest, TintAppliesToOneDrawAndNeverLeaksIntoSharedImages) {
    load();
    spriteTint = SpriteTint{true, 255 + 256, 0, -256};  // taken modulo 256: (255, 0, 0)
    drawSprite(find("gray"), 0, 0);
    spriteTint.enabled = false;
    drawSprite(find("tan"), 10, 0);
    drawSprite(find("gray"), 20, 0);
    EXPECT_EQ(canvas.at(0, 0), 0xC80000u);
    EXPECT_EQ(canvas.at(10, 0), kTan);
    EXPECT_EQ(canvas.at(20, 0), kGray);
}

// A sprite whose every pixel is drawn whole is copied without blending; the
// pixels are those blending leaves, stretched, flipped or tinted, over any
// background. A sprite with a transparent pixel in it is still blended.
TEST_F(SpriteTest, AnOpaqueSpriteLeavesThePixelsBlendingWould) {
    load();
    EXPECT_TRUE(sprites.entries[find("quad")].opaque);
    EXPECT_TRUE(sprites.entries[find("gray")].opaque);
    EXPECT_FALSE(sprites.entries[find("oneNumber")].opaque);  // black around the quarters

    struct Case {
        const char* sprite;
        int w, h;
        bool tint;
    };
    const Case cases[] = {
        {"quad", -1, -1, false}, {"quadXY", -1, -1, false}, {"quad", 37, 11, false},
        {"gray", 5, 23, false},  {"gray", -1, -1, true},    {"oneNumber", 30, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        // A background of stripes that repeat every 40 pixels, so that a pixel
        // left out or blended shows.
        for (int x = 0; x < kCanvasWidth; x += 2) {
            SDL_SetRenderDrawColor(app.renderer, Uint8(x % 40 * 6), 90, Uint8(200 - x % 40), 255);
            SDL_Rect r{x, 0, 2, kCanvasHeight};
            SDL_RenderFillRect(app.renderer, &r);
        }
        const SpriteDef& s = sprites.entries[find(c.sprite)];
        SDL_Texture* texture = spriteImages.entries[s.image].texture;
        if (c.tint) spriteTint = SpriteTint{true, 200, 100, 50};
        drawSprite(find(c.sprite), 10, 10, c.w, c.h);
        spriteTint.enabled = false;
        // The same draw, blended, 200 pixels to the right.
        if (c.tint) SDL_SetTextureColorMod(texture, 200, 100, 50);
        SDL_Rect src{s.x, s.y, s.w, s.h};
        SDL_Rect dst{210, 10, c.w > 0 ? c.w : s.w, c.h > 0 ? c.h : s.h};
        SDL_RenderCopyEx(app.renderer, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(s.flip & 3));
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        int differ = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) differ += canvas.at(10 + x, y) != canvas.at(210 + x, y);
        }
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(SpriteTest, OutOfRangeSpritesDrawNothing) {
    load();
    for (int s : {-1, sprites.count, 1000}) drawSprite(s, 10, 10);
    EXPECT_EQ(canvas.inkSpan(10), std::make_pair(-1, -1));
}

class AnimationTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        tree.file("animations.ini",
                  "[pingpong3]\nsprites = quad, gray, tan\ndurations = 10, 10, 10\npingpong = yes\n"
                  "[oneDuration]\nsprites = quad, gray, tan\ndurations = 4\n"
                  "[fives]\nsprites = quad, gray\ndurations = 5, 5\n"
                  "[misspelt]\nsprites = quad, Gray, tan\ndurations = 2, 2, 2\n"
                  "[empty]\n"
                  "[single]\nsprites = tan\ndurations = 3\npingpong = yes\n");
    }
    // log, when given, keeps only what the animations say.
    void loadAll(LogCapture* log = nullptr) {
        InDirectory in(tree.dir.path());
        loadSprites();
        if (log) log->clear();
        loadAnimations();
    }
    // The sprite name shown at each tick from 0.
    std::vector<std::string> frames(const char* animation, int ticks) {
        std::vector<std::string> out;
        int a = _animationFind(animation);
        for (int t = 0; t < ticks; ++t) {
            int s = animationFrameSprite(a, t);
            out.push_back(s < 0 ? "-" : sprites.entries[s].name);
        }
        return out;
    }
};

TEST_F(AnimationTest, LoaderComputesCycleTurnAndMirror) {
    LogCapture log;
    loadAll(&log);
    ASSERT_EQ(animations.count, 6);
    struct Case {
        const char* name;
        int frameCount, cycle, turn, mirror;
    };
    const Case cases[] = {
        {"pingpong3", 3, 40, 20, 49},
        {"oneDuration", 3, 6, 0, 0},
        {"fives", 2, 10, 0, 0},
        {"empty", 0, 0, 0, 0},
        {"single", 1, 0, 0, 2},  // one-frame ping-pong: no cycle at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AnimationDef& a = animations.entries[_animationFind(c.name)];
        EXPECT_EQ(a.frameCount, c.frameCount);
        EXPECT_EQ(a.cycle, c.cycle);
        EXPECT_EQ(a.turn, c.turn);
        EXPECT_EQ(a.mirror, c.mirror);
    }
    const AnimationDef& misspelt = animations.entries[_animationFind("misspelt")];
    EXPECT_EQ(misspelt.frameCount, 3);
    EXPECT_EQ(misspelt.sprites[1], -1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find sprite Gray"}));
}

TEST_F(AnimationTest, FramesFollowDurationsAndPingPong) {
    loadAll();
    auto repeat = [](std::vector<std::string> seq, const char* name, int n) {
        seq.insert(seq.end(), n, name);
        return seq;
    };
    // 0, 1, 2, 1 for ten ticks each, then again from 0.
    auto want = repeat(repeat(repeat(repeat(repeat({}, "quad", 10), "gray", 10), "tan", 10), "gray", 10), "quad", 10);
    EXPECT_EQ(frames("pingpong3", 50), want);
    // Frames without a duration last one tick.
    EXPECT_EQ(frames("oneDuration", 8),
              (std::vector<std::string>{"quad", "quad", "quad", "quad", "gray", "tan", "quad", "quad"}));
    // A name that was not found shows nothing for its frame.
    EXPECT_EQ(frames("misspelt", 6), (std::vector<std::string>{"quad", "quad", "-", "-", "tan", "tan"}));

    struct Case {
        const char* name;
        int tick;
        const char* want;
    };
    const Case cases[] = {
        {"fives", 12, "quad"},  // 12 mod 10 = 2
        {"fives", 17, "gray"},
        {"pingpong3", 1000 * 40 + 25, "tan"},
        {"empty", 7, "-"},
        {"single", 5, "tan"},  // without a cycle the first frame shows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.tick));
        int s = animationFrameSprite(_animationFind(c.name), c.tick);
        EXPECT_EQ(s < 0 ? std::string("-") : std::string(sprites.entries[s].name), c.want);
    }
    EXPECT_EQ(animationFrameSprite(-1, 0), -1);
    EXPECT_EQ(animationFrameSprite(animations.count, 0), -1);
}

class DrawQueueTest : public AnimationTest {
protected:
    void push(int kind, int x, int y, int z, int index, int tick = 0) {
        drawQueue.entries[drawQueue.count++] = DrawQueueEntry{kind, x, y, z, false, 0, 0, 0, index, tick};
    }
};

TEST_F(DrawQueueTest, EqualDepthsEndInTheSelectionSortOrder) {
    loadAll();
    // Queued first (y 5), second (y 5), third (y 3), all drawn at the same
    // height through z and one pixel apart: each later draw covers the
    // earlier where they overlap.
    push(DrawKind_sprite, 10, 5, 5, find("gray"));  // first
    push(DrawKind_sprite, 11, 5, 5, find("tan"));   // second
    push(DrawKind_sprite, 16, 3, 3, find("quad"));  // third
    flushDrawQueue();
    // Sorting swapped the third into the front and left the two fives
    // reversed: third, second, first.
    EXPECT_EQ(drawQueue.entries[0].x, 16);
    EXPECT_EQ(drawQueue.entries[1].x, 11);
    EXPECT_EQ(drawQueue.entries[2].x, 10);
    EXPECT_EQ(canvas.at(16, 0), kGray);   // first, drawn last, over both others
    EXPECT_EQ(canvas.at(18, 0), kTan);    // second over third
    EXPECT_EQ(canvas.at(19, 0), kGreen);  // third, drawn first
    EXPECT_EQ(canvas.at(20, 0), test::kBlack);
}

TEST_F(DrawQueueTest, EntriesTintOnlyThemselvesAndAnimationsDrawTheirFrame) {
    loadAll();
    push(DrawKind_sprite, 0, 10, 0, find("gray"));
    drawQueue.entries[0].tinted = true;
    drawQueue.entries[0].r = 0;
    drawQueue.entries[0].g = 255;
    drawQueue.entries[0].b = 0;
    push(DrawKind_sprite, 20, 11, 0, find("gray"));
    push(DrawKind_animation, 40, 12, 2, _animationFind("pingpong3"), 25);  // frame "tan"
    push(DrawKind_animation, 60, 13, 0, animations.count);                 // not an animation: skipped
    flushDrawQueue();
    EXPECT_EQ(canvas.at(0, 10), 0x00C800u);
    EXPECT_EQ(canvas.at(20, 11), kGray);
    EXPECT_EQ(canvas.at(40, 10), kTan);  // drawn at y - z
    EXPECT_EQ(canvas.at(40, 17), kTan);
    EXPECT_EQ(canvas.at(40, 18), test::kBlack);
    EXPECT_EQ(canvas.inkSpan(13).second, 47);
    EXPECT_FALSE(spriteTint.enabled);
}

}  // namespace
}  // namespace vh
