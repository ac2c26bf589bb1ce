#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "entity/components.h"
#include "entity/entity.h"
#include "entity/query.h"
#include "main/log.h"
#include "support/support.h"

namespace vh {
namespace {

// Every test starts from an empty world over the registered catalogue.
class EntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        queryStack.depth = 0;
    }
};

TEST_F(EntityTest, HandlesCarrySlotAndGeneration) {
    EntityId first = _entityCreate();
    EXPECT_EQ(first, 0x00010000);  // slot 0, generation 1
    EXPECT_TRUE(_entityValid(first));

    EntityId second = _entityCreate();
    EXPECT_EQ(second, 0x00010001);  // slot 1, generation 1

    _entityDestroy(first);
    EXPECT_FALSE(_entityValid(first));
    EntityId again = _entityCreate();
    EXPECT_EQ(again, 0x00020000);  // slot 0 again, next generation
    EXPECT_FALSE(_entityValid(first));
    EXPECT_TRUE(_entityValid(again));
    EXPECT_TRUE(_entityValid(second));
}

TEST_F(EntityTest, GenerationWrapsToOneAndNeverHandsOutZero) {
    // Slot 0 goes through every generation once: 1..65535, then 1 again.
    EntityId e = 0;
    for (int i = 1; i <= 65535; i++) {
        e = _entityCreate();
        ASSERT_EQ(_entityGeneration(e), i);
        ASSERT_EQ(_entitySlot(e), 0);
        _entityDestroy(e);
    }
    EXPECT_EQ(e, (EntityId)0xFFFF0000u);
    EntityId wrapped = _entityCreate();
    EXPECT_EQ(wrapped, 0x00010000);
    EXPECT_FALSE(_entityValid(e));
}

TEST_F(EntityTest, FullStoreReturnsNullHandleAndFreedSlotIsReused) {
    for (int i = 0; i < kMaxEntities; i++) ASSERT_EQ(_entityCreate(), _entityMake(i, 1));
    EXPECT_EQ(_entityCreate(), 0);

    _entityDestroy(_entityMake(17, 1));
    _entityDestroy(_entityMake(200, 1));
    EXPECT_EQ(_entityCreate(), _entityMake(17, 2));  // lowest free slot first
    EXPECT_EQ(_entityCreate(), _entityMake(200, 2));
    EXPECT_EQ(_entityCreate(), 0);
}

TEST_F(EntityTest, InvalidHandlesAreAbsentAndIgnored) {
    EntityId live = _entityCreate();  // slot 0
    EntityId dead = _entityCreate();  // slot 1
    _componentAdd<Position>(live, cPosition)->x = 7;
    _entityDestroy(dead);
    EntityId recycled = _entityCreate();  // slot 1, generation 2

    struct Case {
        const char* what;
        EntityId e;
    };
    const Case cases[] = {
        {"null", 0},
        {"all ones", -1},
        {"slot beyond the table", _entityMake(300, 1)},
        {"slot never handed out", _entityMake(5, 1)},
        {"stale generation", dead},
        {"generation not yet reached", _entityMake(0, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(_entityValid(c.e));
        EXPECT_EQ(_componentGet(c.e, cPosition), nullptr);
        EXPECT_EQ(_componentAdd(c.e, cPosition), nullptr);
        EXPECT_EQ(_componentEnsure(c.e, cPosition), nullptr);
        _componentRemove(c.e, cPosition);
        _entityDestroy(c.e);
    }
    // None of it reached the live entities that share those slots.
    ASSERT_NE(_componentGet(live, cPosition), nullptr);
    EXPECT_EQ(_componentGet<Position>(live, cPosition)->x, 7);
    EXPECT_TRUE(_entityValid(recycled));
    EXPECT_EQ(_componentGet(recycled, cPosition), nullptr);
}

TEST_F(EntityTest, AddEnsureRemoveAndTheRecordBytes) {
    EntityId e = _entityCreate();
    Position* pos = _componentAdd<Position>(e, cPosition);
    ASSERT_NE(pos, nullptr);
    pos->x = 100;
    pos->y = 200;

    // Ensure on a present component leaves it alone; add resets it in place.
    EXPECT_EQ(_componentEnsure<Position>(e, cPosition), pos);
    EXPECT_EQ(pos->x, 100);
    EXPECT_EQ(_componentAdd<Position>(e, cPosition), pos);
    EXPECT_EQ(pos->x, 0);
    EXPECT_EQ(pos->y, 0);

    // Removing only clears the flag: the bytes stay until the next ensure.
    pos->x = 55;
    _componentRemove(e, cPosition);
    EXPECT_EQ(_componentGet(e, cPosition), nullptr);
    EXPECT_EQ(pos->x, 55);
    EXPECT_EQ(_componentEnsure<Position>(e, cPosition), pos);
    EXPECT_EQ(pos->x, 0);

    // A neighbour's record is its own.
    EntityId other = _entityCreate();
    Position* otherPos = _componentAdd<Position>(other, cPosition);
    EXPECT_NE(otherPos, pos);
    otherPos->x = 9;
    EXPECT_EQ(pos->x, 0);
}

TEST_F(EntityTest, DestroyDropsEveryComponentSoARecreatedSlotStartsBare) {
    EntityId e = _entityCreate();
    _componentAdd(e, cPosition);
    _componentAdd(e, cSolid);
    _componentAdd(e, cBoss);  // the last pool registered
    _entityDestroy(e);

    EntityId again = _entityCreate();
    ASSERT_EQ(_entitySlot(again), _entitySlot(e));
    for (ComponentId c = 0; c < componentStore.poolCount; c++) {
        SCOPED_TRACE(c);
        EXPECT_EQ(_componentGet(again, c), nullptr);
    }
}

TEST_F(EntityTest, ResetAllRestartsHandlesAndDropsComponents) {
    EntityId a = _entityCreate();
    _entityDestroy(a);
    a = _entityCreate();  // generation 2
    EntityId b = _entityCreate();
    _componentAdd(a, cPosition);
    _componentAdd(b, cName);

    _entityResetAll();
    EXPECT_FALSE(_entityValid(a));
    EXPECT_FALSE(_entityValid(b));

    EntityId first = _entityCreate();
    EXPECT_EQ(first, 0x00010000);
    EntityId second = _entityCreate();
    EXPECT_EQ(second, b);  // an old handle names the new entity: none may be kept across a reset
    EXPECT_EQ(_componentGet(first, cPosition), nullptr);
    EXPECT_EQ(_componentGet(second, cName), nullptr);
}

// "%08x -- %08x": two record addresses, which differ from run to run.
bool isTwoAddresses(const std::string& line) {
    if (line.size() != 20 || line.compare(8, 4, " -- ") != 0) return false;
    for (size_t i : {0, 12})
        for (size_t k = i; k < i + 8; k++)
            if (!isxdigit((unsigned char)line[k]) || isupper((unsigned char)line[k])) return false;
    return true;
}

// The self-check needs a store with nothing registered yet: the test swaps
// the real store out for its run and frees the two pools it registers.
class EntitySelfCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = componentStore;
        componentStore = ComponentStore{};
        queryStack.depth = 0;
    }
    void TearDown() override {
        for (int c = 0; c < componentStore.poolCount; c++) free(componentStore.pools[c].records);
        componentStore = saved_;
    }
    static ComponentStore saved_;
};
ComponentStore EntitySelfCheckTest::saved_;

TEST_F(EntitySelfCheckTest, PassesAndLogsItsSteps) {
    test::LogCapture log;
    _entitySelfCheck();

    EXPECT_TRUE(log.problems().empty());
    std::vector<std::string> debug = log.at(LogLevel_debug);
    ASSERT_EQ(debug.size(), 7u);
    EXPECT_EQ(debug[0], "e1 = 00010000");
    EXPECT_EQ(debug[1], "e2 = 00010001");
    EXPECT_EQ(debug[2], "e3 = 00020000");
    EXPECT_TRUE(isTwoAddresses(debug[3])) << debug[3];
    EXPECT_EQ(debug[4], "q0[0] (ent 00020000) { 12, 24 }");
    EXPECT_EQ(debug[5], "q0[1] (ent 00010001) { 13, 25 }");
    EXPECT_EQ(debug[6], "q1[0] (c1 32) { 13, 25 }");

    // It leaves its two test components and two entities behind, with every
    // query closed.
    EXPECT_EQ(componentStore.poolCount, 2);
    EXPECT_EQ(componentStore.pools[0].size, 4);
    EXPECT_EQ(componentStore.pools[1].size, 8);
    EXPECT_TRUE(_entityValid(0x00010001));
    EXPECT_TRUE(_entityValid(0x00020000));
    EXPECT_EQ(queryStack.depth, 0);
}

TEST_F(EntitySelfCheckTest, FailedCheckStopsWithItsTextAndPlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    _componentRegister(4);  // something registered first: c1 cannot be 0
    EXPECT_DEATH(_entitySelfCheck(), "Assertion failed: c1 == 0 \\(.*src/entity/entity\\.cpp:[0-9]+\\)");
}

}  // namespace
}  // namespace vh
