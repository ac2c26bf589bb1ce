// A quit asked for while the data is loading (the window closed, SIGTERM)
// ends the loop with the loading frame itself: a long load must not keep
// the game up for one more frame, nor lose the request.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "main/app.h"
#include "main/log.h"
#include "support/headless_game.h"
#include "support/support.h"

namespace vh {
namespace {

// Sends SIGTERM when the loader reads the echo line planted in sounds.ini,
// that is, in the middle of loading the data.
void terminateOnEcho(int, const char* text, void*) {
    if (strstr(text, "the player gives up")) raise(SIGTERM);
}

TEST(QuitWhileLoading, SigtermDuringTheLoadEndsTheLoopWithThatFrame) {
    test::DataTree tree;
    tree.write("sounds.ini", "@echo the player gives up\n" + tree.shipped("sounds.ini"));
    test::InDirectory in(tree.root());
    test::HeadlessGame game;
    // SDL turns SIGTERM into its quit request once it has started; without
    // its handler the signal would end this test instead.
    struct sigaction installed {};
    sigaction(SIGTERM, nullptr, &installed);
    if (installed.sa_handler == SIG_DFL || installed.sa_handler == SIG_IGN) GTEST_SKIP() << "SDL handles no signals";

    int saved = logThreshold;
    logThreshold = LogLevel_info;
    logSetListener(terminateOnEcho, nullptr);
    EXPECT_TRUE(game.frame());  // the audio notice
    EXPECT_TRUE(game.frame());  // the empty step
    bool goesOn = game.frame();  // the data, and the signal in the middle of it
    logSetListener(nullptr, nullptr);
    logThreshold = saved;
    EXPECT_FALSE(goesOn);
    EXPECT_FALSE(app.running);
    EXPECT_EQ(app.loaderStep, kLoaderSteps);  // the load itself went to its end
}

}  // namespace
}  // namespace vh
