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

namespace vh {
namespace {

class WorldStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        outlinesClear();
        inputState = InputState{};
        world = WorldState{};
        world.interactionTarget = -1;
    }
    void TearDown() override {
        _entityResetAll();
        randReset();
    }
    EntityId solid(int x, int y, int radius, int weight) {
        EntityId e = _entityCreate();
        auto* pos = _componentAdd<Position>(e, cPosition);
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
    EXPECT_EQ(got, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST_F(WorldStepTest, AnOpenQueryIsRepairedOnce) {
    test::LogCapture log;
    Position* pos;
    _queryColumn(cPosition, &pos);
    _queryBegin();
    _queryColumn(cPosition, &pos);
    _queryBegin();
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
    _componentAdd<Displacement>(other, cDisplacement)->dx = 50;
    worldStep();
    // Without a player the world goes on and the camera stays.
    EXPECT_EQ(_componentGet<Position>(other, cPosition)->x, 150);
    EXPECT_EQ(world.cameraX, 5000);
    EXPECT_EQ(world.interactionTarget, -1);
}

TEST_F(WorldStepTest, PrevPositionIsBeforeTheStepsDisplacementNotItsCorrections) {
    // A moves right into B; the push apart corrects A after it moved.
    EntityId a = solid(0, 0, 128, 10);
    EntityId b = solid(300, 0, 128, 10);
    _componentAdd<Displacement>(a, cDisplacement)->dx = 100;
    worldStep();
    const Position* pa = _componentGet<Position>(a, cPosition);
    const Position* pb = _componentGet<Position>(b, cPosition);
    EXPECT_EQ(pa->prevX, 0);
    EXPECT_LT(pa->x, 100);  // pushed back from where it moved
    EXPECT_GT(pb->x, 300);
    EXPECT_EQ(pb->x - pa->x, 256);
}

}  // namespace
}  // namespace vh
