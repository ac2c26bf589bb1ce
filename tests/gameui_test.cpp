#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "entity/components.h"
#include "main/app.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "sim/actions.h"
#include "support/scripted_platform.h"
#include "support/support.h"

namespace vh {
namespace {

using test::scripted;

// The interface state machine on a world holding one rolling entity, whose
// roll frame tells whether the world advanced.
class GameUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        inputState = InputState{};
        console = Console{};
        gameUi = GameUi{};
        app._nextState2 = MainState_invalid;
        app._state2 = MainState_game;
        gameUiEnter();
        roller = _entityCreate();
        _componentAdd<Position>(roller, cPosition);
        auto* r = static_cast<Rolling*>(enterActionState(roller, ActionState_rolling));
        r->duration = 1000000;
    }
    void TearDown() override {
        _entityResetAll();
        app._nextState2 = MainState_invalid;
        inputTextEnd();
    }
    // One frame with these keys held.
    void frame(std::set<int> held = {}) {
        scripted.keys = std::move(held);
        inputUpdate();
        _gameUiUpdate();
    }
    int worldSteps() { return _componentGet<Rolling>(roller, cRolling)->frame; }

    test::ScriptedPlatform platform_;
    EntityId roller = 0;
};

TEST_F(GameUiTest, PauseOpensOnReleaseAndNeedsAFreshRelease) {
    frame({SDL_SCANCODE_ESCAPE});
    EXPECT_EQ(gameUi.state, GameState_play);
    frame();
    EXPECT_EQ(gameUi.state, GameState_pause);
    EXPECT_EQ(worldSteps(), 2);  // the opening frame still stepped
    frame();
    frame();
    EXPECT_EQ(gameUi.state, GameState_pause);
    EXPECT_EQ(worldSteps(), 2);
    // Down twice (past Options), then Return released on Save and quit
    // asks for the menu; the state stays.
    frame({SDL_SCANCODE_DOWN});
    frame();
    frame({SDL_SCANCODE_DOWN});
    frame();
    EXPECT_EQ(gameUi.cursor, 2);
    frame({SDL_SCANCODE_RETURN});
    EXPECT_EQ(app._nextState2, MainState_invalid);
    frame();
    EXPECT_EQ(app._nextState2, MainState_menu);
    EXPECT_EQ(gameUi.state, GameState_pause);
    app._nextState2 = MainState_invalid;
    // Escape released closes it; Resume chosen with Z does too.
    frame({SDL_SCANCODE_ESCAPE});
    frame();
    EXPECT_EQ(gameUi.state, GameState_play);
    _gameStateSet(GameState_pause);
    frame({SDL_SCANCODE_Z});
    EXPECT_EQ(gameUi.state, GameState_play);
}

TEST_F(GameUiTest, HitStopFreezesExactlyItsFrames) {
    struct Case {
        int first, second, frozen;
    };
    const Case cases[] = {{1, 0, 1}, {5, 3, 5}, {3, 5, 5}};
    for (const auto& c : cases) {
        gameUi.hitstopFrames = 0;
        _hitstopStart(c.first);
        if (c.second) _hitstopStart(c.second);
        int before = worldSteps();
        int frozen = 0;
        while (gameUi.state == GameState_hitstop) {
            frame();
            frozen += 1;
            ASSERT_LT(frozen, 100);
        }
        EXPECT_EQ(frozen, c.frozen);
        EXPECT_EQ(worldSteps(), before);
        frame();
        EXPECT_EQ(worldSteps(), before + 1);
    }
}

// A hit stop begins only from play: a blow landing in the frame a window
// opened must not close the window when the stop ends.
TEST_F(GameUiTest, AHitStopDoesNotCloseAWindowOpenedInTheSameFrame) {
    for (int s : {GameState_dialog, GameState_craft, GameState_chest, GameState_shop, GameState_gameOver}) {
        SCOPED_TRACE(s);
        _gameStateSet(s);
        gameUi.hitstopFrames = 0;
        _hitstopStart(6);
        EXPECT_EQ(gameUi.state, s);
        EXPECT_EQ(gameUi.hitstopFrames, 0);
    }
    _gameStateSet(GameState_play);
    _hitstopStart(6);
    EXPECT_EQ(gameUi.state, GameState_hitstop);
}

TEST_F(GameUiTest, PlayTimeRunsInEveryStateButTheEndPanels) {
    for (int s = 0; s < GameState_count; ++s) {
        gameUi.state = s;
        gameUi.playFrames = 0;
        gameUi.hitstopFrames = 100;
        frame();
        bool counts = s != GameState_gameOver && s != GameState_endDemo;
        EXPECT_EQ(gameUi.playFrames, counts ? 1 : 0) << "state " << s;
    }
}

TEST_F(GameUiTest, EndPanelsWaitFiftyFrames) {
    for (int s : {GameState_gameOver, GameState_endDemo}) {
        _gameStateSet(s);
        int steps = worldSteps();
        for (int i = 0; i < 47; ++i) frame();
        frame({SDL_SCANCODE_ESCAPE});
        frame();  // released on the 49th frame: too early
        EXPECT_EQ(app._nextState2, MainState_invalid);
        // Game over keeps the world running; the end of the demo does not.
        EXPECT_EQ(worldSteps() - steps, s == GameState_gameOver ? 49 : 0);
        frame({SDL_SCANCODE_ESCAPE});
        frame();
        EXPECT_EQ(app._nextState2, MainState_menu);
        app._nextState2 = MainState_invalid;
    }
}

TEST_F(GameUiTest, ConsoleTextAndHistory) {
    test::LogCapture log;
    frame({SDL_SCANCODE_GRAVE});
    frame();
    ASSERT_EQ(gameUi.state, GameState_console);
    EXPECT_EQ(inputState.textTarget, console.line);
    EXPECT_EQ(inputState.textCapacity, 128);
    EXPECT_TRUE(scripted.textInput);
    frame();
    EXPECT_TRUE(gameUi.cheatsUsed);

    for (const char* line : {"god", "sethp 3"}) {
        strcpy(console.line, line);
        frame({SDL_SCANCODE_RETURN});
        frame();
    }
    EXPECT_STREQ(console.line, "");
    EXPECT_EQ(log.at(LogLevel_warn), (std::vector<std::string>{"god", "sethp 3"}));
    struct Step {
        int key;
        const char* line;
    };
    const Step steps[] = {{SDL_SCANCODE_UP, "sethp 3"}, {SDL_SCANCODE_UP, "god"}, {SDL_SCANCODE_UP, "god"},
                          {SDL_SCANCODE_DOWN, "sethp 3"}, {SDL_SCANCODE_DOWN, ""}};
    for (const auto& s : steps) {
        frame({s.key});
        frame();
        EXPECT_STREQ(console.line, s.line);
    }
    // Closing ends the frame with one play frame and lets go of the text.
    int played = gameUi.playFrames;
    frame({SDL_SCANCODE_ESCAPE});
    frame();
    EXPECT_EQ(gameUi.state, GameState_play);
    EXPECT_EQ(gameUi.playFrames, played + 2);
    EXPECT_EQ(inputState.textTarget, nullptr);
    EXPECT_FALSE(scripted.textInput);
    // The cheats mark stays until a new game.
    EXPECT_TRUE(gameUi.cheatsUsed);
    gameUiEnter();
    EXPECT_FALSE(gameUi.cheatsUsed);
}

TEST_F(GameUiTest, WindowsOpenOnReleaseAndClose) {
    frame({SDL_SCANCODE_C});
    frame();
    EXPECT_EQ(gameUi.state, GameState_inventory);
    frame({SDL_SCANCODE_C});
    frame();
    EXPECT_EQ(gameUi.state, GameState_play);
    for (int s : {GameState_craft, GameState_chest, GameState_shop}) {
        _gameStateSet(s);
        frame({SDL_SCANCODE_ESCAPE});
        frame();
        EXPECT_EQ(gameUi.state, GameState_play) << s;
    }
}

// On a pad B is both interact and back: the B press that opens a window
// must not close it with its own release. A fresh press of B does.
TEST_F(GameUiTest, TheReleaseOfThePressThatOpenedAWindowDoesNotCloseIt) {
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = 0;
    inputHandleEvent(added);
    ASSERT_NE(inputState.openController, nullptr);
    auto pad = [&](std::set<int> buttons) {
        scripted.buttons = std::move(buttons);
        frame();
    };
    for (int s : {GameState_craft, GameState_chest, GameState_shop, GameState_inventory}) {
        SCOPED_TRACE(s);
        pad({SDL_CONTROLLER_BUTTON_B});
        _gameStateSet(s);  // as the interaction the press started opens it
        pad({});
        pad({});
        EXPECT_EQ(gameUi.state, s);
        pad({SDL_CONTROLLER_BUTTON_B});
        EXPECT_EQ(gameUi.state, s);
        pad({});
        EXPECT_EQ(gameUi.state, GameState_play);
    }
    scripted.buttons.clear();
}

}  // namespace
}  // namespace vh
