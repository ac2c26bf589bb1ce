#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "entity/components.h"
#include "entity/query.h"
#include "fixtures/world/world.h"
#include "main/config.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "sim/actions.h"
#include "sim/enemy.h"
#include "sim/world_step.h"
#include "support/scripted_platform.h"
#include "world/worldview.h"

namespace vh {
namespace {

using Tiles = std::vector<std::pair<int, int>>;

// The navigation grid from rows of text placed at tile (0, 0): '#' is a
// blocked tile, anything else free; every tile beyond the text is blocked.
// 'S' and 'G' mark where a search starts and ends, 's' and 'g' the same on a
// blocked tile.
void navGrid(const std::vector<std::string>& rows) {
    memset(region.navGrid, 1, sizeof region.navGrid);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            char c = rows[y][x];
            region.navGrid[x * kNavGridSize + y] = (c == '#' || c == 's' || c == 'g') ? 1 : 0;
        }
    }
}
std::pair<int, int> mark(const std::vector<std::string>& rows, char c) {
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] == c || rows[y][x] == c + ('a' - 'A')) return {static_cast<int>(x), static_cast<int>(y)};
        }
    }
    return {-1, -1};
}

// The middle of a tile, in subpixels.
int centre(int tile) { return tile * 256 + 128; }

TEST(FindPathTest, SmallGrids) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int maxOut;
        int steps;
        Tiles written;  // start tile first, the goal never
    };
    const Case cases[] = {
        {"straight line", {"S....G"}, 16, 5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"around a wall, squeezing diagonally past its end",
         {"..#..",
          "S.#.G",
          "....."},
         16, 4, {{0, 1}, {1, 1}, {2, 2}, {3, 1}}},
        {"between two walls touching at a corner",
         {"S#",
          "#G"},
         16, 1, {{0, 0}}},
        {"a blocked goal still seeds the search", {"S..g"}, 16, 3, {{0, 0}, {1, 0}, {2, 0}}},
        {"room for fewer tiles than steps", {"S....G"}, 2, 5, {{0, 0}, {1, 0}}},
        {"unreachable", {"S.#.G"}, 16, -1, {}},
        {"blocked start", {"s..G"}, 16, -1, {}},
        {"start equals goal", {"...", ".S.", "..."}, 16, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto start = mark(c.rows, 'S');
        auto goal = mark(c.rows, 'G');
        if (goal.first < 0) goal = start;
        navGrid(c.rows);

        int outX[16], outY[16];
        for (int i = 0; i < 16; ++i) outX[i] = outY[i] = -7;
        EXPECT_EQ(findPath(start.first, start.second, goal.first, goal.second, c.maxOut, outX, outY), c.steps);
        Tiles written;
        for (int i = 0; i < 16 && outX[i] != -7; ++i) written.emplace_back(outX[i], outY[i]);
        EXPECT_EQ(written, c.written);
    }
}

TEST(FindPathTest, ATileOutsideTheGridGivesNoSteps) {
    memset(region.navGrid, 0, sizeof region.navGrid);
    const int coords[][4] = {{-1, 0, 5, 5}, {0, -1, 5, 5}, {0, 0, 128, 5}, {0, 0, 5, 128}, {127, 127, 0, 0}};
    for (const auto& c : coords) {
        SCOPED_TRACE(testing::Message() << c[0] << "," << c[1] << " -> " << c[2] << "," << c[3]);
        int outX[4] = {-7, -7, -7, -7}, outY[4] = {-7, -7, -7, -7};
        int steps = findPath(c[0], c[1], c[2], c[3], 4, outX, outY);
        if (c[0] == 127) {
            // The far corner is still inside: a diagonal run to the origin.
            EXPECT_EQ(steps, 127);
            EXPECT_EQ(outX[0], 127);
            EXPECT_EQ(outY[3], 124);
        } else {
            EXPECT_EQ(steps, 0);
            EXPECT_EQ(outX[0], -7);
        }
    }
}

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        outlinesClear();
        inputState = InputState{};
        world = WorldState{};
        world.interactionTarget = -1;
        memset(region.navGrid, 0, sizeof region.navGrid);
        player = _entityCreate();
        _componentAdd(player, cPlayer);
        _componentAdd<Position>(player, cPosition);
        enemy = _entityCreate();
        auto* en = _componentAdd<Enemy>(enemy, cEnemy);
        en->alertRadius = 1600;
        auto* actor = _componentAdd<Actor>(enemy, cActor);
        actor->defaultAttack = -1;
        actor->moveSpeed = 16;
        _componentAdd(enemy, cCommand);
        _componentAdd<Position>(enemy, cPosition);
    }
    void TearDown() override {
        _entityResetAll();
        outlinesClear();
    }

    static void place(EntityId e, int x, int y) {
        auto* pos = _componentGet<Position>(e, cPosition);
        pos->x = pos->prevX = x;
        pos->y = pos->prevY = y;
    }
    Enemy& en() { return *_componentGet<Enemy>(enemy, cEnemy); }
    Command& cmd() { return *_componentGet<Command>(enemy, cCommand); }
    Path* path() { return _componentGet<Path>(enemy, cPath); }
    // A chase already under way, the enemy standing at its spot.
    void chasing(int x, int y) {
        place(enemy, x, y);
        en().target = player;
    }

    test::ScriptedPlatform platform_;
    EntityId player = 0, enemy = 0;
};

TEST_F(EnemyTest, NoticesThePlayerWithinTheAlertRadius) {
    struct Case {
        int radius;
        int dx, dy;  // the enemy's place relative to the player, subpixels
        bool noticed;
    };
    const Case cases[] = {
        {1600, 1600, 0, true},    // on the boundary
        {1600, 1601, 0, false},   // one subpixel beyond
        {1600, -960, 1280, true}, // on the boundary, diagonally
        {1600, 0, 0, true},
        {0, 0, 0, false},         // no radius: never notices on its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " at " << c.dx << ", " << c.dy);
        enterActionState(enemy, ActionState_free);
        en().alertRadius = c.radius;
        en().target = 0;
        place(player, 5000, 5000);
        place(enemy, 5000 + c.dx, 5000 + c.dy);
        systemEnemyBehaviour();
        EXPECT_EQ(en().target, c.noticed ? player : 0);
        EXPECT_EQ(actionState(enemy), c.noticed ? ActionState_alerted : ActionState_free);
    }
    // Opposite corners of the places an entity can be, and a radius as large
    // as data can make it: the squared distance still fits.
    enterActionState(enemy, ActionState_free);
    en().alertRadius = INT_MAX;
    en().target = 0;
    place(player, -kPositionLimit, -kPositionLimit);
    place(enemy, kPositionLimit, kPositionLimit);
    systemEnemyBehaviour();
    EXPECT_EQ(actionState(enemy), ActionState_alerted);
    EXPECT_EQ(cmd().command, CommandKind_move);
    EXPECT_EQ(en().target, 0);  // and, out of sight, lost again at once
    place(player, 5000, 5000);
    // Noticing and chasing start in the same step: it already wants to walk at the player.
    place(enemy, 5000 + 1200, 5000 - 1600);
    en().alertRadius = 2000;
    en().target = 0;
    enterActionState(enemy, ActionState_free);
    systemEnemyBehaviour();
    EXPECT_EQ(cmd().command, CommandKind_move);
    EXPECT_FLOAT_EQ(cmd().dirX, -0.6f);
    EXPECT_FLOAT_EQ(cmd().dirY, 0.8f);
}

TEST_F(EnemyTest, OnlyAFreeEnemyNotices) {
    place(enemy, 100, 0);
    for (ActionState busy : {ActionState_attacking, ActionState_hurt, ActionState_rolling}) {
        SCOPED_TRACE(busy);
        enterActionState(enemy, busy);
        systemEnemyBehaviour();
        EXPECT_EQ(en().target, 0);
        EXPECT_EQ(actionState(enemy), busy);
        EXPECT_EQ(cmd().command, CommandKind_none);
    }
    // Without a player there is nothing to notice.
    enterActionState(enemy, ActionState_free);
    _entityDestroy(player);
    systemEnemyBehaviour();
    EXPECT_EQ(en().target, 0);
    EXPECT_EQ(actionState(enemy), ActionState_free);
}

TEST_F(EnemyTest, CommandFollowsTheDistance) {
    struct Case {
        int x, y;
        ActionState state;
        int command;
        float dirX, dirY;
    };
    // Until attacks carry a reach, an enemy must stand on the player to strike.
    const Case cases[] = {
        {300, -400, ActionState_free, CommandKind_move, -0.6f, 0.8f},
        {0, 1, ActionState_free, CommandKind_move, 0.0f, -1.0f},
        {1, 0, ActionState_attacking, CommandKind_move, -1.0f, 0.0f},
        {0, 0, ActionState_free, CommandKind_attack, 0.0f, 0.0f},
        {0, 0, ActionState_attacking, CommandKind_none, 0.0f, 0.0f},  // its attack governs it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " state " << c.state);
        enterActionState(enemy, c.state);
        chasing(c.x, c.y);
        cmd().attackSlot = 0;
        systemEnemyBehaviour();
        EXPECT_EQ(cmd().command, c.command);
        EXPECT_FLOAT_EQ(cmd().dirX, c.dirX);
        EXPECT_FLOAT_EQ(cmd().dirY, c.dirY);
        EXPECT_EQ(cmd().attackSlot, 0);
        EXPECT_EQ(en().target, player);
    }
}

TEST_F(EnemyTest, LosesItsTargetBeyond240Pixels) {
    // At exactly 240 pixels it keeps chasing.
    chasing(3840, 0);
    _componentAdd<Path>(enemy, cPath);
    en().pathfinding = false;
    systemEnemyBehaviour();
    EXPECT_EQ(en().target, player);
    EXPECT_NE(path(), nullptr);

    // One subpixel farther: forgotten, the path dropped, and it stands this
    // step with the walk command and no direction.
    place(enemy, 3841, 0);
    systemEnemyBehaviour();
    EXPECT_EQ(en().target, 0);
    EXPECT_EQ(path(), nullptr);
    EXPECT_EQ(cmd().command, CommandKind_move);
    EXPECT_EQ(cmd().dirX, 0.0f);
    EXPECT_EQ(cmd().dirY, 0.0f);
    // Looking again needs the player within the alert radius.
    systemEnemyBehaviour();
    EXPECT_EQ(en().target, 0);
    EXPECT_EQ(cmd().command, CommandKind_none);

    // A target that is gone is dropped at once.
    chasing(100, 0);
    _entityDestroy(player);
    systemEnemyBehaviour();
    EXPECT_EQ(en().target, 0);
    EXPECT_EQ(cmd().command, CommandKind_none);
}

TEST_F(EnemyTest, PathfindersPlanOnlyBeyond48Pixels) {
    en().pathfinding = true;
    place(player, centre(2), centre(2));

    // 48 pixels: close enough to walk straight at the player.
    chasing(centre(2) + 768, centre(2));
    systemEnemyBehaviour();
    EXPECT_EQ(path(), nullptr);
    EXPECT_FLOAT_EQ(cmd().dirX, -1.0f);

    // One subpixel farther: a path from its own tile, steered by path following.
    chasing(centre(2) + 769, centre(2));
    systemEnemyBehaviour();
    ASSERT_NE(path(), nullptr);
    EXPECT_EQ(cmd().command, CommandKind_move);
    EXPECT_EQ(cmd().dirX, 0.0f);
    EXPECT_EQ(path()->goalX, centre(2));
    EXPECT_EQ(path()->goalY, centre(2));
    EXPECT_EQ(path()->next, 1);
    EXPECT_EQ(path()->speed, -1);
    ASSERT_EQ(path()->count, 3);
    EXPECT_EQ(path()->tileX[0], 5);
    EXPECT_EQ(path()->tileX[1], 4);
    EXPECT_EQ(path()->tileX[2], 3);
    EXPECT_FALSE(path()->truncated);

    // Back within 48 pixels the old path stays and still steers.
    chasing(centre(2) + 700, centre(2));
    systemEnemyBehaviour();
    EXPECT_EQ(path()->count, 3);

    // Enemies that do not path-find always walk straight.
    _componentRemove(enemy, cPath);
    en().pathfinding = false;
    chasing(centre(2) + 2000, centre(2));
    systemEnemyBehaviour();
    EXPECT_EQ(path(), nullptr);
    EXPECT_FLOAT_EQ(cmd().dirX, -1.0f);
}

TEST_F(EnemyTest, ALongDetourKeepsTheFirst16StepsAndStaysTruncated) {
    // Four tiles apart, the only way round is 22 steps long.
    const std::vector<std::string> rows = {
        "S..........",
        "##########.",
        "##########.",
        "##########.",
        "G..........",
    };
    navGrid(rows);
    en().pathfinding = true;
    place(player, centre(0), centre(4));
    chasing(centre(0), centre(0));
    systemEnemyBehaviour();
    ASSERT_NE(path(), nullptr);
    EXPECT_EQ(path()->count, 16);
    EXPECT_TRUE(path()->truncated);
    EXPECT_EQ(std::make_pair(path()->tileX[0], path()->tileY[0]), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(path()->tileX[10], path()->tileY[10]), std::make_pair(10, 1));
    EXPECT_EQ(std::make_pair(path()->tileX[15], path()->tileY[15]), std::make_pair(7, 4));
    int outX[16], outY[16];
    EXPECT_EQ(findPath(0, 0, 0, 4, 16, outX, outY), 22);

    // A shorter path later does not clear the flag.
    place(player, centre(4), centre(0));
    systemEnemyBehaviour();
    EXPECT_EQ(path()->count, 4);
    EXPECT_TRUE(path()->truncated);
}

TEST_F(EnemyTest, PathFollowingSteersAtTheNextWaypoint) {
    struct Case {
        const char* what;
        int x, y;       // the follower, subpixels
        int count;      // waypoints (1, 1) then (2, 1) after the start tile
        int speed;
        int command;    // before
        int nextAfter;
        int commandAfter;
        float dirX, dirY;
        int dx, dy;     // displacement
    };
    const int wx = centre(1), wy = centre(1);
    const Case cases[] = {
        {"far from it", wx + 300, wy + 400, 3, -1, CommandKind_none, 1, CommandKind_move, -0.6f, -0.8f, 0, 0},
        {"exactly 8 pixels away", wx + 128, wy, 3, -1, CommandKind_none, 1, CommandKind_move, -1.0f, 0.0f, 0, 0},
        {"reached: the step still heads for it", wx + 127, wy, 3, -1, CommandKind_none, 2, CommandKind_move, -1.0f,
         0.0f, 0, 0},
        {"reached the last one", wx + 127, wy, 2, -1, CommandKind_none, 2, CommandKind_none, 0.0f, 0.0f, 0, 0},
        {"an attack stays an attack", wx + 300, wy, 3, -1, CommandKind_attack, 1, CommandKind_attack, -1.0f, 0.0f,
         0, 0},
        {"its own speed moves it", wx + 300, wy + 400, 3, 10, CommandKind_none, 1, CommandKind_none, 0.0f, 0.0f, -6,
         -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _componentRemove(enemy, cDisplacement);
        place(enemy, c.x, c.y);
        cmd() = Command{c.command, 0.0f, 0.0f, -1, 0};
        Path* p = _componentAdd<Path>(enemy, cPath);
        const int tiles[3][2] = {{0, 0}, {1, 1}, {2, 1}};
        for (int i = 0; i < 3; ++i) {
            p->tileX[i] = tiles[i][0];
            p->tileY[i] = tiles[i][1];
        }
        p->count = c.count;
        p->next = 1;
        p->speed = c.speed;
        systemPathFollowing();
        EXPECT_EQ(p->next, c.nextAfter);
        EXPECT_EQ(cmd().command, c.commandAfter);
        EXPECT_FLOAT_EQ(cmd().dirX, c.dirX);
        EXPECT_FLOAT_EQ(cmd().dirY, c.dirY);
        const auto* d = _componentGet<Displacement>(enemy, cDisplacement);
        EXPECT_EQ(d ? d->dx : 0, c.dx);
        EXPECT_EQ(d ? d->dy : 0, c.dy);
    }
}

TEST_F(EnemyTest, ChasesThePlayerAroundAWallInTheWorldStep) {
    // The enemy starts above a thick wall, the player waits below it; the
    // only gap is at the right end. The wall is solid to the enemy, as in
    // the game: its waypoints cut corners and only the collision keeps it
    // off the wall tiles it brushes. A small body (3 pixels) slides round
    // the corners; a slime-sized one can catch on the corner at the gap.
    const std::vector<std::string> rows = {
        "..........",
        "..S.......",
        "#########.",
        "#########.",
        "#########.",
        "..G.......",
    };
    navGrid(rows);
    std::vector<uint16_t> col;
    for (const std::string& row : rows) {
        for (char c : row) col.push_back(c == '#' ? 1 : 0);
    }
    outlinesBuild(col.data(), 10, 6);
    auto* solid = _componentAdd<Solid>(enemy, cSolid);
    solid->radius = 48;
    solid->weight = 1;
    solid->pushable = true;
    en().pathfinding = true;
    place(enemy, centre(2), centre(1));
    place(player, centre(2), centre(5));
    bool crossedWall = false;
    int farthestColumn = 0;
    int closest = 1 << 30;
    for (int step = 0; step < 600; ++step) {
        worldStep();
        const auto* pos = _componentGet<Position>(enemy, cPosition);
        int tx = pos->x / 256, ty = pos->y / 256;
        if (ty >= 2 && ty <= 4 && tx < 8) crossedWall = true;
        if (tx > farthestColumn) farthestColumn = tx;
        int d = std::abs(pos->x - centre(2)) + std::abs(pos->y - centre(5));
        if (d < closest) closest = d;
    }
    EXPECT_EQ(en().target, player);
    EXPECT_FALSE(crossedWall);
    EXPECT_EQ(farthestColumn, 9);
    EXPECT_LT(closest, 32);
}

TEST_F(EnemyTest, DebugViewDrawsThePathTestOverEverything) {
    test::Canvas canvas;
    test::regionReset();
    memset(region.navGrid, 0, sizeof region.navGrid);
    gameUi.hitstopFrames = 0;
    // The player stands on tile (50, 27), three steps from the test's goal
    // at (53, 27); the camera on the player puts its tile centre in the
    // middle of the canvas.
    place(player, centre(50), centre(27));
    world.cameraX = centre(50);
    world.cameraY = centre(27);
    _entityDestroy(enemy);

    config.showNavGrid = false;
    worldDraw();
    EXPECT_EQ(canvas.at(230, 120), test::kBlack);

    config.showNavGrid = true;
    worldDraw();
    config.showNavGrid = false;
    EXPECT_EQ(canvas.at(213, 120), 0xFF0000u);  // the player's tile
    EXPECT_EQ(canvas.at(230, 120), 0xFF0000u);
    EXPECT_EQ(canvas.at(245, 120), 0xFF0000u);  // the centre of the last step, (52, 27)
    EXPECT_EQ(canvas.at(250, 120), test::kBlack);  // the goal tile itself is not a step
    EXPECT_EQ(canvas.at(230, 121), test::kBlack);
    test::regionReset();
}

}  // namespace
}  // namespace vh
