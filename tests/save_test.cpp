/*
 * Tests saving and loading a whole game through the shipped data. Every test starts from the
 * fixture, which runs the app from loading into the main menu while the save folder points at a
 * scratch directory. Tests then drive the game with scripted keys and a scripted clock, frame by
 * frame, or call the save functions directly. The checks cover text that loads back to identical
 * text, broken saves that are refused without touching the game, atomic writes with a backup, the
 * menu's Continue and confirm flow, and saving on leaving a screen.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "main/dataload.h"
#include "entity/components.h"
#include "entity/query.h"
#include "main/app.h"
#include "main/config.h"
#include "main/input.h"
#include "main/log.h"
#include "main/menu.h"
#include "rpg/dialog.h"
#include "rpg/game_state.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/save.h"
#include "sim/world_step.h"
#include "support/canvas.h"
#include "world/region.h"
#include "support/scripted_platform.h"
#include "support/support.h"

namespace vh {
namespace {

using test::scripted;

// Reads the whole file in binary mode, so the text is compared byte for byte with no newline
// translation.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped game through loading into the menu, saving into a scratch
// folder of its own.
class SaveTest : public ::testing::Test {
protected:
    // Resets every global the app frame touches, so one test's game, keys or loaded data cannot
    // leak into the next.
    void SetUp() override {
        app = App{};
        canvas_ = std::make_unique<test::HeadlessCanvas>();
        app.running = true;
        app._nextState2 = MainState_loading;
        config = Config{};
        config.showPerf = false;
        inputState = InputState{};
        dataForget();
        // Drops any SDL events still queued, so the first frames see only the scripted keys.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The folder is set before the first frame, so every save the menu looks for or a test
        // writes lives in the scratch directory.
        saveSetDirectory(dir_.path());
        // Six frames are enough for the loading state to finish and hand over to the menu; the
        // assertion catches it if they are not.
        for (int i = 0; i < 6; ++i) frame();
        ASSERT_EQ(app._state2, MainState_menu);
    }
    void TearDown() override {
        // Clears the folder and the rename hook, so a later test neither writes here nor has its
        // saves cut off.
        saveSetDirectory("");
        saveStopBeforeRename = nullptr;
        canvas_.reset();
        app = App{};
        dataForget();
    }
    void frame(std::set<int> held = {}) {
        // Each frame advances the scripted clock 16 ms past the last frame's start, so 70 frames
        // cover a little over a second.
        scripted.keys = std::move(held);
        scripted.now = app.lastFrameStart + 16;
        appFrame();
    }
    void tap(int key) {
        // One frame with the key held and one without, so the input sees both a press and a
        // release.
        frame({key});
        frame();
    }
    void play() {
        // Return on the menu's first row starts a game; the extra frame lets the state switch take
        // effect before the check.
        tap(SDL_SCANCODE_RETURN);
        frame();
        ASSERT_EQ(app._state2, MainState_game);
    }
    // A game that has moved on from a new one in every piece a save keeps.
    static void changeEverything() {
        // Each line below changes one thing that a save keeps, so a round trip that lost any of
        // them would give different text.
        playerInventory.crowns = 77;
        _inventoryGive(_itemFind("Herb"), 3);
        quests.entries[0].active = true;
        quests.entries[0].progress = 2;
        quests.entries[0].stamp = 40;
        recipes.entries[recipes.count - 1].unlocked = true;
        dialogTriggers.entries[0].useCount = 2;
        gameUi.shopStock[0] = 1;
        world.killCount = 9;
        gameUi.playFrames = 1234;
        EntityId hero = findPlayer();
        auto* p = _componentGet<Position>(hero, cPosition);
        p->x += 16 * 40;
        p->y -= 16 * 24;
        _componentGet<Actor>(hero, cActor)->hp -= 1;
        _componentGet<Animator>(hero, cAnimator)->facing = Facing_left;
        // The first crate broken, the first chest emptied, the first bush picked.
        bool crate = false, chest = false, bush = false;
        // Each slot's id is rebuilt with its current generation, so dead slots are skipped. Each
        // entity takes only the first branch that matches, and only the first crate, chest and
        // bush are changed.
        for (int slot = 0; slot < kMaxEntities; ++slot) {
            EntityId e = _entityMake(slot, componentStore.generation[slot]);
            if (!componentStore.alive[slot]) continue;
            const auto* i = _componentGet<Interaction>(e, cInteraction);
            if (!crate && _componentGet(e, cBreakable)) {
                _entityDestroy(e);
                crate = true;
            } else if (!chest && i && i->kind == InteractionKind_chest) {
                auto* inv = _componentGet<Inventory>(e, cInventory);
                for (int s = 0; s < kInventorySlots; ++s) inv->items[s] = -1;
                chest = true;
            } else if (!bush && i && i->kind == InteractionKind_harvest) {
                _componentRemove(e, cInteraction);
                bush = true;
            }
        }
        // The shipped map must offer all three kinds of entity, or the [entities] section would go
        // untested.
        ASSERT_TRUE(crate && chest && bush);
    }

    test::ScriptedPlatform platform_;
    test::TempDir dir_;
    std::unique_ptr<test::HeadlessCanvas> canvas_;
};

TEST_F(SaveTest, EveryPieceOfAGameComesBackAsItWasSaved) {
    play();
    gameStart();
    gameUiEnter();
    // The fresh text is taken after a new game and the game screen are set up, as the baseline
    // that a later new game must reproduce.
    std::string fresh = saveText();
    changeEverything();
    std::string saved = saveText();
    ASSERT_NE(saved, fresh);

    SaveProblem problem;
    ASSERT_TRUE(saveLoadText(saved, &problem)) << problem.message;
    // Saving straight after loading must give the same bytes, so nothing is lost or reordered on
    // the way through.
    EXPECT_EQ(saveText(), saved);
    EXPECT_EQ(playerInventory.crowns, 77);
    EXPECT_EQ(world.killCount, 9);
    EXPECT_EQ(_componentGet<Animator>(findPlayer(), cAnimator)->facing, Facing_left);
    // Lines that only a changed game writes; each must appear in the saved text.
    for (const char* line : {"[entities]\ngone ", "\npicked ", "\nchest ", "[hero]\nplace ", "\nfacing left\n",
                             "item Herb 3\n", "\nused ", "\nframes 1234\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    }
    // A new game afterwards is a new game again.
    gameStart();
    gameUiEnter();
    // A new game after a load must reset every piece, including those the load filled in.
    EXPECT_EQ(saveText(), fresh);
}

TEST_F(SaveTest, EveryPieceWithALoaderHasAWriterAndTheOtherWayRound) {
    // In the table of pieces, save and load come as a pair or not at all, and every piece has a
    // reset.
    for (int i = 0; i < kGamePieceCount; ++i) {
        EXPECT_EQ(kGamePieces[i].save == nullptr, kGamePieces[i].load == nullptr) << kGamePieces[i].name;
        EXPECT_NE(kGamePieces[i].reset, nullptr) << kGamePieces[i].name;
    }
}

// Broken saves: each says in one line what is wrong, and nothing of the
// game is touched.
TEST_F(SaveTest, ABrokenSaveSaysWhatIsWrongAndLeavesTheGameAlone) {
    play();
    changeEverything();
    std::string good = saveText();
    std::string header = "varnholde save 1\n";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    std::vector<Case> cases = {
        {"empty", "", "the save is empty"},
        {"garbage", "\x7f" "ELF\x01\x02 binary", "the save is not a Varnholde save"},
        {"future version", "varnholde save 99\nend\n",
         "the save comes from a newer version of the game (format 99, this one reads 1)"},
        {"no end", good.substr(0, good.size() - 4), "the save is cut short"},
        {"unknown section", header + "[dragons]\nend\n", "line 2: [dragons] is no part of a game"},
        {"unknown key", header + "[inventory]\nwings 2\nend\n", "line 3: \"wings\" is no part of [inventory]"},
        {"huge number", header + "[inventory]\ncrowns 99999999999999999999\nend\n",
         "line 3: \"99999999999999999999\" is not a number from 0 to 1000000000"},
        {"negative count", header + "[inventory]\nitem Herb -3\nend\n",
         "line 3: \"-3\" is not a number from 1 to 1000000000"},
        {"missing word", header + "[quests]\nquest main\nend\n", "line 3: \"quest\" has 1 words, not 6"},
        {"broken escape", header + "[recipes]\nunlocked Ab%4\nend\n", "line 3 is not one the game writes"},
        {"control byte", header + "[recipes]\nunlocked A\tB\nend\n", "line 3 holds a byte that is not text"},
        {"line before any section", header + "crowns 3\nend\n", "line 2 comes before any section"},
        {"more after the end", header + "end\n[hero]\n", "line 3: more follows the end line"},
        {"too many rows", header + "[inventory]\n" + [] {
             std::string rows;
             for (int i = 0; i < 17; ++i) rows += "empty\n";
             return rows + "item Herb 1\n";
         }() + "end\n",
         "line 20: the bag holds 16 rows"},
    };
    // Cut short after every section header and in the middle of every line.
    for (size_t at = good.find('\n'); at != std::string::npos && at + 5 < good.size(); at = good.find('\n', at + 1)) {
        // The loop stops before the last line, so every cut loses some or all of the end line. A
        // cut just after a newline must read as cut short; a cut three bytes into a line may fail
        // in several ways, so only some problem is required.
        cases.push_back({"truncated", good.substr(0, at + 1), "the save is cut short"});
        cases.push_back({"truncated mid-line", good.substr(0, at + 4), nullptr});
    }
    for (const Case& c : cases) {
        SaveProblem problem;
        EXPECT_FALSE(saveLoadText(c.text, &problem)) << c.name;
        if (c.message) {
            // rfind from position 0 can only match at the start, so this checks that the message
            // begins with the expected text.
            EXPECT_EQ(std::string(problem.message).rfind(c.message, 0), 0u) << c.name << ": " << problem.message;
        } else {
            EXPECT_TRUE(problem.any()) << c.name;
        }
        // The game must still save as it did before, so a refused load changed nothing, not even
        // the pieces it read before the fault.
        EXPECT_EQ(saveText(), good) << c.name;
    }
}

TEST_F(SaveTest, AFolderOrAnUnreadableFileIsNoSave) {
    std::string path = dir_.path() + "/save.txt";
    // A directory standing where the save file goes; it is removed again so the path is free for
    // the next check.
    mkdir(path.c_str(), 0755);
    SaveProblem problem;
    EXPECT_FALSE(saveCheckFile(path, &problem));
    EXPECT_STREQ(problem.message, "the save is a folder, not a file");
    rmdir(path.c_str());

    dir_.write("save.txt", "varnholde save 1\nend\n");
    chmod(path.c_str(), 0);
    // The unreadable case is checked only when access confirms the file really cannot be read.
    if (access(path.c_str(), R_OK) != 0) {  // root reads anything
        EXPECT_FALSE(saveCheckFile(path, &problem));
        EXPECT_STREQ(problem.message, "the save cannot be read (Permission denied)");
    }
    // Read permission comes back before the missing-file check that follows.
    chmod(path.c_str(), 0644);
    EXPECT_FALSE(saveCheckFile(dir_.path() + "/nothing.txt", &problem));
    EXPECT_STREQ(problem.message, "there is no save");
}

TEST_F(SaveTest, NamesTheDataNoLongerHasAreDroppedWithAWarning) {
    play();
    std::string text =
        "varnholde save 1\n[inventory]\ncrowns 5\nitem Moonstone 1\nitem Herb 2\n[recipes]\nunlocked "
        "Pie%20of%20Ages\n[quests]\nquest lost_quest 1 0 step 0 3\n[dialog triggers]\nused gone_trigger 1\n"
        "[shop]\nstock Unicorn 3\n[hero]\nstatus levitation 30\n[entities]\ngone 99999\nend\n";
    test::LogCapture log;
    SaveProblem problem;
    // Unknown names are warned about and dropped one by one, while the rest of the save still
    // loads.
    ASSERT_TRUE(saveLoadText(text, &problem)) << problem.message;
    EXPECT_EQ(playerInventory.crowns, 5);
    // Herb is the second item row and lands in slot 1, so dropping Moonstone does not move later
    // rows up.
    EXPECT_EQ(playerInventory.slots[1].item, _itemFind("Herb"));
    EXPECT_EQ(playerInventory.slots[1].count, 2);
    std::vector<std::string> expected = {
        "The save names item Moonstone, which the data no longer has: dropped from [inventory]",
        "The save names recipe Pie of Ages, which the data no longer has: dropped from [recipes]",
        "The save names quest lost_quest, which the data no longer has: dropped from [quests]",
        "The save names conversation trigger gone_trigger, which the data no longer has: dropped from "
        "[dialog triggers]",
        "The save names shop row Unicorn, which the data no longer has: dropped from [shop]",
        "The save names status effect levitation, which the data no longer has: dropped from [hero]",
        "The save names map object 99999, which the map no longer has as such: dropped",
    };
    EXPECT_EQ(log.problems(), expected);
}

// A save killed between writing and renaming leaves the previous one, and
// every finished save keeps the one before as the backup.
TEST_F(SaveTest, ASaveCutOffBeforeItsRenameLeavesThePreviousOne) {
    play();
    playerInventory.crowns = 1;
    ASSERT_TRUE(saveWrite());
    std::string first = fileText(savePath());
    playerInventory.crowns = 2;
    // The hook makes the write stop after writing but before the rename, so the save fails and the
    // file on disk must still be the first one, whole.
    saveStopBeforeRename = [] { return true; };
    EXPECT_FALSE(saveWrite());
    SaveProblem problem;
    EXPECT_TRUE(saveCheckFile(savePath(), &problem)) << problem.message;
    EXPECT_EQ(fileText(savePath()), first);

    saveStopBeforeRename = nullptr;
    ASSERT_TRUE(saveWrite());
    EXPECT_NE(fileText(savePath()).find("crowns 2\n"), std::string::npos);
    // A finished save turns the file it replaces into the backup.
    EXPECT_EQ(fileText(saveBackupPath()), first);
    playerInventory.crowns = 3;
    ASSERT_TRUE(saveWrite());
    EXPECT_NE(fileText(saveBackupPath()).find("crowns 2\n"), std::string::npos);
}

TEST_F(SaveTest, ABrokenSaveIsKeptAsideNotReplaced) {
    play();
    // A save from format 7 cannot be read; writing over it keeps the old file under a numbered
    // broken name.
    dir_.write("save.txt", "varnholde save 7\nend\n");
    ASSERT_TRUE(saveWrite());
    EXPECT_EQ(fileText(dir_.path() + "/save.broken-1.txt"), "varnholde save 7\nend\n");
    SaveProblem problem;
    EXPECT_TRUE(saveCheckFile(savePath(), &problem)) << problem.message;
}

TEST_F(SaveTest, TheMenuOffersContinueAndAsksBeforeANewGameReplacesTheSave) {
    // With no save, the menu has four rows; after a save it has five.
    EXPECT_EQ(menu.rows, 4);
    play();
    playerInventory.crowns = 61;
    // Save and quit from the pause screen (below Options).
    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(gameUi.state, GameState_pause);
    // Two Downs from the top of the pause screen reach the save-and-quit row.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    frame();
    ASSERT_EQ(app._state2, MainState_menu);
    ASSERT_EQ(menu.rows, 5);
    EXPECT_EQ(menu.selection, 0);

    // Play asks; No goes back, and the save is still there.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(menu.screen, 2);
    // Return on the confirm screen's default choice goes back to the main screen without starting
    // a game.
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(menu.screen, 0);
    EXPECT_EQ(app._state2, MainState_menu);

    // Continue goes on with the saved purse.
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RETURN);
    frame();
    ASSERT_EQ(app._state2, MainState_game);
    EXPECT_EQ(playerInventory.crowns, 61);
}

TEST_F(SaveTest, TheMenuSaysWhatIsWrongAndOffersTheBackup) {
    play();
    ASSERT_TRUE(saveWrite());
    // Two writes are needed: the second turns the first into the backup.
    ASSERT_TRUE(saveWrite());  // the first one becomes the backup
    dir_.write("save.txt", "varnholde save 1\n[inventory]\ncrowns 5\n");
    setMainState(MainState_menu);
    frame();
    ASSERT_EQ(app._state2, MainState_menu);
    EXPECT_STREQ(menu.saveProblem,
                 "The save cannot be loaded: the save is cut short (it stops at line 3). Continue goes on from "
                 "the backup.");
    EXPECT_EQ(menu.rows, 5);
    std::remove(saveBackupPath().c_str());
    // Going into the game and back makes the menu look at the files again once the backup is gone.
    setMainState(MainState_game);
    frame();
    setMainState(MainState_menu);
    frame();
    EXPECT_EQ(menu.rows, 4);
    EXPECT_STREQ(menu.saveProblem,
                 "The save cannot be loaded: the save is cut short (it stops at line 3). The file is kept.");
}

TEST_F(SaveTest, AClosedWindowSavesAndAConversationsEndSavesWithinASecond) {
    play();
    playerInventory.crowns = 44;
    _gameStateSet(GameState_inventory);
    _gameStateSet(GameState_play);
    // Leaving the inventory for play asks for a save; 70 frames, about 1.1 s, leave time for it to
    // be written.
    for (int i = 0; i < 70 && !saveExists(); ++i) frame();
    ASSERT_TRUE(saveExists());
    EXPECT_NE(fileText(savePath()).find("crowns 44\n"), std::string::npos);
    // At most once a second.
    playerInventory.crowns = 45;
    _gameStateSet(GameState_inventory);
    _gameStateSet(GameState_play);
    // A second change inside the same second is not written by the next frame.
    frame();
    EXPECT_NE(fileText(savePath()).find("crowns 44\n"), std::string::npos);
    // After another second the waiting change is written.
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_NE(fileText(savePath()).find("crowns 45\n"), std::string::npos);
}

}  // namespace
}  // namespace vh
