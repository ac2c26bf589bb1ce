#include "sim/enemy.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "entity/components.h"
#include "entity/query.h"
#include "sim/actions.h"
#include "sim/combat.h"
#include "sim/movement.h"
#include "sim/world_step.h"
#include "world/navareas.h"
#include "world/plainscans.h"
#include "world/region.h"

namespace vh {

namespace {

constexpr int kTileSubpixels = 256;
constexpr int kGridCells = kNavGridSize * kNavGridSize;

// Work tables of the path search, reused by every call. The open list holds
// every cell once, plus the goal a second time: the goal seeds the list
// without being marked visited, so a neighbour may append it again.
struct PathSearch {
    uint8_t visited[kGridCells];
    int parent[kGridCells];
    int open[kGridCells + 1];
};
PathSearch search;

// The fast search keeps the same open list with a key per entry, (distance
// to the start, position), whose least is exactly the entry the plain search
// picks. A short list is scanned for it; a long one is kept in a heap. Its
// visited marks are the number of the search that set them, so nothing needs
// clearing between searches.
struct PathHeap {
    uint32_t stamp;
    uint32_t visited[kGridCells];
    int parent[kGridCells];
    int open[kGridCells + 1];
    int key[kGridCells + 1];     // of each open position: distance << 15 | position
    int heap[kGridCells + 1];    // open positions
    int heapAt[kGridCells + 1];  // where each open position sits in the heap
    int size;
};
PathHeap fast;
// Open lists up to this long are scanned rather than kept in the heap.
constexpr int kPathScanLimit = 32;
static_assert(kGridCells + 1 < (1 << 15), "an open position must fit below the distance in a key");

void heapSwap(int a, int b) {
    int pa = fast.heap[a], pb = fast.heap[b];
    fast.heap[a] = pb;
    fast.heap[b] = pa;
    fast.heapAt[pb] = a;
    fast.heapAt[pa] = b;
}

void heapUp(int h) {
    while (h > 0) {
        int parent = (h - 1) / 2;
        if (fast.key[fast.heap[parent]] <= fast.key[fast.heap[h]]) break;
        heapSwap(h, parent);
        h = parent;
    }
}

void heapDown(int h) {
    for (;;) {
        int least = h, l = 2 * h + 1, r = l + 1;
        if (l < fast.size && fast.key[fast.heap[l]] < fast.key[fast.heap[least]]) least = l;
        if (r < fast.size && fast.key[fast.heap[r]] < fast.key[fast.heap[least]]) least = r;
        if (least == h) break;
        heapSwap(h, least);
        h = least;
    }
}

// Open position `at` holds a cell `dist` away from the start.
void heapKey(int at, int dist) { fast.key[at] = dist << 15 | at; }

// Puts open position `at`, its key set, into the heap.
void heapInsert(int at) {
    fast.heap[fast.size] = at;
    fast.heapAt[at] = fast.size;
    heapUp(fast.size++);
}

int heapPop() {
    int top = fast.heap[0];
    fast.size -= 1;
    if (fast.size > 0) {
        fast.heap[0] = fast.heap[fast.size];
        fast.heapAt[fast.heap[0]] = 0;
        heapDown(0);
    }
    return top;
}

// The open entry at position `from` (the last one) moves to `to`, before it.
void heapMove(int from, int to, int dist) {
    int h = fast.heapAt[from];
    fast.heap[h] = to;
    fast.heapAt[to] = h;
    heapKey(to, dist);
    heapUp(h);
}

int cellOf(int x, int y) { return x * kNavGridSize + y; }

long long distSq(int ax, int ay, int bx, int by) {
    long long dx = static_cast<long long>(ax) - bx;
    long long dy = static_cast<long long>(ay) - by;
    return dx * dx + dy * dy;
}

// The unit vector from (ax, ay) towards (bx, by), or zero when they coincide.
void unitTowards(int ax, int ay, int bx, int by, float& outX, float& outY) {
    float dx = static_cast<float>(static_cast<long long>(bx) - ax);
    float dy = static_cast<float>(static_cast<long long>(by) - ay);
    float len = std::sqrt(dx * dx + dy * dy);
    if (len != 0.0f) {
        dx /= len;
        dy /= len;
    }
    outX = dx;
    outY = dy;
}

int findPathHeap(int sx, int sy, int gx, int gy, int maxOut, int* outX, int* outY);

// What the behaviour system looks up once instead of once per enemy: the
// player, once per run (nothing in a run adds or removes one), and paths,
// by start and goal tile. A path search depends on nothing else than its
// tiles and the navigation grid, so planned paths are kept from step to step
// for as long as the grid is what it was when they were planned; each run
// compares it once, before its first plan.
constexpr int kPlanMemoSlots = 1024;  // addressed by 10 bits of a hash
constexpr int kPlanMemoFill = kPlanMemoSlots / 2;  // then it starts afresh
struct PlanMemo {
    uint32_t epoch;  // the memo's epoch that stored it; other epochs' entries are empty
    int key;         // start cell * cells + goal cell
    int count;
    int tileX[kPathMaxSteps], tileY[kPathMaxSteps];
};
struct EnemyRun {
    bool playerKnown;
    EntityId player;
    bool gridChecked;  // in this run
    uint32_t epoch;    // 0 until the first plan
    int stored;
    uint8_t grid[kGridCells];  // the navigation grid the kept paths were planned on
    PlanMemo plans[kPlanMemoSlots];
};
EnemyRun enemyRun;

void enemyRunBegin() {
    enemyRun.playerKnown = false;
    enemyRun.gridChecked = false;
}

EntityId enemyRunPlayer() {
    if (plainScans.on) return findPlayer();
    if (!enemyRun.playerKnown) {
        enemyRun.player = findPlayer();
        enemyRun.playerKnown = true;
    }
    return enemyRun.player;
}

void planMemoForget() {
    enemyRun.epoch += 1;
    if (enemyRun.epoch == 0) {
        for (PlanMemo& m : enemyRun.plans) m.epoch = 0;
        enemyRun.epoch = 1;
    }
    enemyRun.stored = 0;
}

PlanMemo& planMemoSlot(int key) {
    uint32_t slot = ((uint32_t)key * 2654435761u) >> 22;  // the product's top 10 bits mix all of the key
    while (enemyRun.plans[slot].epoch == enemyRun.epoch && enemyRun.plans[slot].key != key)
        slot = (slot + 1) % kPlanMemoSlots;
    return enemyRun.plans[slot];
}

// findPath with room for a whole Path; writes exactly the tiles it would.
int enemyRunPlan(int sx, int sy, int gx, int gy, int* outX, int* outY) {
    if (plainScans.on) return findPathScan(sx, sy, gx, gy, kPathMaxSteps, outX, outY);
    auto inside = [](int v) { return v >= 0 && v < kNavGridSize; };
    if (!inside(sx) || !inside(sy) || !inside(gx) || !inside(gy)) return 0;
    if (!enemyRun.gridChecked) {
        enemyRun.gridChecked = true;
        if (enemyRun.epoch == 0 || memcmp(enemyRun.grid, region.navGrid, sizeof enemyRun.grid) != 0) {
            planMemoForget();
            memcpy(enemyRun.grid, region.navGrid, sizeof enemyRun.grid);
        }
    }
    int key = cellOf(sx, sy) * kGridCells + cellOf(gx, gy);
    PlanMemo* m = &planMemoSlot(key);
    if (m->epoch != enemyRun.epoch) {
        if (enemyRun.stored >= kPlanMemoFill) {
            planMemoForget();
            m = &planMemoSlot(key);
        }
        m->epoch = enemyRun.epoch;
        m->key = key;
        m->count = findPathHeap(sx, sy, gx, gy, kPathMaxSteps, m->tileX, m->tileY);
        enemyRun.stored += 1;
    }
    int written = m->count < kPathMaxSteps ? m->count : kPathMaxSteps;
    for (int i = 0; i < written; ++i) {
        outX[i] = m->tileX[i];
        outY[i] = m->tileY[i];
    }
    return m->count;
}

// How close an enemy must be to strike with its default attack, in
// subpixels: the attack's range, or 0 for an enemy without one.
int defaultAttackReach(const Actor& actor) {
    if (actor.defaultAttack < 0 || actor.defaultAttack >= attacks.count) return 0;
    return attacks.entries[actor.defaultAttack].range;
}

void enemyDecide(EntityId e, Enemy& enemy) {
    auto* cmd = _componentGet<Command>(e, cCommand);
    auto* actor = _componentGet<Actor>(e, cActor);
    auto* pos = _componentGet<Position>(e, cPosition);
    if (!cmd || !actor || !pos) return;
    ActionState state = actionState(e);

    if (enemy.alertRadius > 0 && enemy.target == 0 && state == ActionState_free) {
        EntityId player = enemyRunPlayer();
        const auto* p = _entityValid(player) ? _componentGet<Position>(player, cPosition) : nullptr;
        long long radius = enemy.alertRadius;
        if (p && distSq(pos->x, pos->y, p->x, p->y) <= radius * radius) {
            enemy.target = player;
            enterActionState(e, ActionState_alerted);
        }
    }

    cmd->command = CommandKind_none;
    cmd->dirX = cmd->dirY = 0.0f;
    if (enemy.target == 0) return;
    const auto* target = _componentGet<Position>(enemy.target, cPosition);
    if (!target) {
        enemy.target = 0;
        return;
    }

    long long d2 = distSq(pos->x, pos->y, target->x, target->y);
    long long reach = defaultAttackReach(*actor);
    if (enemyFleeing(enemy, *actor)) {
        // Hurt enough, it runs straight away from its target and never bites
        // again, until it is out of sight.
        _componentRemove(e, cPath);
        if (d2 > kEnemyLoseDistSq) {
            enemy.target = 0;
            return;
        }
        cmd->command = CommandKind_move;
        unitTowards(target->x, target->y, pos->x, pos->y, cmd->dirX, cmd->dirY);
        return;
    }
    long long keep = enemy.keepDistance;
    if (keep > reach && state != ActionState_attacking && d2 > reach * reach && d2 <= keep * keep) {
        // Standing off: from a tile nearer than its distance it backs away;
        // at its distance it attacks from there. Once attacking it only
        // keeps its eyes on the target, which a lunge leaps at.
        long long tooNear = keep - kTileSubpixels;
        if (d2 < tooNear * tooNear) {
            _componentRemove(e, cPath);
            cmd->command = CommandKind_move;
            unitTowards(target->x, target->y, pos->x, pos->y, cmd->dirX, cmd->dirY);
            return;
        }
        reach = keep;
    }
    if (d2 > reach * reach) {
        cmd->command = CommandKind_move;
    } else if (state != ActionState_attacking) {
        cmd->command = CommandKind_attack;
    }

    if (d2 > kEnemyLoseDistSq) {
        // Out of sight: the enemy stops where it is and looks again next step.
        enemy.target = 0;
        _componentRemove(e, cPath);
        return;
    }
    if (enemy.pathfinding && cmd->command == CommandKind_move && d2 > kEnemyPathDistSq) {
        // A fresh plan every step, always from the tile the enemy stands on;
        // path following steers along it.
        auto* path = _componentEnsure<Path>(e, cPath);
        path->goalX = target->x;
        path->goalY = target->y;
        path->next = 1;
        path->speed = -1;
        path->count = enemyRunPlan(pos->x / kTileSubpixels, pos->y / kTileSubpixels, target->x / kTileSubpixels,
                                   target->y / kTileSubpixels, path->tileX, path->tileY);
        if (path->count > kPathMaxSteps) {
            path->count = kPathMaxSteps;
            path->truncated = true;
        }
        return;
    }
    unitTowards(pos->x, pos->y, target->x, target->y, cmd->dirX, cmd->dirY);
}

}  // namespace

int findPathScan(int sx, int sy, int gx, int gy, int maxOut, int* outX, int* outY) {
    auto inside = [](int v) { return v >= 0 && v < kNavGridSize; };
    if (!inside(sx) || !inside(sy) || !inside(gx) || !inside(gy)) return 0;

    memset(search.visited, 0, sizeof search.visited);
    int openCount = 0;
    search.open[openCount++] = cellOf(gx, gy);
    const int start = cellOf(sx, sy), goal = cellOf(gx, gy);

    while (openCount > 0) {
        // The open cell nearest the start by Manhattan distance; the first
        // such entry of the list on a tie.
        int best = 0, bestDist = 0;
        for (int i = 0; i < openCount; ++i) {
            int c = search.open[i];
            int d = std::abs(c / kNavGridSize - sx) + std::abs(c % kNavGridSize - sy);
            if (i == 0 || d < bestDist) {
                best = i;
                bestDist = d;
            }
        }
        int cell = search.open[best];
        search.open[best] = search.open[--openCount];

        if (cell == start) {
            int steps = 0;
            // Parent links lead back to the goal without a loop; the bound
            // only guards the walk.
            for (int c = start; c != goal && steps < kGridCells; c = search.parent[c]) {
                if (steps < maxOut) {
                    outX[steps] = c / kNavGridSize;
                    outY[steps] = c % kNavGridSize;
                }
                ++steps;
            }
            return steps;
        }

        int x = cell / kNavGridSize, y = cell % kNavGridSize;
        for (int nx = x - 1; nx <= x + 1; ++nx) {
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                if (nx == x && ny == y) continue;
                if (!inside(nx) || !inside(ny)) continue;
                int n = cellOf(nx, ny);
                if (search.visited[n] || region.navGrid[n]) continue;
                search.visited[n] = 1;
                search.parent[n] = cell;
                search.open[openCount++] = n;
            }
        }
    }
    return -1;
}

namespace {

// Start first, goal never, counting every tile passed; parent links lead
// back to the goal without a loop, the bound only guards the walk.
template <class Parents>
int pathWalk(int start, int goal, const Parents& parent, int maxOut, int* outX, int* outY) {
    int steps = 0;
    for (int c = start; c != goal && steps < kGridCells; c = parent[c]) {
        if (steps < maxOut) {
            outX[steps] = c / kNavGridSize;
            outY[steps] = c % kNavGridSize;
        }
        ++steps;
    }
    return steps;
}

int findPathHeap(int sx, int sy, int gx, int gy, int maxOut, int* outX, int* outY) {
    auto inside = [](int v) { return v >= 0 && v < kNavGridSize; };
    if (!inside(sx) || !inside(sy) || !inside(gx) || !inside(gy)) return 0;
    const int start = cellOf(sx, sy), goal = cellOf(gx, gy);
    if (start == goal) return 0;
    // Nothing steps onto a blocked tile, and only the goal is there without
    // a step: a blocked start is never reached.
    if (region.navGrid[start]) return -1;
    if (navAreasApart(sx, sy, gx, gy)) return -1;

    fast.stamp += 1;
    if (fast.stamp == 0) {
        memset(fast.visited, 0, sizeof fast.visited);
        fast.stamp = 1;
    }
    auto dist = [&](int c) { return std::abs(c / kNavGridSize - sx) + std::abs(c % kNavGridSize - sy); };
    // A short open list is scanned, as the plain search does, only by key;
    // once it grows past kPathScanLimit its entries go into the heap for the
    // rest of the search.
    int openCount = 0;
    bool heaped = false;
    fast.size = 0;
    auto append = [&](int cell) {
        int at = openCount++;
        fast.open[at] = cell;
        heapKey(at, dist(cell));
        if (heaped) {
            heapInsert(at);
        } else if (openCount > kPathScanLimit) {
            for (int i = 0; i < openCount; ++i) heapInsert(i);
            heaped = true;
        }
    };
    append(goal);

    while (openCount > 0) {
        int best = 0;
        if (heaped) {
            best = heapPop();
        } else {
            for (int i = 1; i < openCount; ++i)
                if (fast.key[i] < fast.key[best]) best = i;
        }
        int cell = fast.open[best];
        int last = --openCount;
        // The last entry fills the hole, as in the plain list.
        if (best != last) {
            fast.open[best] = fast.open[last];
            if (heaped)
                heapMove(last, best, fast.key[last] >> 15);
            else
                heapKey(best, fast.key[last] >> 15);
        }
        if (cell == start) return pathWalk(start, goal, fast.parent, maxOut, outX, outY);

        int x = cell / kNavGridSize, y = cell % kNavGridSize;
        for (int nx = x - 1; nx <= x + 1; ++nx) {
            if (!inside(nx)) continue;
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                if (nx == x && ny == y) continue;
                if (!inside(ny)) continue;
                int n = cellOf(nx, ny);
                if (fast.visited[n] == fast.stamp || region.navGrid[n]) continue;
                fast.visited[n] = fast.stamp;
                fast.parent[n] = cell;
                append(n);
            }
        }
    }
    return -1;
}

}  // namespace

bool enemyFleeing(const Enemy& enemy, const Actor& actor) {
    if (enemy.fleeBelow <= 0) return false;
    return static_cast<long long>(actor.hp) * 100 <= static_cast<long long>(enemy.fleeBelow) * actor.maxHp;
}

int findPath(int sx, int sy, int gx, int gy, int maxOut, int* outX, int* outY) {
    if (plainScans.on) return findPathScan(sx, sy, gx, gy, maxOut, outX, outY);
    return findPathHeap(sx, sy, gx, gy, maxOut, outX, outY);
}

void systemEnemyBehaviour() {
    EntityId e = 0;
    Enemy* enemy = nullptr;
    _queryEntity(&e);
    _queryColumn(cEnemy, &enemy);
    _queryBegin();
    enemyRunBegin();
    while (_queryNext()) enemyDecide(e, *enemy);
    _queryEnd();
}

void systemPathFollowing() {
    EntityId e = 0;
    Position* pos = nullptr;
    Path* path = nullptr;
    // Each follower steers only itself, so the order they are visited in
    // does not matter, and few entities have a path: the query starts there.
    _queryEntity(&e);
    _queryColumn(cPath, &path);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        int count = path->count < kPathMaxSteps ? path->count : kPathMaxSteps;
        if (path->next < 0 || path->next >= count) continue;
        int wx = path->tileX[path->next] * kTileSubpixels + kTileSubpixels / 2;
        int wy = path->tileY[path->next] * kTileSubpixels + kTileSubpixels / 2;
        if (distSq(pos->x, pos->y, wx, wy) < kWaypointReachedSq) {
            // Reached: this step still heads for it, the next one moves on.
            path->next += 1;
            if (path->next >= count) continue;
        }
        float dirX = 0.0f, dirY = 0.0f;
        unitTowards(pos->x, pos->y, wx, wy, dirX, dirY);
        if (path->speed == -1) {
            if (auto* cmd = _componentGet<Command>(e, cCommand)) {
                cmd->dirX = dirX;
                cmd->dirY = dirY;
                if (cmd->command == CommandKind_none) cmd->command = CommandKind_move;
            }
        } else {
            _displacementAdd(e, static_cast<int>(path->speed * dirX), static_cast<int>(path->speed * dirY));
        }
    }
    _queryEnd();
}

}  // namespace vh
