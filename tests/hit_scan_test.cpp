// The hit scan measures reach with differences taken in 64 bits: a target on
// the far side of the int range is far away, not wrapped around to within a
// sword's length.
#include <gtest/gtest.h>

#include <climits>

#include "audio/audio.h"
#include "entity/components.h"
#include "entity/entity.h"
#include "rpg/gameui.h"
#include "sim/actions.h"
#include "sim/combat.h"
#include "sim/particles.h"
#include "support/support.h"

namespace vh {
namespace {

class HitScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        attacks.count = 0;
        statusEffects.count = 0;
        sounds.count = 0;
        particleSystems.count = 0;
        gameUi = GameUi{};
        gameUi.state = GameState_play;
        Attack a{};
        a.duration = 24;
        a.hitDelay = 9;
        a.range = 256;  // 16 pixels
        a.damage = 4;
        a.surround = true;
        a.sound = a.next = -1;
        for (int& anim : a.anim) anim = -1;
        attacks.entries[attacks.count++] = a;
    }
    void TearDown() override {
        _entityResetAll();
        attacks.count = 0;
        emitters = Emitters{};
    }
    static EntityId fighter(int x, int y, int faction) {
        EntityId e = _entityCreate();
        auto* p = _componentAdd<Position>(e, cPosition);
        p->x = p->prevX = x;
        p->y = p->prevY = y;
        auto* a = _componentAdd<Actor>(e, cActor);
        a->faction = faction;
        a->hp = a->maxHp = 10;
        a->defaultAttack = -1;
        auto* od = _componentAdd<OnDestroy>(e, cOnDestroy);
        od->lootTable = od->particlesDie = od->soundDie = -1;
        return e;
    }
    static int hp(EntityId e) { return _componentGet<Actor>(e, cActor)->hp; }
};

TEST_F(HitScanTest, TheFarSideOfTheIntRangeIsOutOfReach) {
    test::LogCapture quiet;  // no sounds are loaded
    const int low = INT_MIN + 10;
    EntityId owner = fighter(low, low, 0);
    // 4294967275 subpixels away on both axes: an int difference wraps to -21.
    EntityId far = fighter(INT_MAX - 10, INT_MAX - 10, 1);
    EntityId near = fighter(low + 100, low, 1);
    auto* atk = static_cast<Attacking*>(enterActionState(owner, ActionState_attacking));
    atk->attack = 0;
    atk->frame = attacks.entries[0].hitDelay - 1;
    systemAttacks();
    EXPECT_EQ(hp(far), 10);
    EXPECT_EQ(hp(near), 8);  // half of the damage
}

}  // namespace
}  // namespace vh
