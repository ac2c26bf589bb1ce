/*
 * Tests the boss encounter as run by systemBoss and bossTentacleKilled. The fixture builds one
 * boss at (100000, 100000) with 100 points and a hero on top of it. It loads three prefabs from a
 * temp file and registers the two idle animations by name. Each test steps systemBoss directly,
 * then reads back the boss's Boss, Actor, Cheats and Animator components. Summoned entities are
 * found through a query over named, positioned entities. Table-driven tests reset the entity store
 * and rerun SetUp for each case, so every case starts from a fresh boss, counter and random
 * sequence.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "gfx/sprite.h"
#include "main/log.h"
#include "sim/boss.h"
#include "sim/world_step.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;

// Indices of the two animation entries SetUp registers. The boss's idle is expected to be
// "boss_idle" while open (god off) and "boss_idle2" while shut (god on).
constexpr int kIdleOpen = 0, kIdleShut = 1;

// A boss at (100000, 100000) with 100 points, a hero somewhere, the two
// idle animations by name and the two prefabs it summons.
class BossTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The boss looks up slime and boss_spawn by name, and the tentacle flag on boss_spawn
        // marks its summons as tentacles. The hero entry exists only so the table holds a
        // non-summon prefab too.
        dir_.write("assets/prefabs.ini",
                   "[hero]\ncontroller = player\n"
                   "[slime]\nactor = yes\ncontroller = enemy\nfaction = 1\nsolid = no\n"
                   "[boss_spawn]\nactor = yes\ntentacle = yes\nsolid = no\n");
        {
            // prefabsLoad reads a relative assets path, so the working directory is the temp dir
            // only for the load; leaving the scope restores it.
            InDirectory in(dir_.path());
            prefabs.count = 0;
            prefabsLoad();
        }
        // The store is emptied before the hero and boss are created, so table-driven tests that
        // call SetUp again get the same fresh pair.
        _entityResetAll();
        world = WorldState{};
        animations.count = 2;
        animations.entries[kIdleOpen] = AnimationDef{};
        strcpy(animations.entries[kIdleOpen].name, "boss_idle");
        animations.entries[kIdleShut] = AnimationDef{};
        strcpy(animations.entries[kIdleShut].name, "boss_idle2");
        // Restarting the random sequence makes summon offsets repeatable; the tentacle test
        // replays it with rand() to predict each offset.
        randReset();

        hero = _entityCreate();
        _componentAdd<Player>(hero, cPlayer);
        _componentAdd<Position>(hero, cPosition);
        boss = _entityCreate();
        _componentAdd<Boss>(boss, cBoss);
        auto* pos = _componentAdd<Position>(boss, cPosition);
        pos->x = pos->y = 100000;
        // A value neither animation lookup nor a failed lookup (-1) produces, so any change shows
        // that systemBoss wrote the idle.
        _componentAdd<Animator>(boss, cAnimator)->idle = -7;
        // Cheats.god is what the tests read as the boss being shut and unhurtable.
        _componentAdd<Cheats>(boss, cCheats);
        auto* actor = _componentAdd<Actor>(boss, cActor);
        // hp is the boss's health; the slime wave tests lower it to get bigger waves.
        actor->hp = actor->maxHp = 100;
        // Distance 0 puts the hero inside the activation range, so the first step wakes the boss.
        heroAt(0, 0);
    }
    void TearDown() override {
        _entityResetAll();
        prefabs.count = 0;
        animations.count = 0;
    }

    // The hero dx, dy subpixels from the boss.
    void heroAt(int dx, int dy) {
        auto* pos = _componentGet<Position>(hero, cPosition);
        pos->x = 100000 + dx;
        pos->y = 100000 + dy;
    }
    Boss& state() { return *_componentGet<Boss>(boss, cBoss); }
    Actor& actor() { return *_componentGet<Actor>(boss, cActor); }
    bool god() { return _componentGet<Cheats>(boss, cCheats)->god; }
    int idle() { return _componentGet<Animator>(boss, cAnimator)->idle; }

    // Every entity spawned by the boss so far: its prefab name and offset.
    struct Summon {
        std::string prefab;
        int dx, dy;
    };
    // Only summons carry a Name here; the fixture's hero and boss have none, so this query sees
    // spawned entities only.
    std::vector<Summon> summons() {
        std::vector<Summon> out;
        EntityId e = 0;
        Name* name = nullptr;
        Position* pos = nullptr;
        _queryEntity(&e);
        _queryColumn(cName, &name);
        _queryColumn(cPosition, &pos);
        _queryBegin();
        while (_queryNext()) {
            std::string n = name->name;
            // Spawned names carry a suffix after a dot. find returns npos when there is none, and
            // substr then keeps the whole name. Offsets are relative to the boss's fixed position.
            out.push_back({n.substr(0, n.find('.')), pos->x - 100000, pos->y - 100000});
        }
        _queryEnd();
        return out;
    }
    // Destroys every summons whose prefab passes the test.
    template <class Test>
    void slay(Test test) {
        // Ids are collected first and destroyed only after _queryEnd, so no entity is destroyed
        // while the query is iterating.
        std::vector<EntityId> doomed;
        EntityId e = 0;
        Name* name = nullptr;
        _queryEntity(&e);
        _queryColumn(cName, &name);
        _queryBegin();
        while (_queryNext()) {
            std::string n = name->name;
            if (test(n.substr(0, n.find('.')))) doomed.push_back(e);
        }
        _queryEnd();
        for (EntityId d : doomed) _entityDestroy(d);
    }
    int count(const std::string& prefab) {
        int n = 0;
        for (const Summon& s : summons()) n += s.prefab == prefab;
        return n;
    }
    // Steps the boss until it has summoned, returning the counter values at
    // which each summon appeared.
    std::vector<int> summonCounters(int steps) {
        // Compares the summon count after each step with the count already seen. Every new summon
        // gets the counter value of the step it appeared in, so three summoned in one step give
        // three equal entries.
        std::vector<int> at;
        size_t seen = 0;
        for (int i = 0; i < steps; ++i) {
            systemBoss();
            size_t now = summons().size();
            for (; seen < now; ++seen) at.push_back(state().counter);
        }
        return at;
    }

    TempDir dir_;
    EntityId hero = 0, boss = 0;
};

TEST_F(BossTest, TheHerosDistanceSwitchesTheEncounter) {
    struct Case {
        int distance;  // subpixels along x, then along y
        bool wasActive;
        bool active;
        const char* logged;
    };
    // The boss wakes only below 1500 and sleeps only above 3000. 1500 leaves a sleeping boss
    // asleep, and 3000 keeps an awake one awake. Each distance is tried along x and then along y.
    const Case cases[] = {
        {1499, false, true, "ACTIVATE"},
        {1500, false, false, nullptr},
        {3000, true, true, nullptr},
        {3001, true, false, "DEACTIV"},
    };
    for (bool alongY : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.distance << (alongY ? " along y" : " along x"));
            // A fresh Boss per case, so the counter starts at 0 and only this step's phase tick
            // can raise it.
            state() = Boss{};
            state().active = c.wasActive;
            heroAt(alongY ? 0 : c.distance, alongY ? c.distance : 0);
            LogCapture log;
            systemBoss();
            EXPECT_EQ(state().active, c.active);
            // An active boss runs its phase in the same step; one left
            // asleep or put to sleep does not.
            EXPECT_EQ(state().counter, c.active ? 1 : 0);
            // Only waking and sleeping log at debug level, and each logs one line.
            EXPECT_EQ(log.at(LogLevel_debug), c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
        }
    }
}

TEST_F(BossTest, SlimeWavesGrowAsTheBossWeakens) {
    struct Case {
        int hp;
        std::vector<int> counters;
    };
    // Wave size grows as hp falls: one slime from 100 down to 75, two from 74, three by 30, four
    // by 10. The slimes of a wave come 10 counter ticks apart, starting at 9.
    const Case cases[] = {
        {100, {9}}, {75, {9}}, {74, {9, 19}}, {50, {9, 19}}, {30, {9, 19, 29}}, {25, {9, 19, 29}}, {10, {9, 19, 29, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp);
        // SetUp is rerun here because TearDown does not run between the cases of one test.
        _entityResetAll();
        SetUp();
        actor().hp = c.hp;
        EXPECT_EQ(summonCounters(200), c.counters);
        for (const Summon& s : summons()) EXPECT_EQ(s.prefab, "slime");
        EXPECT_FALSE(state().spawnPhase);
        // Ending the slime phase switches to the tentacle phase, restarts the counter and shuts
        // the boss (god on, shut idle).
        systemBoss();  // counter 201 ends the phase
        EXPECT_TRUE(state().spawnPhase);
        EXPECT_EQ(state().counter, 0);
        EXPECT_TRUE(god());
        EXPECT_EQ(idle(), kIdleShut);
    }
}

TEST_F(BossTest, TheTentaclePhaseSummonsThreeAtCounterTenFromTheRandomSequence) {
    state().spawnPhase = true;
    EXPECT_EQ(summonCounters(100), (std::vector<int>{10, 10, 10}));
    // The x offset is drawn first, then the y offset, per tentacle.
    randReset();
    std::vector<Summon> got = summons();
    ASSERT_EQ(got.size(), 3u);
    for (const Summon& s : got) {
        int dx = rand() % 1000 - 500;
        int dy = rand() % 1000 + 200;
        EXPECT_EQ(s.prefab, "boss_spawn");
        EXPECT_EQ(std::make_pair(s.dx, s.dy), std::make_pair(dx, dy));
        EXPECT_TRUE(s.dx >= -500 && s.dx <= 499 && s.dy >= 200 && s.dy <= 1199);
    }
    // The tentacle phase lasts to counter 100; the next tick returns to slimes with the counter at
    // 0.
    systemBoss();  // counter 101: back to slimes
    EXPECT_FALSE(state().spawnPhase);
    EXPECT_EQ(state().counter, 0);
}

TEST_F(BossTest, SummonsLandBelowTheBossWithinTheirRanges) {
    // Many waves from the running sequence, each summons slain at once so
    // the next comes: every offset stays in range.
    actor().hp = 1;
    std::vector<Summon> got;
    for (int i = 0; i < 3000; ++i) {
        systemBoss();
        for (const Summon& s : summons()) got.push_back(s);
        slay([](const std::string&) { return true; });
    }
    EXPECT_GT(got.size(), 30u);
    for (const Summon& s : got) {
        EXPECT_TRUE(s.dx >= -500 && s.dx <= 499) << s.dx;
        EXPECT_TRUE(s.dy >= 200 && s.dy <= 1199) << s.dy;
    }
}

TEST_F(BossTest, EachTentacleKilledOpensAWindowAndCostsAPoint) {
    struct Case {
        const char* what;
        std::vector<int> killsAt;  // steps after the first kill (at step 0)
        int vulnerableSteps;
        int hpLost;
    };
    // A kill inside an open window extends it, and the third such kill adds kBossThirdWindow
    // instead of kBossWindow. A kill after the window closes starts a new kBossWindow. Each kill
    // costs one point.
    const Case cases[] = {
        {"one tentacle", {0}, kBossWindow, 1},
        {"three, each inside the running window", {0, 10, 20}, 2 * kBossWindow + kBossThirdWindow, 3},
        {"the second after the first window closed", {0, kBossWindow + 10}, 2 * kBossWindow, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _entityResetAll();
        SetUp();
        state().spawnPhase = true;
        // Twenty tentacle-phase ticks pass the counter-10 summons, so kills start with three
        // tentacles up.
        for (int i = 0; i < 20; ++i) systemBoss();
        ASSERT_EQ(state().counter, 20);
        int open = 0;
        for (int step = 0; step < 800; ++step) {
            for (int k : c.killsAt) {
                if (k == step) bossTentacleKilled();
            }
            int before = state().counter;
            systemBoss();
            // Open means god is off. While open, the counter must not move, which is how the
            // tentacle phase pauses during a window.
            if (!god()) {
                open += 1;
                EXPECT_EQ(idle(), kIdleOpen);
                EXPECT_EQ(state().counter, before) << "the phase waits while the boss is open";
            } else {
                EXPECT_EQ(idle(), kIdleShut);
            }
        }
        EXPECT_EQ(open, c.vulnerableSteps);
        EXPECT_EQ(actor().hp, 100 - c.hpLost);
    }
}

TEST_F(BossTest, TentaclesNeverKillTheBoss) {
    // Each kill costs a point but never takes the last one. The window still grows for all three
    // kills, so the third earns the third-kill bonus.
    actor().hp = 2;
    bossTentacleKilled();
    EXPECT_EQ(actor().hp, 1);
    bossTentacleKilled();
    bossTentacleKilled();
    EXPECT_EQ(actor().hp, 1);
    EXPECT_EQ(state().vulnerableFrames, 2 * kBossWindow + kBossThirdWindow);
}

TEST_F(BossTest, FrozenWithoutAHeroOrOutOfRange) {
    state().active = true;
    state().counter = 42;
    _componentGet<Cheats>(boss, cCheats)->god = true;
    // With no hero at all, systemBoss leaves even an active boss untouched: no tick and no sleep.
    _entityDestroy(hero);
    systemBoss();
    EXPECT_EQ(state().counter, 42);

    // Far away: put to sleep, and nothing moves until the hero returns.
    hero = _entityCreate();
    _componentAdd<Player>(hero, cPlayer);
    _componentAdd<Position>(hero, cPosition);
    // 5000 is past the 3000 sleep distance, so the first step puts the boss to sleep. Its god flag
    // and counter then stay frozen.
    heroAt(5000, 0);
    for (int i = 0; i < 10; ++i) systemBoss();
    EXPECT_FALSE(state().active);
    EXPECT_EQ(state().counter, 42);
    EXPECT_TRUE(god());
    // 1000 along y is under 1500, so one step wakes the boss and also ticks its phase (42 to 43).
    heroAt(0, 1000);
    systemBoss();
    EXPECT_EQ(state().counter, 43);
}

TEST_F(BossTest, MissingNamesWarnAndSummonNothing) {
    animations.count = 0;
    prefabs.count = 0;
    // With the counter at 8, the next tick reaches 9, the step where the first slime of a wave is
    // summoned.
    state().counter = 8;
    LogCapture log;
    systemBoss();  // counter 9: a slime would come
    EXPECT_EQ(idle(), -1);
    EXPECT_TRUE(summons().empty());
    // With both tables empty, every lookup fails and warns in this order. The idle falls back to
    // -1 and nothing spawns.
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find animation boss_idle2",
                                                        "Cannot find animation boss_idle", "Cannot find sound boss_wake",
                                                        "Cannot find music boss", "Cannot find prefab slime"}));
}

// The boss never walls itself in: a summons tops its tentacles up to three
// and waits while three are up; tentacles far off do not count.
TEST_F(BossTest, TentaclesAreToppedUpToThreeAndASummonsWaitsWhileThreeAreUp) {
    struct Case {
        int near, far;  // tentacles up before the summons
        int summoned;
    };
    // Tentacles at y offset 600 count toward the limit of three, those 4000 or more below do not.
    // The summons brings three minus the near count, never fewer than none; the 2-near, 5-far case
    // summons one.
    const Case cases[] = {{0, 0, 3}, {1, 0, 2}, {2, 5, 1}, {3, 0, 0}, {4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.near << " near, " << c.far << " far");
        _entityResetAll();
        SetUp();
        int tentacle = prefabFind("boss_spawn");
        for (int i = 0; i < c.near; ++i) spawnPrefab(100000 + 300 * i, 100600, tentacle);
        for (int i = 0; i < c.far; ++i) spawnPrefab(100000, 104000 + 300 * i, tentacle);
        state().spawnPhase = true;
        for (int i = 0; i < 60; ++i) systemBoss();
        EXPECT_EQ(count("boss_spawn"), c.near + c.far + c.summoned);
        // Waiting, the phase stands at the summons.
        EXPECT_EQ(state().counter, c.summoned > 0 ? 60 : kBossTentacleCounter - 1);
    }
    // One of three slain: the waiting summons brings one in the next step.
    slay([](const std::string& p) { return p == "boss_spawn"; });
    for (int i = 0; i < 4; ++i) spawnPrefab(100000 + 300 * i, 100600, prefabFind("boss_spawn"));
    // Four near tentacles are up again, so this step summons none.
    systemBoss();
    EXPECT_EQ(count("boss_spawn"), 4);
    EntityId first = 0;
    Name* name = nullptr;
    _queryEntity(&first);
    _queryColumn(cName, &name);
    _queryBegin();
    std::vector<EntityId> tentacles;
    while (_queryNext()) {
        // rfind with position 0 tests that the name starts with boss_spawn.
        if (std::string(name->name).rfind("boss_spawn", 0) == 0) tentacles.push_back(first);
    }
    _queryEnd();
    _entityDestroy(tentacles[0]);
    _entityDestroy(tentacles[1]);
    // Two destroyed leaves two up, so the waiting summons brings one and the counter finally
    // reaches kBossTentacleCounter.
    systemBoss();
    EXPECT_EQ(count("boss_spawn"), 3);
    EXPECT_EQ(state().counter, kBossTentacleCounter);
}

TEST_F(BossTest, AWaveOfSlimesStopsAtFourAboutTheBoss) {
    struct Case {
        int up;  // slimes already about it
        int summoned;
    };
    // Slimes already near the boss count toward the limit of four, so a wave brings only the
    // difference.
    const Case cases[] = {{0, 4}, {2, 2}, {4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << " up");
        _entityResetAll();
        SetUp();
        actor().hp = 10;  // waves of four
        for (int i = 0; i < c.up; ++i) spawnPrefab(100000 + 300 * i, 100600, prefabFind("slime"));
        for (int i = 0; i < 200; ++i) systemBoss();
        EXPECT_EQ(count("slime"), c.up + c.summoned);
    }
}

// The Animator frame restarts at 0 only on the step the boss goes from shut to open; otherwise
// systemBoss leaves it alone.
TEST_F(BossTest, OpeningStartsItsOpenLookFromTheFlash) {
    auto& anim = *_componentGet<Animator>(boss, cAnimator);
    anim.frame = 37;
    systemBoss();
    EXPECT_EQ(anim.frame, 37) << "shut, the look runs on";
    bossTentacleKilled();
    systemBoss();
    EXPECT_EQ(idle(), kIdleOpen);
    EXPECT_EQ(anim.frame, 0);
    anim.frame = 5;
    systemBoss();
    EXPECT_EQ(anim.frame, 5) << "already open, the look runs on";
}

}  // namespace
}  // namespace vh
