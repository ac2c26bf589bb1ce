#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/input.h"
#include "main/log.h"
#include "support/scripted_platform.h"
#include "support/support.h"

namespace vh {
namespace {

using test::scripted;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { inputState = InputState{}; }
    void TearDown() override { inputState = InputState{}; }

    // One frame: the held keys and buttons become this frame's flags.
    void frame() { inputUpdate(); }

    static SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event textInput(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        strncpy(e.text.text, text, sizeof e.text.text - 1);
        return e;
    }
    static SDL_Event controller(Uint32 type, int which) {
        SDL_Event e{};
        e.type = type;
        e.cdevice.which = which;
        return e;
    }

    test::ScriptedPlatform platform_;
};

TEST_F(InputTest, OneKeyFeedsSeveralActionsWithEdges) {
    scripted.keys = {SDL_SCANCODE_ESCAPE};
    frame();
    EXPECT_TRUE(actionPressed(Action_back));
    EXPECT_TRUE(actionPressed(Action_pause));
    EXPECT_TRUE(actionDown(Action_back));
    frame();
    EXPECT_FALSE(actionPressed(Action_back));
    EXPECT_TRUE(actionDown(Action_pause));
    scripted.keys.clear();
    frame();
    EXPECT_TRUE(actionReleased(Action_back));
    EXPECT_TRUE(actionReleased(Action_pause));
    EXPECT_FALSE(actionDown(Action_back));
    frame();
    EXPECT_FALSE(actionReleased(Action_back));
}

TEST_F(InputTest, KeyboardTableCoversItsKeys) {
    struct Case {
        int scancode;
        Action action;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, Action_confirm}, {SDL_SCANCODE_Z, Action_interact},
        {SDL_SCANCODE_SPACE, Action_roll},     {SDL_SCANCODE_C, Action_inventory},
        {SDL_SCANCODE_X, Action_attack},       {SDL_SCANCODE_TAB, Action_spare},
        {SDL_SCANCODE_GRAVE, Action_console},  {SDL_SCANCODE_LEFT, Action_left},
        {SDL_SCANCODE_RIGHT, Action_right},    {SDL_SCANCODE_UP, Action_up},
        {SDL_SCANCODE_DOWN, Action_down},
        // The worn weapon's skills on the number keys.
        {SDL_SCANCODE_1, Action_attack1},      {SDL_SCANCODE_2, Action_attack2},
        {SDL_SCANCODE_3, Action_attack3},
    };
    for (const auto& c : cases) {
        inputState = InputState{};
        scripted.keys = {c.scancode};
        frame();
        for (int a = 0; a < Action_count; ++a) {
            EXPECT_EQ(actionDown(static_cast<Action>(a)), a == c.action) << "scancode " << c.scancode << " action " << a;
        }
    }
    // Out-of-range actions are never down.
    EXPECT_FALSE(actionDown(static_cast<Action>(-1)));
    EXPECT_FALSE(actionPressed(static_cast<Action>(Action_count)));
}

TEST_F(InputTest, ControllerBindingsAndTheDeviceFlag) {
    inputHandleEvent(controller(SDL_CONTROLLERDEVICEADDED, 0));
    ASSERT_NE(inputState.openController, nullptr);

    // Return held, then pad A: the flags are combined, so no new press.
    scripted.keys = {SDL_SCANCODE_RETURN};
    frame();
    EXPECT_TRUE(actionPressed(Action_confirm));
    EXPECT_FALSE(inputState.lastInputFromController);
    scripted.buttons = {SDL_CONTROLLER_BUTTON_A};
    frame();
    EXPECT_FALSE(actionPressed(Action_confirm));
    EXPECT_TRUE(actionPressed(Action_roll));
    EXPECT_TRUE(inputState.lastInputFromController);

    // D-pad down walks down and, released, is the console's release edge.
    scripted.keys.clear();
    scripted.buttons = {SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    frame();
    EXPECT_TRUE(actionDown(Action_down));
    EXPECT_TRUE(actionDown(Action_console));
    scripted.buttons.clear();
    frame();
    EXPECT_TRUE(actionReleased(Action_console));
    // A frame with no input leaves the device flag as it was.
    EXPECT_TRUE(inputState.lastInputFromController);

    struct Case {
        int button;
        Action a, b;  // b == a when the button feeds one action
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_B, Action_back, Action_interact},
        {SDL_CONTROLLER_BUTTON_Y, Action_inventory, Action_inventory},
        {SDL_CONTROLLER_BUTTON_X, Action_attack, Action_attack},
        {SDL_CONTROLLER_BUTTON_START, Action_pause, Action_pause},
        {SDL_CONTROLLER_BUTTON_BACK, Action_spare, Action_spare},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Action_attack1, Action_left},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Action_attack2, Action_up},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Action_attack3, Action_right},
    };
    for (const auto& c : cases) {
        scripted.buttons = {c.button};
        frame();
        for (int a = 0; a < Action_count; ++a) {
            EXPECT_EQ(actionDown(static_cast<Action>(a)), a == c.a || a == c.b) << "button " << c.button;
        }
    }
}

TEST_F(InputTest, ControllerHotPlug) {
    test::LogCapture log;
    // Opening fails: still reported, none open, the next one is tried.
    scripted.controllerOpens = false;
    inputHandleEvent(controller(SDL_CONTROLLERDEVICEADDED, 0));
    EXPECT_EQ(inputState.openController, nullptr);
    scripted.controllerOpens = true;
    inputHandleEvent(controller(SDL_CONTROLLERDEVICEADDED, 1));
    EXPECT_NE(inputState.openController, nullptr);
    // A second controller is ignored while one is open.
    inputHandleEvent(controller(SDL_CONTROLLERDEVICEADDED, 2));
    EXPECT_EQ(scripted.opened, 1);
    // Removing another device changes nothing.
    inputHandleEvent(controller(SDL_CONTROLLERDEVICEREMOVED, scripted.nextControllerId + 1));
    EXPECT_NE(inputState.openController, nullptr);
    inputHandleEvent(controller(SDL_CONTROLLERDEVICEREMOVED, scripted.nextControllerId));
    EXPECT_EQ(inputState.openController, nullptr);
    EXPECT_EQ(scripted.closed, 1);
    // Plugged in again, it works again.
    inputHandleEvent(controller(SDL_CONTROLLERDEVICEADDED, 0));
    scripted.buttons = {SDL_CONTROLLER_BUTTON_Y};
    frame();
    EXPECT_TRUE(actionPressed(Action_inventory));
    EXPECT_EQ(log.at(LogLevel_info),
              (std::vector<std::string>{"Controller connected", "Controller connected", "Controller disconnected",
                                        "Controller connected"}));
}

TEST_F(InputTest, ConsoleTextEntry) {
    char line[128] = "";
    inputTextBegin(line, sizeof line);
    EXPECT_TRUE(scripted.textInput);

    inputHandleEvent(textInput("a\xC3\xA9"));  // a, e-acute (two bytes)
    EXPECT_STREQ(line, "a\xC3\xA9");
    inputHandleEvent(keyDown(SDLK_BACKSPACE));
    EXPECT_STREQ(line, "a");
    inputHandleEvent(textInput("\xE2\x82\xAC"));  // the euro sign, three bytes
    inputHandleEvent(keyDown(SDLK_BACKSPACE));
    inputHandleEvent(keyDown(SDLK_BACKSPACE));
    EXPECT_STREQ(line, "");
    inputHandleEvent(keyDown(SDLK_BACKSPACE));  // on an empty line: nothing
    EXPECT_STREQ(line, "");

    // Ctrl+C copies the line; its letter is not typed.
    inputHandleEvent(textInput("give"));
    scripted.ctrl = true;
    inputHandleEvent(keyDown(SDLK_c, KMOD_LCTRL));
    inputHandleEvent(textInput("c"));
    EXPECT_EQ(scripted.clipboard, "give");
    EXPECT_STREQ(line, "give");
    // Ctrl+V pastes, cut to the room left; the letter v is not typed.
    scripted.clipboard = " " + std::string(200, 'x');
    inputHandleEvent(keyDown(SDLK_v, KMOD_RCTRL));
    inputHandleEvent(textInput("v"));
    EXPECT_EQ(strlen(line), 127u);
    EXPECT_EQ(std::string(line), "give " + std::string(122, 'x'));
    scripted.ctrl = false;
    inputHandleEvent(textInput("y"));  // full: dropped silently
    EXPECT_EQ(strlen(line), 127u);

    inputTextEnd();
    EXPECT_FALSE(scripted.textInput);
    inputHandleEvent(textInput("z"));
    EXPECT_EQ(strlen(line), 127u);
}

}  // namespace
}  // namespace vh
