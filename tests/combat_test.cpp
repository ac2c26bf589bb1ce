/*
 * Tests combat data loading and fights. Attack and status-effect tables are loaded from ini files,
 * systemAttacks plays an attack's timeline, and targets are chosen, damaged, knocked back and
 * killed with rewards. Combos run through systemActionDispatch, enemies pick attacks by range,
 * effectiveStat sums status effects and worn items, and the hero gets grace frames after a blow.
 * CombatLoadTest writes its own files into a temp dir. CombatTest loads the shipped data and
 * appends test attacks to it. StatusEffectsTest and EquipmentTest define effects and items by
 * hand. Most fight tests place fighters, start an attack with enterActionState and call
 * systemAttacks; a few run the full worldStep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "main/dataload.h"
#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "sim/actions.h"
#include "sim/boss.h"
#include "sim/combat.h"
#include "sim/enemy.h"
#include "sim/particles.h"
#include "sim/world_step.h"
#include "support/canvas.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;

// ---------------------------------------------------------------- loading

class CombatLoadTest : public ::testing::Test {
protected:
    // Forgetting data before and after keeps each test's tables limited to what it loads.
    void SetUp() override { dataForget(); }
    void TearDown() override { dataForget(); }
    TempDir dir_;
};

TEST_F(CombatLoadTest, ReadsKeysDefaultsAndWarnsOnBadValues) {
    // Reach, knockback and launch values in the file are scaled by 16 on load (2 to 32, 3 to 48, 1
    // to 16); hitstop is kept as written.
    dir_.write("assets/attacks.ini",
               "[plain]\n"
               "[combo1]\nnext = combo2\n"  // names a later section
               "[combo2]\nnext = combo2\nrange = 2\nknockback = 3\nlaunch = 1\n"
               "[combo3]\nnext = combo1\nsurround = yes\naoe = true\nfriendlyFire = yes\n"
               "[broken]\ndamage = lots\nmoveFactor = fast\nsound = nowhere\nhitstop = 5\n");
    InDirectory in(dir_.path());
    LogCapture log;
    loadAttacks();
    ASSERT_EQ(attacks.count, 5);
    const Attack& plain = attacks.entries[0];
    // Defaults for an empty section: 24 frames, hit on frame 9, reach 256, and no combo follow-up
    // or sound (-1).
    EXPECT_EQ(plain.duration, 24);
    EXPECT_EQ(plain.hitDelay, 9);
    EXPECT_EQ(plain.range, 256);
    EXPECT_EQ(plain.next, -1);
    EXPECT_EQ(plain.sound, -1);
    EXPECT_FALSE(plain.surround || plain.aoe || plain.friendlyFire);

    // next is resolved against sections already read. combo1 names the later combo2, so it gets -1
    // and a warning. combo2 finds itself, and combo3 finds combo1.
    EXPECT_EQ(attacks.entries[1].next, -1);
    EXPECT_EQ(attacks.entries[2].next, 2);  // itself
    EXPECT_EQ(attacks.entries[2].range, 32);
    EXPECT_EQ(attacks.entries[2].knockback, 48);
    EXPECT_EQ(attacks.entries[2].launch, 16);
    EXPECT_EQ(attacks.entries[3].next, 1);
    EXPECT_TRUE(attacks.entries[3].surround && attacks.entries[3].aoe && attacks.entries[3].friendlyFire);
    const Attack& broken = attacks.entries[4];
    // Unparsable values warn and leave the field at 0.
    EXPECT_EQ(broken.damage, 0);
    EXPECT_EQ(broken.moveFactor, 0.0f);
    EXPECT_EQ(broken.hitstop, 5);

    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find attack combo2", "invalid integer 'lots'",
                                                        "invalid float 'fast'", "Cannot find sound nowhere"}));
    EXPECT_EQ(_attackFind("combo3"), 3);
    log.clear();
    EXPECT_EQ(_attackFind("missing"), -1);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find attack missing"});
}

TEST_F(CombatLoadTest, FullTablesKeepTheirFirstEntries) {
    std::string many;
    // Two more sections than either table holds. Each loader keeps the first entries and warns
    // once.
    for (int i = 0; i < kMaxAttacks + 2; ++i) many += "[a" + std::to_string(i) + "]\n";
    dir_.write("assets/attacks.ini", many);
    dir_.write("assets/statusfx.ini", many);
    InDirectory in(dir_.path());
    LogCapture log;
    test::StdoutCapture out;
    loadAttacks();
    loadStatusEffects();
    out.text();
    EXPECT_EQ(attacks.count, kMaxAttacks);
    EXPECT_EQ(statusEffects.count, kMaxStatusEffects);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Max attacks exceeded", "Max status effects exceeded"}));
}

TEST_F(CombatLoadTest, StatusEffectsReadTheirStatAndChange) {
    dir_.write("assets/statusfx.ini",
               "[weak]\nstat = def\nchange = -2\n"
               "[odd]\nstat = speed\nchange = x\nicon = nothing\n");
    InDirectory in(dir_.path());
    LogCapture log;
    loadStatusEffects();
    ASSERT_EQ(statusEffects.count, 2);
    EXPECT_EQ(statusEffects.entries[0].stat, Stat_def);
    EXPECT_EQ(statusEffects.entries[0].change, -2);
    EXPECT_EQ(statusEffects.entries[0].icon, -1);
    // An unknown stat name warns and leaves Stat_atk; a bad change stays 0 and an unknown icon
    // stays -1.
    EXPECT_EQ(statusEffects.entries[1].stat, Stat_atk);
    EXPECT_EQ(statusEffects.entries[1].change, 0);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"unknown enum value speed, expected atk;def;mag;res;lck",
                                                        "invalid integer 'x'", "Cannot find sprite nothing"}));
    log.clear();
    EXPECT_EQ(_statusEffectFind("gone"), -1);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find status effect gone"});
}

// ---------------------------------------------------------------- fights

// Fights on the shipped data (for the crown drop and the sounds), with test
// attacks appended to the shipped ones.
class CombatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The canvas is created before the shipped data loads and released only after it is
        // forgotten in TearDown.
        canvas_ = std::make_unique<test::HeadlessCanvas>();
        dataForget();
        dataLoadAll();
        _entityResetAll();
        gameUi = GameUi{};
        gameUi.state = GameState_play;
        // The kill count and random sequence are reset so crown drops and critical-hit draws
        // repeat in every test.
        world.killCount = 0;
        randReset();
    }
    void TearDown() override {
        _entityResetAll();
        emitters = Emitters{};  // no hit sparks left for later tests
        dataForget();
        canvas_.reset();
    }
    std::unique_ptr<test::HeadlessCanvas> canvas_;

    int addAttack(Attack a) {
        // Test attacks are all named "t" and go after the shipped entries. The returned index is
        // what start and hitNow take; dataForget in TearDown drops them.
        a.name[0] = 't';
        a.name[1] = '\0';
        attacks.entries[attacks.count] = a;
        return attacks.count++;
    }
    static Attack basic() {
        // The attack most tests build on: 24 frames, a hit on frame 9, reach 256, damage 2, no
        // sound or follow-up, and the lunge on frame 1.
        Attack a{};
        a.duration = 24;
        a.hitDelay = 9;
        a.range = 256;
        a.damage = 2;
        a.sound = -1;
        a.next = -1;
        a.launchAt = 1;
        return a;
    }
    // A fighter has no default attack, and its OnDestroy has no death particles and no loot table.
    EntityId fighter(int x, int y, int faction, int hp = 10) {
        EntityId e = _entityCreate();
        auto* p = _componentAdd<Position>(e, cPosition);
        p->x = x;
        p->y = y;
        auto* a = _componentAdd<Actor>(e, cActor);
        a->faction = faction;
        a->hp = a->maxHp = hp;
        a->moveSpeed = 20;
        a->defaultAttack = -1;
        auto* od = _componentAdd<OnDestroy>(e, cOnDestroy);
        od->particlesDie = -1;
        od->lootTable = -1;
        return e;
    }
    // The attacker: a faction-0 fighter at the origin whose facing aims its attacks. Every
    // animation is -1.
    EntityId owner(int facing = Facing_right) {
        EntityId e = fighter(0, 0, 0);
        auto* anim = _componentAdd<Animator>(e, cAnimator);
        anim->facing = facing;
        anim->idle = -1;
        for (int f = 0; f < Facing_count; ++f) anim->walk[f] = anim->attack[f] = anim->hurt[f] = -1;
        return e;
    }
    // Starts attack on e as action dispatch does.
    void start(EntityId e, int attack, int frame = 0) {
        // The frame argument lets a test begin partway through the timeline.
        auto* atk = static_cast<Attacking*>(enterActionState(e, ActionState_attacking));
        atk->attack = attack;
        atk->frame = frame;
    }
    // Lets e's attack reach its hit frame in one step.
    void hitNow(EntityId e, int attack) {
        // Starting one frame before hitDelay means one systemAttacks call reaches the hit frame.
        // For basic(), frame 8 becomes 9.
        start(e, attack, attacks.entries[attack].hitDelay - 1);
        systemAttacks();
    }
    static int hp(EntityId e) { return _componentGet<Actor>(e, cActor)->hp; }
    static int crowns() {
        // Dropped crowns are the collectibles with gold set.
        int n = 0;
        Collectible* c;
        _queryColumn(cCollectible, &c);
        _queryBegin();
        while (_queryNext()) n += c->gold ? 1 : 0;
        _queryEnd();
        return n;
    }
};

TEST_F(CombatTest, ShippedAttacksLoadAndArmTheFighters) {
    int sword = _attackFind("sword_swing");
    ASSERT_NE(sword, -1);
    EXPECT_NE(attacks.entries[sword].next, -1);
    EXPECT_NE(_statusEffectFind("strength"), -1);
    EntityId hero = spawnPrefab(0, 0, prefabFind("player"));
    EXPECT_EQ(_componentGet<Actor>(hero, cActor)->defaultAttack, sword);
}

TEST_F(CombatTest, TimelineLungesHitsMovesAndEnds) {
    Attack a = basic();
    a.moveFactor = 0.5f;
    a.launch = 32;
    int atk = addAttack(a);
    EntityId o = owner(Facing_up);
    auto* cmd = _componentAdd<Command>(o, cCommand);
    // With no Command, the lunge would follow the facing; a full stick to the right overrides it.
    cmd->dirX = 1.0f;
    EntityId t = fighter(200, 0, 1);
    start(o, atk);
    for (int step = 1; step <= 25; ++step) {
        // Components are removed each step, so what is found afterwards comes from this step
        // alone.
        _componentRemove(o, cDisplacement);
        _componentRemove(o, cImpulse);
        systemAttacks();
        SCOPED_TRACE(step);
        auto* imp = _componentGet<Impulse>(o, cImpulse);
        if (step == 1) {
            ASSERT_NE(imp, nullptr);
            EXPECT_EQ(imp->strength, 32);
            EXPECT_EQ(imp->angle, 0);  // steering right wins over facing up
        } else {
            EXPECT_EQ(imp, nullptr);
        }
        auto* d = _componentGet<Displacement>(o, cDisplacement);
        // From step 10, the owner moves moveFactor times moveSpeed per step: 0.5 × 20 = 10.
        EXPECT_EQ(d ? d->dx : 0, step > 9 ? 10 : 0);
        // Facing up, the target to the right is 90 degrees off: still hit.
        EXPECT_EQ(hp(t), step >= 9 ? 9 : 10);
        // Frames count from 0, so the 24-frame attack frees its owner on the 25th step.
        EXPECT_EQ(actionState(o), step < 25 ? ActionState_attacking : ActionState_free);
    }
}

TEST_F(CombatTest, LungeGoesWhereTheOwnerFacesWhenStandingStill) {
    Attack a = basic();
    a.launch = 16;
    int atk = addAttack(a);
    EntityId o = owner(Facing_down);
    _componentAdd<Command>(o, cCommand)->dirX = 0.5f;  // half a stick counts as none
    start(o, atk);
    systemAttacks();
    EXPECT_EQ(_componentGet<Impulse>(o, cImpulse)->angle, 0);
    _entityResetAll();
    // A fresh owner with no Command lunges the way it faces; down is 270, with 0 right and 90 up.
    o = owner(Facing_down);
    start(o, atk);
    systemAttacks();
    EXPECT_EQ(_componentGet<Impulse>(o, cImpulse)->angle, 270);
}

TEST_F(CombatTest, WhoGetsHit) {
    struct Case {
        const char* what;
        int x, y;
        int facing;
        bool surround, friendlyFire;
        int faction;
        bool rolling, god;
        bool hit;
    };
    // The front arc spans 90 degrees either side of the facing, and the reach counts up to and
    // including 256. surround ignores facing, and own faction is skipped unless friendlyFire.
    // Rolling or god targets are never hit. (-2, -100) lies just past 90 degrees from right.
    const Case cases[] = {
        {"in front", 100, 0, Facing_right, false, false, 1, false, false, true},
        {"behind", -100, 0, Facing_right, false, false, 1, false, false, false},
        {"behind, surround", -100, 0, Facing_right, true, false, 1, false, false, true},
        {"straight above, 90 off", 0, -100, Facing_right, false, false, 1, false, false, true},
        {"91 off", -2, -100, Facing_right, false, false, 1, false, false, false},
        {"facing left", -100, 5, Facing_left, false, false, 1, false, false, true},
        {"at the reach", 256, 0, Facing_right, false, false, 1, false, false, true},
        {"past the reach", 257, 0, Facing_right, false, false, 1, false, false, false},
        {"own faction", 100, 0, Facing_right, false, false, 0, false, false, false},
        // Facing left, the owner is not in front of itself and so not the first target.
        {"own faction, friendly fire", -100, 0, Facing_left, false, true, 0, false, false, true},
        {"rolling", 100, 0, Facing_right, false, false, 1, true, false, false},
        {"god", 100, 0, Facing_right, false, false, 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _entityResetAll();
        Attack a = basic();
        a.surround = c.surround;
        a.friendlyFire = c.friendlyFire;
        int atk = addAttack(a);
        EntityId o = owner(c.facing);
        // A high owner hp keeps a friendly-fire blow landing on the owner itself from killing it.
        _componentGet<Actor>(o, cActor)->hp = 1000;
        EntityId t = fighter(c.x, c.y, c.faction);
        if (c.rolling) _componentAdd(t, cRolling);
        if (c.god) _componentAdd<Cheats>(t, cCheats)->god = true;
        hitNow(o, atk);
        EXPECT_EQ(hp(t) < 10, c.hit);
    }
}

TEST_F(CombatTest, FriendlyFireHitsTheOwnerUnlessItFacesLeft) {
    Attack a = basic();
    a.friendlyFire = true;
    a.aoe = true;
    int atk = addAttack(a);
    // With friendlyFire and aoe, the owner stands in its own blow for every facing but left.
    for (int facing : {Facing_right, Facing_up, Facing_down, Facing_left}) {
        _entityResetAll();
        EntityId o = owner(facing);
        hitNow(o, atk);
        EXPECT_EQ(hp(o) < 10, facing != Facing_left) << facing;
    }
}

TEST_F(CombatTest, SingleTargetStopsAtTheFirstHurtUnlessAoe) {
    for (bool aoe : {false, true}) {
        SCOPED_TRACE(aoe);
        _entityResetAll();
        Attack a = basic();
        a.aoe = aoe;
        int atk = addAttack(a);
        EntityId o = owner();
        EntityId armoured = fighter(50, 0, 1);
        // A blow that does no damage does not count as the first hurt, so a single-target attack
        // goes on to the next target.
        _componentGet<Actor>(armoured, cActor)->def = 5;  // shrugs the blow off
        EntityId first = fighter(60, 0, 1);
        EntityId second = fighter(70, 0, 1);
        hitNow(o, atk);
        EXPECT_EQ(hp(armoured), 10);
        EXPECT_EQ(hp(first), 9);
        EXPECT_EQ(hp(second), aoe ? 9 : 10);
    }
}

TEST_F(CombatTest, DamageIsHalvedRoundedUp) {
    struct Case {
        int damage, atk, def, hpLost;
    };
    // The loss is (damage + atk − def) halved and rounded up. For damage 2, atk 3, def 1 that is
    // (2 + 3 − 1) / 2 = 2; damage 3 alone gives 2; damage 1 against def 1 gives 0.
    const Case cases[] = {{2, 3, 1, 2}, {1, 0, 0, 1}, {3, 0, 0, 2}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        _entityResetAll();
        Attack a = basic();
        a.damage = c.damage;
        int atk = addAttack(a);
        EntityId o = owner();
        _componentGet<Actor>(o, cActor)->atk = c.atk;
        EntityId t = fighter(50, 0, 1);
        _componentGet<Actor>(t, cActor)->def = c.def;
        hitNow(o, atk);
        EXPECT_EQ(10 - hp(t), c.hpLost) << c.damage << " " << c.atk << " " << c.def;
    }
}

TEST_F(CombatTest, LuckGivesCriticalHitsFromTheSharedSequence) {
    // rand() starts 41, 18467, 6334, 26500: the fourth draw is a critical
    // hit for lck 4 (below 10 in 100), the first is not.
    int fortune = _statusEffectFind("fortune");
    ASSERT_NE(fortune, -1);
    ASSERT_EQ(statusEffects.entries[fortune].change, 4);
    int atk = addAttack(basic());
    // Skipping three draws hands the fourth draw to the hit's critical roll. That draw crits, and
    // the one point becomes two.
    for (int skipped : {0, 3}) {
        _entityResetAll();
        randReset();
        for (int i = 0; i < skipped; ++i) rand();
        EntityId o = owner();
        statusEffectAdd(o, fortune);
        EntityId t = fighter(50, 0, 1);
        LogCapture log;
        hitNow(o, atk);
        EXPECT_EQ(10 - hp(t), skipped == 3 ? 2 : 1);
        EXPECT_EQ(log.problems(), std::vector<std::string>{});
    }
}

TEST_F(CombatTest, SurvivorIsKnockedBackHurtAndTheGameStops) {
    Attack a = basic();
    a.knockback = 96;
    a.hitstop = 4;
    int atk = addAttack(a);
    EntityId o = owner(Facing_up);
    EntityId t = fighter(0, -100, 1);
    _componentAdd<ActionTimings>(t, cActionTimings)->hurtDuration = 12;
    hitNow(o, atk);
    auto* imp = _componentGet<Impulse>(t, cImpulse);
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->strength, 96);
    // The target is above the owner (negative y), so being pushed away points up, which is 90
    // degrees.
    EXPECT_EQ(imp->angle, 90);  // away from the owner
    EXPECT_EQ(actionState(t), ActionState_hurt);
    EXPECT_EQ(gameUi.state, GameState_hitstop);
    EXPECT_EQ(gameUi.hitstopFrames, 4);

    // The boss flinches like anyone, but stays at its altar.
    EntityId boss = fighter(0, -100, 1);
    _componentAdd<Boss>(boss, cBoss);
    _componentAdd<ActionTimings>(boss, cActionTimings)->hurtDuration = 12;
    _entityDestroy(t);
    hitNow(o, atk);
    EXPECT_LT(_componentGet<Actor>(boss, cActor)->hp, 10);
    EXPECT_EQ(actionState(boss), ActionState_hurt);
    // The boss takes damage and the hurt state, but gets no Impulse.
    EXPECT_EQ(_componentGet<Impulse>(boss, cImpulse), nullptr);
}

TEST_F(CombatTest, HarmlessHitNeitherStopsNorPushes) {
    Attack a = basic();
    // Zero damage hurts no one, so knockback, the hurt state and hitstop are all skipped.
    a.damage = 0;
    a.knockback = 96;
    a.hitstop = 4;
    int atk = addAttack(a);
    EntityId o = owner();
    EntityId t = fighter(50, 0, 1);
    hitNow(o, atk);
    EXPECT_EQ(_componentGet<Impulse>(t, cImpulse), nullptr);
    EXPECT_EQ(actionState(t), ActionState_free);
    EXPECT_EQ(gameUi.state, GameState_play);
}

TEST_F(CombatTest, DeathDropsCrownsCountsTheKillAndGivesExperience) {
    int atk = addAttack(basic());
    struct Case {
        int ownerLevel, ownerXp, targetLevel;
        int level, xp;
    };
    // Experience after a kill: from level 0, xp 0 rises to 1. A level-2 owner gains nothing from a
    // level-0 target. At xp 50, level 0 becomes 1 with xp 1. A level-1 owner gains 3 from a
    // level-3 target.
    const Case cases[] = {{0, 0, 0, 0, 1}, {2, 7, 0, 2, 7}, {0, 50, 0, 1, 1}, {1, 0, 3, 1, 3}};
    for (const Case& c : cases) {
        _entityResetAll();
        randReset();
        world.killCount = 0;
        EntityId o = owner();
        auto* oa = _componentGet<Actor>(o, cActor);
        oa->level = c.ownerLevel;
        oa->xp = c.ownerXp;
        // One hp makes the two-point blow lethal, so the kill path runs.
        EntityId t = fighter(50, 0, 1, 1);
        _componentGet<Actor>(t, cActor)->level = c.targetLevel;
        hitNow(o, atk);
        EXPECT_FALSE(_entityValid(t));
        EXPECT_EQ(world.killCount, 1);
        // The critical-hit draw takes 41, the crowns 18467 % 5 + 1.
        EXPECT_EQ(crowns(), 3);
        EXPECT_EQ(oa->level, c.level);
        EXPECT_EQ(oa->xp, c.xp);
    }
}

TEST_F(CombatTest, TentacleDeathOpensTheBossDropsNothingAndIsNoKill) {
    int atk = addAttack(basic());
    EntityId o = owner();
    // The boss stands out of reach behind the hero.
    EntityId boss = fighter(-5000, 0, 1, 10);
    _componentAdd<Boss>(boss, cBoss);
    EntityId t = fighter(50, 0, 1, 1);
    _componentGet<OnDestroy>(t, cOnDestroy)->tentacle = true;
    // A tentacle's death counts no kill and drops no crowns. It opens the boss for kBossWindow and
    // costs the boss a point, but does not defeat it.
    hitNow(o, atk);
    EXPECT_FALSE(_entityValid(t));
    EXPECT_EQ(world.killCount, 0);
    EXPECT_EQ(crowns(), 0);
    EXPECT_EQ(_componentGet<Boss>(boss, cBoss)->vulnerableFrames, kBossWindow);
    EXPECT_EQ(_componentGet<Actor>(boss, cActor)->hp, 9);
    EXPECT_FALSE(world.bossDefeated);
}

TEST_F(CombatTest, KillingThePlayerEndsTheGame) {
    int atk = addAttack(basic());
    // The attacker faces left toward the hero at x −50, and joins faction 1 so the hero is a valid
    // target.
    EntityId slime = owner(Facing_left);
    _componentGet<Actor>(slime, cActor)->faction = 1;
    EntityId hero = fighter(-50, 0, 0, 1);
    _componentAdd(hero, cPlayer);
    hitNow(slime, atk);
    EXPECT_FALSE(_entityValid(findPlayer()));
    EXPECT_FALSE(_entityValid(hero));
    // With the player dead, the game goes straight to game over, and the killer still gets its
    // experience.
    EXPECT_EQ(gameUi.state, GameState_gameOver);
    EXPECT_EQ(_componentGet<Actor>(slime, cActor)->xp, 1);
}

TEST_F(CombatTest, PressingAttackAgainChainsTheCombo) {
    Attack first = basic();
    Attack second = basic();
    second.launch = 48;
    int two = addAttack(second);
    first.next = two;
    int one = addAttack(first);
    EntityId o = owner();
    auto* cmd = _componentAdd<Command>(o, cCommand);
    start(o, one);
    for (int step = 1; step <= 25; ++step) {
        // The press at step 5 queues the follow-up. When the first attack ends, the follow-up
        // starts at frame 0 and the queue is cleared.
        cmd->command = step == 5 ? CommandKind_attack : CommandKind_none;
        systemActionDispatch();
        systemAttacks();
    }
    auto* atk = _componentGet<Attacking>(o, cAttacking);
    ASSERT_NE(atk, nullptr);
    EXPECT_EQ(atk->attack, two);
    EXPECT_EQ(atk->frame, 0);
    EXPECT_EQ(atk->nextAttack, -1);
    _componentRemove(o, cImpulse);
    systemAttacks();
    EXPECT_EQ(_componentGet<Impulse>(o, cImpulse)->strength, 48);  // the follow-up's own lunge
    // The follow-up names nothing: another press leaves it to end.
    cmd->command = CommandKind_attack;
    systemActionDispatch();
    EXPECT_EQ(atk->nextAttack, -1);
}


TEST_F(CombatTest, EnemiesStrikeFromTheReachOfTheirDefaultAttack) {
    Attack a = basic();
    a.range = 160;
    int atk = addAttack(a);
    EntityId hero = fighter(0, 0, 0);
    _componentAdd(hero, cPlayer);
    // Attacks come when the hero is at most the default attack's reach away (160); one subpixel
    // further, the enemy moves.
    for (int distance : {160, 161}) {
        EntityId slime = fighter(distance, 0, 1);
        _componentGet<Actor>(slime, cActor)->defaultAttack = atk;
        _componentAdd<Command>(slime, cCommand);
        _componentAdd<Enemy>(slime, cEnemy)->target = hero;
        systemEnemyBehaviour();
        EXPECT_EQ(_componentGet<Command>(slime, cCommand)->command,
                  distance == 160 ? CommandKind_attack : CommandKind_move);
        _entityDestroy(slime);
    }
}

TEST_F(CombatTest, TheWorldStepStartsAndPlaysAttacksInTheSameStep) {
    int atk = addAttack(basic());
    EntityId o = owner();
    _componentGet<Actor>(o, cActor)->defaultAttack = atk;
    auto* cmd = _componentAdd<Command>(o, cCommand);
    cmd->command = CommandKind_attack;
    statusEffectAdd(o, _statusEffectFind("strength"));
    EntityId t = fighter(100, 0, 1);
    // One world step both starts the attack and plays its first frame, and the status-effect timer
    // ticks in that same step.
    worldStep();
    cmd->command = CommandKind_none;
    EXPECT_EQ(_componentGet<Attacking>(o, cAttacking)->frame, 1);
    EXPECT_EQ(_componentGet<StatusEffects>(o, cStatusEffects)->framesLeft[0], kStatusEffectFrames - 1);
    // The hit lands on the 9th world step, with the attack at frame 9.
    for (int step = 2; step < 9; ++step) worldStep();
    EXPECT_EQ(hp(t), 10);
    worldStep();
    EXPECT_LT(hp(t), 10);
}

// ---------------------------------------------------------------- status effects

class StatusEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        dataForget();
        _entityResetAll();
        playerInventory = PlayerInventory{};  // nothing worn
        // Indices 0, 1 and 2 are strength (+3 atk), clumsy (−4 def) and wisdom (+5 mag). The hero
        // starts at atk 2 and def 1 and is the player, so worn items count.
        define("strength", Stat_atk, 3);
        define("clumsy", Stat_def, -4);
        define("wisdom", Stat_mag, 5);
        hero = _entityCreate();
        auto* a = _componentAdd<Actor>(hero, cActor);
        a->atk = 2;
        a->def = 1;
        _componentAdd(hero, cPlayer);
    }
    void TearDown() override {
        _entityResetAll();
        dataForget();
    }
    static void define(const char* name, int stat, int change) {
        // Appends to the effect table; the definition order fixes the indices the tests pass.
        StatusEffect& fx = statusEffects.entries[statusEffects.count++];
        fx = StatusEffect{};
        textCopy(fx.name, name);
        fx.stat = stat;
        fx.change = change;
        fx.icon = -1;
    }
    EntityId hero = 0;
};

TEST_F(StatusEffectsTest, EffectsAddToTheirStatOnly) {
    struct Case {
        const char* what;
        std::vector<int> effects;
        int atk, def, lck;
    };
    // Effects add their change only to the stat they name, and repeats stack (2 + 3 + 3 = 8 atk).
    // Nothing clamps at zero (1 − 4 = −3 def).
    const Case cases[] = {
        {"none", {}, 2, 1, 0},
        {"strength", {0}, 5, 1, 0},
        {"the same effect twice counts twice", {0, 0}, 8, 1, 0},
        {"no clamping below zero", {1}, 2, -3, 0},
        {"mag changes no fighting stat", {2}, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _componentRemove(hero, cStatusEffects);
        for (int fx : c.effects) statusEffectAdd(hero, fx);
        EXPECT_EQ(effectiveStat(hero, Stat_atk), c.atk);
        EXPECT_EQ(effectiveStat(hero, Stat_def), c.def);
        EXPECT_EQ(effectiveStat(hero, Stat_lck), c.lck);
    }
}

TEST_F(StatusEffectsTest, EffectsRunOutAfterTheirFrames) {
    statusEffectAdd(hero, 0);
    // An effect lasts exactly kStatusEffectFrames timer steps: still active one step before, gone
    // on the last.
    for (int i = 0; i < kStatusEffectFrames - 1; ++i) systemStatusEffects();
    EXPECT_EQ(effectiveStat(hero, Stat_atk), 5);
    systemStatusEffects();
    EXPECT_EQ(effectiveStat(hero, Stat_atk), 2);
    systemStatusEffects();  // a free slot stays at 0
    EXPECT_EQ(_componentGet<StatusEffects>(hero, cStatusEffects)->framesLeft[0], 0);
}

TEST_F(StatusEffectsTest, AFifthEffectAndUnknownOnesChangeNothing) {
    // Only four slots exist, so the fifth add is dropped: 2 + 4 × 3 = 14.
    for (int i = 0; i < 5; ++i) statusEffectAdd(hero, 0);
    EXPECT_EQ(effectiveStat(hero, Stat_atk), 2 + 4 * 3);
    auto* s = _componentGet<StatusEffects>(hero, cStatusEffects);
    // A slot whose effect is outside the table, or −1, adds nothing, leaving two strengths: 2 + 2
    // × 3 = 8.
    s->effect[0] = 99;
    s->effect[1] = -1;
    EXPECT_EQ(effectiveStat(hero, Stat_atk), 2 + 2 * 3);
    // A freed slot takes the next effect.
    s->framesLeft[2] = 0;
    statusEffectAdd(hero, 1);
    EXPECT_EQ(s->effect[2], 1);
    EXPECT_EQ(s->framesLeft[2], kStatusEffectFrames);
}

TEST_F(StatusEffectsTest, OnlyLiveActorsHaveStats) {
    // An entity without an Actor, an invalid id and a destroyed hero all read every stat as 0.
    EntityId prop = _entityCreate();
    EXPECT_EQ(effectiveStat(prop, Stat_atk), 0);
    EXPECT_EQ(effectiveStat(-1, Stat_atk), 0);
    _entityDestroy(hero);
    EXPECT_EQ(effectiveStat(hero, Stat_atk), 0);
}

// ---------------------------------------------------------------- equipment

// The hero's worn items, built by hand: a type per category and items worn
// wherever a case puts them.
class EquipmentTest : public StatusEffectsTest {
protected:
    void SetUp() override {
        StatusEffectsTest::SetUp();
        itemTypes.count = 0;
        // Item types 0, 1 and 2 are misc, weapon and armor, in that order.
        for (int category : {int(ItemCategory_misc), int(ItemCategory_weapon), int(ItemCategory_armor)}) {
            itemTypes.entries[itemTypes.count++].category = category;
        }
        // Item indices 0 to 5 follow this order. value is the stat bonus: attack for a weapon,
        // defence for armor. lck applies to accessories.
        item("Sword", 1, 5, EquipSlot_none, 0);
        item("Cap", 2, 2, EquipSlot_head, 0);
        item("Mail", 2, 3, EquipSlot_body, 0);
        item("Charm", 2, 9, EquipSlot_accessory, 2);
        item("Stick", 0, 4, EquipSlot_none, 0);   // misc
        item("Hood", 1, 6, EquipSlot_none, 3);    // a weapon by type
    }
    static void item(const char* id, int type, int value, int equip, int lck) {
        Item& it = items.entries[items.count++];
        it = Item{};
        textCopy(it.id, id);
        it.type = type;
        it.value = value;
        it.equip = equip;
        it.lck = lck;
        // −1 in every skill entry means the item lends no skills unless a test sets one.
        for (int& s : it.skill) s = -1;
    }
    // Puts the items in slots 0.. worn in the given places.
    static void wear(const std::vector<std::pair<int, int>>& worn) {
        playerInventory = PlayerInventory{};
        // Each slot holds one of an item, worn in the given place: 0 carried, then 1 weapon, 2
        // head, 3 body, 4 accessory.
        for (size_t s = 0; s < worn.size(); ++s) playerInventory.slots[s] = {worn[s].first, 1, worn[s].second};
    }
};

TEST_F(EquipmentTest, WornItemsAddToThePlayersStats) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> worn;  // item, place
        int atk, def, lck;
    };
    // Sword, cap, mail and charm give atk 2 + 5 = 7, def 1 + 2 + 3 = 6 and lck 2. Only the
    // weapon's type decides whether its value becomes attack; only head and body armor add
    // defence. Items outside the table are ignored.
    const Case cases[] = {
        {"nothing worn", {}, 2, 1, 0},
        {"sword, cap, mail and charm", {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 7, 6, 2},
        {"carried, not worn", {{0, 0}, {2, 0}}, 2, 1, 0},
        {"only the first worn of a place counts", {{2, 3}, {1, 3}}, 2, 4, 0},
        {"a misc item in the weapon place adds nothing", {{4, 1}}, 2, 1, 0},
        {"a weapon on the head adds no defence", {{5, 2}}, 2, 1, 0},
        {"an accessory adds its luck whatever its type", {{5, 4}}, 2, 1, 3},
        {"an item outside the table is none", {{99, 1}, {-1, 3}}, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wear(c.worn);
        EXPECT_EQ(effectiveStat(hero, Stat_atk), c.atk);
        EXPECT_EQ(effectiveStat(hero, Stat_def), c.def);
        EXPECT_EQ(effectiveStat(hero, Stat_lck), c.lck);
    }
    // With a tonic running, and for a slime whatever the hero wears.
    wear({{0, 1}});
    // The sword and a strength effect add up: 2 + 5 + 3 = 10, and 7 once the effect runs out.
    statusEffectAdd(hero, 0);
    EXPECT_EQ(effectiveStat(hero, Stat_atk), 10);
    for (int i = 0; i < kStatusEffectFrames; ++i) systemStatusEffects();
    EXPECT_EQ(effectiveStat(hero, Stat_atk), 7);
    EntityId slime = _entityCreate();
    // Worn items count only for the player, so this slime keeps its own def.
    _componentAdd<Actor>(slime, cActor)->def = 1;
    EXPECT_EQ(effectiveStat(slime, Stat_def), 1);
}

TEST_F(EquipmentTest, TheWornWeaponLendsItsSkillsToSlotsOneToThree) {
    attacks.count = 0;
    // Attack indices 0, 1 and 2 are swing, spin and dash. The sword lends spin in skill slot 0 and
    // dash in skill slot 2.
    for (const char* name : {"swing", "spin", "dash"}) textCopy(attacks.entries[attacks.count++].name, name);
    items.entries[0].skill[0] = 1;
    items.entries[0].skill[2] = 2;
    auto* actor = _componentGet<Actor>(hero, cActor);
    actor->defaultAttack = 0;
    auto* cmd = _componentAdd<Command>(hero, cCommand);
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> worn;
        int slot;
        int attack;  // -1: stays free
    };
    // Attack slot 0 is always the default attack. Slots 1 to 3 take the worn weapon's skill
    // entries 0 to 2, and an empty skill entry leaves the hero free.
    const Case cases[] = {
        {"slot 0 is the default attack", {{0, 1}}, 0, 0},
        {"slot 1", {{0, 1}}, 1, 1},
        {"slot 2 has no skill", {{0, 1}}, 2, -1},
        {"slot 3", {{0, 1}}, 3, 2},
        {"no weapon worn", {{0, 0}}, 1, -1},
        {"a misc item worn as a weapon lends nothing", {{4, 1}}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wear(c.worn);
        // Each case first returns the hero to the free state so dispatch may start a new attack.
        enterActionState(hero, ActionState_free);
        cmd->command = CommandKind_attack;
        cmd->attackSlot = c.slot;
        systemActionDispatch();
        const auto* atk = _componentGet<Attacking>(hero, cAttacking);
        EXPECT_EQ(atk ? atk->attack : -1, c.attack);
    }
    // Skills belong to the player: an enemy's slot 1 does nothing.
    wear({{0, 1}});
    _componentRemove(hero, cPlayer);
    enterActionState(hero, ActionState_free);
    cmd->attackSlot = 1;
    systemActionDispatch();
    EXPECT_EQ(_componentGet(hero, cAttacking), nullptr);
}

// ---------------------------------------------------------------- slimes bite

TEST_F(CombatTest, LungesFollowTheCommandsDirectionAsItIs) {
    Attack a = basic();
    a.launch = 32;
    int atk = addAttack(a);
    struct Case {
        float dirX, dirY;
        int angle;
    };
    // A stick or an enemy's unit direction keeps its angle; standing still
    // lunges where the owner faces (up here).
    const Case cases[] = {{0.6f, 0.8f, 307}, {-0.5f, -0.5f, 135}, {1.0f, 0.0f, 0}, {-1.0f, 1.0f, 225}, {0, 0, 90}};
    for (const Case& c : cases) {
        EntityId o = owner(Facing_up);
        auto* cmd = _componentAdd<Command>(o, cCommand);
        cmd->dirX = c.dirX;
        cmd->dirY = c.dirY;
        start(o, atk);
        systemAttacks();
        EXPECT_EQ(_componentGet<Impulse>(o, cImpulse)->angle, c.angle) << c.dirX << ", " << c.dirY;
        _entityDestroy(o);
    }
}

TEST_F(CombatTest, SlimesFromEverySideHurtAHeroWhoStandsStill) {
    for (int direction = 0; direction < 360; direction += 45) {
        SCOPED_TRACE(direction);
        _entityResetAll();
        // The inventory is reset before spawning the player prefab, so each direction starts from
        // the same state.
        _inventoryReset();
        EntityId hero = spawnPrefab(20000, 20000, prefabFind("player"));
        // 30 pixels away, in sight and short of the distance that plans a path.
        double rad = direction * 3.14159265 / 180.0;
        // The y term is subtracted, so directions run counterclockwise on screen with 0 to the
        // right.
        EntityId slime = spawnPrefab(20000 + static_cast<int>(std::cos(rad) * 480),
                                     20000 - static_cast<int>(std::sin(rad) * 480), prefabFind("slime"));
        ASSERT_NE(slime, 0);
        int full = hp(hero);
        // The loop stops at the first lost point, giving each direction at most 240 steps.
        for (int step = 0; step < 240 && hp(hero) == full; ++step) worldStep();
        EXPECT_LT(hp(hero), full);
    }
}

// ---------------------------------------------------------------- grace

// The hero at the origin, struck by two enemies of his left and right; the
// second strikes some steps of the status-effect timers after the first.
TEST_F(CombatTest, AHurtHeroHasAMomentOfGraceAndNoOneElseDoes) {
    struct Case {
        const char* what;
        bool hero;  // the one struck is the player
        int steps;  // timer steps between the two blows
        int lost;   // health lost to both
    };
    // The hero ignores a second blow landing within kHeroGraceFrames timer steps of the first; at
    // exactly kHeroGraceFrames it lands. An enemy has no grace and takes both.
    const Case cases[] = {
        {"the hero, at once", true, 0, 1},
        {"the hero, on the last frame of his grace", true, kHeroGraceFrames - 1, 1},
        {"the hero, once his grace is over", true, kHeroGraceFrames, 2},
        {"an enemy, at once", false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _entityResetAll();
        int atk = addAttack(basic());
        EntityId target = fighter(0, 0, c.hero ? 0 : 1, 10);
        if (c.hero) _componentAdd(target, cPlayer);
        EntityId left = owner(Facing_right), right = owner(Facing_left);
        // The strikers join the faction opposite the one struck, so both blows are valid.
        for (EntityId o : {left, right}) _componentGet<Actor>(o, cActor)->faction = c.hero ? 1 : 0;
        _componentGet<Position>(left, cPosition)->x = -100;
        _componentGet<Position>(right, cPosition)->x = 100;
        hitNow(left, atk);
        // Grace counts down with the status-effect timer, so these steps stand for elapsed grace
        // frames.
        for (int i = 0; i < c.steps; ++i) systemStatusEffects();
        hitNow(right, atk);
        EXPECT_EQ(hp(target), 10 - c.lost);
    }
}

TEST_F(CombatTest, TheHeroBlinksThroughHisGraceAndShowsAtItsEnd) {
    int atk = addAttack(basic());
    EntityId hero = fighter(100, 0, 0);
    _componentAdd(hero, cPlayer);
    EntityId slime = owner(Facing_right);
    _componentGet<Actor>(slime, cActor)->faction = 1;
    EXPECT_FALSE(graceHidden(hero));
    hitNow(slime, atk);
    // Shown right after the blow, then every kGraceBlinkFrames frames the
    // other way round.
    std::string seen;
    for (int f = 0; f < kHeroGraceFrames; ++f) {
        seen += graceHidden(hero) ? '-' : '#';
        systemStatusEffects();
    }
    std::string want;
    // Frame f is hidden when f / kGraceBlinkFrames is odd, so the hero is shown for the first
    // kGraceBlinkFrames frames after the blow.
    for (int f = 0; f < kHeroGraceFrames; ++f) want += f / kGraceBlinkFrames % 2 ? '-' : '#';
    EXPECT_EQ(seen, want);
    EXPECT_FALSE(graceHidden(hero));
    EXPECT_EQ(_componentGet<Cheats>(hero, cCheats)->graceFrames, 0);
    EXPECT_FALSE(graceHidden(slime));
}

// The whole world: a slime on each side of a hero who stands still. Every
// blow that hurts him comes at least a grace after the one before.
TEST_F(CombatTest, TwoSlimesTogetherTakeOneHeartPerGrace) {
    _inventoryReset();
    EntityId hero = spawnPrefab(20000, 20000, prefabFind("player"));
    // A thousand points keep the hero alive through all 1200 steps, so every blow is recorded.
    _componentGet<Actor>(hero, cActor)->hp = 1000;
    spawnPrefab(20000 - 200, 20000, prefabFind("slime"));
    spawnPrefab(20000 + 200, 20000, prefabFind("slime"));
    std::vector<int> hurtAt;
    int before = hp(hero);
    for (int step = 0; step < 1200; ++step) {
        worldStep();
        if (hp(hero) < before) hurtAt.push_back(step);
        before = hp(hero);
    }
    ASSERT_GE(hurtAt.size(), 4u);
    // Consecutive blows that hurt must be at least kHeroGraceFrames steps apart, even with two
    // slimes striking together.
    for (size_t i = 1; i < hurtAt.size(); ++i) EXPECT_GE(hurtAt[i] - hurtAt[i - 1], kHeroGraceFrames) << i;
}

}  // namespace
}  // namespace vh
