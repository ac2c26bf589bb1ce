/*
 * Loads prefabs.ini from a scratch directory and checks what prefabsLoad makes of each key, along
 * with the warnings it logs, its table limit and prefabFind lookups. The fixture swaps the global
 * animation, sprite, item and loot-table registries for tiny known sets, so each reference
 * resolves to a fixed index. Each case in KeysDefaultsAndConversions is placed under a lone "[p]"
 * header and must yield exactly one prefab.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "entity/prefab.h"
#include "gfx/sprite.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "support/support.h"

namespace vh {
namespace {

// Loads prefabs.ini with the given text from a scratch tree; two animations
// ("walkSide", "walkUp") and a sprite ("crate") exist for references.
class PrefabTest : public ::testing::Test {
protected:
    // Animation and sprite counts are saved because TearDown puts them back; items and loot tables
    // are only zeroed afterwards.
    void SetUp() override {
        savedAnimations_ = animations.count;
        savedSprites_ = sprites.count;
        animations.count = 0;
        // walkSide becomes animation 0 and walkUp animation 1; the expected indexes below depend
        // on this order.
        for (const char* n : {"walkSide", "walkUp"}) textCopy(animations.entries[animations.count++].name, n);
        sprites.count = 0;
        textCopy(sprites.entries[sprites.count++].name, "crate");
        // Two items ("Berry", "Tonic") and a loot table ("crate").
        items.count = 0;
        for (const char* n : {"Berry", "Tonic"}) textCopy(items.entries[items.count++].id, n);
        lootTables.count = 0;
        textCopy(lootTables.entries[lootTables.count++].name, "crate");
    }
    // Only counts are restored; the names SetUp wrote stay in the entry arrays.
    void TearDown() override {
        animations.count = savedAnimations_;
        sprites.count = savedSprites_;
        prefabs.count = 0;
        items.count = 0;
        lootTables.count = 0;
    }
    // The TempDir and directory guard live only for this call, so prefabsLoad must read the file
    // before they go out of scope. Clearing the count first makes each load start from an empty
    // table.
    void load(const std::string& text) {
        test::TempDir dir;
        dir.write("assets/prefabs.ini", text);
        test::InDirectory in(dir.path());
        prefabs.count = 0;
        prefabsLoad();
    }
    int savedAnimations_ = 0;
    int savedSprites_ = 0;
};

TEST_F(PrefabTest, KeysDefaultsAndConversions) {
    struct Case {
        const char* body;
        std::function<void(const Prefab&)> check;
        std::vector<std::string> warnings;
    };
    // Booleans accept "yes" and "no"; an empty value keeps the default and "1" reads as false. An
    // integer that does not parse warns and keeps its default, yet an empty integer gives 0.
    const Case cases[] = {
        {"actor = yes",
         [](const Prefab& p) {
             // A bare actor switches pushable and solid on. The radius default of 128 is in
             // subpixels, which is 8 pixels at the 16 subpixels per pixel used throughout.
             EXPECT_TRUE(p.actor && p.pushable && p.solid);
             EXPECT_EQ(p.radius, 128);
             EXPECT_EQ(p.weight, 10);
             EXPECT_EQ(p.moveSpeed, 20);
             EXPECT_EQ(p.hp, 10);
             EXPECT_EQ(p.hurtDuration, -1);
             EXPECT_EQ(p.bobDuration, 120);
             EXPECT_EQ(p.breakHits, 1);
             EXPECT_EQ(p.rollSpeed, 1);
             EXPECT_EQ(p.sprite, -1);
             EXPECT_EQ(p.animIdle, -1);
             EXPECT_EQ(p.animWalk[Facing_down], -1);
             EXPECT_FALSE(p.hasInventory);
         },
         {}},
        {"actor = yes\npushable = no", [](const Prefab& p) { EXPECT_FALSE(p.pushable); }, {}},
        {"actor = yes\npushable =", [](const Prefab& p) { EXPECT_TRUE(p.pushable); }, {}},
        {"solid =", [](const Prefab& p) { EXPECT_TRUE(p.solid); }, {}},
        {"solid = 1", [](const Prefab& p) { EXPECT_FALSE(p.solid); }, {}},
        {"radius = 3", [](const Prefab& p) { EXPECT_EQ(p.radius, 48); }, {}},
        {"radius = abc", [](const Prefab& p) { EXPECT_EQ(p.radius, 128); }, {"invalid integer 'abc'"}},
        {"radius =", [](const Prefab& p) { EXPECT_EQ(p.radius, 0); }, {}},
        // Pixels become subpixels without overflowing.
        {"radius = 200000000\nalertRadius = -200000000",
         [](const Prefab& p) {
             // 200000000 × 16 = 3200000000, which exceeds INT_MAX, so the product saturates; the
             // negative value saturates to INT_MIN.
             EXPECT_EQ(p.radius, INT_MAX);
             EXPECT_EQ(p.alertRadius, INT_MIN);
         },
         {}},
        {"spawnXOffs = -2\nspawnYOffs = 2\nalertRadius = 40\nhintRadius = 5",
         [](const Prefab& p) {
             // Offsets and radii are all scaled by 16: -2 gives -32, 40 gives 640 and 5 gives 80.
             EXPECT_EQ(p.spawnXOffs, -32);
             EXPECT_EQ(p.spawnYOffs, 32);
             EXPECT_EQ(p.alertRadius, 640);
             EXPECT_EQ(p.hintRadius, 80);
         },
         {}},
        {"animWalk = walkSide, walkUp",
         [](const Prefab& p) {
             // With two names, the first serves left and right and the second serves up and down.
             EXPECT_EQ(p.animWalk[Facing_left], 0);
             EXPECT_EQ(p.animWalk[Facing_right], 0);
             EXPECT_EQ(p.animWalk[Facing_up], 1);
             EXPECT_EQ(p.animWalk[Facing_down], 1);
         },
         {}},
        {"animRoll = walkSide, walkUp, walkSide",
         [](const Prefab& p) {
             // Three names is not an accepted count, so every facing stays -1 and the warning
             // quotes the whole value.
             for (int f = 0; f < Facing_count; ++f) EXPECT_EQ(p.animRoll[f], -1);
         },
         {"Expected 1, 2, or 4 elements in 'walkSide, walkUp, walkSide'"}},
        {"animHurt = walkUp, nope",
         [](const Prefab& p) {
             // Only the facings of the unresolved name stay -1; the name that resolved still
             // applies.
             EXPECT_EQ(p.animHurt[Facing_left], 1);
             EXPECT_EQ(p.animHurt[Facing_up], -1);
         },
         {"Cannot find animation nope"}},
        {"controller = enemy\ninteraction = shop",
         [](const Prefab& p) {
             // Enum values match their lowercase spelling only, so "Player" falls back to none and
             // the warning lists the accepted values.
             EXPECT_EQ(p.controller, Controller_enemy);
             EXPECT_EQ(p.interaction, InteractionKind_shop);
         },
         {}},
        {"controller = Player", [](const Prefab& p) { EXPECT_EQ(p.controller, Controller_none); },
         {"unknown enum value Player, expected none;player;enemy;boss"}},
        {"sprite = crate\nharvestedSprite = Crate\nanimIdle = walkUp",
         [](const Prefab& p) {
             // Sprite names are case-sensitive: "Crate" fails even though "crate" exists.
             EXPECT_EQ(p.sprite, 0);
             EXPECT_EQ(p.harvestedSprite, -1);
             EXPECT_EQ(p.animIdle, 1);
         },
         {"Cannot find sprite Crate"}},
        {"item = Tonic\nlootTable = crate",
         [](const Prefab& p) {
             // Tonic is item 1 and crate is loot table 0. The next case shows that both lookups
             // are case-sensitive.
             EXPECT_EQ(p.item, 1);
             EXPECT_EQ(p.lootTable, 0);
         },
         {}},
        {"item = tonic\nlootTable = Crate",
         [](const Prefab& p) {
             EXPECT_EQ(p.item, -1);
             EXPECT_EQ(p.lootTable, -1);
         },
         {"Cannot find item tonic", "Cannot find loot table Crate"}},
        {"invitems = Berry, Ghost, Tonic\ninvqty = 3, x",
         [](const Prefab& p) {
             // Ghost keeps its slot as -1. Quantity "3" gives 3 and "x" gives 0 with no warning,
             // and each later slot checked reads 1, including the fourth, which has no item.
             EXPECT_TRUE(p.hasInventory);
             EXPECT_FALSE(p.dropInvOnDestroy);
             EXPECT_EQ(std::vector<int>(p.invItems, p.invItems + 4), (std::vector<int>{0, -1, 1, -1}));
             EXPECT_EQ(std::vector<int>(p.invQty, p.invQty + 4), (std::vector<int>{3, 0, 1, 1}));
         },
         {"Cannot find item Ghost"}},
        // Counts without items are not read.
        {"invqty = 4",
         [](const Prefab& p) {
             // Without invitems the counts are ignored entirely and stay 0.
             EXPECT_FALSE(p.hasInventory);
             EXPECT_EQ(p.invQty[0], 0);
         },
         {}},
        {"hintText = Read_me\ndropInvOnDestroy = yes",
         [](const Prefab& p) {
             // dropInvOnDestroy on its own is enough to give the prefab an inventory.
             EXPECT_STREQ(p.hintText, "Read_me");  // underscores stay in the definition
             EXPECT_TRUE(p.hasInventory);
         },
         {}},
    };
    // Every case gets a fresh log capture and load. The ASSERT names the body itself because
    // SCOPED_TRACE only starts after it.
    for (const auto& c : cases) {
        test::LogCapture log;
        load(std::string("[p]\n") + c.body + "\n");
        ASSERT_EQ(prefabs.count, 1) << c.body;
        SCOPED_TRACE(c.body);
        c.check(prefabs.entries[0]);
        // The warnings must match exactly and in order, so an extra warning fails the case too.
        EXPECT_EQ(log.problems(), c.warnings);
    }
}

// These indexes assume kMaxPrefabs is 256: p255 is the last header stored and p256 is the one
// refused.
TEST_F(PrefabTest, TableOrderCapacityAndLookup) {
    // One header more than the table holds: the first ones fill it in their
    // order, and the last is refused with a word.
    std::string text;
    for (int i = 0; i < kMaxPrefabs + 1; ++i) text += "[p" + std::to_string(i) + "]\n";
    test::LogCapture log;
    load(text);
    EXPECT_EQ(prefabs.count, kMaxPrefabs);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Max prefabs exceeded"});
    log.clear();
    EXPECT_EQ(prefabFind("p0"), 0);
    EXPECT_EQ(prefabFind("p255"), 255);
    EXPECT_EQ(prefabFind("p256"), -1);
    // Lookup is case-sensitive, and a null name gives -1.
    EXPECT_EQ(prefabFind("P0"), -1);
    EXPECT_EQ(prefabFind(nullptr), -1);
    // prefabFind logs nothing on a miss, unlike the villager and recipe lookups.
    EXPECT_TRUE(log.problems().empty());  // callers warn themselves
}

// A single load is enough to fix the component ids cImpulse and cBoss at these values.
TEST_F(PrefabTest, LoadingSetsUpTheEntityStore) {
    load("[p]\n");
    EXPECT_EQ(cImpulse, 2);
    EXPECT_EQ(cBoss, 30);
}

}  // namespace
}  // namespace vh
