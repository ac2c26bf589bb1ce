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
        EntityId player = findPlayer();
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
        path->count = findPath(pos->x / kTileSubpixels, pos->y / kTileSubpixels, target->x / kTileSubpixels,
                               target->y / kTileSubpixels, kPathMaxSteps, path->tileX, path->tileY);
        if (path->count > kPathMaxSteps) {
            path->count = kPathMaxSteps;
            path->truncated = true;
        }
        return;
    }
    unitTowards(pos->x, pos->y, target->x, target->y, cmd->dirX, cmd->dirY);
}

}  // namespace

int findPath(int sx, int sy, int gx, int gy, int maxOut, int* outX, int* outY) {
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

void systemEnemyBehaviour() {
    EntityId e = 0;
    Enemy* enemy = nullptr;
    _queryEntity(&e);
    _queryColumn(cEnemy, &enemy);
    _queryBegin();
    while (_queryNext()) enemyDecide(e, *enemy);
    _queryEnd();
}

void systemPathFollowing() {
    EntityId e = 0;
    Position* pos = nullptr;
    Path* path = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cPath, &path);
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
