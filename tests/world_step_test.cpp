/*
 * Tests worldStep, which advances the entity world by one tick. The checks cover the shared random
 * sequence, the repair of a query left open, a camera that follows the player and is clamped to
 * the map, and previous positions that are recorded before the step's displacement. SetUp resets
 * the entity store, outlines, region, input and world state so each test starts empty, and
 * TearDown resets entities, the random state and the region again. solid() makes a pushable circle
 * whose previous position equals its current one, so no motion is recorded before the first step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity/components.h"
#include "entity/query.h"
#include "main/input.h"
#include "sim/actions.h"
#include "sim/world_step.h"
#include "support/scripted_platform.h"
#include "support/support.h"
#include "world/outline.h"
#include "world/region.h"

namespace vh {
namespace {

class WorldStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        outlinesClear();
        regionClear();
        inputState = InputState{};
        world = WorldState{};
        // -1 means no interaction target; the camera test expects it to stay -1 when no player
        // exists.
        world.interactionTarget = -1;
    }
    void TearDown() override {
        _entityResetAll();
        randReset();
        regionClear();
    }
    EntityId solid(int x, int y, int radius, int weight) {
        EntityId e = _entityCreate();
        auto* pos = _componentAdd<Position>(e, cPosition);
        // Setting prev equal to the current position means the entity starts with no movement
        // behind it.
        pos->x = pos->prevX = x;
        pos->y = pos->prevY = y;
        auto* s = _componentAdd<Solid>(e, cSolid);
        s->radius = radius;
        s->weight = weight;
        s->pushable = true;
        return e;
    }
    test::ScriptedPlatform platform_;
};

TEST_F(WorldStepTest, SharedRandomSequence) {
    randReset();
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) got.push_back(rand());
    // randReset fixes the starting state, so the sequence is exact and any change to the generator
    // shows up in these five values.
    EXPECT_EQ(got, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST_F(WorldStepTest, AnOpenQueryIsRepairedOnce) {
    test::LogCapture log;
    Position* pos;
    _queryColumn(cPosition, &pos);
    _queryBegin();
    _queryColumn(cPosition, &pos);
    _queryBegin();
    // Two begins and no end leave a query open; stepping twice yet logging one error shows that
    // the first step repairs it and the second finds nothing to repair.
    worldStep();
    worldStep();
    EXPECT_EQ(log.at(LogLevel_error), std::vector<std::string>{"mismatched query begin/end"});
}

TEST_F(WorldStepTest, CameraFollowsThePlayerAndStaysWithoutOne) {
    EntityId player = solid(5000, 6000, 64, 10);
    _componentAdd(player, cPlayer);
    worldStep();
    EXPECT_EQ(world.cameraX, 5000);
    EXPECT_EQ(world.cameraY, 6000);
    _entityDestroy(player);
    EntityId other = solid(100, 100, 64, 10);
    // The entity starts at x 100, so a displacement of 50 should put it at 150 after the step.
    _componentAdd<Displacement>(other, cDisplacement)->dx = 50;
    worldStep();
    // Without a player the world goes on and the camera stays.
    EXPECT_EQ(_componentGet<Position>(other, cPosition)->x, 150);
    EXPECT_EQ(world.cameraX, 5000);
    EXPECT_EQ(world.interactionTarget, -1);
}

// The canvas is 426 x 240 pixels, so the camera keeps 213 x 120 pixels (3408 x
// 1920 subpixels) from every edge of the map; a map smaller than the canvas
// along an axis is centred along it.
TEST_F(WorldStepTest, CameraStaysInsideTheMap) {
    struct Case {
        const char* what;
        int mapWidth, mapHeight;  // tiles
        int playerX, playerY;     // subpixels
        int cameraX, cameraY;
    };
    // 256 subpixels to a tile: 80 tiles are 20480 subpixels wide and 64 tiles are 16384 high.
    const int w = 80 * 256, h = 64 * 256;  // the shipped map's size
    // For example, a player at (100, 50) lies within the 3408 x 1920 margin, so the camera is
    // clamped to (3408, 1920); a 20 x 10 tile map is 5120 x 2560 subpixels, smaller than the
    // canvas, so its centre (2560, 1280) is used instead.
    const Case cases[] = {
        {"inside", 80, 64, 9000, 7000, 9000, 7000},
        {"top-left corner", 80, 64, 100, 50, 3408, 1920},
        {"top-right corner", 80, 64, w - 1, 0, w - 3408, 1920},
        {"bottom-left corner", 80, 64, 0, h, 3408, h - 1920},
        {"bottom-right corner", 80, 64, w, h, w - 3408, h - 1920},
        {"just inside the right margin", 80, 64, w - 3409, 7000, w - 3409, 7000},
        {"beyond the map", 80, 64, -5000, h + 5000, 3408, h - 1920},
        {"narrow and short: centred", 20, 10, 100, 2500, 20 * 128, 10 * 128},
        {"wide but short", 100, 10, 100, 100, 3408, 10 * 128},
        {"as high as the canvas", 30, 15, 3000, 0, 3408, 1920},
        {"no map: follows", 0, 0, -700, 90000, -700, 90000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        region.width = c.mapWidth;
        region.height = c.mapHeight;
        // Each case creates its own player and destroys it afterwards, so worldStep sees exactly
        // one player per case.
        EntityId player = solid(c.playerX, c.playerY, 0, 10);
        _componentAdd(player, cPlayer);
        worldStep();
        EXPECT_EQ(world.cameraX, c.cameraX);
        EXPECT_EQ(world.cameraY, c.cameraY);
        _entityDestroy(player);
    }
}

TEST_F(WorldStepTest, PrevPositionIsBeforeTheStepsDisplacementNotItsCorrections) {
    // A moves right into B; the push apart corrects A after it moved.
    EntityId a = solid(0, 0, 128, 10);
    // The centres are 300 apart and the radii 128 each; after A moves 100 the centres are 200
    // apart, 56 short of the 256 the two circles need.
    EntityId b = solid(300, 0, 128, 10);
    _componentAdd<Displacement>(a, cDisplacement)->dx = 100;
    worldStep();
    const Position* pa = _componentGet<Position>(a, cPosition);
    const Position* pb = _componentGet<Position>(b, cPosition);
    EXPECT_EQ(pa->prevX, 0);
    EXPECT_LT(pa->x, 100);  // pushed back from where it moved
    EXPECT_GT(pb->x, 300);
    // After the push the centres are exactly the sum of the two radii apart.
    EXPECT_EQ(pb->x - pa->x, 256);
}

}  // namespace
}  // namespace vh
