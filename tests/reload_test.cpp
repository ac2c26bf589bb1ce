// Reloading the data while a game runs, in the small tree (the shipped INI
// files, tiny images, a walled room with the hero in its middle): a modder's
// edit shows in the running game while the hero keeps his place and his bag,
// and an edit the game cannot use leaves everything as it was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/config.h"
#include "main/dataload.h"
#include "main/input.h"
#include "main/problems.h"
#include "main/reload.h"
#include "rpg/dialog.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/save.h"
#include "support/canvas.h"
#include "support/headless_game.h"
#include "support/scripted_platform.h"
#include "support/support.h"
#include "world/region.h"

namespace vh {
namespace {

using test::scripted;

// The room's ground layer is 24 cells per row, so cell (x, y) is item y * 24 + x of its data
// array.
constexpr int kRoomWidth = 24;
// Tile where the hero stands in the shipped room; the wall test builds its block around it.
constexpr int kHeroTileX = 12, kHeroTileY = 8;

// The room's ground layer with one more cell: a wall (1) or floor (17).
std::string roomWith(const std::string& room, int x, int y, int gid) {
    // The ground layer is found by name first so that the data array searched next is that layer's
    // and not another's.
    size_t at = room.find("\"name\":\"ground\"");
    // Adding 8 steps past "data":[ onto the first number of the array.
    at = room.find("\"data\":[", at) + 8;
    // Each comma skipped moves one cell on: for cell (2, 2), 2 * 24 + 2 = 50 commas are passed.
    for (int i = 0; i < y * kRoomWidth + x; ++i) at = room.find(',', at) + 1;
    // The number ends at the next comma, or at the closing bracket for the last cell, and only it
    // is replaced.
    size_t end = room.find_first_of(",]", at);
    return room.substr(0, at) + std::to_string(gid) + room.substr(end);
}

// `key = value` in section [section] of an INI text, in place.
std::string iniWith(const std::string& text, const std::string& section, const std::string& key,
                    const std::string& value) {
    // The search starts at the section header so that the same key in an earlier section is not
    // touched.
    size_t head = text.find("[" + section + "]");
    EXPECT_NE(head, std::string::npos) << section;
    // The leading newline makes the key match only at the start of a line, with any spaces before
    // the equals sign.
    std::regex line("\n" + key + " *=[^\n]*");
    std::smatch m;
    std::string rest = text.substr(head);
    EXPECT_TRUE(std::regex_search(rest, m, line)) << section << " " << key;
    // The prefix and suffix come from the text after the header, so the part before the header is
    // added back in front.
    return text.substr(0, head) + m.prefix().str() + "\n" + key + " = " + value + m.suffix().str();
}

class ReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Switches into the small tree first, since every load that follows reads files relative
        // to the current directory.
        in_ = std::make_unique<test::InDirectory>(tree_.root());
        // Globals are reset and the data forgotten, so each test loads from scratch whatever a
        // previous one changed.
        app = App{};
        canvas_ = std::make_unique<test::HeadlessCanvas>();
        app.running = true;
        app._nextState2 = MainState_loading;
        config = Config{};
        inputState = InputState{};
        dataForget();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // An empty save directory; saveText is used to read the bag below.
        saveSetDirectory("");
        // Six frames take the app from loading to the menu, as the assertion checks.
        for (int i = 0; i < 6; ++i) frame();
        ASSERT_EQ(app._state2, MainState_menu);
        setMainState(MainState_game);
        // Three frames in the game state are enough for the hero to be spawned.
        for (int i = 0; i < 3; ++i) frame();
        ASSERT_GT(findPlayer(), 0);
        // Two loaves, so that the bag compared after each reload is not empty.
        ASSERT_TRUE(_inventoryGive(_itemFind("Bread"), 2));
        hero_ = *_componentGet<Position>(findPlayer(), cPosition);
        // The position and the save text before any reload are the baseline that expectHeroKept
        // compares against.
        bag_ = saveText();
    }
    void TearDown() override {
        problemsBegin({});  // the panel closed, for the tests that follow
        canvas_.reset();
        app = App{};
        dataForget();
        in_.reset();
    }
    void frame() {
        scripted.keys = {};
        // No keys held, and the clock moved 16 ms past the last frame's start, so each call runs
        // one idle frame.
        scripted.now = app.lastFrameStart + 16;
        appFrame();
    }
    std::string section(const std::string& text, const std::string& name) {
        size_t at = text.find("[" + name + "]");
        if (at == std::string::npos) return "";
        // For the last section no "\n[" follows, so the length is huge and substr takes the rest
        // of the text.
        return text.substr(at, text.find("\n[", at + 1) - at);
    }
    // The hero where he was, with the bag he had.
    void expectHeroKept() {
        const auto* p = _componentGet<Position>(findPlayer(), cPosition);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, hero_.x);
        EXPECT_EQ(p->y, hero_.y);
        // Only the inventory section is compared, so other saved state may differ.
        EXPECT_EQ(section(saveText(), "inventory"), section(bag_, "inventory"));
    }

    test::DataTree tree_;
    std::unique_ptr<test::InDirectory> in_;
    std::unique_ptr<test::HeadlessCanvas> canvas_;
    Position hero_{};
    std::string bag_;
};

TEST_F(ReloadTest, AnEditShowsInTheRunningGameAndTheHeroKeepsHisPlaceAndBag) {
    struct Edit {
        const char* what;
        const char* file;
        std::function<std::string(const std::string&)> change;
        std::function<bool()> shows;
    };
    // Each edit has a check that is false on the shipped data and true once the edit is loaded.
    const Edit edits[] = {
        {"a prefab's speed", "prefabs.ini", [](const std::string& t) { return iniWith(t, "player", "moveSpeed", "37"); },
         [] { return _componentGet<Actor>(findPlayer(), cActor)->moveSpeed == 37; }},
        {"a conversation line", "dlgconvos.ini",
         [](const std::string& t) { return iniWith(t, "elder_intro1", "message", "Back so soon?"); },
         [] { return strcmp(convos.entries[_convoFind("elder_intro1")].message, "Back so soon?") == 0; }},
        {"an item's icon", "items.ini", [](const std::string& t) { return iniWith(t, "Bread", "icon", "item/Cheese"); },
         [] { return items.entries[_itemFind("Bread")].icon == _spriteFind("item/Cheese"); }},
        {"a tile of the map", "regions/region02.json",
         [](const std::string& t) { return roomWith(t, 2, 2, 1); },
         [] { return region.col[2 * kRoomWidth + 2] != 0 && region.col[2 * kRoomWidth + 3] == 0; }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Proves the shipped data does not already pass, so a true result afterwards comes from
        // the reload.
        ASSERT_FALSE(e.shows());
        tree_.write(e.file, e.change(tree_.shipped(e.file)));
        ReloadResult r = dataReload();
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(e.shows());
        expectHeroKept();
        // Ten frames run with the edited data, to show the game goes on with it.
        for (int i = 0; i < 10; ++i) frame();
        tree_.restore(e.file);
        // Restoring the shipped file and reloading must undo the edit, so the next edit starts
        // from shipped data.
        ASSERT_TRUE(dataReload().ok);
        EXPECT_FALSE(e.shows());
        // Taken again after the frames, so the next edit compares against where the hero stands
        // now.
        hero_ = *_componentGet<Position>(findPlayer(), cPosition);
    }
}

TEST_F(ReloadTest, UnchangedDataLeavesEveryEntityAndPieceAsItWas) {
    for (int i = 0; i < 30; ++i) frame();
    std::vector<uint8_t> before;
    // Serialises the alive flags and then, pool by pool, the bytes of every component present on a
    // live entity, so any change to any of them shows.
    auto store = [](std::vector<uint8_t>& out) {
        out.assign(reinterpret_cast<const uint8_t*>(componentStore.alive),
                   reinterpret_cast<const uint8_t*>(componentStore.alive) + sizeof componentStore.alive);
        for (int c = 0; c < componentStore.poolCount; ++c) {
            const ComponentPool& pool = componentStore.pools[c];
            for (int s = 0; s < kMaxEntities; ++s) {
                if (!pool.present[s] || !componentStore.alive[s]) continue;
                out.insert(out.end(), pool.records + s * pool.size, pool.records + (s + 1) * pool.size);
            }
        }
    };
    store(before);
    std::string text = saveText();
    ReloadResult r = dataReload();
    ASSERT_TRUE(r.ok) << r.error;
    // An unchanged map is not placed again.
    EXPECT_FALSE(r.mapPlaced);
    std::vector<uint8_t> after;
    store(after);
    EXPECT_TRUE(before == after);

    EXPECT_EQ(saveText(), text);
}

TEST_F(ReloadTest, AnEditTheGameCannotUseLeavesThePreviousDataRunning) {
    struct Broken {
        const char* what;
        const char* file;
        std::function<std::string(const std::string&)> change;
        const char* says;
    };
    const Broken broken[] = {
        {"a sprite naming a missing image", "sprites_items.ini",
         [](const std::string& t) { return iniWith(t, "item/Bread", "image", "nowhere.bmp"); },
         "Cannot load image \"assets/images/nowhere.bmp\""},
        {"a map that cannot be read", "regions/region02.json", [](const std::string& t) { return t.substr(0, 40); },
         "the map cannot be read"},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.what);
        // Sprite count, first image and first map cell are taken before the broken reload, to show
        // it replaced none of them.
        int spriteCount = sprites.count;
        SDL_Texture* image = spriteImages.entries[0].texture;
        uint16_t cell = region.col[0];
        tree_.write(b.file, b.change(tree_.shipped(b.file)));
        test::LogCapture log;
        ReloadResult r = dataReload();
        EXPECT_FALSE(r.ok);
        // The error only has to contain the expected reason; other text around it is allowed.
        EXPECT_NE(r.error.find(b.says), std::string::npos) << r.error;
        EXPECT_EQ(sprites.count, spriteCount);
        EXPECT_EQ(spriteImages.entries[0].texture, image);
        EXPECT_EQ(region.col[0], cell);
        expectHeroKept();
        // Thirty frames after the failed reload: the game keeps running with its hero.
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_TRUE(app.running);
        EXPECT_GT(findPlayer(), 0);
        // Restored, so the next broken edit starts from the shipped tree.
        tree_.restore(b.file);
    }
}

TEST_F(ReloadTest, AWallWhereTheHeroStoodPutsHimOnTheNearestFreeTile) {
    std::string room = tree_.shipped("regions/region02.json");
    for (int dy = -1; dy <= 1; ++dy) {
        // A 3 by 3 block of walls with the hero's tile in its middle.
        for (int dx = -1; dx <= 1; ++dx) room = roomWith(room, kHeroTileX + dx, kHeroTileY + dy, 1);
    }
    tree_.write("regions/region02.json", room);
    ReloadResult r = dataReload();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.mapPlaced);
    EXPECT_EQ(region.mode, 3);
    const auto* p = _componentGet<Position>(findPlayer(), cPosition);
    // Dividing the position by 256 gives the tile it lies on.
    int tx = p->x / 256, ty = p->y / 256;
    EXPECT_EQ(region.col[ty * kRoomWidth + tx], 0);
    // The nearest free tiles outside the 3 by 3 block are two tiles from its centre in the larger
    // of the two directions.
    EXPECT_EQ(std::max(std::abs(tx - kHeroTileX), std::abs(ty - kHeroTileY)), 2);
    EXPECT_EQ(section(saveText(), "inventory"), section(bag_, "inventory"));
}

// A map or region file that cannot be used when the game begins: its
// reason on screen instead of a world without a hero, and the map placed
// once the file is fixed.
TEST_F(ReloadTest, AMapThatCannotBeUsedSaysSoAndIsPlacedOnceFixed) {
    struct Case {
        const char* file;
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"regions/region02.json", "{\"width\": 3", "the map cannot be placed"},
        // The first mode reads layers by name and places no object.
        {"regions/region02.ini", "mode = 1\n", "the map places no hero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Back to the menu first, so that entering the game below reads the broken file.
        setMainState(MainState_menu);
        frame();
        tree_.write(c.file, c.text);
        setMainState(MainState_game);
        frame();
        // No hero is made from a map that cannot be used.
        EXPECT_LE(findPlayer(), 0);
        EXPECT_TRUE(problemsShown());
        ASSERT_FALSE(problemsLines().empty());
        // The first problem line gives the reason expected for this file.
        EXPECT_NE(problemsLines()[0].find(c.says), std::string::npos) << problemsLines()[0];

        tree_.restore(c.file);
        // After the file is restored, a reload places the map and the hero appears without a new
        // game.
        ReloadResult r = dataReload();
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.mapPlaced);
        EXPECT_GT(findPlayer(), 0);
        EXPECT_GT(region.width, 0);
        // Closes the problems panel before the next case.
        problemsBegin({});
    }
}

}  // namespace
}  // namespace vh
