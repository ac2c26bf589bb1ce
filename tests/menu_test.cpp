/*
 * Drives the main menu one frame at a time through the global input state and the app's state
 * fields, and checks what it selects, which screen it shows, which sounds it tries to play and
 * what it draws. Each simulated frame rewrites the previous and current action flags and then
 * calls menuUpdate, so a press is an action current but not previous and a release the reverse. No
 * sounds are registered, so every sound played appears in the log as a "Cannot find sound" problem
 * that the tests count. The drawing tests build a small asset tree of solid-coloured sprites and a
 * block font, load it, and probe the canvas pixel by pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "fixtures/gfx/canvas.h"
#include "main/app.h"
#include "main/input.h"
#include "main/menu.h"
#include "main/perf.h"
#include "support/scripted_platform.h"
#include "support/support.h"

namespace vh {
namespace {

using test::AssetTree;
using test::Canvas;
using test::InDirectory;
using test::LogCapture;

// One frame of input: actions pressed this frame and actions let go of.
void frame(std::initializer_list<Action> pressed, std::initializer_list<Action> released = {}) {
    // Both arrays are cleared first so nothing from the last frame leaks in; an action only in
    // released ends up previous true and current false.
    for (int a = 0; a < Action_count; ++a) inputState.previous[a] = inputState.current[a] = false;
    for (Action a : pressed) inputState.current[a] = true;
    for (Action a : released) inputState.previous[a] = true;
    menuUpdate();
}

// Counts only exact matches of the whole line.
int countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Starts each test on the main screen with no sounds registered, so every
// sound played shows up as a lookup warning.
class MenuTest : public ::testing::Test {
protected:
    // The menu becomes the current state and no next state is pending, so any state the menu
    // requests shows up in _nextState2.
    void SetUp() override {
        Canvas::resetRegistries();
        inputState.lastInputFromController = false;
        app._nextState2 = MainState_invalid;
        app._state2 = MainState_menu;
        menuReset();
    }
    void TearDown() override {
        app._nextState2 = MainState_invalid;
        app._state2 = MainState_invalid;
        // Leaves every action flag false so the next test starts with no held input.
        frame({});
        Canvas::resetRegistries();
    }
    test::ScriptedPlatform platformScript;
};

TEST_F(MenuTest, UpAndDownMoveTheSelectionWithinTheButtonsAndClick) {
    struct Case {
        const char* what;
        std::vector<Action> moves;
        int selection, clicks;
    };
    // A click sound plays only when the selection actually moves: four downs from Play reach Quit
    // (3) after three moves, so the fourth plays nothing.
    const Case cases[] = {
        {"down four times stops at Quit", {Action_down, Action_down, Action_down, Action_down}, 3, 3},
        {"up from Play stays", {Action_up}, 0, 0},
        {"down, down, up", {Action_down, Action_down, Action_up}, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        menuReset();
        LogCapture log;
        for (Action a : c.moves) frame({a});
        EXPECT_EQ(menu.selection, c.selection);
        EXPECT_EQ(countOf(log.problems(), "Cannot find sound click3"), c.clicks);
        // The total matching the click count proves no other warning was logged.
        EXPECT_EQ(log.problems().size(), static_cast<size_t>(c.clicks));
    }
    // Holding a direction moves once.
    menuReset();
    frame({Action_down});
    // Marking down as also held last frame makes it a hold, not a new press, so the second update
    // must not move again.
    inputState.previous[Action_down] = true;
    menuUpdate();
    EXPECT_EQ(menu.selection, 1);
}

TEST_F(MenuTest, WhichInputsChooseAButton) {
    struct Case {
        const char* what;
        std::vector<Action> pressed, released;
        bool controller, chooses;
    };
    // Confirm chooses when let go from either device; interact chooses when pressed, but only when
    // the last input came from the keyboard.
    const Case cases[] = {
        {"Return let go", {}, {Action_confirm}, false, true},
        {"pad A let go", {}, {Action_confirm}, true, true},
        {"Z pressed", {Action_interact}, {}, false, true},
        {"pad B pressed", {Action_interact}, {}, true, false},
        {"Return pressed", {Action_confirm}, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        menuReset();
        frame({Action_down});
        // Two downs select Credits (2); choosing it switches to screen 1 and resets the selection
        // to 0.
        frame({Action_down});  // Credits: choosing it shows on the record
        inputState.lastInputFromController = c.controller;
        // The same as frame, written out so the controller flag is already set when menuUpdate
        // runs.
        for (int a = 0; a < Action_count; ++a) inputState.previous[a] = inputState.current[a] = false;
        for (Action a : c.pressed) inputState.current[a] = true;
        for (Action a : c.released) inputState.previous[a] = true;
        menuUpdate();
        EXPECT_EQ(menu.screen, c.chooses ? 1 : 0);
        EXPECT_EQ(menu.selection, c.chooses ? 0 : 2);
    }
}

TEST_F(MenuTest, PlayRequestsTheGameAndPlaysTitleok) {
    LogCapture log;
    // Play is selected at start, so letting go of confirm chooses it.
    frame({}, {Action_confirm});
    EXPECT_EQ(app._nextState2, MainState_game);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find sound titleok"}));
}

TEST_F(MenuTest, CreditsIgnoreEverythingButBackWhichSlidesTheMenuInAgain) {
    frame({Action_down});
    frame({Action_down});
    frame({}, {Action_confirm});
    ASSERT_EQ(menu.screen, 1);
    // Parking the buttons at 50 lets the later back show the slide-in restart: x jumps to -100
    // with target 50.
    menu.buttonX = 50;
    LogCapture log;
    frame({Action_down});
    // An interact press and a confirm release together still do nothing on the credits screen, and
    // no sound is even attempted.
    frame({Action_interact}, {Action_confirm});
    EXPECT_EQ(menu.screen, 1);
    EXPECT_EQ(menu.selection, 0);
    EXPECT_EQ(app._nextState2, MainState_invalid);
    EXPECT_TRUE(log.entries().empty());

    frame({}, {Action_back});
    EXPECT_EQ(menu.screen, 0);
    EXPECT_EQ(menu.selection, 0);
    EXPECT_EQ(menu.buttonX, -100);
    EXPECT_EQ(menu.buttonTargetX, 50);
}

TEST_F(MenuTest, QuitEndsTheProgramAtOnce) {
    // The threadsafe style runs the death test in a fresh process, so the exit does not end the
    // test run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            frame({Action_down});
            frame({Action_down});
            frame({Action_down});
            frame({}, {Action_confirm});
        },
        ::testing::ExitedWithCode(0), "");
}

// Back only points at Quit, so that one Escape too many after a game-over
// panel never ends the program; choosing Quit then does.
TEST_F(MenuTest, BackMovesTheCursorToQuitAndQuitThenEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // From each of the four selections, one back and then a second back both leave the cursor on
    // Quit without leaving the main screen.
    for (int from = 0; from < 4; ++from) {
        SCOPED_TRACE(from);
        menuReset();
        for (int i = 0; i < from; ++i) frame({Action_down});
        frame({}, {Action_back});
        EXPECT_EQ(menu.selection, 3);
        frame({}, {Action_back});
        EXPECT_EQ(menu.selection, 3);
        EXPECT_EQ(menu.screen, 0);
        EXPECT_EQ(app._nextState2, MainState_invalid);
    }
    EXPECT_EXIT(frame({}, {Action_confirm}), ::testing::ExitedWithCode(0), "");
}

TEST_F(MenuTest, ButtonsSlideInAndComeToRestAfter32Frames) {
    std::vector<int> xs;
    // The slide covers 150 pixels from -100; the first step is a tenth of that, 15, giving -85,
    // and the buttons reach 50 on the 32nd draw.
    for (int i = 0; i < 40; ++i) {
        menuDraw();
        xs.push_back(menu.buttonX);
    }
    EXPECT_EQ(xs[0], -85);  // a tenth of the way, rounded up
    EXPECT_LT(xs[30], 50);
    EXPECT_EQ(xs[31], 50);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    EXPECT_EQ(xs.back(), 50);
}

constexpr uint32_t kMarker = 0x20C0C0, kButton = 0x808080, kActive = 0xE0E040, kHand = 0xE080C0,
                   kTitle = 0x4060A0, kLabel = 0xF0F0F0, kGlyph = 0xC0C0C0;

// Solid stand-ins for the menu art and a font with a 3 x 8 block for every
// printable character. The background tile is transparent but for its top-left pixel.
class MenuDrawTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The left 32 columns are the background tile; the right 40 columns hold five 8-pixel
        // cells, x 32 to 71 giving index (x - 32) / 8 from 0 to 4.
        tree.image("menu.bmp", 72, 32, [](int x, int y) -> uint32_t {
            if (x < 32) return x == 0 && y == 0 ? kMarker : 0;
            if (y >= 8) return 0;
            const uint32_t cells[] = {kButton, kActive, kHand, kTitle, kLabel};
            return cells[(x - 32) / 8];
        });
        // Button, active button, hand and title take the cells at 32, 40, 48 and 56; every label
        // reuses the label cell at 64.
        std::string sprites = "[menu/bgtiles]\nimage = menu.bmp\nsize = 32, 32\n";
        const char* names[] = {"menu/btn", "menu/btnActive", "menu/hand", "menu/title"};
        for (int k = 0; k < 4; ++k) {
            sprites += "[" + std::string(names[k]) + "]\nimage = menu.bmp\noffset = " + std::to_string(32 + 8 * k) +
                       ", 0\nsize = 8, 8\n";
        }
        for (const char* label : {"menu/txt_play", "menu/txt_credits", "menu/txt_quit"}) {
            sprites += "[" + std::string(label) + "]\nimage = menu.bmp\noffset = 64, 0\nsize = 4, 4\n";
        }
        tree.file("sprites.ini", sprites);
        tree.image("bfonts.bmp", 3, 8, [](int, int) { return kGlyph; });
        std::string codes, zeros, threes;
        // Codes 33 to 126 all map to the one 3-pixel block at the origin, so each printable
        // character draws the same ink.
        for (int c = 33; c < 127; ++c) {
            codes += std::to_string(c) + " ";
            zeros += "0 ";
            threes += "3 ";
        }
        tree.file("bfonts.ini", "[dialog_extruded]\ncodepoints = " + codes + "\nposX = " + zeros + "\nposY = " + zeros +
                                    "\nwidths = " + threes + "\n");
        // The loaders resolve the relative file names inside the temporary tree while this guard
        // is alive.
        InDirectory in(tree.dir.path());
        loadSprites();
        loadBFonts();
    }
    Canvas canvas;
    AssetTree tree;
};

TEST_F(MenuDrawTest, MainScreenPlacesEveryPiece) {
    frame({Action_down});
    // With Options chosen and 31 draws already done, the next draw shows the buttons at rest at x
    // 50.
    test::scripted.now = 25 * 20 + 7;  // the background has moved 25 pixels
    for (int i = 0; i < 31; ++i) menuDraw();
    canvas.clear();
    LogCapture log;
    menuDraw();
    EXPECT_TRUE(log.problems().empty());

    // The marker repeats 32 pixels later, proving the tile repeats, while its neighbour stays
    // black because the rest of the tile is transparent.
    EXPECT_EQ(canvas.at(7, 7), kMarker);
    EXPECT_EQ(canvas.at(39, 39), kMarker);
    EXPECT_EQ(canvas.at(6, 7), test::kBlack);
    EXPECT_EQ(canvas.at(107, 60), kTitle);
    // Play, Options (chosen), Credits and Quit, 29 pixels apart.
    EXPECT_EQ(canvas.at(50, 114), kButton);
    // Rows sit 29 pixels apart from 114, and only the chosen row, Options at 143, is active and
    // has the hand beside it.
    EXPECT_EQ(canvas.at(50, 143), kActive);
    EXPECT_EQ(canvas.at(57, 172), kButton);
    EXPECT_EQ(canvas.at(57, 201), kButton);
    EXPECT_EQ(canvas.at(18, 143), kHand);
    EXPECT_EQ(canvas.at(18, 114), test::kBlack);
    EXPECT_EQ(canvas.at(71, 121), kLabel);
    EXPECT_EQ(canvas.at(63, 179), kLabel);
    EXPECT_EQ(canvas.at(73, 208), kLabel);

    // The footer is one line centred in the 200 pixels from x 113.
    auto [first, last] = canvas.inkSpan(218);
    ASSERT_GE(first, 113);
    EXPECT_LE(last, 312);
    // The left and right margins inside x 113 to 312 differ by at most one pixel, and the row
    // below stays empty.
    EXPECT_LE(std::abs((first - 113) - (312 - last)), 1);
    EXPECT_EQ(canvas.inkSpan(216 + 9 + 2), std::make_pair(-1, -1));
}

TEST_F(MenuDrawTest, CreditsAreLeftAlignedShortLinesWithoutGaps) {
    frame({Action_down});
    frame({Action_down});
    frame({}, {Action_confirm});
    canvas.clear();
    menuDraw();
    // Lines start at x 50 one after another, 9 pixels apart, and the
    // buttons are gone.
    int lines = 0;
    // Rows are read every 9 pixels from 52 until the first empty one.
    for (int y = 52; y < 240; y += 9) {
        auto [first, last] = canvas.inkSpan(y);
        if (first < 0) break;
        EXPECT_EQ(first, 50) << "line at " << y;
        EXPECT_LT(last, 50 + 326);
        lines += 1;
    }
    EXPECT_GE(lines, 7);
    // Where a button would stand there is no ink.
    EXPECT_EQ(canvas.at(50, 140), test::kBlack);
}

TEST_F(MenuDrawTest, PerformanceOverlayIsOneLineAtTheBottomRight) {
    perfOverlayDraw(16, 3, 4, 60.0);
    auto [first, last] = canvas.inkSpan(234);
    EXPECT_GE(first, 278);
    EXPECT_LE(last, 421);
    // Rows near the top and just above the line stay empty, so the overlay is a single line.
    EXPECT_EQ(canvas.inkSpan(12), std::make_pair(-1, -1));
    EXPECT_EQ(canvas.inkSpan(229), std::make_pair(-1, -1));
}

TEST(PerfOverlay, WithoutItsFontItWarnsAndDrawsNothing) {
    // No fixture loads a font here, so the overlay finds no dialog_extruded font.
    Canvas canvas;
    LogCapture log;
    perfOverlayDraw(16, 3, 4, 60.0);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find bfont dialog_extruded"}));
    EXPECT_EQ(canvas.inkSpan(12), std::make_pair(-1, -1));
}

}  // namespace
}  // namespace vh
