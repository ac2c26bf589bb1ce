// The hero on the shipped map, alone: where the map lets him walk, he walks
// through without catching on its walls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/dataload.h"
#include "entity/components.h"
#include "entity/query.h"
#include "main/config.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "sim/world_step.h"
#include "support/canvas.h"
#include "support/support.h"
#include "world/plainscans.h"
#include "world/region.h"

namespace vh {
namespace {

constexpr int kTile = 256;
constexpr int kPixel = 16;

class ShippedWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_ = std::make_unique<test::HeadlessCanvas>();
        config = Config{};
        config.showPerf = false;
        dataForget();
        dataLoadAll();
    }
    void TearDown() override {
        plainScans.on = false;
        inputState = InputState{};
        _entityResetAll();
        dataForget();
        canvas_.reset();
    }

    // A new game with the hero alone on the map, standing at (x, y).
    static Position* heroAlone(int x, int y) {
        inputState = InputState{};
        gameUiEnter();
        gameStart();
        EntityId hero = findPlayer();
        for (int slot = 0; slot < kMaxEntities; slot++) {
            EntityId e = _entityMake(slot, componentStore.generation[slot]);
            if (componentStore.alive[slot] && e != hero) _entityDestroy(e);
        }
        Position* pos = _componentGet<Position>(hero, cPosition);
        pos->x = pos->prevX = x;
        pos->y = pos->prevY = y;
        return pos;
    }

    // Holds `walk` for up to `frames` steps, or until the hero is past
    // `untilX` (walking right) or before it (walking left).
    static void hold(Action walk, int frames, Position* pos, int untilX) {
        for (int n = 0; n < frames; n++) {
            for (int a = 0; a < Action_count; a++) inputState.previous[a] = inputState.current[a];
            for (bool& held : inputState.current) held = false;
            inputState.current[walk] = true;
            worldStep();
            if (walk == Action_right ? pos->x > untilX : pos->x < untilX) return;
        }
    }

    std::unique_ptr<test::HeadlessCanvas> canvas_;
};

// The bridge over the river lies on rows 30 and 31 (pixels 480 to 512) from
// column 37 to 43. Walking along it at any height the hero fits, from the
// path on one bank to the path on the other, gets him across in the time a
// straight walk takes, with the plain and the fast wall searches alike.
TEST_F(ShippedWalkTest, TheBridgeIsCrossedAtAnyHeightItLeaves) {
    test::LogCapture log;
    const int west = 35 * kTile + kTile / 2, east = 45 * kTile + kTile / 2;
    for (bool plain : {false, true}) {
        // The hero's radius is 5 pixels: on the bridge his centre can be
        // anywhere from 485 to 507 pixels down, and a little lower at its
        // ends, where the banks leave room; every third subpixel of that, and every
        // one of the last pixel.
        for (int ySub = 486 * kPixel; ySub < 512 * kPixel; ySub += ySub < 511 * kPixel ? 3 : 1) {
            for (Action walk : {Action_right, Action_left}) {
                SCOPED_TRACE(testing::Message() << (plain ? "plain" : "fast") << ", y " << ySub << " subpixels, walking "
                                                << (walk == Action_right ? "east" : "west"));
                int from = walk == Action_right ? west : east, to = walk == Action_right ? east : west;
                Position* pos = heroAlone(from, ySub);
                plainScans.on = plain;
                int speed = _componentGet<Actor>(findPlayer(), cActor)->moveSpeed;
                // A straight walk takes (east - west) / speed steps; grazing
                // a corner at the bridge's ends and sliding round it costs up to
                // 20 more, never a stop.
                hold(walk, (east - west) / speed + 20, pos, to);
                EXPECT_TRUE(walk == Action_right ? pos->x > to : pos->x < to)
                    << "stopped at (" << pos->x / kPixel << ", " << pos->y / kPixel << ") px";
                plainScans.on = false;
            }
        }
    }
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vh
