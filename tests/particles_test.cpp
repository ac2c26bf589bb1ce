/*
 * Tests the particle module: loading systems from the particle ini, the generator draws a burst
 * takes, starting emitters, moving particles with acceleration and drag, and queueing them for
 * drawing. Later tests cover the roll's dust started from enterActionState and a full world draw.
 * The module keeps emitters, systems, the generator and the draw queue in globals, so the fixture
 * clears all four before and after every test. Each test builds its systems with addSystem and
 * starts them with particleStart. It then drives them through particlesUpdate, particlesQueue or
 * worldStep and reads emitters.pool and drawQueue directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "entity/prefab.h"
#include "entity/query.h"
#include "fixtures/world/world.h"
#include "rpg/gameui.h"
#include "sim/actions.h"
#include "sim/particles.h"
#include "world/worldview.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;

// A fresh pool, generator and table of systems for every test.
class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Runs in TearDown as well as SetUp, so emitters or systems left by one test never reach the
    // next file's tests.
    static void reset() {
        emitters = Emitters{};
        // Restarting the generator fixes the draws a burst takes, which the burst test predicts
        // exactly.
        particleRandom = kParticleRandomStart;
        particleSystems.count = 0;
        drawQueue.count = 0;
    }

    // A system with the loader's defaults, sprites numbered 0..spriteCount-1.
    static int addSystem(const char* name, int spriteCount = 1) {
        // Systems are appended, so the returned index is their position in entries and the value
        // particleStart expects.
        int index = particleSystems.count++;
        ParticleSystem& s = particleSystems.entries[index];
        s = ParticleSystem{};
        textCopy(s.name, name);
        // 60 and 10 are the same defaults the loading test expects for a section that sets
        // nothing.
        s.duration = 60;
        s.amount = 10;
        s.spriteCount = spriteCount;
        for (int i = 0; i < spriteCount; ++i) s.sprites[i] = i;
        return index;
    }
    static int activeEmitters() {
        int n = 0;
        // Counts across the whole pool, since a freed slot may sit anywhere in it.
        for (const Emitter& em : emitters.pool) n += em.active ? 1 : 0;
        return n;
    }
};

TEST_F(ParticlesTest, LoadingReadsEveryFieldAndWarnsAboutBadValues) {
    // Sprite names resolve to their index here: dust is 0, spark is 1.
    sprites.count = 2;
    textCopy(sprites.entries[0].name, "dust");
    textCopy(sprites.entries[1].name, "spark");
    TempDir dir;
    dir.write("assets/particles.ini",
              "[full]\nsprites = spark, nope, dust\nanimated = yes\nduration = 12x\namount = 3\n"
              "spawnRadius = 4\nminVelX = -1.5\nmaxVelX = fast\nminVelY = 0.5\nmaxVelY = 2\n"
              "accX = 0.125\naccY = 0.25\ndrag = 0.5\n"
              "[plain]\n"
              "[many]\nsprites = dust, dust, dust, dust, dust, dust, dust, dust, spark, spark\n");
    LogCapture log;
    {
        InDirectory in(dir.path());
        loadParticles();
    }
    // Problems come in file order, and a bad value leaves the field at its default rather than at
    // a partial parse: "12x" keeps duration 60 and "fast" keeps maxVelX 0.
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find sprite nope", "invalid integer '12x'",
                                                        "invalid float 'fast'"}));
    ASSERT_EQ(particleSystems.count, 3);

    const ParticleSystem& full = particleSystems.entries[0];
    EXPECT_STREQ(full.name, "full");
    ASSERT_EQ(full.spriteCount, 3);
    EXPECT_EQ(full.sprites[0], 1);
    // An unknown sprite name still takes its slot, holding -1, so the later names keep their
    // positions.
    EXPECT_EQ(full.sprites[1], -1);
    EXPECT_EQ(full.sprites[2], 0);
    EXPECT_TRUE(full.animated);
    EXPECT_EQ(full.duration, 60);
    EXPECT_EQ(full.amount, 3);
    EXPECT_EQ(full.spawnRadius, 4);
    EXPECT_FLOAT_EQ(full.minVelX, -1.5f);
    EXPECT_FLOAT_EQ(full.maxVelX, 0.0f);
    EXPECT_FLOAT_EQ(full.minVelY, 0.5f);
    EXPECT_FLOAT_EQ(full.maxVelY, 2.0f);
    EXPECT_FLOAT_EQ(full.accX, 0.125f);
    EXPECT_FLOAT_EQ(full.accY, 0.25f);
    EXPECT_FLOAT_EQ(full.drag, 0.5f);

    const ParticleSystem& plain = particleSystems.entries[1];
    EXPECT_EQ(plain.spriteCount, 0);
    EXPECT_FALSE(plain.animated);
    EXPECT_EQ(plain.duration, 60);
    EXPECT_EQ(plain.amount, 10);
    EXPECT_EQ(plain.spawnRadius, 0);
    EXPECT_FLOAT_EQ(plain.drag, 0.0f);

    // Ten names are listed but only eight are kept, with no problem logged; the eighth is dust,
    // index 0.
    EXPECT_EQ(particleSystems.entries[2].spriteCount, 8);
    EXPECT_EQ(particleSystems.entries[2].sprites[7], 0);

    log.clear();
    EXPECT_EQ(_particleSystemFind("plain"), 1);
    // Lookup is case-sensitive, and a miss both returns -1 and logs the name asked for.
    EXPECT_EQ(_particleSystemFind("Plain"), -1);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find particle system Plain"});
}

TEST_F(ParticlesTest, The65thSystemIsRefusedOnce) {
    std::string ini;
    // 66 sections, two more than the table holds.
    for (int i = 0; i < 66; ++i) ini += "[p" + std::to_string(i) + "]\n";
    TempDir dir;
    dir.write("assets/particles.ini", ini);
    LogCapture log;
    {
        InDirectory in(dir.path());
        loadParticles();
    }
    // Only one problem is logged although two sections are refused, and the kept ones are the
    // first 64, ending with p63.
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Max particle systems exceeded"});
    EXPECT_EQ(particleSystems.count, 64);
    EXPECT_STREQ(particleSystems.entries[63].name, "p63");
}

TEST_F(ParticlesTest, PrefabsNameTheirDeathBurst) {
    addSystem("pt_death");
    prefabs.count = 0;
    TempDir dir;
    dir.write("assets/prefabs.ini", "[slime]\nparticlesDie = pt_death\n[crate]\nparticlesDie = pt_gone\n[rock]\n");
    LogCapture log;
    {
        InDirectory in(dir.path());
        prefabsLoad();
    }
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find particle system pt_gone"});
    ASSERT_EQ(prefabs.count, 3);
    EXPECT_EQ(prefabs.entries[0].particlesDie, 0);
    // An unknown name and a missing key both leave particlesDie at -1.
    EXPECT_EQ(prefabs.entries[1].particlesDie, -1);
    EXPECT_EQ(prefabs.entries[2].particlesDie, -1);
    // The prefab table is global; emptied so no other test sees these three.
    prefabs.count = 0;
}

// The generator worked out here from its definition: a 16-bit rotation of
// s1 plus s2, then s2 plus the new s1, the fraction being s1 / 2^32.
TEST_F(ParticlesTest, TheFirstBurstTakesTheGeneratorsFirstFourDraws) {
    int sys = addSystem("burst");
    ParticleSystem& s = particleSystems.entries[sys];
    s.spawnRadius = 10;
    s.minVelX = -2;
    s.maxVelX = 3;
    s.minVelY = 1;
    s.maxVelY = 1.5f;

    // This pair must match kParticleRandomStart, which reset puts into particleRandom, for the
    // predictions below to hold.
    uint32_t s1 = 774148217u, s2 = 1732640315u;
    float u[4];
    for (float& f : u) {
        // The rotation swaps the halves of s1; both additions wrap modulo 2^32 as unsigned
        // arithmetic does.
        s1 = ((s1 << 16) | (s1 >> 16)) + s2;
        s2 = s2 + s1;
        // Dividing by 2^32 maps the state into [0, 1).
        f = static_cast<float>(static_cast<double>(s1) / 4294967296.0);
    }

    particleStart(sys, 0, 0, 0);
    const Emitter& em = emitters.pool[0];
    // Draws go in order offX, offY, velX, velY; an offset spans the spawn square centred on the
    // point (u * 10 - 5) and a velocity spans min to max (-2 + u * 5).
    EXPECT_FLOAT_EQ(em.offX[0], u[0] * 10 - 5);
    EXPECT_FLOAT_EQ(em.offY[0], u[1] * 10 - 5);
    EXPECT_FLOAT_EQ(em.velX[0], u[2] * 5 - 2);
    EXPECT_FLOAT_EQ(em.velY[0], u[3] * 0.5f + 1);
    // The second particle goes on from where the first left off.
    s1 = ((s1 << 16) | (s1 >> 16)) + s2;
    // Each particle takes four draws, so this is the fifth draw.
    EXPECT_FLOAT_EQ(em.offX[1], static_cast<float>(static_cast<double>(s1) / 4294967296.0) * 10 - 5);
}

TEST_F(ParticlesTest, StartingPlacesTheEmitterAndItsParticles) {
    struct Case {
        const char* what;
        int amount, spawnRadius;
        int x, y, z;
        int wantX, wantY, wantCount;
    };
    const Case kCases[] = {
        {"amount above the cap", 50, 0, 160, 320, 4, 10, 20, 32},
        {"subpixels truncate toward zero", 3, 0, -17, 31, 0, -1, 1, 3},
        {"no particles, still running", 0, 4, 16, 16, 0, 1, 1, 0},
        {"negative amount", -5, 4, 16, 16, 0, 1, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Cleared each case so the new emitter lands in pool[0] again.
        reset();
        int sys = addSystem("s");
        particleSystems.entries[sys].amount = c.amount;
        particleSystems.entries[sys].spawnRadius = c.spawnRadius;
        particleSystems.entries[sys].maxVelX = 1;
        particleStart(sys, c.x, c.y, c.z);
        const Emitter& em = emitters.pool[0];
        EXPECT_TRUE(em.active);
        EXPECT_EQ(em.system, sys);
        EXPECT_EQ(em.age, 0);
        EXPECT_EQ(em.x, c.wantX);
        EXPECT_EQ(em.y, c.wantY);
        EXPECT_EQ(em.z, c.z);
        EXPECT_EQ(em.count, c.wantCount);
        // Without a spawn square every particle starts on the point itself.
        for (int i = 0; i < em.count; ++i) {
            EXPECT_EQ(em.offX[i], 0.0f);
            EXPECT_EQ(em.offY[i], 0.0f);
        }
    }

    reset();
    int sys = addSystem("s");
    // Indices below zero and one past the count both start nothing and take no draw, as the
    // unchanged s1 shows.
    particleStart(-1, 0, 0, 0);
    particleStart(sys + 1, 0, 0, 0);
    EXPECT_EQ(activeEmitters(), 0);
    EXPECT_EQ(particleRandom.s1, kParticleRandomStart.s1);
}

TEST_F(ParticlesTest, ParticlesMoveWithAccelerationAndDragThenTheEmitterIsFreed) {
    int sys = addSystem("s");
    ParticleSystem& s = particleSystems.entries[sys];
    s.amount = 1;
    s.duration = 3;
    s.minVelX = s.maxVelX = 2;
    s.minVelY = s.maxVelY = -1;
    s.accY = 0.5f;
    s.drag = 0.5f;
    particleStart(sys, 0, 0, 0);
    const Emitter& em = emitters.pool[0];

    // velY: -1 -> (-1 + 0.5) / 2 = -0.25 -> 0.125; offY sums the velocities.
    const float kWantX[] = {2, 3, 3.5f};
    const float kWantY[] = {-1, -1.25f, -1.125f};
    for (int step = 0; step < 3; ++step) {
        particlesUpdate();
        EXPECT_EQ(em.age, step + 1);
        EXPECT_FLOAT_EQ(em.offX[0], kWantX[step]);
        EXPECT_FLOAT_EQ(em.offY[0], kWantY[step]);
    }
    // Moved on `duration` updates, freed on the next without moving again.
    EXPECT_TRUE(em.active);
    // The fourth update finds age equal to duration and frees the emitter before any move, so offX
    // stays 3.5.
    particlesUpdate();
    EXPECT_FALSE(em.active);
    EXPECT_FLOAT_EQ(em.offX[0], 3.5f);

    // Drag 1 keeps nothing: one step of the initial velocity, then rest.
    s.drag = 1;
    // The freed slot is the first free one, so em still refers to this new emitter.
    particleStart(sys, 0, 0, 0);
    for (int step = 0; step < 3; ++step) particlesUpdate();
    EXPECT_FLOAT_EQ(em.offX[0], 2);
    EXPECT_FLOAT_EQ(em.offY[0], -1);
    EXPECT_FLOAT_EQ(em.velX[0], 0);
}

TEST_F(ParticlesTest, AFullPoolDropsBurstsUntilAnEmitterRunsOut) {
    int shortLived = addSystem("short");
    particleSystems.entries[shortLived].duration = 1;
    particleSystems.entries[shortLived].amount = 1;
    int longLived = addSystem("long");
    particleSystems.entries[longLived].amount = 1;

    particleStart(shortLived, 0, 0, 0);
    // With the short one, this fills all kMaxEmitters slots; the queue shows 64 particles, one per
    // emitter.
    for (int i = 1; i < kMaxEmitters; ++i) particleStart(longLived, 0, 0, 0);
    // 1600 subpixels is pixel 100, which lets the dropped burst be told apart in the queue.
    particleStart(longLived, 16 * 100, 0, 0);  // the 65th
    particlesQueue();
    EXPECT_EQ(drawQueue.count, 64);
    for (int i = 0; i < drawQueue.count; ++i) EXPECT_NE(drawQueue.entries[i].x, 100);

    particlesUpdate();
    // Duration 1: the first update moves it to age 1, the second frees it.
    particlesUpdate();  // the short one has run out
    EXPECT_EQ(activeEmitters(), 63);
    particleStart(longLived, 16 * 100, 0, 0);
    drawQueue.count = 0;
    particlesQueue();
    ASSERT_EQ(drawQueue.count, 64);
    // The new burst reuses the freed slot 0, so it is queued first.
    EXPECT_EQ(drawQueue.entries[0].x, 100);
}

TEST_F(ParticlesTest, AnimatedSystemsShareTheLifeBetweenTheirSprites) {
    int sys = addSystem("s", 3);
    particleSystems.entries[sys].animated = true;
    particleSystems.entries[sys].amount = 2;
    particleStart(sys, 0, 0, 0);
    struct Case {
        int age, sprite;
    };
    // Three sprites over 60 frames give 20 frames each, as age * 3 / 60 would; age 60 would give 3
    // and is held at the last sprite, 2.
    const Case kCases[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {40, 2}, {59, 2}, {60, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.age);
        emitters.pool[0].age = c.age;
        drawQueue.count = 0;
        particlesQueue();
        ASSERT_EQ(drawQueue.count, 2);
        EXPECT_EQ(drawQueue.entries[0].index, c.sprite);
        EXPECT_EQ(drawQueue.entries[1].index, c.sprite);
    }

    // Otherwise particle i keeps sprite i modulo the count all its life.
    particleSystems.entries[sys].animated = false;
    particleSystems.entries[sys].amount = 5;
    // Emptied so the restart lands in pool[0] again.
    emitters = Emitters{};
    particleStart(sys, 0, 0, 0);
    emitters.pool[0].age = 45;
    drawQueue.count = 0;
    particlesQueue();
    ASSERT_EQ(drawQueue.count, 5);
    const int kWant[] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(drawQueue.entries[i].index, kWant[i]);

    // Without sprites an emitter runs, unseen.
    int blank = addSystem("blank", 0);
    emitters = Emitters{};
    particleStart(blank, 0, 0, 0);
    drawQueue.count = 0;
    particlesQueue();
    // With no sprites nothing is queued, yet the update below still ages the emitter.
    EXPECT_EQ(drawQueue.count, 0);
    particlesUpdate();
    EXPECT_EQ(emitters.pool[0].age, 1);
}

TEST_F(ParticlesTest, ParticlesAreQueuedOnTheEmittersGroundPoint) {
    int sys = addSystem("s");
    particleSystems.entries[sys].amount = 3;
    // 800 and 480 subpixels put the emitter on pixel (50, 30), 4 up.
    particleStart(sys, 16 * 50, 16 * 30, 4);
    Emitter& em = emitters.pool[0];
    // x = int(x + offX), depth = the emitter's y, height = int(z - offY).
    struct Case {
        float offX, offY;
        int wantX, wantZ;
    };
    // Casts truncate: 50 - 1.5 = 48.5 gives 48; 4 - 2.5 = 1.5 gives 1; 4 + 6.5 = 10.5 gives 10.
    const Case kCases[] = {{0, 0, 50, 4}, {-1.5f, 2.5f, 48, 1}, {0.75f, -6.5f, 50, 10}};
    for (int i = 0; i < 3; ++i) {
        em.offX[i] = kCases[i].offX;
        em.offY[i] = kCases[i].offY;
    }
    particlesQueue();
    ASSERT_EQ(drawQueue.count, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DrawQueueEntry& q = drawQueue.entries[i];
        EXPECT_EQ(q.kind, DrawKind_sprite);
        EXPECT_FALSE(q.tinted);
        EXPECT_EQ(q.x, kCases[i].wantX);
        // Depth is the emitter's y for every particle, whatever its offY.
        EXPECT_EQ(q.y, 30);
        EXPECT_EQ(q.z, kCases[i].wantZ);
    }
}

// The roll's dust: started from enterActionState at the roller's feet.
class ParticlesRollTest : public ParticlesTest {
protected:
    void SetUp() override {
        ParticlesTest::SetUp();
        // The roll hook needs a live entity store as well as the particle state.
        entityStoreStartup();
        _entityResetAll();
    }
    void TearDown() override {
        // Entities go before the base reset, in the reverse order of SetUp.
        _entityResetAll();
        ParticlesTest::TearDown();
    }
};

TEST_F(ParticlesRollTest, RollingKicksUpDustAtThePosition) {
    // Added first so the dust sits at index 1, which shows it is found by name and not taken as
    // the first system.
    addSystem("other");
    int dust = addSystem("pt_dirtRoll");
    EntityId roller = _entityCreate();
    auto* pos = _componentAdd<Position>(roller, cPosition);
    // 647 subpixels truncates to pixel 40.
    pos->x = 16 * 40 + 7;
    pos->y = 16 * 25;
    pos->z = 9;  // the burst sits 2 pixels up whatever the roller's height
    LogCapture log;
    enterActionState(roller, ActionState_rolling);
    const Emitter& em = emitters.pool[0];
    ASSERT_TRUE(em.active);
    EXPECT_EQ(em.system, dust);
    EXPECT_EQ(em.x, 40);
    EXPECT_EQ(em.y, 25);
    EXPECT_EQ(em.z, 2);
    // Other states raise nothing.
    enterActionState(roller, ActionState_hurt);
    enterActionState(roller, ActionState_attacking);
    EXPECT_EQ(activeEmitters(), 1);
    // Rolling with the dust present logs nothing.
    EXPECT_EQ(log.problems(), std::vector<std::string>{});

    // The world step moves the dust...
    worldStep();
    // worldStep updates the emitters, so one step ages the dust by one.
    EXPECT_EQ(em.age, 1);

    // ...and a roller without a Position raises none.
    EntityId ghost = _entityCreate();
    enterActionState(ghost, ActionState_rolling);
    EXPECT_EQ(activeEmitters(), 1);
}

TEST_F(ParticlesRollTest, MissingDustIsNamedAndNothingStarts) {
    addSystem("pt_crit");
    EntityId roller = _entityCreate();
    _componentAdd<Position>(roller, cPosition);
    LogCapture log;
    // The action state is still entered; only the burst is skipped.
    EXPECT_NE(enterActionState(roller, ActionState_rolling), nullptr);
    // The name logged is the one the roll asks for, pt_dirtRoll, even though another system
    // exists.
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find particle system pt_dirtRoll"});
    EXPECT_EQ(activeEmitters(), 0);
}

// Through the whole world pass: a particle is seen where it flew to but
// sorts by its emitter's point, so an entity standing in front of that point
// covers it even where the particle hangs lower on the screen.
TEST(ParticlesView, ParticlesSortWithTheEntitiesByTheEmittersPoint) {
    test::Canvas canvas;
    test::AssetTree tree;
    test::regionReset();
    constexpr uint32_t kRed = 0xE04040, kGreen = 0x40E040;
    // The 8 x 4 sheet is two 4 x 4 halves: red on the left, green on the right.
    tree.image("sheet.bmp", 8, 4, [](int x, int) { return x < 4 ? kRed : kGreen; });
    tree.file("sprites.ini", "[red]\nimage = sheet.bmp\nsize = 4, 4\n"
                             "[green]\nimage = sheet.bmp\noffset = 4, 0\nsize = 4, 4\n");
    {
        InDirectory in(tree.dir.path());
        LogCapture quiet;
        loadSprites();
    }
    entityStoreStartup();
    _entityResetAll();
    emitters = Emitters{};
    particleSystems.count = 1;
    ParticleSystem& s = particleSystems.entries[0];
    s = ParticleSystem{};
    s.duration = 60;
    s.amount = 1;
    s.spriteCount = 1;
    // The red sprite covers 4 x 4 pixels from the particle's drawn point.
    s.sprites[0] = _spriteFind("red");
    // The camera on world pixel (213, 120): world pixels are canvas pixels.
    world.cameraX = 3408;
    world.cameraY = 1920;
    world.interactionTarget = -1;

    // Emitter at (100, 50), 3 pixels up; its particle drifted 6 right and
    // 8 down: seen from (106, 55).
    particleStart(0, 16 * 100, 16 * 50, 3);
    emitters.pool[0].offX[0] = 6;
    emitters.pool[0].offY[0] = 8;
    // A green block with its feet at y 53 covers rows 53..56 from x 107.
    EntityId e = _entityCreate();
    auto* pos = _componentAdd<Position>(e, cPosition);
    pos->x = 16 * 107;
    pos->y = 16 * 53;
    _componentAdd<Sprite>(e, cSprite)->sprite = _spriteFind("green");

    worldDraw();
    // The red square covers columns 106..109 and rows 55..58.
    EXPECT_EQ(canvas.at(106, 55), kRed);
    EXPECT_EQ(canvas.at(106, 58), kRed);
    // One column left of the particle nothing is drawn.
    EXPECT_EQ(canvas.at(105, 55), test::kBlack);
    // The entity's feet at y 53 lie in front of the emitter's depth 50, so it is drawn after the
    // particle and covers 107..109 on rows 55 and 56.
    EXPECT_EQ(canvas.at(107, 55), kGreen);  // the entity is in front
    EXPECT_EQ(canvas.at(109, 58), kRed);    // below it, the particle again

    // World entities, emitters and region are globals; cleared so later tests start empty.
    _entityResetAll();
    emitters = Emitters{};
    test::regionReset();
}

// The systems the code names exist in the shipped data, with every sprite.
TEST(ParticlesShipped, CodeNamedSystemsAreInTheData) {
    test::Canvas canvas;
    LogCapture log;
    // Loads from the working directory, so this reads the game's own asset files and not a
    // temporary tree.
    loadSprites();
    loadParticles();
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
    for (const char* name : {"pt_dirtRoll", "pt_crit", "pt_death"}) {
        SCOPED_TRACE(name);
        int sys = _particleSystemFind(name);
        ASSERT_GE(sys, 0);
        const ParticleSystem& s = particleSystems.entries[sys];
        EXPECT_GT(s.spriteCount, 0);
        EXPECT_GT(s.amount, 0);
        // A negative index would mean a sprite name that failed to resolve.
        for (int i = 0; i < s.spriteCount; ++i) EXPECT_GE(s.sprites[i], 0);
    }
}

}  // namespace
}  // namespace vh
