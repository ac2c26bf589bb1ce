#include "bot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <queue>
#include <sstream>

#include "entity/components.h"
#include "entity/query.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/input.h"
#include "rpg/dialog.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "sim/enemy.h"
#include "rpg/villagers.h"
#include "sim/combat.h"
#include "sim/world_step.h"
#include "state.h"
#include "world/region.h"

namespace vh::replay {

namespace {

constexpr int kTile = 256;              // subpixels per tile
constexpr int kHeroRadius = 80;         // the hero's solid radius, 5 pixels
constexpr int kWaypointSlack = 24;      // how near a waypoint on the way counts as reached
constexpr int kGoalSlack = 11;          // half a step: the nearest eight directions can get
constexpr int kSwordReach = 320;        // the sword's 20 pixels
constexpr int kStrikeReach = 256;       // swings start from 16 pixels, or touching a bigger target
constexpr int kDefendRadius = 48 * 16;  // enemies after the hero this near are fought on the way
constexpr int kDefendGiveUp = 80 * 16;  // and left alone once this far
constexpr int kReplanFrames = 160;      // a walk plans its path afresh this often
constexpr int kStuckFrames = 20;        // walking without getting anywhere for this long
constexpr int kStepFrameLimit = 7200;   // two minutes of play for one step at most
constexpr int kBossFrameLimit = 36000;  // and ten for the boss
constexpr int kRetries = 4;             // presses that may go unanswered in a window
constexpr int kAimOff = 48;             // a player's aim strays up to 3 pixels either way
constexpr int kAimFrames = 24;          // and settles on a new point this often
constexpr int kPressLateMax = 5;        // frames a swing or roll may go off late

// Arguments after the verb: the least and the most.
struct Verb {
    const char* name;
    int minArgs, maxArgs;
};
constexpr Verb kVerbs[] = {
    {"wait", 1, 1}, {"press", 1, 16}, {"await", 1, 1}, {"walk", 2, 2},    {"talk", 1, 8}, {"use", 1, 3},
    {"buy", 1, 2},  {"take", 1, 1},   {"craft", 1, 1}, {"close", 0, 0},   {"eat", 1, 1},  {"drink", 1, 1},
    {"wear", 1, 1}, {"fight", 1, 5},  {"smash", 1, 7}, {"collect", 1, 1}, {"boss", 0, 0}, {"expect", 2, 3},
};

struct Tile {
    int x, y;
};

// Goes to a point along a planned path of tiles, planning again when the
// goal moves to another tile, when the plan grows old and when the hero
// stops getting anywhere.
struct Walker {
    int goalTileX = -1, goalTileY = -1;
    std::vector<Tile> path;
    size_t next = 0;
    int age = 0;
    int lastX = 0, lastY = 0, still = 0;
    int wiggle = 0, wiggleDir = 0, stuckCount = 0;
};

// Opening the inventory, confirming on an item's row and closing it again.
struct InventoryUse {
    int item = -1;
    int phase = 0;
    int tries = 0;
    PlayerInventory before{};
};

// What the bot sees of one enemy or boss in one frame.
enum SeenFlag : uint8_t {
    Seen_enemy = 1,     // an enemy still standing
    Seen_tentacle = 2,  // one of the boss's tentacles
    Seen_boss = 4,
    Seen_open = 8,    // the boss shows its open look
    Seen_after = 16,  // an enemy coming for the hero
};
struct SeenThing {
    EntityId e;
    int x, y;
    uint8_t flags;
};

// A player's limits (see HumanLimits): the frames seen, oldest first
// once the ring is full, and the bot's own generator.
struct Human {
    HumanLimits limits;
    uint64_t rng = 0;
    std::vector<std::vector<SeenThing>> ring;  // reactionFrames + 1 frames
    int recorded = 0;
    int aimX = 0, aimY = 0, aimAge = 0;
    ActionMask late = 0;  // a press held back
    int lateFrames = 0;   // frames until it goes off
};

}  // namespace

struct Bot {
    Route route;
    size_t step = 0;
    bool started = false;
    int stepFrames = 0;
    ActionMask prev = 0;  // held in the frame before
    std::string error;
    BotResult result = BotResult_running;

    // Scratch of the step in progress, reset when a step begins.
    int phase = 0;
    int counter = 0;
    int tries = 0;
    int answer = 0;
    int lastLine = -1;
    int anchorX = 0, anchorY = 0;
    int startCount = 0;
    EntityId target = 0;
    EntityId defending = 0;
    Walker walker;
    PlayerInventory before{};
    std::vector<EntityId> ignored;
    InventoryUse use;  // eat, drink or wear
    InventoryUse eat;  // a meal between the step's own frames
    std::unique_ptr<Human> human;  // kept from step to step
};

namespace {

// ---- reading the game -------------------------------------------------------

bool inGame() { return app._state2 == MainState_game; }

EntityId hero() { return inGame() ? findPlayer() : -1; }

const Position* heroPos() { return _componentGet<Position>(hero(), cPosition); }

bool heroFree() { return actionState(hero()) == ActionState_free; }

long long distSq(int ax, int ay, int bx, int by) {
    long long dx = static_cast<long long>(ax) - bx, dy = static_cast<long long>(ay) - by;
    return dx * dx + dy * dy;
}

// Whether the entity was spawned from the prefab: its name is
// "prefab.instance".
bool fromPrefab(EntityId e, const std::string& prefab) {
    const auto* name = _componentGet<Name>(e, cName);
    if (!name) return false;
    const char* dot = strrchr(name->name, '.');
    size_t n = dot ? static_cast<size_t>(dot - name->name) : strlen(name->name);
    return prefab.size() == n && strncmp(name->name, prefab.c_str(), n) == 0;
}

// Our own lookups by name: the game's would log a warning for a name that
// is not there, and the bot must leave no trace in the game.
template <class Registry, class Field>
int indexByName(const Registry& registry, const std::string& name, Field field) {
    for (int i = 0; i < registry.count; ++i) {
        if (name == registry.entries[i].*field) return i;
    }
    return -1;
}
int itemIndex(const std::string& id) { return indexByName(items, id, &Item::id); }
int recipeIndex(const std::string& name) { return indexByName(recipes, name, &Recipe::name); }
int questIndex(const std::string& name) { return indexByName(quests, name, &Quest::name); }
int villagerIndex(const std::string& name) { return indexByName(villagers, name, &VillagerDef::name); }

int carried(int item) {
    int n = 0;
    for (const InventorySlot& s : playerInventory.slots) {
        if (s.count > 0 && s.item == item) n += s.count;
    }
    return n;
}

bool inventorySame(const PlayerInventory& a, const PlayerInventory& b) {
    if (a.crowns != b.crowns) return false;
    for (int s = 0; s < kPlayerInventorySlots; ++s) {
        const InventorySlot &x = a.slots[s], &y = b.slots[s];
        if (x.count != y.count || (x.count > 0 && (x.item != y.item || x.equipped != y.equipped))) return false;
    }
    return true;
}

// The nearest entity to (x, y) that passes the test, or 0.
template <class Test>
EntityId nearest(int x, int y, long long withinSq, Test test) {
    EntityId found = 0;
    long long best = withinSq;
    EntityId e = 0;
    Position* pos = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        if (!test(e)) continue;
        long long d = distSq(x, y, pos->x, pos->y);
        if (d <= best) {
            best = d;
            found = e;
        }
    }
    _queryEnd();
    return found;
}

// An enemy worth a swing. A shelled one turns the bot's blade, so the bot
// walks away from it (it is slow); one that runs off hurt is let go.
bool isEnemy(EntityId e) {
    const auto* a = _componentGet<Actor>(e, cActor);
    const auto* en = _componentGet<Enemy>(e, cEnemy);
    if (!a || a->hp <= 0 || !en || _componentGet(e, cPlayer)) return false;
    if (en->armor != Armor_none) return false;
    if (enemyFleeing(*en, *a)) return false;
    return true;
}

// ---- what the hero sees of enemies and the boss --------------------------

// How an enemy or the boss looks now: everything a player could tell from
// the picture, nothing from hidden timers.
uint8_t lookOf(EntityId e) {
    uint8_t f = 0;
    if (isEnemy(e)) {
        f |= Seen_enemy;
        const auto* od = _componentGet<OnDestroy>(e, cOnDestroy);
        if (od && od->tentacle) f |= Seen_tentacle;
        const auto* en = _componentGet<Enemy>(e, cEnemy);
        if (en && en->target == hero()) f |= Seen_after;
    }
    if (_componentGet(e, cBoss)) {
        f |= Seen_boss;
        static int open = -2;
        if (open == -2) open = indexByName(animations, "boss_idle", &AnimationDef::name);
        const auto* anim = _componentGet<Animator>(e, cAnimator);
        if (anim && open >= 0 && anim->idle == open) f |= Seen_open;
    }
    return f;
}

// The bot deciding this frame, when it has a player's limits.
Human* eyes = nullptr;

// Remembers this frame's picture of the enemies and bosses.
void eyesRecord(Human& h) {
    std::vector<SeenThing>& now = h.ring[static_cast<size_t>(h.recorded) % h.ring.size()];
    now.clear();
    EntityId e = 0;
    Position* pos = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        uint8_t f = lookOf(e);
        if (f) now.push_back({e, pos->x, pos->y, f});
    }
    _queryEnd();
    h.recorded += 1;
}

// The picture decided on: reactionFrames old, or the first one recorded.
const std::vector<SeenThing>& eyesView(const Human& h) {
    int back = std::min(h.limits.reactionFrames, h.recorded - 1);
    return h.ring[static_cast<size_t>(h.recorded - 1 - back) % h.ring.size()];
}

const SeenThing* seenFind(EntityId e) {
    for (const SeenThing& t : eyesView(*eyes)) {
        if (t.e == e) return &t;
    }
    return nullptr;
}

// Whether e is seen with every flag of `need`.
bool seen(EntityId e, uint8_t need) {
    if (!eyes) return e && (lookOf(e) & need) == need;
    const SeenThing* t = seenFind(e);
    return t && (t->flags & need) == need;
}

// Where e is seen; false when it is not.
bool seenAt(EntityId e, int& x, int& y) {
    if (!eyes) {
        const auto* p = _componentGet<Position>(e, cPosition);
        if (!p) return false;
        x = p->x;
        y = p->y;
        return true;
    }
    const SeenThing* t = seenFind(e);
    if (!t) {
        // What stands still (a crate, a pot) needs no reaction: it is where it is.
        const auto* p = _componentGet<Position>(e, cPosition);
        if (!p || lookOf(e)) return false;
        x = p->x;
        y = p->y;
        return true;
    }
    x = t->x;
    y = t->y;
    return true;
}

// The nearest seen with every flag of `need` within the distance, or 0.
EntityId seenNearest(int x, int y, long long withinSq, uint8_t need) {
    if (!eyes) return nearest(x, y, withinSq, [need](EntityId e) { return (lookOf(e) & need) == need; });
    EntityId found = 0;
    long long best = withinSq;
    for (const SeenThing& t : eyesView(*eyes)) {
        if ((t.flags & need) != need) continue;
        long long d = distSq(x, y, t.x, t.y);
        if (d <= best) {
            best = d;
            found = t.e;
        }
    }
    return found;
}

// A number in [lo, hi] from the bot's own generator (splitmix64).
int humanDraw(Human& h, int lo, int hi) {
    uint64_t z = (h.rng += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return lo + static_cast<int>(z % static_cast<uint64_t>(hi - lo + 1));
}

// Where a player's aim at (x, y) lands: a little off, the same for a while.
void aimAt(int& x, int& y) {
    if (!eyes) return;
    if (eyes->aimAge-- <= 0) {
        eyes->aimX = humanDraw(*eyes, -kAimOff, kAimOff);
        eyes->aimY = humanDraw(*eyes, -kAimOff, kAimOff);
        eyes->aimAge = kAimFrames;
    }
    x += eyes->aimX;
    y += eyes->aimY;
}

// ---- the map ----------------------------------------------------------------

bool tileInside(int x, int y) { return x >= 0 && y >= 0 && x < region.width && y < region.height; }

bool wallAt(int x, int y) { return !tileInside(x, y) || !region.col || region.col[y * region.width + x] != 0; }

// Walls, and tiles whose middle a standing thing (a villager, a sign, a
// crate, the stall ...) would not let the hero reach.
std::vector<uint8_t> blockedTiles(EntityId except = 0) {
    std::vector<uint8_t> blocked(static_cast<size_t>(std::max(region.width * region.height, 0)), 0);
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) blocked[y * region.width + x] = wallAt(x, y);
    }
    EntityId e = 0;
    Position* pos = nullptr;
    Solid* solid = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cSolid, &solid);
    _queryBegin();
    while (_queryNext()) {
        if (e == except || _componentGet(e, cEnemy) || _componentGet(e, cPlayer)) continue;
        long long reach = solid->radius + kHeroRadius + 16;
        int tx = pos->x / kTile, ty = pos->y / kTile;
        for (int y = ty - 2; y <= ty + 2; ++y) {
            for (int x = tx - 2; x <= tx + 2; ++x) {
                if (!tileInside(x, y)) continue;
                if (distSq(pos->x, pos->y, x * kTile + kTile / 2, y * kTile + kTile / 2) < reach * reach) {
                    blocked[y * region.width + x] = 1;
                }
            }
        }
    }
    _queryEnd();
    return blocked;
}

// Eight neighbours; a diagonal step only where both tiles beside it are open,
// so the hero never clips a corner.
constexpr int kStepX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kStepY[8] = {0, 0, 1, -1, 1, -1, 1, -1};
constexpr int kStepCost[8] = {10, 10, 10, 10, 14, 14, 14, 14};

// Costs of the cheapest way from (sx, sy) to every tile, INT_MAX where none.
// Tiles in `open` count as free whatever `blocked` says.
std::vector<int> costsFrom(int sx, int sy, const std::vector<uint8_t>& blocked, const std::vector<Tile>& open,
                           std::vector<int>* parent) {
    int w = region.width, h = region.height;
    std::vector<int> cost(static_cast<size_t>(w * h), INT_MAX);
    if (parent) parent->assign(static_cast<size_t>(w * h), -1);
    auto isBlocked = [&](int x, int y) {
        for (const Tile& t : open) {
            if (t.x == x && t.y == y) return false;
        }
        return !tileInside(x, y) || blocked[y * w + x] != 0;
    };
    if (!tileInside(sx, sy)) return cost;
    using Entry = std::pair<int, int>;  // cost, cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open2;
    cost[sy * w + sx] = 0;
    open2.push({0, sy * w + sx});
    while (!open2.empty()) {
        auto [c, cell] = open2.top();
        open2.pop();
        if (c > cost[cell]) continue;
        int x = cell % w, y = cell / w;
        for (int k = 0; k < 8; ++k) {
            int nx = x + kStepX[k], ny = y + kStepY[k];
            if (isBlocked(nx, ny)) continue;
            if (k >= 4 && (isBlocked(x + kStepX[k], y) || isBlocked(x, y + kStepY[k]))) continue;
            int nc = c + kStepCost[k];
            if (nc < cost[ny * w + nx]) {
                cost[ny * w + nx] = nc;
                if (parent) (*parent)[ny * w + nx] = cell;
                open2.push({nc, ny * w + nx});
            }
        }
    }
    return cost;
}

// Tiles from the one after the start to the goal; empty when there is no way.
std::vector<Tile> planPath(int sx, int sy, int gx, int gy) {
    std::vector<uint8_t> blocked = blockedTiles();
    std::vector<int> parent;
    std::vector<int> cost = costsFrom(sx, sy, blocked, {{sx, sy}, {gx, gy}}, &parent);
    std::vector<Tile> path;
    if (!tileInside(gx, gy) || cost[gy * region.width + gx] == INT_MAX) return path;
    for (int c = gy * region.width + gx; c != sy * region.width + sx; c = parent[c]) {
        path.push_back({c % region.width, c / region.width});
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// ---- holding keys -----------------------------------------------------------

ActionMask bit(int action) { return 1u << action; }

// A press is one frame held after a frame without it.
ActionMask tap(const Bot& b, int action) { return (b.prev & bit(action)) ? 0 : bit(action); }

// The arrows towards (tx, ty), each axis left alone within `slack`.
ActionMask steer(int x, int y, int tx, int ty, int slack) {
    ActionMask m = 0;
    if (tx - x > slack) m |= bit(Action_right);
    if (x - tx > slack) m |= bit(Action_left);
    if (ty - y > slack) m |= bit(Action_down);
    if (y - ty > slack) m |= bit(Action_up);
    return m;
}

// One step of walking to (gx, gy): the arrows to hold. False when there is no
// way there.
bool walkerSteer(Walker& w, int gx, int gy, ActionMask& out) {
    const Position* p = heroPos();
    if (!p) return false;
    int gtx = gx / kTile, gty = gy / kTile;
    w.age += 1;
    // Getting nowhere while free to move: walking into something the plan
    // did not know about. Plan again, and side-step a little first.
    if (distSq(p->x, p->y, w.lastX, w.lastY) > 8 * 8) {
        w.lastX = p->x;
        w.lastY = p->y;
        w.still = 0;
    } else if (heroFree()) {
        w.still += 1;
    }
    if (w.still > kStuckFrames) {
        w.still = 0;
        w.stuckCount += 1;
        w.wiggle = 8;
        w.wiggleDir = w.stuckCount % 4;
        w.goalTileX = -1;
    }
    if (w.wiggle > 0) {
        w.wiggle -= 1;
        static constexpr int kSide[4] = {Action_up, Action_left, Action_down, Action_right};
        out = bit(kSide[w.wiggleDir]);
        return true;
    }
    if (gtx != w.goalTileX || gty != w.goalTileY || w.age > kReplanFrames || w.next > w.path.size()) {
        w.path = planPath(p->x / kTile, p->y / kTile, gtx, gty);
        if (w.path.empty() && !(p->x / kTile == gtx && p->y / kTile == gty)) return false;
        w.goalTileX = gtx;
        w.goalTileY = gty;
        w.next = 0;
        w.age = 0;
    }
    // Waypoints are tile middles, passed by once near; the last one is the
    // goal itself.
    while (w.next + 1 < w.path.size()) {
        int wx = w.path[w.next].x * kTile + kTile / 2;
        int wy = w.path[w.next].y * kTile + kTile / 2;
        if (std::abs(wx - p->x) > kWaypointSlack || std::abs(wy - p->y) > kWaypointSlack) {
            out = steer(p->x, p->y, wx, wy, kGoalSlack);
            return true;
        }
        w.next += 1;
    }
    out = steer(p->x, p->y, gx, gy, kGoalSlack);
    return true;
}

bool arrived(int gx, int gy) {
    const Position* p = heroPos();
    return p && std::abs(p->x - gx) <= kGoalSlack && std::abs(p->y - gy) <= kGoalSlack;
}

// One frame of attacking the target: close in, turn to it, swing, and once
// the blow has landed on something still alive, swing again for the second
// blow of the combo. In a hurry (a boss open for a moment) the hero rolls
// to it, which also cuts short a swing still going.
ActionMask strikeAt(Bot& b, EntityId target, bool hurry = false) {
    const Position* p = heroPos();
    int tx, ty;
    if (!p || !seenAt(target, tx, ty)) return 0;
    aimAt(tx, ty);
    long long d2 = distSq(p->x, p->y, tx, ty);
    const auto* solid = _componentGet<Solid>(target, cSolid);
    long long reach =
        std::min(kSwordReach - 10, std::max(kStrikeReach, (solid ? solid->radius : 0) + kHeroRadius + 16));
    ActionState state = actionState(hero());
    bool far = d2 > (reach + kTile) * (reach + kTile);
    if (hurry && far && (state == ActionState_free || state == ActionState_attacking)) {
        return steer(p->x, p->y, tx, ty, kGoalSlack) | tap(b, Action_roll);
    }
    if (state == ActionState_attacking) {
        const auto* atk = _componentGet<Attacking>(hero(), cAttacking);
        bool landed = atk && atk->attack >= 0 && atk->attack < attacks.count &&
                      atk->frame >= attacks.entries[atk->attack].hitDelay;
        return landed && d2 <= static_cast<long long>(kSwordReach) * kSwordReach ? tap(b, Action_attack) : 0;
    }
    if (state != ActionState_free) return 0;
    if (d2 > reach * reach) {
        ActionMask m = 0;
        if (!walkerSteer(b.walker, tx, ty, m)) return 0;
        return m;
    }
    int dx = tx - p->x, dy = ty - p->y;
    int want =
        std::abs(dx) >= std::abs(dy) ? (dx > 0 ? Facing_right : Facing_left) : (dy > 0 ? Facing_down : Facing_up);
    const auto* anim = _componentGet<Animator>(hero(), cAnimator);
    if (anim && anim->facing != want) {
        static constexpr int kArrow[Facing_count] = {Action_left, Action_right, Action_up, Action_down};
        return bit(kArrow[want]);
    }
    return tap(b, Action_attack);
}

// An enemy after the hero and close: the walk stops to deal with it.
EntityId threat() {
    const Position* p = heroPos();
    if (!p) return 0;
    return seenNearest(p->x, p->y, static_cast<long long>(kDefendRadius) * kDefendRadius, Seen_enemy | Seen_after);
}

// Fights back whatever comes for the hero; true while it does.
bool defend(Bot& b, ActionMask& out) {
    const Position* p = heroPos();
    if (!p) return false;
    if (b.defending) {
        int tx, ty;
        if (!seen(b.defending, Seen_enemy) || !seenAt(b.defending, tx, ty) ||
            distSq(p->x, p->y, tx, ty) > static_cast<long long>(kDefendGiveUp) * kDefendGiveUp) {
            b.defending = 0;
            b.walker.goalTileX = -1;
        }
    }
    if (!b.defending) b.defending = threat();
    if (!b.defending) return false;
    out = strikeAt(b, b.defending);
    return true;
}

// ---- the steps --------------------------------------------------------------

bool fail(Bot& b, const std::string& what) {
    b.error = what;
    return false;
}

std::string stepText(const RouteStep& s) {
    std::string t;
    for (const std::string& w : s.words) t += (t.empty() ? "" : " ") + w;
    return t;
}

bool readInt(const std::string& s, int& out) {
    char* end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// How many things besides `target` would answer interact before it for a
// hero standing at (x, y) and facing the target: within 16 pixels, in front
// of him, and faced more directly (or as directly and nearer).
int interactablesNear(int x, int y, EntityId target) {
    const auto* t = _componentGet<Position>(target, cPosition);
    if (!t) return 0;
    long long tx = t->x - x, ty = t->y - y;
    int fx = 0, fy = 0;
    if (std::llabs(tx) >= std::llabs(ty)) {
        fx = tx > 0 ? 1 : -1;
    } else {
        fy = ty > 0 ? 1 : -1;
    }
    auto cosine = [&](long long dx, long long dy) {
        long long d2 = dx * dx + dy * dy;
        if (d2 <= 64LL * 64) return 1.0;
        return static_cast<double>(dx * fx + dy * fy) / std::sqrt(static_cast<double>(d2));
    };
    double targetCos = cosine(tx, ty);
    long long targetD2 = tx * tx + ty * ty;
    int n = 0;
    EntityId e = 0;
    Position* pos = nullptr;
    Interaction* in = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cInteraction, &in);
    _queryBegin();
    while (_queryNext()) {
        if (e == target || in->kind == InteractionKind_none) continue;
        long long dx = pos->x - x, dy = pos->y - y;
        if (dx * dx + dy * dy > 256LL * 256) continue;
        double c = cosine(dx, dy);
        if (c <= 0.0) continue;
        if (c > targetCos + 1e-9 || (c > targetCos - 1e-9 && dx * dx + dy * dy < targetD2)) n += 1;
    }
    _queryEnd();
    return n;
}

// Whether the hero could stand at (x, y): no wall under his circle and no
// standing thing but the target overlapping it.
bool standsFree(int x, int y, EntityId target) {
    for (int dy : {-kHeroRadius, kHeroRadius}) {
        for (int dx : {-kHeroRadius, kHeroRadius}) {
            if (wallAt((x + dx) / kTile, (y + dy) / kTile)) return false;
        }
    }
    bool free = true;
    EntityId e = 0;
    Position* pos = nullptr;
    Solid* solid = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cSolid, &solid);
    _queryBegin();
    while (_queryNext()) {
        if (e == target || _componentGet(e, cPlayer) || _componentGet(e, cEnemy)) continue;
        long long reach = solid->radius + kHeroRadius;
        if (distSq(x, y, pos->x, pos->y) < reach * reach) free = false;
    }
    _queryEnd();
    return free;
}

// Where to stand to use the target: one of eight places around it, just
// beyond its solid circle, where nothing else would answer instead; of
// those the nearest to walk to.
bool chooseStand(Bot& b) {
    const Position* p = heroPos();
    const auto* t = _componentGet<Position>(b.target, cPosition);
    if (!p || !t) return false;
    const auto* solid = _componentGet<Solid>(b.target, cSolid);
    int d = std::min((solid ? solid->radius : 0) + kHeroRadius + 12, 240);
    std::vector<uint8_t> blocked = blockedTiles(b.target);
    int sx = p->x / kTile, sy = p->y / kTile;
    long long best = LLONG_MAX;
    for (int k = 0; k < 8; ++k) {
        // Straight sides first, so a tie goes to a place the hero faces squarely.
        static constexpr int kDirX[8] = {0, 0, -1, 1, -1, 1, -1, 1};
        static constexpr int kDirY[8] = {1, -1, 0, 0, 1, 1, -1, -1};
        int x = t->x + (kDirX[k] && kDirY[k] ? d * 7 / 10 : d) * kDirX[k];
        int y = t->y + (kDirX[k] && kDirY[k] ? d * 7 / 10 : d) * kDirY[k];
        if (!standsFree(x, y, b.target)) continue;
        std::vector<int> cost = costsFrom(sx, sy, blocked, {{sx, sy}, {x / kTile, y / kTile}}, nullptr);
        int c = cost[(y / kTile) * region.width + x / kTile];
        if (c == INT_MAX) continue;
        long long score = interactablesNear(x, y, b.target) * 1000000LL + c;
        if (score < best) {
            best = score;
            b.anchorX = x;
            b.anchorY = y;
        }
    }
    return best != LLONG_MAX;
}

// Walks up to the target and presses interact once nothing else would
// answer instead. Returns 1 once a window is open (or a plant is picked), 0
// while going, -1 when it cannot be done.
int approachAndUse(Bot& b, ActionMask& out) {
    if (gameUi.state != GameState_play) return gameUi.state == GameState_hitstop ? 0 : 1;
    // A plant picked opens nothing: it just stops being something to use.
    if (b.tries > 0 && !_componentGet(b.target, cInteraction)) return 1;
    if (defend(b, out)) return 0;
    const Position* p = heroPos();
    const auto* t = _componentGet<Position>(b.target, cPosition);
    if (!p || !t) return -1;
    if (b.phase == 0) {
        if (!chooseStand(b)) return -1;
        b.phase = 1;
    }
    if (b.phase == 1) {
        if (!arrived(b.anchorX, b.anchorY)) {
            if (!walkerSteer(b.walker, b.anchorX, b.anchorY, out)) return -1;
            return 0;
        }
        b.phase = 2;
    }
    // Close in until the target is the one that answers, then stand and press.
    if (!heroFree()) return 0;
    if (findInteractionTarget(hero()) == b.target) {
        out = tap(b, Action_interact);
        if (out) b.tries += 1;
        return b.tries > kRetries ? -1 : 0;
    }
    // Only along the longer way: pushing into it straight turns the hero to
    // face it, where a diagonal push would keep turning him sideways.
    int dx = t->x - p->x, dy = t->y - p->y;
    if (std::abs(dx) >= std::abs(dy)) {
        out = bit(dx > 0 ? Action_right : Action_left);
    } else {
        out = bit(dy > 0 ? Action_down : Action_up);
    }
    b.counter += 1;
    return b.counter > 120 ? -1 : 0;
}

EntityId findVillager(int v) {
    const Position* p = heroPos();
    if (!p) return 0;
    return nearest(p->x, p->y, LLONG_MAX, [v](EntityId e) {
        const auto* vil = _componentGet<Villager>(e, cVillager);
        return vil && vil->villager == v;
    });
}

// The tile of words[first], words[first + 1] in subpixels (its middle), or
// the hero's place when the words are not there.
bool placeArg(const RouteStep& s, size_t first, int& x, int& y) {
    const Position* p = heroPos();
    x = p ? p->x : 0;
    y = p ? p->y : 0;
    if (s.words.size() <= first) return true;
    int tx, ty;
    if (s.words.size() < first + 2 || !readInt(s.words[first], tx) || !readInt(s.words[first + 1], ty))
        return false;
    x = tx * kTile + kTile / 2;
    y = ty * kTile + kTile / 2;
    return true;
}

// One frame of the conversation: answers from the step's rows, otherwise
// moves on. True once it is over.
bool converse(Bot& b, const RouteStep& s, ActionMask& out) {
    if (gameUi.state != GameState_dialog) return gameUi.state != GameState_hitstop;
    const ConvoLine* shown =
        gameUi.dialogLine >= 0 && gameUi.dialogLine < convos.count ? &convos.entries[gameUi.dialogLine] : nullptr;
    // A question left behind used up one answer.
    if (b.lastLine != gameUi.dialogLine) {
        if (b.lastLine >= 0 && b.lastLine < convos.count && convos.entries[b.lastLine].choiceCount > 0)
            b.answer += 1;
        b.lastLine = gameUi.dialogLine;
    }
    if (shown && shown->choiceCount > 0) {
        size_t k = 2 + static_cast<size_t>(b.answer);
        int row = 0;
        if (k >= s.words.size() || !readInt(s.words[k], row)) {
            fail(b, std::string("a question with no answer given: \"") + shown->message + "\"");
            return false;
        }
        if (gameUi.cursor < row) {
            out = tap(b, Action_down);
            return false;
        }
        if (gameUi.cursor > row) {
            out = tap(b, Action_up);
            return false;
        }
    }
    out = tap(b, Action_attack);
    return false;
}

// Moves the window's cursor to the row and confirms there with attack;
// returns true in the frame it confirms.
bool chooseRow(Bot& b, int row, ActionMask& out) {
    if (gameUi.cursor < row) {
        out = tap(b, Action_down);
        return false;
    }
    if (gameUi.cursor > row) {
        out = tap(b, Action_up);
        return false;
    }
    out = tap(b, Action_attack);
    return out != 0;
}

// "done", "none" (not begun) or the number of the current objective.
std::string questState(int q) {
    const Quest& quest = quests.entries[q];
    return quest.completed ? "done" : !quest.active ? "none" : std::to_string(quest.currentObjective);
}

bool stateIs(const std::string& name) { return stateName() == name; }

enum StepResult { Step_going, Step_done, Step_failed };

StepResult stepFailed(Bot& b, const std::string& why) {
    fail(b, why);
    return Step_failed;
}

// Confirms on the row until `doneNow` says the window did what was asked,
// pressing again when a press went unanswered (lost in a hit stop, say).
StepResult confirmRow(Bot& b, int row, bool doneNow, ActionMask& out) {
    if (doneNow) return Step_done;
    if (b.phase == 2) {
        b.phase = 1;
        if (++b.tries > kRetries) return stepFailed(b, "the window does not do it");
    }
    if (chooseRow(b, row, out)) b.phase = 2;
    return Step_going;
}

StepResult runExpect(Bot& b, const RouteStep& s) {
    const std::string& what = s.words[1];
    if (what == "state") {
        if (!stateIs(s.words[2])) return stepFailed(b, "the screen is " + stateName());
        return Step_done;
    }
    if (what == "crowns") {
        int n;
        if (!readInt(s.words[2], n)) return stepFailed(b, "not a number: " + s.words[2]);
        if (playerInventory.crowns < n)
            return stepFailed(b, "only " + std::to_string(playerInventory.crowns) + " crowns");
        return Step_done;
    }
    if (s.words.size() < 4) return stepFailed(b, "expect " + what + " needs two arguments");
    if (what == "item") {
        int item = itemIndex(s.words[2]), n;
        if (item < 0) return stepFailed(b, "no item " + s.words[2]);
        if (!readInt(s.words[3], n)) return stepFailed(b, "not a number: " + s.words[3]);
        if (carried(item) < n) return stepFailed(b, "carrying " + std::to_string(carried(item)));
        return Step_done;
    }
    if (what == "quest") {
        int q = questIndex(s.words[2]);
        if (q < 0) return stepFailed(b, "no quest " + s.words[2]);
        std::string now = questState(q);
        if (now != s.words[3]) return stepFailed(b, "the quest is at " + now);
        return Step_done;
    }
    return stepFailed(b, "cannot expect " + what);
}

StepResult runWalk(Bot& b, const RouteStep& s, ActionMask& out) {
    int x, y;
    if (!placeArg(s, 1, x, y)) return stepFailed(b, "expected a tile");
    if (gameUi.state != GameState_play) return Step_going;
    if (defend(b, out)) return Step_going;
    if (arrived(x, y)) return Step_done;
    if (!walkerSteer(b.walker, x, y, out)) return stepFailed(b, "no way there");
    return Step_going;
}

StepResult runUse(Bot& b, const RouteStep& s, ActionMask& out) {
    bool talk = s.words[0] == "talk";
    if (!b.started) {
        b.started = true;
        if (talk) {
            int v = villagerIndex(s.words[1]);
            if (v < 0) return stepFailed(b, "no villager " + s.words[1]);
            b.target = findVillager(v);
        } else {
            int x, y;
            if (!placeArg(s, 2, x, y)) return stepFailed(b, "expected a tile");
            const std::string prefab = s.words[1];
            b.target = nearest(x, y, LLONG_MAX, [&prefab](EntityId e) {
                return fromPrefab(e, prefab) && _componentGet(e, cInteraction);
            });
        }
        if (!b.target) return stepFailed(b, "nothing of that name to use");
    }
    if (b.phase < 3) {
        int r = approachAndUse(b, out);
        if (r < 0) return stepFailed(b, "could not get it to answer");
        if (r == 0) return Step_going;
        b.phase = 3;
        if (!talk) return Step_done;
        if (gameUi.state != GameState_dialog) return stepFailed(b, "no conversation opened");
    }
    if (converse(b, s, out)) return Step_done;
    return b.error.empty() ? Step_going : Step_failed;
}

StepResult runWindow(Bot& b, const RouteStep& s, ActionMask& out) {
    const std::string& verb = s.words[0];
    int want = verb == "buy" ? GameState_shop : verb == "take" ? GameState_chest : GameState_craft;
    bool all = verb == "take" && s.words[1] == "all";
    if (gameUi.state == GameState_hitstop) return Step_going;
    // A chest closes by itself once emptied.
    if (verb == "take" && b.started && gameUi.state == GameState_play) {
        if (all || carried(itemIndex(s.words[1])) > b.startCount) return Step_done;
    }
    if (gameUi.state != want) return stepFailed(b, "the " + verb + " window is not open");
    int row = -1;
    bool doneNow = false;
    if (verb == "craft") {
        int r = recipeIndex(s.words[1]);
        if (r < 0) return stepFailed(b, "no recipe " + s.words[1]);
        for (int i = 0; i < gameUi.recipeCount; ++i) {
            if (gameUi.recipeList[i] == r) row = i;
        }
        if (row < 0) return stepFailed(b, "the recipe is not offered here");
        if (!b.started) b.before = playerInventory;
        // Crafting changes the inventory; a refused craft does not.
        doneNow = !inventorySame(b.before, playerInventory);
    } else if (all) {
        row = 0;
        doneNow = gameUi.listCount == 0;
    } else {
        int item = itemIndex(s.words[1]);
        if (item < 0) return stepFailed(b, "no item " + s.words[1]);
        int n = 1;
        if (s.words.size() > 2 && !readInt(s.words[2], n)) return stepFailed(b, "not a number: " + s.words[2]);
        if (!b.started) b.startCount = b.counter = carried(item);
        if (carried(item) != b.counter) {
            b.counter = carried(item);
            b.tries = 0;
        }
        doneNow = carried(item) >= b.startCount + n;
        for (int i = 0; i < gameUi.listCount && !doneNow; ++i) {
            if (gameUi.listItem[i] == item) row = i;
        }
        if (row < 0 && !doneNow) return stepFailed(b, verb == "buy" ? "not for sale here" : "not in the chest");
    }
    if (!b.started) {
        b.started = true;
        b.phase = 1;
    }
    return confirmRow(b, row, doneNow, out);
}

// One frame of using an item from the inventory: 0 while going, 1 once
// used and the inventory closed again, -1 when it cannot be done.
int inventoryUse(Bot& b, InventoryUse& u, ActionMask& out) {
    switch (u.phase) {
        case 0:  // open it from play; it opens as C is let go
            if (gameUi.state != GameState_play) return gameUi.state == GameState_hitstop ? 0 : -1;
            out = tap(b, Action_inventory);
            if (out) u.phase = 1;
            return 0;
        case 1:
            if (gameUi.state == GameState_play) return 0;
            if (gameUi.state != GameState_inventory) return -1;
            u.before = playerInventory;
            u.phase = 2;
            [[fallthrough]];
        case 2: {
            if (!inventorySame(u.before, playerInventory)) {
                u.phase = 4;
                return 0;
            }
            int row = -1;
            for (int i = 0; i < kPlayerInventorySlots && row < 0; ++i) {
                if (playerInventory.slots[i].count > 0 && playerInventory.slots[i].item == u.item) row = i;
            }
            if (row < 0) return -1;
            if (chooseRow(b, row, out)) u.phase = 3;
            return 0;
        }
        case 3:  // the frame after the confirm
            if (inventorySame(u.before, playerInventory)) {
                if (++u.tries > kRetries) return -1;
                u.phase = 2;
                return 0;
            }
            u.phase = 4;
            return 0;
        default:
            if (gameUi.state == GameState_play) return 1;
            out = tap(b, Action_inventory);
            return 0;
    }
}

// eat, drink and wear.
StepResult runInventory(Bot& b, const RouteStep& s, ActionMask& out) {
    if (!b.started) {
        b.started = true;
        b.use.item = itemIndex(s.words[1]);
        if (b.use.item < 0) return stepFailed(b, "no item " + s.words[1]);
        if (carried(b.use.item) == 0) return stepFailed(b, "not carried");
        // Worn already: confirming again would take it off.
        int slot = _inventoryFindSlot(b.use.item);
        if (s.words[0] == "wear" && slot >= 0 && playerInventory.slots[slot].equipped) return Step_done;
    }
    int r = inventoryUse(b, b.use, out);
    if (r < 0) return stepFailed(b, "the inventory would not do it");
    return r > 0 ? Step_done : Step_going;
}

// Below this many points of health (each heart holds two), the hero eats
// between the frames of a walk or a fight.
constexpr int kEatBelow = 6;

// The food that best fills what is missing: the least that fills it, or the
// most there is.
int foodFor(int missing) {
    int best = -1;
    for (const InventorySlot& s : playerInventory.slots) {
        if (s.count == 0 || itemCategory(s.item) != ItemCategory_food) continue;
        int v = items.entries[s.item].value;
        if (best < 0) {
            best = s.item;
            continue;
        }
        int bv = items.entries[best].value;
        bool fills = v >= missing, bestFills = bv >= missing;
        if ((fills && (!bestFills || v < bv)) || (!fills && !bestFills && v > bv)) best = s.item;
    }
    return best;
}

// True while the hero is busy eating; then `out` is this frame's keys.
bool autoEat(Bot& b, ActionMask& out) {
    if (b.eat.item < 0) {
        const auto* actor = _componentGet<Actor>(hero(), cActor);
        if (gameUi.state != GameState_play || !actor || actor->hp > kEatBelow) return false;
        int food = foodFor(actor->maxHp - actor->hp);
        if (food < 0) return false;
        b.eat = InventoryUse{};
        b.eat.item = food;
    }
    int r = inventoryUse(b, b.eat, out);
    if (r != 0) b.eat = InventoryUse{};
    return true;
}

StepResult runClose(Bot& b, ActionMask& out) {
    if (gameUi.state == GameState_play) return Step_done;
    if (gameUi.state == GameState_hitstop) return Step_going;
    // Escape closes a window as it is let go; in play it would pause.
    out = tap(b, Action_back);
    return Step_going;
}

StepResult runFight(Bot& b, const RouteStep& s, ActionMask& out) {
    int radius;
    if (!readInt(s.words[1], radius)) return stepFailed(b, "not a number: " + s.words[1]);
    // "until quest NAME OBJ": stop as soon as the quest gets there.
    bool until = s.words.size() > 2;
    if (until) {
        if (s.words.size() != 6 || s.words[2] != "until" || s.words[3] != "quest") {
            return stepFailed(b, "expected fight RADIUS [until quest NAME OBJ]");
        }
        int q = questIndex(s.words[4]);
        if (q < 0) return stepFailed(b, "no quest " + s.words[4]);
        if (questState(q) == s.words[5]) return Step_done;
    }
    const Position* p = heroPos();
    if (!p) return stepFailed(b, "no hero");
    if (!b.started) {
        b.started = true;
        b.anchorX = p->x;
        b.anchorY = p->y;
    }
    if (gameUi.state != GameState_play) return Step_going;
    long long r = static_cast<long long>(radius) * kTile;
    if (!seen(b.target, Seen_enemy)) {
        b.target = seenNearest(b.anchorX, b.anchorY, r * r, Seen_enemy);
        b.walker = Walker{};
    }
    if (!b.target) {
        if (!until) return Step_done;
        return stepFailed(b, "no enemy left, and the quest is at " + questState(questIndex(s.words[4])));
    }
    out = strikeAt(b, b.target);
    return Step_going;
}

// smash PREFAB [X Y] [until item ITEM N]: with "until", one after another,
// nearest first, picking up what each leaves, until N of the item are
// carried (a crate holds a plank only seven times in ten).
StepResult runSmash(Bot& b, const RouteStep& s, ActionMask& out) {
    size_t untilAt = std::find(s.words.begin(), s.words.end(), "until") - s.words.begin();
    int wantItem = -1, wantCount = 0;
    if (untilAt < s.words.size()) {
        if (s.words.size() != untilAt + 4 || s.words[untilAt + 1] != "item" ||
            !readInt(s.words[untilAt + 3], wantCount)) {
            return stepFailed(b, "expected smash PREFAB [X Y] [until item ITEM N]");
        }
        wantItem = itemIndex(s.words[untilAt + 2]);
        if (wantItem < 0) return stepFailed(b, "no item " + s.words[untilAt + 2]);
        if (carried(wantItem) >= wantCount) return Step_done;
    }
    const std::string prefab = s.words[1];
    auto breakable = [&prefab](EntityId e) { return fromPrefab(e, prefab) && _componentGet(e, cBreakable); };
    if (!b.started) {
        b.started = true;
        int x, y;
        RouteStep place = s;
        place.words.resize(std::min(untilAt, s.words.size()));
        if (!placeArg(place, 2, x, y)) return stepFailed(b, "expected a tile");
        b.target = nearest(x, y, LLONG_MAX, breakable);
        if (!b.target) return stepFailed(b, "nothing of that name to break");
    }
    if (gameUi.state != GameState_play) return Step_going;
    if (defend(b, out)) return Step_going;
    if (_entityValid(b.target)) {
        if (const auto* at = _componentGet<Position>(b.target, cPosition)) {
            b.anchorX = at->x;
            b.anchorY = at->y;
        }
        out = strikeAt(b, b.target);
        return Step_going;
    }
    if (wantItem < 0) return Step_done;
    // Broken: pick up what it left, then on to the next one.
    constexpr long long kNear = 3LL * kTile;
    EntityId item = nearest(b.anchorX, b.anchorY, kNear * kNear,
                            [](EntityId e) { return _componentGet(e, cCollectible) != nullptr; });
    if (item) {
        if (_componentGet(item, cPickup)) return Step_going;
        const auto* at = _componentGet<Position>(item, cPosition);
        if (!walkerSteer(b.walker, at->x, at->y, out)) return stepFailed(b, "cannot reach what it left");
        return Step_going;
    }
    const Position* p = heroPos();
    if (!p) return stepFailed(b, "no hero");
    b.target = nearest(p->x, p->y, LLONG_MAX, breakable);
    b.walker = Walker{};
    if (!b.target) return stepFailed(b, "none left to break, and no " + s.words[untilAt + 2] + " found");
    return Step_going;
}

StepResult runCollect(Bot& b, const RouteStep& s, ActionMask& out) {
    int radius;
    if (!readInt(s.words[1], radius)) return stepFailed(b, "not a number: " + s.words[1]);
    const Position* p = heroPos();
    if (!p) return stepFailed(b, "no hero");
    if (!b.started) {
        b.started = true;
        b.anchorX = p->x;
        b.anchorY = p->y;
    }
    if (gameUi.state != GameState_play) return Step_going;
    if (defend(b, out)) return Step_going;
    long long r = static_cast<long long>(radius) * kTile;
    const std::vector<EntityId>& ignored = b.ignored;
    auto lying = [&ignored](EntityId e) {
        return _componentGet(e, cCollectible) && std::find(ignored.begin(), ignored.end(), e) == ignored.end();
    };
    EntityId item = nearest(b.anchorX, b.anchorY, r * r, lying);
    // Done once nothing lies about and nothing is still flying to the hero.
    if (!item) return Step_done;
    if (_componentGet(item, cPickup)) return Step_going;
    if (item != b.target) {
        b.target = item;
        b.walker = Walker{};
    }
    const auto* at = _componentGet<Position>(item, cPosition);
    if (!walkerSteer(b.walker, at->x, at->y, out)) b.ignored.push_back(item);
    return Step_going;
}

// Attacks the target, starting a fresh walk when it is a new one.
ActionMask engage(Bot& b, EntityId target, bool hurry = false) {
    if (target != b.defending) {
        b.defending = target;
        b.walker = Walker{};
    }
    return strikeAt(b, target, hurry);
}

// The boss fight: its tentacles (each one killed opens it for a while), else
// the boss while it is open, else the slimes it sends; between waves the
// hero waits below it, near enough to keep it awake.
StepResult runBoss(Bot& b, const RouteStep&, ActionMask& out) {
    const Position* p = heroPos();
    if (!p) return stepFailed(b, "no hero");
    if (!b.started) {
        b.started = true;
        b.target = nearest(p->x, p->y, LLONG_MAX, [](EntityId e) { return _componentGet(e, cBoss) != nullptr; });
        if (!b.target) return stepFailed(b, "there is no boss");
    }
    if (world.bossDefeated || !_entityValid(b.target)) return Step_done;
    if (gameUi.state != GameState_play) return Step_going;
    int bx, by;
    if (!seenAt(b.target, bx, by)) return Step_going;
    // Tentacles first: each one killed opens the boss, all three of a
    // summons open it longest, and a live one lashes whoever stands near.
    // Then the boss while it shows its open look, then the slimes.
    constexpr long long kArena = 12LL * kTile;
    EntityId t = seenNearest(p->x, p->y, kArena * kArena, Seen_enemy | Seen_tentacle);
    if (!t && seen(b.target, Seen_open)) {
        out = engage(b, b.target, true);
        return Step_going;
    }
    if (!t) t = seenNearest(p->x, p->y, kArena * kArena, Seen_enemy);
    if (t) {
        out = engage(b, t);
        return Step_going;
    }
    b.defending = 0;
    // Just below it, facing it.
    const auto* solid = _componentGet<Solid>(b.target, cSolid);
    int wx = bx, wy = by + (solid ? solid->radius : 0) + kHeroRadius + 64;
    if (!arrived(wx, wy) && !walkerSteer(b.walker, wx, wy, out)) return stepFailed(b, "no way to the boss");
    return Step_going;
}

StepResult runStep(Bot& b, const RouteStep& s, ActionMask& out) {
    const std::string& verb = s.words[0];
    out = 0;
    if (inGame() && gameUi.state == GameState_gameOver) return stepFailed(b, "the hero died");
    if (verb == "expect") return runExpect(b, s);
    if (verb == "wait") {
        int n;
        if (!readInt(s.words[1], n)) return stepFailed(b, "not a number: " + s.words[1]);
        return b.stepFrames >= n ? Step_done : Step_going;
    }
    if (verb == "press") {
        // Held for one frame, then let go for one.
        if (b.phase == 2) return Step_done;
        if (b.phase == 1) {
            b.phase = 2;
            return Step_going;
        }
        for (size_t i = 1; i < s.words.size(); ++i) {
            int a = actionFind(s.words[i]);
            if (a < 0) return stepFailed(b, "unknown action " + s.words[i]);
            out |= bit(a);
        }
        // A key still held from the frame before is let go first.
        if (b.prev & out) {
            out = 0;
            return Step_going;
        }
        b.phase = 1;
        return Step_going;
    }
    if (verb == "await") return stateIs(s.words[1]) ? Step_done : Step_going;
    if (!inGame()) return stepFailed(b, "not in a game but on the " + stateName() + " screen");
    // Moving about, the hero eats when hurt; never inside a window.
    bool moving = verb == "walk" || verb == "fight" || verb == "smash" || verb == "collect" || verb == "boss" ||
                  ((verb == "talk" || verb == "use") && b.phase < 3);
    if (moving && autoEat(b, out)) return Step_going;
    if (verb == "walk") return runWalk(b, s, out);
    if (verb == "boss") return runBoss(b, s, out);
    if (verb == "talk" || verb == "use") return runUse(b, s, out);
    if (verb == "buy" || verb == "take" || verb == "craft") return runWindow(b, s, out);
    if (verb == "eat" || verb == "drink" || verb == "wear") return runInventory(b, s, out);
    if (verb == "close") return runClose(b, out);
    if (verb == "fight") return runFight(b, s, out);
    if (verb == "smash") return runSmash(b, s, out);
    if (verb == "collect") return runCollect(b, s, out);
    return stepFailed(b, "unknown step");
}

}  // namespace

bool routeRead(const std::string& text, Route& out, std::string& error) {
    Route r;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        lineNo += 1;
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        RouteStep step{lineNo, {}};
        for (std::string w; words >> w;) step.words.push_back(w);
        if (step.words.empty()) continue;
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs) {
            if (step.words[0] == v.name) verb = &v;
        }
        int args = static_cast<int>(step.words.size()) - 1;
        if (!verb) {
            error = "line " + std::to_string(lineNo) + ": unknown step \"" + step.words[0] + "\"";
            return false;
        }
        if (args < verb->minArgs || args > verb->maxArgs) {
            error = "line " + std::to_string(lineNo) + ": " + verb->name + " takes " +
                    std::to_string(verb->minArgs) +
                    (verb->maxArgs != verb->minArgs ? " to " + std::to_string(verb->maxArgs) : "") + " arguments";
            return false;
        }
        r.steps.push_back(std::move(step));
    }
    out = std::move(r);
    return true;
}

bool routeLoad(const std::string& path, Route& out, std::string& error) {
    return textLoad(
        path, [&](const std::string& text, std::string& why) { return routeRead(text, out, why); }, error);
}

Bot* botCreate(const Route& route, const HumanLimits* human) {
    Bot* b = new Bot;
    b->route = route;
    if (human) {
        b->human = std::make_unique<Human>();
        b->human->limits = *human;
        b->human->limits.reactionFrames = std::max(human->reactionFrames, 0);
        b->human->rng = human->seed;
        b->human->ring.resize(static_cast<size_t>(b->human->limits.reactionFrames) + 1);
    }
    return b;
}

void botDestroy(Bot* bot) { delete bot; }

namespace {

// A swing or roll decided on goes off up to kPressLateMax frames late;
// while it waits, no other one starts.
ActionMask pressLate(Human& h, ActionMask prev, ActionMask out) {
    constexpr ActionMask kLate = (1u << Action_attack) | (1u << Action_roll);
    if (h.late) {
        out &= ~kLate;
        if (--h.lateFrames <= 0) {
            out |= h.late;
            h.late = 0;
        }
        return out;
    }
    ActionMask fresh = out & kLate & ~prev;
    if (!fresh) return out;
    int wait = humanDraw(h, 0, kPressLateMax);
    if (wait == 0) return out;
    h.late = fresh;
    h.lateFrames = wait;
    return out & ~fresh;
}

}  // namespace

BotResult botDecide(Bot* b, ActionMask& held) {
    held = 0;
    eyes = b->human.get();
    if (eyes && inGame()) eyesRecord(*eyes);
    if (eyes && eyes->recorded == 0) eyes = nullptr;  // nothing seen yet: the menus
    while (b->result == BotResult_running && b->step < b->route.steps.size()) {
        const RouteStep& s = b->route.steps[b->step];
        ActionMask out = 0;
        StepResult r = runStep(*b, s, out);
        if (r == Step_failed) {
            b->result = BotResult_failed;
            break;
        }
        if (r == Step_done) {
            // Everything but the keys held is the step's own.
            ActionMask prev = b->prev;
            Route route = std::move(b->route);
            std::unique_ptr<Human> human = std::move(b->human);
            size_t next = b->step + 1;
            *b = Bot{};
            b->route = std::move(route);
            b->human = std::move(human);
            b->step = next;
            b->prev = prev;
            continue;
        }
        b->stepFrames += 1;
        int limit = s.words[0] == "boss" ? kBossFrameLimit : kStepFrameLimit;
        if (b->stepFrames > limit) {
            fail(*b, "not finished after " + std::to_string(limit) + " frames");
            b->result = BotResult_failed;
            break;
        }
        if (eyes && inGame() && gameUi.state == GameState_play) {
            out = pressLate(*eyes, b->prev, out);
        } else if (eyes) {
            eyes->late = 0;  // a window opened: the swing meant for the world is not made
        }
        held = out;
        b->prev = held;
        return b->result;
    }
    if (b->result == BotResult_running) b->result = BotResult_done;
    b->prev = 0;
    return b->result;
}

std::string botStatus(const Bot* b) {
    if (b->step >= b->route.steps.size()) return b->error.empty() ? "done" : b->error;
    const RouteStep& s = b->route.steps[b->step];
    return "line " + std::to_string(s.line) + ": " + stepText(s) + (b->error.empty() ? "" : ": " + b->error);
}

}  // namespace vh::replay
