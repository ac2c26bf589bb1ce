// The frame check at the start of every world step: a query stack left
// unbalanced by earlier code is reported and emptied, and nothing of the
// abandoned queries may reach the next ones.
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

class FrameCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        queryStack = QueryStack{};
        hero_ = _entityCreate();
        _componentAdd(hero_, cPlayer);
        _componentAdd<Position>(hero_, cPosition);
    }
    void TearDown() override { queryStack = QueryStack{}; }

    // Two queries opened (the outer over Position and Solid, the inner over
    // Actor) and a third half built, none of them ended: what a system that
    // returns from inside its loops leaves behind.
    static void abandonQueries() {
        Position* pos = nullptr;
        Solid* solid = nullptr;
        Actor* actor = nullptr;
        _queryColumn(cPosition, &pos);
        _queryColumn(cSolid, &solid);
        _queryBegin();
        _queryColumn(cActor, &actor);
        _queryBegin();
        _queryColumn(cHurt, &actor);
    }

    EntityId hero_ = 0;
};

TEST_F(FrameCheckTest, AnUnbalancedStackIsReportedAndLeftEmpty) {
    abandonQueries();
    ASSERT_EQ(queryStack.depth, 2);
    test::LogCapture log;
    _queryFrameCheck();
    EXPECT_EQ(log.at(LogLevel_error), (std::vector<std::string>{"mismatched query begin/end"}));
    EXPECT_EQ(queryStack.depth, 0);
    for (int level = 0; level < kQueryMaxDepth; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(queryStack.levels[level].columnCount, 0);
        EXPECT_EQ(queryStack.levels[level].entityOut, nullptr);
        EXPECT_EQ(queryStack.levels[level].matchCount, 0);
    }
}

// The abandoned columns must not join the next queries: the hero has
// neither Solid nor Actor, and is found all the same; and a query of four
// columns opens where stale ones would have made a fifth (a programming
// error that ends the game).
TEST_F(FrameCheckTest, TheNextQueriesStartFromNothing) {
    abandonQueries();
    {
        test::LogCapture quiet;
        _queryFrameCheck();
    }
    EXPECT_EQ(findPlayer(), hero_);

    abandonQueries();
    {
        test::LogCapture quiet;
        _queryFrameCheck();
    }
    // Stale columns here would make the fifth one below end the program.
    ASSERT_EQ(queryStack.levels[0].columnCount, 0);
    EntityId e = 0;
    Position* pos = nullptr;
    Player* player = nullptr;
    Name* name = nullptr;
    Cheats* cheats = nullptr;
    _componentAdd(hero_, cName);
    _componentAdd(hero_, cCheats);
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cPlayer, &player);
    _queryColumn(cName, &name);
    _queryColumn(cCheats, &cheats);
    _queryBegin();
    std::vector<EntityId> seen;
    while (_queryNext()) seen.push_back(e);
    _queryEnd();
    EXPECT_EQ(seen, std::vector<EntityId>{hero_});
    EXPECT_EQ(queryStack.depth, 0);
}

}  // namespace
}  // namespace vh
