// The shipped enemy kinds, each against the hero in the headless game on the
// shipped data: the rat that runs when hurt, the shellback whose shell turns
// blows from the front, and the spider that leaps from its distance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "main/config.h"
#include "main/dataload.h"
#include "main/input.h"
#include "rpg/dialog.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "rpg/gameui.h"
#include "sim/actions.h"
#include "sim/combat.h"
#include "sim/particles.h"
#include "sim/world_step.h"
#include "support/canvas.h"
#include "support/support.h"
#include "world/region.h"

namespace vh {
namespace {

constexpr int kKindsTile = 256;
constexpr int kKindsPixel = 16;  // subpixels

class EnemyKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_ = std::make_unique<test::HeadlessCanvas>();
        config = Config{};
        config.showPerf = false;
        dataForget();
        dataLoadAll();
        randReset();
        particleRandom = kParticleRandomStart;
        emitters = Emitters{};
        inputState = InputState{};
        gameUiEnter();
        gameStart();
        hero_ = findPlayer();
        for (int slot = 0; slot < kMaxEntities; slot++) {
            EntityId e = _entityMake(slot, componentStore.generation[slot]);
            if (componentStore.alive[slot] && e != hero_) _entityDestroy(e);
        }
        // The plaza: open ground all round.
        *_componentGet<Position>(hero_, cPosition) = Position{22 * kKindsTile + 128, 31 * kKindsTile + 128, 0, 0, 0};
    }
    void TearDown() override {
        inputState = InputState{};
        _entityResetAll();
        emitters = Emitters{};
        dataForget();
        canvas_.reset();
    }

    // The kind `dx` pixels right of the hero, already after him.
    EntityId meet(const char* kind, int dx) {
        const Position* h = _componentGet<Position>(hero_, cPosition);
        EntityId e = spawnPrefab(h->x + dx * kKindsPixel, h->y, prefabFind(kind));
        EXPECT_NE(_componentGet<Enemy>(e, cEnemy), nullptr) << kind;
        _componentGet<Enemy>(e, cEnemy)->target = hero_;
        return e;
    }

    int gapPixels(EntityId e) const {
        const Position* a = _componentGet<Position>(hero_, cPosition);
        const Position* b = _componentGet<Position>(e, cPosition);
        double dx = (double)a->x - b->x, dy = (double)a->y - b->y;
        return (int)std::lround(std::sqrt(dx * dx + dy * dy) / kKindsPixel);
    }

    int hp(EntityId e) const { return _componentGet<Actor>(e, cActor)->hp; }

    // The hero swings the named attack the way he faces.
    void heroStrikes(const char* attack, int facing) {
        _componentGet<Animator>(hero_, cAnimator)->facing = facing;
        auto* atk = static_cast<Attacking*>(enterActionState(hero_, ActionState_attacking));
        ASSERT_NE(atk, nullptr);
        atk->attack = _attackFind(attack);
        atk->nextAttack = -1;
        ASSERT_GE(atk->attack, 0) << attack;
    }

    std::unique_ptr<test::HeadlessCanvas> canvas_;
    EntityId hero_ = 0;
};

// A rat at full health comes and bites; one at half its health or less runs
// from the hero and never bites.
TEST_F(EnemyKindsTest, ARatRunsOnceHurtToHalfItsHealth) {
    struct Case {
        int hp;  // of 4
        bool runs;
    } cases[] = {{4, false}, {3, false}, {2, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rat with " + std::to_string(c.hp) + " of 4");
        TearDown();
        SetUp();
        Actor* heroActor = _componentGet<Actor>(hero_, cActor);
        int heroHp = heroActor->hp;
        EntityId rat = meet("rat", 40);
        _componentGet<Actor>(rat, cActor)->hp = c.hp;
        int nearest = gapPixels(rat), farthest = nearest;
        bool bit = false;
        for (int n = 0; n < 90 && _entityValid(rat); n++) {
            worldStep();
            nearest = std::min(nearest, gapPixels(rat));
            farthest = std::max(farthest, gapPixels(rat));
            bit = bit || actionState(rat) == ActionState_attacking;
        }
        if (c.runs) {
            EXPECT_FALSE(bit);
            EXPECT_EQ(nearest, 40);
            EXPECT_GT(farthest, 40 + 40) << "it ran off";
            EXPECT_EQ(heroActor->hp, heroHp);
        } else {
            EXPECT_TRUE(bit);
            EXPECT_LT(heroActor->hp, heroHp);
        }
    }
}

// The shellback's shell turns the sword from the front; from behind, or with
// the maul's heavy slam from any side, the blow lands.
TEST_F(EnemyKindsTest, AShellbackTakesOnlyBlowsFromBehindOrHeavyOnes) {
    struct Case {
        const char* attack;
        int shellFacing;  // the hero stands left of it
        const char* facingName;
        bool lands;
    } cases[] = {
        {"sword_swing", Facing_left, "him", false}, {"thrust", Facing_left, "him", false},
        {"whirl", Facing_up, "up", false},          {"sword_swing", Facing_right, "away", true},
        {"thrust", Facing_right, "away", true},     {"slam", Facing_left, "him", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attack) + " at a shellback facing " + c.facingName);
        TearDown();
        SetUp();
        EntityId shell = meet("shellback", 14);
        // It has not seen the hero, so it neither turns nor moves.
        auto* en = _componentGet<Enemy>(shell, cEnemy);
        en->target = 0;
        en->alertRadius = 0;
        _componentGet<Animator>(shell, cAnimator)->facing = c.shellFacing;
        int before = hp(shell);
        heroStrikes(c.attack, Facing_right);
        for (int n = 0; n < 60; n++) worldStep();
        if (c.lands) {
            EXPECT_LT(hp(shell), before);
        } else {
            EXPECT_EQ(hp(shell), before);
        }
    }
}

// The way to beat one, played by a scripted player on the shipped data: wait
// in front until it rears back, step aside from the ram, and while it stands
// winded walk round to its back and swing. Standing in front and swinging,
// the same hero only wears himself out.
TEST_F(EnemyKindsTest, AShellbackFallsToAHeroWhoStepsAsideAndStrikesItsBack) {
    struct Plan {
        bool flank;
        bool shellbackDies;
    } plans[] = {{true, true}, {false, false}};
    for (const Plan& plan : plans) {
        SCOPED_TRACE(plan.flank ? "stepping aside and round" : "swinging from the front");
        TearDown();
        SetUp();
        _componentEnsure<Cheats>(hero_, cCheats)->god = true;  // only the shellback's health is at stake
        EntityId shell = meet("shellback", 40);
        int stepAside = 0;
        for (int n = 0; n < 60 * 40 && _entityValid(shell); n++) {
            for (int a = 0; a < Action_count; a++) inputState.previous[a] = inputState.current[a];
            for (bool& held : inputState.current) held = false;
            const Position* h = _componentGet<Position>(hero_, cPosition);
            const Position* sp = _componentGet<Position>(shell, cPosition);
            const Attacking* ram = _componentGet<Attacking>(shell, cAttacking);
            int facing = _componentGet<Animator>(shell, cAnimator)->facing;
            int fx = facing == Facing_left ? -1 : facing == Facing_right ? 1 : 0;
            int fy = facing == Facing_up ? -1 : facing == Facing_down ? 1 : 0;
            // Its back: 14 pixels behind it.
            int bx = sp->x - fx * 14 * kKindsPixel, by = sp->y - fy * 14 * kKindsPixel;
            auto steer = [&](int tx, int ty) {
                if (tx < h->x - 24) inputState.current[Action_left] = true;
                if (tx > h->x + 24) inputState.current[Action_right] = true;
                if (ty < h->y - 24) inputState.current[Action_up] = true;
                if (ty > h->y + 24) inputState.current[Action_down] = true;
            };
            if (!plan.flank) {
                steer(sp->x, sp->y);
                inputState.current[Action_attack] = n % 8 == 0;
            } else if (ram && ram->frame < 20) {
                stepAside = 30;  // the ram is coming: out of its line
            } else if (stepAside > 0) {
                stepAside--;
                inputState.current[fx != 0 ? Action_up : Action_left] = true;
            } else if (ram || actionState(shell) == ActionState_hurt) {
                long long dx = (long long)bx - h->x, dy = (long long)by - h->y;
                if (dx * dx + dy * dy > 6LL * 6 * kKindsPixel * kKindsPixel) {
                    steer(bx, by);
                } else {
                    // At its back: turn to it and swing.
                    inputState.current[fx < 0 ? Action_left : fx > 0 ? Action_right : fy < 0 ? Action_up
                                                                                    : Action_down] = n % 6 < 2;
                    inputState.current[Action_attack] = n % 6 == 3;
                }
            }
            worldStep();
        }
        EXPECT_EQ(!_entityValid(shell), plan.shellbackDies);
    }
}

// The spider closes to its distance, crouches there for over half a second,
// then crosses the gap in one leap and bites a hero who stood still. From
// nearer than its distance it first backs away.
TEST_F(EnemyKindsTest, ASpiderLeapsFromItsDistance) {
    Actor* heroActor = _componentGet<Actor>(hero_, cActor);
    int heroHp = heroActor->hp;
    EntityId spider = meet("spider", 100);
    int gapAtStart = -1, crouched = 0, nearest = 1000;
    for (int n = 0; n < 300 && heroActor->hp == heroHp; n++) {
        worldStep();
        if (actionState(spider) == ActionState_attacking) {
            if (gapAtStart < 0) gapAtStart = gapPixels(spider);
            if (gapPixels(spider) >= gapAtStart - 2) crouched++;
        }
        if (gapAtStart >= 0) nearest = std::min(nearest, gapPixels(spider));
    }
    EXPECT_GE(gapAtStart, 40) << "it attacks from well beyond its bite";
    EXPECT_LE(gapAtStart, 56);
    EXPECT_GE(crouched, 30) << "a wind-up a player can see";
    EXPECT_LE(nearest, 20) << "the leap crosses the gap";
    EXPECT_LT(heroActor->hp, heroHp);

    TearDown();
    SetUp();
    EntityId near = meet("spider", 24);
    for (int n = 0; n < 12; n++) {
        worldStep();
        ASSERT_NE(actionState(near), ActionState_attacking) << "frame " << n;
    }
    EXPECT_GT(gapPixels(near), 24 + 4) << "too near, it backs off first";
}

// Oskar's errand once the cave road is clear: two of the shellbacks' plates
// teach the shell mail and earn a few crowns.
TEST_F(EnemyKindsTest, OskarTeachesShellMailForTwoShellPlates) {
    test::LogCapture log;
    Quest& road = quests.entries[_questFind("main_slimes")];
    road.active = road.completed = true;
    road.currentObjective = road.objCount;
    const Quest& errand = quests.entries[_questFind("shell_plates")];
    const Recipe& mail = recipes.entries[_recipeFind("shell_mail")];
    const Position* h = _componentGet<Position>(hero_, cPosition);
    EntityId smith = spawnPrefab(h->x + 16 * kKindsPixel, h->y, prefabFind("smith"));
    int villager = _villagerFind("smith");
    _componentEnsure<Villager>(smith, cVillager)->villager = villager;  // as the map's npcName does

    // Plays a whole conversation with Oskar, line after line, and gives the
    // name of its first line.
    auto talk = [&] {
        _dialogStart(smith);
        std::string first = gameUi.dialogLine >= 0 ? convos.entries[gameUi.dialogLine].name : "";
        for (int said = 0; said < 8 && gameUi.dialogLine >= 0; said++) {
            gameUi.dialogLine = convos.entries[gameUi.dialogLine].next[0];
            if (gameUi.dialogLine >= 0) _convoApply();
        }
        return first;
    };
    EXPECT_NE(_dialogMarkSprite(villager), nullptr) << "something new to say";
    EXPECT_EQ(talk(), "smith_shells1");
    EXPECT_TRUE(errand.active);
    EXPECT_FALSE(mail.unlocked);
    EXPECT_EQ(talk(), "smith_shells_wait");

    int plate = _itemFind("ShellPlate");
    ASSERT_GE(plate, 0);
    _inventoryGive(plate, 2);
    int crowns = playerInventory.crowns;
    EXPECT_EQ(talk(), "smith_shells_thanks1");
    EXPECT_TRUE(errand.completed);
    EXPECT_TRUE(mail.unlocked);
    EXPECT_EQ(playerInventory.crowns, crowns + 15);
    EXPECT_EQ(talk(), "smith_done");
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vh
