// The path search with its heap, its connected areas and its kept plans,
// against the search that scans its whole open list: the same count and the
// same tiles written, on every grid, and the same decisions of the enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "entity/components.h"
#include "entity/entity.h"
#include "entity/query.h"
#include "sim/enemy.h"
#include "sim/world_step.h"
#include "world/navareas.h"
#include "world/outline.h"
#include "world/plainscans.h"
#include "world/region.h"
#include "support/rng.h"

namespace vh {
namespace {

constexpr int N = kNavGridSize;

using test::Rng;

// A grid of width x height tiles at the origin, each blocked with the given
// chance in percent; everything beyond it blocked.
void randomGrid(Rng& rng, int width, int height, int density) {
    memset(region.navGrid, 1, sizeof region.navGrid);
    for (int x = 0; x < width; x++)
        for (int y = 0; y < height; y++) region.navGrid[x * N + y] = rng.below(100) < density ? 1 : 0;
}

struct Answer {
    int steps;
    std::vector<int> written;  // x, y pairs, as far as the search wrote them
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
    os << a.steps << " [";
    for (size_t i = 0; i + 1 < a.written.size(); i += 2) os << " (" << a.written[i] << "," << a.written[i + 1] << ")";
    return os << " ]";
}

Answer ask(int (*search)(int, int, int, int, int, int*, int*), int sx, int sy, int gx, int gy, int maxOut) {
    int outX[24], outY[24];
    for (int i = 0; i < 24; i++) outX[i] = outY[i] = -7;
    Answer a{search(sx, sy, gx, gy, maxOut, outX, outY), {}};
    for (int i = 0; i < 24 && outX[i] != -7; i++) {
        a.written.push_back(outX[i]);
        a.written.push_back(outY[i]);
    }
    return a;
}

void expectSame(int sx, int sy, int gx, int gy, int maxOut) {
    plainScans.on = false;
    Answer fast = ask(findPath, sx, sy, gx, gy, maxOut);
    Answer plain = ask(findPathScan, sx, sy, gx, gy, maxOut);
    EXPECT_EQ(fast, plain) << "from (" << sx << ", " << sy << ") to (" << gx << ", " << gy << "), room for " << maxOut;
}

class PathSearchTest : public ::testing::Test {
protected:
    void SetUp() override { plainScans.on = false; }
    void TearDown() override { memset(region.navGrid, 0, sizeof region.navGrid); }
};

// Grids from open to nearly closed, one row or one column wide up to the
// grid's full width or height; trips between random tiles, free or blocked, near and far, in
// the same area and in others, and off the grid. The grid changes between
// rounds without anyone telling the search.
TEST_F(PathSearchTest, RandomGridsAgreeWithTheFullScan) {
    Rng rng{2024};
    int asked = 0;
    for (int grid = 0; grid < 60; grid++) {
        int width, height;
        switch (grid % 5) {
            case 0: width = 1; height = rng.between(1, N); break;
            case 1: width = rng.between(1, N); height = 1; break;
            case 2: width = N; height = rng.between(2, 10); break;  // out to the grid's last column
            default: width = rng.between(2, 40); height = rng.between(2, 40); break;
        }
        randomGrid(rng, width, height, rng.below(60));
        SCOPED_TRACE(testing::Message() << "grid " << grid << ": " << width << " x " << height);
        for (int i = 0; i < 50; i++) {
            int sx = rng.between(-1, width), sy = rng.between(-1, height);
            int gx, gy;
            if (i % 3 == 0) {
                gx = sx + rng.between(-4, 4);
                gy = sy + rng.between(-4, 4);
            } else {
                gx = rng.between(-1, width);
                gy = rng.between(-1, height);
            }
            expectSame(sx, sy, gx, gy, rng.between(0, 20));
            asked++;
        }
    }
    EXPECT_EQ(asked, 3000);
}

TEST_F(PathSearchTest, AwkwardGrids) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // 'S' start, 'G' goal, '#' blocked; lower case on a blocked tile
    };
    const Case cases[] = {
        {"goal in a pocket of its own", {"S.#..", "..#.G", "..#.."}},
        {"start in a pocket of its own", {"S#...", "##...", "....G"}},
        {"blocked start", {"s...G"}},
        {"blocked goal beside the start's area", {"S..g"}},
        {"blocked goal walled off", {"S.#g#"}},
        {"diagonal squeeze between two blocks", {"S#", "#G"}},
        {"equal distances everywhere: ties by list position", {".......", "...G...", ".......", "...S..."}},
        {"one long row", {"S..........................................................G"}},
        {"start equals goal", {"...", ".S.", "..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memset(region.navGrid, 1, sizeof region.navGrid);
        int sx = -1, sy = -1, gx = -1, gy = -1;
        for (size_t y = 0; y < c.rows.size(); y++) {
            for (size_t x = 0; x < c.rows[y].size(); x++) {
                char ch = c.rows[y][x];
                region.navGrid[x * N + y] = (ch == '#' || ch == 's' || ch == 'g') ? 1 : 0;
                if (ch == 'S' || ch == 's') sx = (int)x, sy = (int)y;
                if (ch == 'G' || ch == 'g') gx = (int)x, gy = (int)y;
            }
        }
        if (gx < 0) gx = sx, gy = sy;
        for (int maxOut : {0, 1, 16}) {
            expectSame(sx, sy, gx, gy, maxOut);
            expectSame(gx, gy, sx, sy, maxOut);
        }
    }
}

TEST_F(PathSearchTest, AGoalInAnotherAreaIsAnsweredFromTheAreas) {
    // Two rooms: the one of the start and, behind a wall, the goal's.
    memset(region.navGrid, 0, sizeof region.navGrid);
    for (int y = 0; y < N; y++) region.navGrid[64 * N + y] = 1;
    navAreasBuild();
    EXPECT_TRUE(navAreasApart(10, 10, 100, 10));
    EXPECT_FALSE(navAreasApart(10, 10, 20, 100));
    EXPECT_EQ(ask(findPath, 10, 10, 100, 10, 16).steps, -1);
    // A door in the wall, made without telling anyone: the areas are
    // numbered again before a "never" is believed.
    region.navGrid[64 * N + 10] = 0;
    EXPECT_FALSE(navAreasApart(10, 10, 100, 10));
    expectSame(10, 10, 100, 10, 16);
    EXPECT_GT(ask(findPath, 10, 10, 100, 10, 16).steps, 0);
}

// Whole runs of the behaviour system and path following with many enemies
// on random grids: the fast run and the plain run leave every enemy with the
// same command, target and path.
class EnemyRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        queryStack = QueryStack{};
        outlinesClear();
        world = WorldState{};
        world.interactionTarget = -1;
        plainScans.on = false;
    }
    void TearDown() override {
        plainScans.on = false;
        _entityResetAll();
        memset(region.navGrid, 0, sizeof region.navGrid);
    }

    // The player and `count` enemies at random places; some chase already,
    // some path-find, some are not looking.
    static void populate(uint32_t seed, int count) {
        _entityResetAll();
        Rng rng{seed};
        EntityId player = _entityCreate();
        _componentAdd(player, cPlayer);
        Position* p = _componentAdd<Position>(player, cPosition);
        p->x = rng.between(0, 30 * 256);
        p->y = rng.between(0, 30 * 256);
        for (int i = 0; i < count; i++) {
            EntityId e = _entityCreate();
            Enemy* en = _componentAdd<Enemy>(e, cEnemy);
            en->alertRadius = rng.below(4) == 0 ? 0 : rng.between(256, 4000);
            en->pathfinding = rng.below(4) != 0;
            en->target = rng.below(2) == 0 ? player : 0;
            _componentAdd<Actor>(e, cActor)->defaultAttack = -1;
            _componentAdd(e, cCommand);
            Position* q = _componentAdd<Position>(e, cPosition);
            q->x = rng.between(-300, 30 * 256);
            q->y = rng.between(-300, 30 * 256);
        }
    }

    static std::string record() {
        std::string s;
        char line[160];
        for (int slot = 0; slot < kMaxEntities; slot++) {
            EntityId e = _entityMake(slot, componentStore.generation[slot]);
            if (!componentStore.alive[slot]) continue;
            const Enemy* en = _componentGet<Enemy>(e, cEnemy);
            const Command* cmd = _componentGet<Command>(e, cCommand);
            const Path* path = _componentGet<Path>(e, cPath);
            if (!en || !cmd) continue;
            snprintf(line, sizeof line, "%d: target %d command %d dir %a %a", slot, en->target, cmd->command,
                     cmd->dirX, cmd->dirY);
            s += line;
            if (path) {
                snprintf(line, sizeof line, " path %d next %d%s", path->count, path->next,
                         path->truncated ? " truncated" : "");
                s += line;
                for (int i = 0; i < kPathMaxSteps; i++) s += " " + std::to_string(path->tileX[i]) + "," + std::to_string(path->tileY[i]);
            }
            s += "\n";
        }
        return s;
    }

    static std::string run(uint32_t seed, int count, bool plain) {
        populate(seed, count);
        plainScans.on = plain;
        std::string s;
        for (int step = 0; step < 3; step++) {
            systemEnemyBehaviour();
            systemPathFollowing();
            s += record();
        }
        plainScans.on = false;
        return s;
    }
};

TEST_F(EnemyRunTest, APlanIsMadeAgainWhenTheGridChanges) {
    memset(region.navGrid, 0, sizeof region.navGrid);
    populate(7, 0);
    EntityId player = findPlayer();
    *_componentGet<Position>(player, cPosition) = Position{20 * 256 + 128, 5 * 256 + 128, 0, 0, 0};
    EntityId e = _entityCreate();
    *_componentAdd<Enemy>(e, cEnemy) = Enemy{0, true, player, 0, 0, Armor_none};
    _componentAdd<Actor>(e, cActor)->defaultAttack = -1;
    _componentAdd(e, cCommand);
    *_componentAdd<Position>(e, cPosition) = Position{5 * 256 + 128, 5 * 256 + 128, 0, 0, 0};
    systemEnemyBehaviour();
    Path open = *_componentGet<Path>(e, cPath);
    // A wall across the way, built without telling anyone: the same start
    // and goal get the detour, as a plain search finds it.
    for (int y = 0; y < 12; y++) region.navGrid[10 * N + y] = 1;
    systemEnemyBehaviour();
    Path walled = *_componentGet<Path>(e, cPath);
    int tileX[kPathMaxSteps], tileY[kPathMaxSteps];
    EXPECT_EQ(walled.count, std::min(findPathScan(5, 5, 20, 5, kPathMaxSteps, tileX, tileY), kPathMaxSteps));
    EXPECT_NE(walled.count, open.count);
    EXPECT_EQ(std::vector<int>(walled.tileY, walled.tileY + kPathMaxSteps), std::vector<int>(tileY, tileY + kPathMaxSteps));
}

TEST_F(EnemyRunTest, FastAndPlainRunsDecideTheSame) {
    Rng rng{99};
    for (int round = 0; round < 40; round++) {
        // Every other round keeps the grid, so plans kept from the round
        // before are used again.
        if (round % 2 == 0) randomGrid(rng, 30, 30, rng.below(45));
        uint32_t seed = 1000 + (uint32_t)round;
        int count = rng.between(1, 60);
        EXPECT_EQ(run(seed, count, false), run(seed, count, true)) << "round " << round;
    }
}

}  // namespace
}  // namespace vh
