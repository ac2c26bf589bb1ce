#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "main/dataload.h"
#include "main/app.h"
#include "main/config.h"
#include "main/input.h"
#include "main/log.h"
#include "support/canvas.h"
#include "support/scripted_platform.h"
#include "support/support.h"

namespace vh {
namespace {

using test::scripted;

// Frames of the real loop on a software renderer, with a scripted clock.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = App{};
        canvas_ = new test::HeadlessCanvas();
        app.running = true;
        app._nextState2 = MainState_loading;
        config = Config{};
        inputState = InputState{};
        dataForget();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        delete canvas_;
        app = App{};
        config = Config{};
    }
    // One frame, 16 ms after the previous one.
    bool frame() {
        scripted.now = app.lastFrameStart + 16;
        return appFrame();
    }

    test::ScriptedPlatform platform_;
    test::HeadlessCanvas* canvas_ = nullptr;
};

TEST_F(AppTest, LoadingRunsThreeStepsThenEntersTheMenu) {
    const struct {
        MainState state;
        int loaderStep;
        int barWidth;  // filled pixels of the loading bar
    } frames[] = {
        {MainState_loading, 1, 42}, {MainState_loading, 2, 85}, {MainState_loading, 3, 0},
        {MainState_loading, 3, 0},  // requests the menu ...
        {MainState_menu, 3, -1},    // ... which the next frame enters
    };
    for (const auto& f : frames) {
        ASSERT_TRUE(frame());
        EXPECT_EQ(app._state2, f.state);
        EXPECT_EQ(app.loaderStep, f.loaderStep);
        if (f.barWidth < 0) continue;
        const int y = 218 + 6;
        EXPECT_EQ(canvas_->pixel(10, y), 0xFFFFFFu) << "outline";
        if (f.barWidth > 0) {
            EXPECT_EQ(canvas_->pixel(12 + f.barWidth - 1, y), 0xFFFFFFu);
        }
        EXPECT_EQ(canvas_->pixel(12 + f.barWidth, y), 0x000000u);
    }
    EXPECT_EQ(app._nextState2, MainState_invalid);
}

TEST_F(AppTest, AudioNoticeOnlyWhenDisabled) {
    for (bool disabled : {false, true}) {
        test::LogCapture log;
        app = App{};
        app.renderer = nullptr;
        delete canvas_;
        canvas_ = new test::HeadlessCanvas();
        app.running = true;
        app._nextState2 = MainState_loading;
        config.disableAudio = disabled;
        frame();
        std::vector<std::string> want;
        if (disabled) want.push_back("Audio is disabled");
        EXPECT_EQ(log.at(LogLevel_info), want);
    }
}

TEST_F(AppTest, FramePacingWaitsSixteenMilliseconds) {
    app.lastFrameStart = 1000;
    scripted.now = 1005;
    appFrame();
    EXPECT_EQ(app.perfTotalMs, 5);
    EXPECT_EQ(scripted.slept, 11u);
    EXPECT_EQ(app.lastFrameStart, 1016u);
    // A slow frame is not made up for: the next one starts at once.
    scripted.now = 1050;
    scripted.slept = 0;
    appFrame();
    EXPECT_EQ(app.perfTotalMs, 34);
    EXPECT_EQ(scripted.slept, 0u);
    // The clock wrapping around 32 bits still paces by the difference.
    app.lastFrameStart = 0xFFFFFFF8u;
    scripted.now = 0xFFFFFFFCu;
    scripted.slept = 0;
    appFrame();
    EXPECT_EQ(scripted.slept, 12u);
}

TEST_F(AppTest, StateChangesTakeEffectNextFrame) {
    frame();  // enters loading
    setMainState(MainState_loading);  // the current state: nothing pending
    EXPECT_EQ(app._nextState2, MainState_invalid);
    setMainState(MainState_menu);
    EXPECT_EQ(app._nextState2, MainState_menu);
    EXPECT_DEATH(setMainState(MainState_game), "_nextState2 == MainState_invalid");
}

TEST_F(AppTest, QuitRequestFinishesTheFrame) {
    frame();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(frame());
    EXPECT_EQ(app.loaderStep, 2);  // the frame still updated
    EXPECT_FALSE(app.running);
}

TEST_F(AppTest, F3TogglesTheOverlay) {
    config.showPerf = true;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F3;
    SDL_PushEvent(&key);
    frame();
    EXPECT_FALSE(config.showPerf);
    SDL_PushEvent(&key);
    frame();
    EXPECT_TRUE(config.showPerf);
}

TEST_F(AppTest, FpsIsComputedOnTheHundredAndFirstFrame) {
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(app.perfFrames, 100u);
    EXPECT_EQ(app.perfFps, 0.0);
    frame();
    // Update and draw took no scripted time at all.
    EXPECT_TRUE(std::isinf(app.perfFps));
    EXPECT_EQ(app.perfFrames, 0u);
    EXPECT_EQ(app.perfAccumMs, 0);
}

// The real assets/ (tests run from the repository root): loading and the
// first menu frames, overlay on, say nothing worse than info.
TEST_F(AppTest, ShippedDataStartsWithoutWarnings) {
    config.showPerf = true;
    test::LogCapture log;
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(app._state2, MainState_menu);
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vh
