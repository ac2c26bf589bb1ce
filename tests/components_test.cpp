/*
 * Checks that entity store start-up registers the game's component catalogue after the store's own
 * two pools. Each component's id must equal its catalogue index plus two, and its pool's record
 * size must match the expected byte count. The table of cases follows catalogue order, so it has
 * to change whenever the catalogue does.
 */
#include <gtest/gtest.h>

#include "entity/components.h"
#include "entity/entity.h"

namespace vh {
namespace {

// The catalogue follows the store's two test components, in catalogue order,
// and every record is the size of its fields with natural alignment.
TEST(ComponentsTest, CatalogueIdsAndRecordSizes) {
    entityStoreStartup();
    // Start-up is expected to be idempotent, so after two calls the pool count is still two plus
    // the catalogue size, not double that.
    entityStoreStartup();  // a second start-up registers nothing more
    EXPECT_EQ(componentStore.poolCount, 2 + kComponentCount);

    struct Case {
        const char* name;
        const ComponentId* id;
        int size;
    };
    const Case cases[] = {
        {"Impulse", &cImpulse, 8},          {"Displacement", &cDisplacement, 8},
        {"Collectible", &cCollectible, 8},  {"Pickup", &cPickup, 8},
        {"Sprite", &cSprite, 28},           {"Animator", &cAnimator, 116},
        {"Villager", &cVillager, 4},        {"StatusEffects", &cStatusEffects, 32},
        {"Interaction", &cInteraction, 4},  {"ActionTimings", &cActionTimings, 12},
        {"Attacking", &cAttacking, 12},     {"Hurt", &cHurt, 8},
        {"Rolling", &cRolling, 20},         {"Alerted", &cAlerted, 4},
        {"Actor", &cActor, 36},             {"Player", &cPlayer, 1},
        {"Enemy", &cEnemy, 24},             {"Command", &cCommand, 20},
        {"Cheats", &cCheats, 8},            {"Breakable", &cBreakable, 4},
        {"Solid", &cSolid, 12},             {"Position", &cPosition, 20},
        {"Name", &cName, 32},               {"Path", &cPath, 152},
        {"OnDestroy", &cOnDestroy, 20},     {"Inventory", &cInventory, 132},
        {"Shake", &cShake, 4},              {"Hint", &cHint, 132},
        {"Boss", &cBoss, 16},
    };
    // Ties the table's length to kComponentCount at compile time, so a component added without a
    // row here fails to build.
    static_assert(sizeof cases / sizeof cases[0] == kComponentCount);
    for (int i = 0; i < kComponentCount; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(*c.id, 2 + i);
        // These are ASSERTs rather than EXPECTs so that an id outside the pool range stops the
        // case before pools[*c.id] is read.
        ASSERT_GE(*c.id, 0);
        ASSERT_LT(*c.id, componentStore.poolCount);
        EXPECT_EQ(componentStore.pools[*c.id].size, c.size);
    }
}

}  // namespace
}  // namespace vh
