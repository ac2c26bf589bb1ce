#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "main/dataload.h"
#include "entity/components.h"
#include "gfx/font.h"
#include "gfx/gamescreen.h"
#include "gfx/panel.h"
#include "main/app.h"
#include "rpg/gameui.h"
#include "support/canvas.h"
#include "support/support.h"

namespace vh {
namespace {

// The game screen over an empty world, drawn with the shipped fonts and
// panel pieces; what each state shows is compared against the same text
// drawn on its own.
class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_ = std::make_unique<test::HeadlessCanvas>();
        dataForget();
        dataLoadAll();
        _entityResetAll();
        gameUi = GameUi{};
    }
    void TearDown() override {
        canvas_.reset();
        dataForget();
    }
    void clear() {
        SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
        SDL_RenderClear(app.renderer);
    }
    std::vector<uint32_t> band(int x, int y, int w, int h) {
        std::vector<uint32_t> out;
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) out.push_back(canvas_->canvasPixel(i, j));
        }
        return out;
    }
    static bool blank(const std::vector<uint32_t>& pixels) {
        for (uint32_t p : pixels) {
            if (p != 0) return false;
        }
        return true;
    }
    // The band at (x, y) of the text drawn alone there, over its panel when
    // it has one (w 0: none).
    std::vector<uint32_t> textAlone(const char* font, int x, int y, const char* text, SDL_Rect panel = {}) {
        clear();
        if (panel.w > 0) drawPanel(panel.x, panel.y, panel.w, panel.h);
        drawText(_bfontFind(font), x, y, "%s", text);
        return band(x, y, 120, 10);
    }
    std::vector<uint32_t> screen(int x, int y) {
        clear();
        _gameUiDraw();
        return band(x, y, 120, 10);
    }
    std::unique_ptr<test::HeadlessCanvas> canvas_;
};

TEST_F(GameScreenTest, TheStatusLineRunsAlongTheBottomEdge) {
    // The time at the left end of the bottom line, under every window (the
    // dialog box ends at y 230); the cheats line after it, 12 pixels past
    // the time's measure of 6 pixels a character.
    gameUi.playFrames = 65;
    EXPECT_EQ(screen(6, 230), textAlone("dialog_extruded", 6, 230, "Time: 1.08s"));
    EXPECT_TRUE(blank(screen(84, 230)));
    gameUi.cheatsUsed = true;
    EXPECT_EQ(screen(84, 230), textAlone("dialog_extruded", 84, 230, "CHEATS WERE ENABLED."));
    gameUi.state = GameState_dialog;
    gameUi.cheatsUsed = false;
    EXPECT_EQ(screen(6, 230), textAlone("dialog_extruded", 6, 230, "Time: 1.08s"));
    gameUi.cheatsUsed = true;
    // The console's input runs along the bottom edge: no time, and the
    // cheats line above its strip.
    gameUi.state = GameState_console;
    clear();
    _gameUiDraw();
    EXPECT_TRUE(blank(band(100, 230, 120, 10)));
    std::vector<uint32_t> cheats = band(6, 216, 120, 10);
    EXPECT_EQ(cheats, textAlone("dialog_extruded", 6, 216, "CHEATS WERE ENABLED."));
}

TEST_F(GameScreenTest, PauseMenuMarksTheChosenRow) {
    const SDL_Rect panel{135, 80, 156, 84};
    clear();
    drawPanel(panel.x, panel.y, panel.w, panel.h);
    std::vector<uint32_t> noMark = band(145, 106, 6, 9);
    gameUi.state = GameState_pause;
    for (int cursor : {0, 1, 2}) {
        gameUi.cursor = cursor;
        clear();
        _gameUiDraw();
        EXPECT_EQ(band(145, 106, 6, 9) == noMark, cursor != 0);
        EXPECT_EQ(band(145, 122, 6, 9) == noMark, cursor != 1);
        EXPECT_EQ(band(145, 138, 6, 9) == noMark, cursor != 2);
        // The panel's frame is drawn at its corner.
        EXPECT_NE(canvas_->canvasPixel(136, 81), 0u);
        EXPECT_EQ(canvas_->canvasPixel(134, 79), 0u);
    }
    EXPECT_EQ(screen(145, 90), textAlone("dialog", 145, 90, "-- Paused --", panel));
    // The longest row ends inside the panel, short of its frame.
    EXPECT_LE(145 + textWidth("%s", "  Save and quit to menu"), panel.x + panel.w - 4);
}

TEST_F(GameScreenTest, EndPanels) {
    struct Case {
        int state;
        const char* title;
    };
    for (const Case c : {Case{GameState_gameOver, "GAME OVER"}, Case{GameState_endDemo, "END OF DEMO"}}) {
        gameUi.state = c.state;
        const SDL_Rect panel{113, 80, 200, 80};
        EXPECT_EQ(screen(123, 110), textAlone("dialog", 123, 110, "Press ESCAPE to return to menu.", panel));
        clear();
        _gameUiDraw();
        std::vector<uint32_t> title = band(123, 90, 180, 10);
        clear();
        drawPanel(panel.x, panel.y, panel.w, panel.h);
        drawTextBox(_bfontFind("dialog"), 123, 90, 180, 0.5f, "%s", c.title);
        EXPECT_EQ(title, band(123, 90, 180, 10)) << c.title;
    }
}

}  // namespace
}  // namespace vh
