/*
 * Attaches an SDL virtual joystick described as a game controller and checks that the input
 * module, running on the real SDL platform table, opens it on connection, turns its buttons and
 * stick into actions, and closes it on removal. SetUp swaps the global platform for platformSdl
 * and resets inputState. TearDown closes any pad still open, detaches the device and restores the
 * saved table. After every change to the device, pump must run before inputUpdate. It lets SDL
 * queue the matching events and hands them to inputHandleEvent, and inputUpdate then derives the
 * pressed, down and released flags.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/input.h"
#include "main/log.h"
#include "platform/platform.h"
#include "support/support.h"

namespace vh {
namespace {

// A virtual pad that SDL's own game-controller layer opens like a real one,
// driving the real platform seam: hot-plug events, buttons and the stick.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The subsystems must be up before platformSdl is installed. Flushing drops anything
        // queued by an earlier test, so only this test's device events reach the input module.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // Kept so TearDown can put back whatever platform table the other tests rely on.
        saved_ = platform;
        platform = platformSdl();
        inputState = InputState{};
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The pad the input module still holds is closed before the device behind it is detached;
        // device_ is -1 when the test already detached it itself.
        if (inputState.openController) platform.controllerClose(inputState.openController);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        inputState = InputState{};
        platform = saved_;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    }
    // Returns SDL's device index, negative on failure, and keeps it in device_ so TearDown can
    // detach it.
    int attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // One mask bit per declared button or axis: with n of them, (1u << n) - 1 sets the n
        // lowest bits, e.g. 0b111 for three.
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Test pad";
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        return device_;
    }
    // Hands every pending event to the input module, like the main loop.
    void pump() {
        // Makes SDL read the virtual device's new state and queue the matching controller events
        // before they are polled.
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) inputHandleEvent(e);
    }
    // Null until pump has handed over the connection event, so the virtual setters below need a
    // pad already opened.
    SDL_Joystick* joystick() {
        auto* pad = static_cast<SDL_GameController*>(inputState.openController);
        return pad ? SDL_GameControllerGetJoystick(pad) : nullptr;
    }

    PlatformApi saved_{};
    // -1 means no virtual device is attached.
    int device_ = -1;
};

TEST_F(ControllerTest, HotPlugButtonsAndStickThroughSdl) {
    test::LogCapture log;
    ASSERT_GE(attach(), 0) << SDL_GetError();
    pump();
    // The attach event, handed over by pump, is what makes the input module open the controller.
    ASSERT_NE(inputState.openController, nullptr);

    SDL_JoystickSetVirtualButton(joystick(), SDL_CONTROLLER_BUTTON_A, 1);
    // The shown expectation reads the same value back at axis index 0.
    SDL_JoystickSetVirtualAxis(joystick(), SDL_CONTROLLER_AXIS_LEFTX, 16384);
    pump();
    inputUpdate();
    EXPECT_TRUE(actionPressed(Action_confirm));
    // The single A press shows up as both confirm and roll.
    EXPECT_TRUE(actionPressed(Action_roll));
    EXPECT_FALSE(actionDown(Action_back));
    EXPECT_TRUE(inputState.lastInputFromController);
    EXPECT_EQ(platform.controllerAxis(inputState.openController, 0), 16384);

    SDL_JoystickSetVirtualButton(joystick(), SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(joystick(), SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    pump();
    inputUpdate();
    EXPECT_TRUE(actionReleased(Action_confirm));
    EXPECT_TRUE(actionDown(Action_down));
    // The d-pad down button alone holds both down and console.
    EXPECT_TRUE(actionDown(Action_console));

    // Unplugged: the pad is closed and reported; plugged again, it works.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device_), 0);
    // Cleared at once, so TearDown does not detach this device a second time.
    device_ = -1;
    pump();
    // The removal event alone closes the pad and clears openController; the inputUpdate after it
    // shows the held d-pad no longer counts as down.
    EXPECT_EQ(inputState.openController, nullptr);
    inputUpdate();
    EXPECT_FALSE(actionDown(Action_down));
    ASSERT_GE(attach(), 0);
    pump();
    ASSERT_NE(inputState.openController, nullptr);
    SDL_JoystickSetVirtualButton(joystick(), SDL_CONTROLLER_BUTTON_Y, 1);
    pump();
    inputUpdate();
    EXPECT_TRUE(actionPressed(Action_inventory));
    // Exactly these three info lines, in this order, for connect, unplug and reconnect.
    EXPECT_EQ(log.at(LogLevel_info),
              (std::vector<std::string>{"Controller connected", "Controller disconnected", "Controller connected"}));
}

}  // namespace
}  // namespace vh
