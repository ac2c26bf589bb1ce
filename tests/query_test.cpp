/*
 * Exercises the entity query API. A caller points _queryEntity and _queryColumn at its own
 * variables, opens the query with _queryBegin, steps with _queryNext (which writes the current
 * entity and its component record pointers into those variables) and closes with _queryEnd. Open
 * queries sit on the global queryStack, one level each, so every Begin needs its End; most tests
 * check that the depth returns to 0. Further tests cover visiting order across several columns,
 * the snapshot taken at Begin, the nesting limit, misuse, and the findPlayer and
 * findInteractionTarget helpers built on queries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity/components.h"
#include "entity/entity.h"
#include "entity/query.h"
#include "main/log.h"
#include "support/support.h"

namespace vh {
namespace {

class QueryTest : public ::testing::Test {
protected:
    // The entity store is reset and the query stack emptied so each test starts with free slots
    // and no open query.
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        queryStack = QueryStack{};
    }
    // Clearing the stack again keeps a query left open by a failing test from leaking into the
    // next one.
    void TearDown() override { queryStack = QueryStack{}; }

    // Entities in slots 0..count-1, in order.
    static std::vector<EntityId> makeEntities(int count) {
        std::vector<EntityId> out;
        // On a freshly reset store, creation hands out slots in ascending order.
        for (int i = 0; i < count; i++) out.push_back(_entityCreate());
        return out;
    }
};

// Slots visited by a query over the given components.
std::vector<int> visitedSlots(std::vector<ComponentId> columns) {
    std::vector<int> out;
    EntityId e = 0;
    // Each column needs its own output slot, but only e is read here; the record pointers are
    // never used.
    void* records[kQueryMaxColumns] = {};
    _queryEntity(&e);
    for (size_t i = 0; i < columns.size(); i++) _queryColumn(columns[i], &records[i]);
    _queryBegin();
    while (_queryNext()) out.push_back(_entitySlot(e));
    _queryEnd();
    return out;
}

// Components are added to slots 4, 1 and 5 in that order, yet they are visited in slot order 1, 4,
// 5, which gives x values 10, 40, 50.
TEST_F(QueryTest, OneColumnVisitsHoldersInSlotOrderWithTheirRecords) {
    std::vector<EntityId> ents = makeEntities(6);
    for (int slot : {4, 1, 5}) _componentAdd<Position>(ents[slot], cPosition)->x = slot * 10;

    EntityId e = 0;
    Position* pos = nullptr;
    std::vector<int> seen;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        // The column variable points at the live record, the same pointer _componentGet returns.
        EXPECT_EQ(pos, _componentGet(e, cPosition));
        seen.push_back(pos->x);
    }
    _queryEnd();
    EXPECT_EQ(seen, (std::vector<int>{10, 40, 50}));
    EXPECT_EQ(queryStack.depth, 0);
}

// A later column that an entity lacks moves the last match into its place.
TEST_F(QueryTest, VisitingOrderOfSeveralColumns) {
    struct Case {
        const char* what;
        std::vector<int> withA, withB, withC;
        std::vector<char> columns;  // 'A' = Position, 'B' = Solid, 'C' = Name
        std::vector<int> want;
    };
    // Tracing "two removals": the A holders give 0,1,2,3,4; slot 0 lacks B, so the last entry (4)
    // takes its place, giving 4,1,2,3; then 2 lacks B and 3 takes its place, leaving 4,1,3.
    const Case cases[] = {
        {"B on 0 and 2", {0, 1, 2}, {0, 2}, {}, {'A', 'B'}, {0, 2}},
        {"B on 1 and 2: slot 0 replaced by the last", {0, 1, 2}, {1, 2}, {}, {'A', 'B'}, {2, 1}},
        {"two removals", {0, 1, 2, 3, 4}, {1, 3, 4}, {}, {'A', 'B'}, {4, 1, 3}},
        {"first column decides the scan", {0, 1, 2}, {1, 2}, {}, {'B', 'A'}, {1, 2}},
        {"three columns", {0, 1, 2, 3, 4, 5}, {0, 2, 3, 5}, {0, 1, 2, 5}, {'A', 'B', 'C'}, {0, 5, 2}},
        {"nobody has the first column", {0, 1, 2}, {}, {}, {'B', 'A'}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the store so its entities again occupy slots 0..5.
        _entityResetAll();
        std::vector<EntityId> ents = makeEntities(6);
        for (int s : c.withA) _componentAdd(ents[s], cPosition);
        for (int s : c.withB) _componentAdd(ents[s], cSolid);
        for (int s : c.withC) _componentAdd(ents[s], cName);
        std::vector<ComponentId> columns;
        // Each letter maps to its component: A to Position, B to Solid, anything else to Name.
        for (char k : c.columns) columns.push_back(k == 'A' ? cPosition : k == 'B' ? cSolid : cName);
        EXPECT_EQ(visitedSlots(columns), c.want);
        EXPECT_EQ(queryStack.depth, 0);
    }
}

// The set of matches is fixed at _queryBegin; creating, destroying or stripping entities during
// the loop does not change which slots are visited.
TEST_F(QueryTest, MatchesAreASnapshotTakenAtBegin) {
    std::vector<EntityId> ents = makeEntities(4);
    for (EntityId e : ents) _componentAdd<Position>(e, cPosition)->x = _entitySlot(e);
    Position* record2 = _componentGet<Position>(ents[2], cPosition);

    EntityId e = 0;
    Position* pos = nullptr;
    std::vector<int> seen;
    std::vector<bool> valid;
    EntityId created = 0, createdElsewhere = 0;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        seen.push_back(pos->x);
        valid.push_back(_entityValid(e));
        // All the changes are made while slot 0 is being visited, before slots 2 and 3 come up.
        if (_entitySlot(e) == 0) {
            _entityDestroy(ents[2]);                     // still visited, with its stale handle
            _componentRemove(ents[3], cPosition);        // still visited
            created = _entityCreate();                   // takes slot 2: not visited
            _componentAdd<Position>(created, cPosition)->x = 99;
            createdElsewhere = _entityCreate();          // slot 4: not visited either
            _componentAdd<Position>(createdElsewhere, cPosition)->x = 44;
        }
        // The visit to slot 2 still writes the destroyed handle and the record pointer taken at
        // Begin.
        if (_entitySlot(e) == 2) {
            EXPECT_EQ(e, ents[2]);
            EXPECT_EQ(pos, record2);
        }
    }
    _queryEnd();
    // The new entity reuses the destroyed one's record, so the stale visit
    // sees its value.
    EXPECT_EQ(_entitySlot(created), 2);
    // Slot 4 was not among the matches at Begin, so its value 44 never appears.
    EXPECT_EQ(_entitySlot(createdElsewhere), 4);
    // Slot 3 is still visited after losing its Position, and it still reads 3 from its old record.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 99, 3}));
    // Only the destroyed handle reports invalid; slot 3 is still a live entity.
    EXPECT_EQ(valid, (std::vector<bool>{true, true, false, true}));
}

// An inner query opened on each outer step runs its own full scan and leaves the outer level's
// variables untouched.
TEST_F(QueryTest, NestedQueriesRunIndependently) {
    std::vector<EntityId> ents = makeEntities(3);
    for (EntityId e : ents) _componentAdd(e, cPosition);
    _componentAdd(ents[1], cSolid);

    std::vector<std::pair<int, int>> pairs;
    EntityId outer = 0, inner = 0;
    Position* outerPos = nullptr;
    Solid* innerSolid = nullptr;
    _queryEntity(&outer);
    _queryColumn(cPosition, &outerPos);
    _queryBegin();
    while (_queryNext()) {
        _queryEntity(&inner);
        _queryColumn(cSolid, &innerSolid);
        _queryBegin();
        while (_queryNext()) pairs.push_back({_entitySlot(outer), _entitySlot(inner)});
        _queryEnd();
        // The outer record pointer must survive the inner query's Begin, Next and End calls.
        EXPECT_EQ(outerPos, _componentGet(outer, cPosition));
    }
    _queryEnd();
    // Only slot 1 holds Solid, so each of the three outer steps pairs with slot 1.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}}));
}

// Every level is advanced once, to slot 0, before the next level is opened, so all eight are
// mid-scan when the ninth is tried.
TEST_F(QueryTest, EightLevelsNestAndANinthIsRefused) {
    makeEntities(2);
    for (int slot = 0; slot < 2; slot++) _componentAdd(_entityMake(slot, 1), cPosition);

    test::LogCapture log;
    EntityId ents[kQueryMaxDepth + 1] = {};
    Position* pos[kQueryMaxDepth + 1] = {};
    for (int level = 0; level < kQueryMaxDepth; level++) {
        _queryEntity(&ents[level]);
        _queryColumn(cPosition, &pos[level]);
        _queryBegin();
        ASSERT_TRUE(_queryNext());
    }
    // The depth of 8 reached here is kQueryMaxDepth.
    EXPECT_EQ(queryStack.depth, 8);
    EXPECT_TRUE(log.problems().empty());

    // The ninth is not built and not opened; its calls reach the eighth level.
    _queryEntity(&ents[8]);
    _queryColumn(cPosition, &pos[8]);
    _queryBegin();
    EXPECT_EQ(log.at(LogLevel_error),
              (std::vector<std::string>{"max queries exceeded", "max queries exceeded", "max queries exceeded"}));
    EXPECT_EQ(queryStack.depth, 8);
    // This Next belongs to the eighth level and moves it from slot 0 to slot 1 through ents[7].
    ASSERT_TRUE(_queryNext());
    EXPECT_EQ(_entitySlot(ents[7]), 1);
    EXPECT_EQ(ents[8], 0);

    _queryEnd();
    EXPECT_EQ(queryStack.depth, 7);
    ASSERT_TRUE(_queryNext());  // level 7 carries on where it stood
    EXPECT_EQ(_entitySlot(ents[6]), 1);

    // Left open, the stack is repaired by the frame check.
    log.clear();
    // With seven levels still open, one frame check logs a single error and drops the depth to 0;
    // a second check, with nothing open, logs nothing at any level.
    _queryFrameCheck();
    EXPECT_EQ(log.at(LogLevel_error), (std::vector<std::string>{"mismatched query begin/end"}));
    EXPECT_EQ(queryStack.depth, 0);
    log.clear();
    _queryFrameCheck();
    EXPECT_TRUE(log.entries().empty());
}

// An unmatched End logs an error and the depth stays at 0 rather than going below it.
TEST_F(QueryTest, MisuseIsReportedAndIgnored) {
    test::LogCapture log;
    _queryEnd();
    EXPECT_EQ(log.at(LogLevel_error), (std::vector<std::string>{"invalid _queryEnd"}));
    EXPECT_EQ(queryStack.depth, 0);

    // A query without columns still opens, visits nothing and must be closed.
    log.clear();
    makeEntities(3);
    EntityId e = 0;
    _queryEntity(&e);
    _queryBegin();
    EXPECT_EQ(log.at(LogLevel_warn), (std::vector<std::string>{"invalid query of 0 components"}));
    EXPECT_EQ(queryStack.depth, 1);
    EXPECT_FALSE(_queryNext());
    _queryEnd();
    EXPECT_EQ(queryStack.depth, 0);
    // The warning from the column-less query is the only problem logged in this whole sequence.
    EXPECT_EQ(log.problems().size(), 1u);
}

// Closing a level clears its entity output and columns, so the second query at the same depth
// registers only cSolid and writes neither first nor pos.
TEST_F(QueryTest, EndClearsTheLevelForTheNextQuery) {
    std::vector<EntityId> ents = makeEntities(2);
    _componentAdd(ents[0], cPosition);
    _componentAdd(ents[0], cSolid);
    _componentAdd(ents[1], cSolid);

    EntityId first = 0;
    Position* pos = nullptr;
    Solid* solid = nullptr;
    _queryEntity(&first);
    _queryColumn(cPosition, &pos);
    _queryColumn(cSolid, &solid);
    _queryBegin();
    _queryEnd();  // closed before the first visit

    // The same level again, with no entity output and one column: nothing of
    // the first query is left over.
    first = 0;
    pos = nullptr;
    int visits = 0;
    _queryColumn(cSolid, &solid);
    _queryBegin();
    while (_queryNext()) visits++;
    _queryEnd();
    // Both Solid holders are visited, and ents[0]'s Position has no effect because that column is
    // gone.
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(pos, nullptr);
}

TEST_F(QueryTest, FifthColumnStopsTheProgram) {
    // The threadsafe style runs the death statement in a freshly started child process instead of
    // a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void* out[5] = {};
    // Four columns are accepted, and the fifth call aborts with this message.
    EXPECT_DEATH(
        {
            for (int i = 0; i < 5; i++) _queryColumn(cPosition, &out[i]);
        },
        "max columns exceeded");
}

// The result is the lowest-slot holder of cPlayer, not the first one added; once it is destroyed,
// the next one is returned. The helper must also close its query.
TEST_F(QueryTest, FindPlayerGivesTheFirstPlayer) {
    EXPECT_EQ(findPlayer(), -1);
    std::vector<EntityId> ents = makeEntities(6);
    _componentAdd(ents[5], cPlayer);
    _componentAdd(ents[2], cPlayer);
    EXPECT_EQ(findPlayer(), ents[2]);
    _entityDestroy(ents[2]);
    EXPECT_EQ(findPlayer(), ents[5]);
    EXPECT_EQ(queryStack.depth, 0);
}

// The searcher sits at (1000, 1000). The reach is 256 subpixels, checked on squared distance: 181²
// × 2 = 65522 fits within 256² = 65536, while 182² × 2 = 66248 does not. Objects behind or at a
// right angle are skipped, but one within 40 subpixels counts whatever the facing. In "faced more
// directly" both objects are 200 away, (160, -120) and (0, -200), and the one straight ahead wins.
TEST_F(QueryTest, FindInteractionTargetTakesWhatTheSearcherFaces) {
    struct Object {
        int x, y;  // subpixels
        int kind;
    };
    struct Case {
        const char* what;
        int facing;                   // the searcher's, at (1000, 1000) in slot 0
        std::vector<Object> objects;  // slots 1..
        int want;                     // slot found, or -1
    };
    const Case cases[] = {
        {"nothing around", Facing_right, {}, -1},
        {"exactly 16 pixels ahead", Facing_right, {{1256, 1000, InteractionKind_talk}}, 1},
        {"one subpixel too far", Facing_right, {{1257, 1000, InteractionKind_talk}}, -1},
        {"diagonal ahead, inside", Facing_right, {{1181, 1181, InteractionKind_chest}}, 1},  // 181^2 * 2 = 65522
        {"diagonal ahead, outside", Facing_right, {{1182, 1182, InteractionKind_chest}}, -1},
        {"behind the searcher", Facing_right, {{840, 1000, InteractionKind_talk}}, -1},
        {"beside, at a right angle", Facing_up, {{1200, 1000, InteractionKind_talk}}, -1},
        {"stood on, whatever the facing", Facing_left, {{1040, 1000, InteractionKind_chest}}, 1},
        {"offers nothing", Facing_down, {{1000, 1100, InteractionKind_none}}, -1},
        // A villager straight ahead and her pot ahead to one side: the one
        // faced more directly wins, though the pot is as near.
        {"faced more directly",
         Facing_up,
         {{1160, 880, InteractionKind_craft}, {1000, 800, InteractionKind_talk}},
         2},
        {"the nearer of two on one line", Facing_down, {{1000, 1200, InteractionKind_shop}, {1000, 1080, InteractionKind_talk}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _entityResetAll();
        EntityId searcher = _entityCreate();
        *_componentAdd<Position>(searcher, cPosition) = Position{1000, 1000, 0, 1000, 1000};
        _componentAdd<Animator>(searcher, cAnimator)->facing = c.facing;
        for (const Object& o : c.objects) {
            EntityId e = _entityCreate();
            *_componentAdd<Position>(e, cPosition) = Position{o.x, o.y, 0, o.x, o.y};
            _componentAdd<Interaction>(e, cInteraction)->kind = o.kind;
        }
        EntityId found = findInteractionTarget(searcher);
        // After a reset, the object created in slot s has the handle _entityMake(s, 1).
        EXPECT_EQ(found, c.want < 0 ? -1 : _entityMake(c.want, 1));
        EXPECT_EQ(queryStack.depth, 0);
    }

    // The searcher itself never counts; without a position, or invalid, it finds nothing.
    _entityResetAll();
    EntityId self = _entityCreate();
    _componentAdd(self, cPosition);
    _componentAdd<Interaction>(self, cInteraction)->kind = InteractionKind_debug;
    EXPECT_EQ(findInteractionTarget(self), -1);
    EntityId bare = _entityCreate();
    EXPECT_EQ(findInteractionTarget(bare), -1);
    EXPECT_EQ(findInteractionTarget(0), -1);
    EXPECT_EQ(findInteractionTarget(-1), -1);
}

}  // namespace
}  // namespace vh
