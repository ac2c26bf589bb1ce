#include "sim/movement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "entity/components.h"
#include "entity/query.h"
#include "world/outline.h"
#include "world/plainscans.h"
#include "world/wallgrid.h"

namespace vh {

namespace {

constexpr float kDegToRad = 0.0174533f;
constexpr float kRadToDeg = 57.2958f;
// Enough passes to settle a circle wedged into a corner where two walls meet.
constexpr int kWallPasses = 10;

// Truncates toward zero. Values beyond int saturate (symmetrically, so the
// result can always be negated) and NaN gives 0: absurd radii or positions
// from the data must not overflow.
int truncInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483647.0f) return -INT_MAX;
    return (int)v;
}

int saturate(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < -INT_MAX) return -INT_MAX;
    return (int)v;
}

// Squared length of (dx, dy) for components up to 2^32 in size; saturates
// instead of wrapping.
uint64_t lengthSq(int64_t dx, int64_t dy) {
    uint64_t a = (uint64_t)(dx < 0 ? -dx : dx);
    uint64_t b = (uint64_t)(dy < 0 ? -dy : dy);
    a *= a;
    b *= b;
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// Direction from (fromX, fromY) to (toX, toY) in whole degrees 0..359, with
// 90 pointing up the screen. Two equal points give 0.
int directionDegrees(int fromX, int fromY, int toX, int toY) {
    float dy = (float)((int64_t)fromY - toY);
    float dx = (float)((int64_t)toX - fromX);
    int a = truncInt(std::atan2(dy, dx) * kRadToDeg);
    if (a < 0) a += 360;
    return a;
}

// cos and sin of whole degrees, the way movement has always taken them: the
// degrees times 0.0174533 in float, then the float cos and sin. One function
// computes them, so the table below holds exactly what it gives.
[[gnu::noinline]] void degreesCosSin(int degrees, float* c, float* s) {
    float a = (float)degrees * kDegToRad;
    *c = std::cos(a);
    *s = std::sin(a);
}

// Pushes ask for 0..539 degrees (a direction, or it turned half round).
constexpr int kDegreeTable = 720;
struct DegreeTable {
    bool ready;
    float cos[kDegreeTable], sin[kDegreeTable];
};
DegreeTable degreeTable;

void cosSin(int degrees, float* c, float* s) {
    if (degrees < 0 || degrees >= kDegreeTable) {
        degreesCosSin(degrees, c, s);
        return;
    }
    if (!degreeTable.ready) {
        for (int d = 0; d < kDegreeTable; d++) degreesCosSin(d, &degreeTable.cos[d], &degreeTable.sin[d]);
        degreeTable.ready = true;
    }
    *c = degreeTable.cos[degrees];
    *s = degreeTable.sin[degrees];
}

void moveAlong(Position* p, int degrees, int64_t amount) {
    float c, s;
    cosSin(degrees, &c, &s);
    p->x = positionHold((int64_t)p->x + truncInt(c * (float)amount));
    p->y = positionHold((int64_t)p->y - truncInt(s * (float)amount));
}

bool hasNoclip(EntityId e) {
    const Cheats* c = _componentGet<Cheats>(e, cCheats);
    return c && c->noclip;
}

// The record of a component an entity of a fresh query snapshot is known to
// have: such an entity is alive, so the handle needs no checking.
template <class T>
T* recordOf(EntityId e, ComponentId c) {
    ComponentPool& pool = componentStore.pools[c];
    return reinterpret_cast<T*>(pool.records + (size_t)_entitySlot(e) * (size_t)pool.size);
}

// hasNoclip for an entity of a fresh query snapshot.
bool noclipOf(EntityId e) {
    if (!componentStore.pools[cCheats].present[_entitySlot(e)]) return false;
    return recordOf<Cheats>(e, cCheats)->noclip;
}

// The nearest wall point found so far by a walk over edges, then corners.
struct NearestWalk {
    OutlinePoint out;
    uint64_t best;
    bool found;
};

NearestWalk nearestWalkStart() { return NearestWalk{{0, 0, 0, INT_MAX, false}, INT_MAX, false}; }

void nearestWalkEdge(NearestWalk& w, int x, int y, const OutlineEdge& e) {
    int64_t dx = (int64_t)e.x2 - e.x1;
    int64_t dy = (int64_t)e.y2 - e.y1;
    int64_t len2 = dx * dx + dy * dy;
    if (len2 == 0) return;  // tracing never makes one; it has no direction to project on
    float u = (float)(((int64_t)x - e.x1) * dx + ((int64_t)y - e.y1) * dy) / (float)len2;
    if (!(u >= 0.0f && u <= 1.0f)) return;
    int px = e.x1 + truncInt((float)dx * u);
    int py = e.y1 + truncInt((float)dy * u);
    uint64_t d2 = lengthSq((int64_t)x - px, (int64_t)y - py);
    if (d2 < w.best) {
        w.best = d2;
        w.out.x = px;
        w.out.y = py;
        w.out.normal = e.normal;
        w.found = true;
    }
}

// A corner only wins when strictly nearer than every edge point, since the
// corners are walked after all edges.
void nearestWalkCorner(NearestWalk& w, int x, int y, const OutlineCorner& c) {
    uint64_t d2 = lengthSq((int64_t)x - c.x, (int64_t)y - c.y);
    if (d2 < w.best) {
        w.best = d2;
        w.out.x = c.x;
        w.out.y = c.y;
        w.out.normal = c.angle;
        w.found = true;
    }
}

OutlinePoint nearestWalkEnd(NearestWalk& w, int x, int y) {
    OutlinePoint out = w.out;
    out.distSq = (int)w.best;
    if (!w.found) return out;
    // Behind the wall when the normal points more than a right angle away
    // from the direction towards the asked place.
    int toPlace = directionDegrees(out.x, out.y, x, y);
    int64_t turn = (((int64_t)out.normal - toPlace) % 360 + 360) % 360;  // 0..359
    if (turn > 180) turn -= 360;                                          // -179..180
    out.behind = turn < -90 || turn > 90;
    return out;
}

// Whether (x, y) lies behind the outline at w's point, told from the normal
// and the direction towards the place without the truncated atan2 when the
// two are clearly within or clearly beyond a right angle (1.7 degrees either
// side of it). The truncated angle is less than a degree off the true one,
// so only near the right angle can it tip the answer; there, and for a
// place on the point itself, the walk's own way decides.
OutlinePoint nearestWalkEndQuick(NearestWalk& w, int x, int y) {
    static double normalX[360], normalY[360];
    static bool ready = false;
    if (!ready) {
        for (int a = 0; a < 360; a++) {
            normalX[a] = std::cos(a * (3.14159265358979323846 / 180.0));
            normalY[a] = std::sin(a * (3.14159265358979323846 / 180.0));
        }
        ready = true;
    }
    const OutlinePoint& p = w.out;
    if (!w.found || w.best == 0 || p.normal < 0 || p.normal >= 360) return nearestWalkEnd(w, x, y);
    double dx = (double)x - p.x, dy = (double)p.y - y;  // up the screen is positive
    // The cosine between the normal and the way to the place, kept squared.
    double along = normalX[p.normal] * dx + normalY[p.normal] * dy;
    if (along * along < 0.03 * 0.03 * (dx * dx + dy * dy)) return nearestWalkEnd(w, x, y);
    OutlinePoint out = p;
    out.distSq = (int)w.best;
    out.behind = along < 0;
    return out;
}

// The walk over the tile's candidates that the wall grid keeps; every other
// edge and corner is farther.
OutlinePoint nearestOutlinePointGrid(int x, int y) {
    const uint16_t* items = nullptr;
    int count = 0;
    if (!wallGridCandidates(x, y, &items, &count)) return nearestOutlinePointScan(x, y);
    // The walk over the tile's candidates alone, corners first: the nearest
    // corner, all integer work, bounds the edges worth projecting. The walk
    // itself lets a corner win only when strictly nearer than every edge,
    // and the first of equally near ones, which is what is kept here.
    NearestWalk corner = nearestWalkStart();
    int edges = 0;
    while (edges < count && items[edges] < kWallGridCornerBase) edges++;
    for (int i = edges; i < count; i++)
        nearestWalkCorner(corner, x, y, outlines.corners[items[i] - kWallGridCornerBase]);
    NearestWalk edge = nearestWalkStart();
    for (int i = 0; i < edges; i++) {
        // The point an edge offers lies on it: an edge whose bounding box is
        // farther than the nearest corner, or no nearer than the nearest edge
        // so far, cannot be the answer.
        const OutlineEdge& e = outlines.edges[items[i]];
        int64_t lowX = e.x1 < e.x2 ? e.x1 : e.x2, highX = e.x1 < e.x2 ? e.x2 : e.x1;
        int64_t lowY = e.y1 < e.y2 ? e.y1 : e.y2, highY = e.y1 < e.y2 ? e.y2 : e.y1;
        int64_t gapX = x < lowX ? lowX - x : (x > highX ? x - highX : 0);
        int64_t gapY = y < lowY ? lowY - y : (y > highY ? y - highY : 0);
        uint64_t gap = lengthSq(gapX, gapY);
        if (gap > corner.best || gap >= edge.best) continue;
        nearestWalkEdge(edge, x, y, e);
    }
    return nearestWalkEndQuick(edge.found && edge.best <= corner.best ? edge : corner, x, y);
}

// The answers for the places asked lately, by place: most solids stand still
// from one step to the next. Every answer holds for the outlines it was found
// in only.
constexpr int kNearestMemoSlots = 1024;  // addressed by 10 bits of a hash
struct NearestMemo {
    bool ready;
    uint32_t version;  // outlines.version of every stored answer
    int edgeCount, cornerCount;
    bool stored[kNearestMemoSlots];
    int x[kNearestMemoSlots], y[kNearestMemoSlots];
    OutlinePoint point[kNearestMemoSlots];
};
NearestMemo nearestMemo;

}  // namespace

OutlinePoint nearestOutlinePointScan(int x, int y) {
    NearestWalk w = nearestWalkStart();
    int edgeCount = outlines.edgeCount < kMaxOutlineEdges ? outlines.edgeCount : kMaxOutlineEdges;
    for (int i = 0; i < edgeCount; i++) nearestWalkEdge(w, x, y, outlines.edges[i]);
    int cornerCount = outlines.cornerCount < kMaxOutlineCorners ? outlines.cornerCount : kMaxOutlineCorners;
    for (int i = 0; i < cornerCount; i++) nearestWalkCorner(w, x, y, outlines.corners[i]);
    return nearestWalkEnd(w, x, y);
}

OutlinePoint nearestOutlinePoint(int x, int y) {
    if (plainScans.on) return nearestOutlinePointScan(x, y);
    NearestMemo& m = nearestMemo;
    if (!m.ready || m.version != outlines.version || m.edgeCount != outlines.edgeCount ||
        m.cornerCount != outlines.cornerCount) {
        memset(m.stored, 0, sizeof m.stored);
        m.ready = true;
        m.version = outlines.version;
        m.edgeCount = outlines.edgeCount;
        m.cornerCount = outlines.cornerCount;
    }
    // The high bits of the products: places are often multiples of 16.
    uint32_t slot = ((uint32_t)x * 0x9E3779B1u + (uint32_t)y * 0x85EBCA77u) >> 22;
    if (m.stored[slot] && m.x[slot] == x && m.y[slot] == y) return m.point[slot];
    OutlinePoint p = nearestOutlinePointGrid(x, y);
    m.stored[slot] = true;
    m.x[slot] = x;
    m.y[slot] = y;
    m.point[slot] = p;
    return p;
}

void _displacementAdd(EntityId e, int dx, int dy) {
    Displacement* d = _componentEnsure<Displacement>(e, cDisplacement);
    if (!d) return;
    d->dx = saturate((int64_t)d->dx + dx);
    d->dy = saturate((int64_t)d->dy + dy);
}

void systemImpulses() {
    EntityId e = 0;
    Impulse* imp = nullptr;
    _queryEntity(&e);
    _queryColumn(cImpulse, &imp);
    _queryBegin();
    while (_queryNext()) {
        if (imp->strength <= 0) {
            _componentRemove(e, cImpulse);
            continue;
        }
        int step = truncInt(std::ceil((float)imp->strength * 0.2f));
        imp->strength -= step;
        float a = (float)imp->angle * kDegToRad;
        _displacementAdd(e, truncInt(std::cos(a) * (float)step), -truncInt(std::sin(a) * (float)step));
    }
    _queryEnd();
}

void systemApplyDisplacement() {
    EntityId e = 0;
    Position* pos = nullptr;
    Displacement* d = nullptr;
    // Each entity's move is its own, so the order they are visited in does
    // not matter, and few entities are moving: the query starts from those.
    _queryEntity(&e);
    _queryColumn(cDisplacement, &d);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        pos->prevX = pos->x;
        pos->prevY = pos->y;
        pos->x = positionHold((int64_t)pos->x + d->dx);
        pos->y = positionHold((int64_t)pos->y + d->dy);
        _componentRemove(e, cDisplacement);
    }
    _queryEnd();
}

namespace {

// One examination of the ordered pair (A, B) of two different solids without
// noclip: pushes them apart when their circles overlap. Returns which of the
// two moved (bit 0 A, bit 1 B).
int solidPairPush(const Solid* solidA, Position* posA, const Solid* solidB, Position* posB) {
    if (!solidA->pushable && !solidB->pushable) return 0;
    int64_t r = (int64_t)solidA->radius + solidB->radius;
    if (r <= 0) return 0;
    uint64_t d2 = lengthSq((int64_t)posA->x - posB->x, (int64_t)posA->y - posB->y);
    if (d2 >= (uint64_t)r * (uint64_t)r) return 0;
    int64_t pen = r - (int64_t)std::sqrt((float)d2);
    int angle = directionDegrees(posA->x, posA->y, posB->x, posB->y);  // from A towards B

    int64_t shareA = 0;
    if (solidA->pushable && solidB->pushable) {
        // The lighter one gives way more. Two weightless solids share
        // the push as two of equal weight would. Kept within 0..pen so
        // negative weights in the data cannot fling anything.
        int64_t weightSum = (int64_t)solidA->weight + solidB->weight;
        float share = weightSum == 0 ? (float)pen * 0.5f
                                     : (float)pen * (float)solidB->weight / (float)weightSum;
        share = std::round(share);  // halves away from zero
        if (!(share > 0.0f))
            shareA = 0;
        else if (share >= (float)pen)
            shareA = pen;
        else
            shareA = (int64_t)share;
    } else if (solidA->pushable) {
        shareA = pen;
    }
    int64_t shareB = pen - shareA;

    // Positions change at once, so later pairs see the corrected ones.
    int moved = 0;
    if (shareA > 0) {
        moveAlong(posA, angle + 180, shareA);
        moved |= 1;
    }
    if (shareB > 0) {
        moveAlong(posB, angle, shareB);
        moved |= 2;
    }
    return moved;
}

// The solids of one step in query order, filed under square cells at least
// as wide as the largest sum of two radii (the next power of two, so a cell
// is a shift away): two solids that overlap are then in the same or in
// neighbouring cells. Cells are folded into a small table (their coordinates
// modulo its side); solids of far cells that share a slot are merely looked
// at in vain. Each slot keeps its solids as a bit set by query position, so
// the solids around one come out in query order.
constexpr int kPairTableSide = 32;
constexpr int kPairWords = kMaxEntities / 64;
static_assert(kMaxEntities % 64 == 0);
struct SolidPairs {
    EntityId entity[kMaxEntities];
    Solid* solid[kMaxEntities];
    Position* pos[kMaxEntities];
    bool noclip[kMaxEntities];
    int64_t cellX[kMaxEntities], cellY[kMaxEntities];
    int slot[kMaxEntities];  // -1 while not filed
    uint64_t members[kPairTableSide * kPairTableSide][kPairWords];
    int cellShift;  // a cell is 1 << cellShift subpixels wide
};
SolidPairs pairs;

int tableSlot(int64_t cx, int64_t cy) {
    return (int)((cy & (kPairTableSide - 1)) * kPairTableSide + (cx & (kPairTableSide - 1)));
}

// Files solid i under the cell of its current position.
void pairsFile(int i) {
    int64_t cx = (int64_t)pairs.pos[i]->x >> pairs.cellShift;
    int64_t cy = (int64_t)pairs.pos[i]->y >> pairs.cellShift;
    if (pairs.slot[i] >= 0) {
        if (cx == pairs.cellX[i] && cy == pairs.cellY[i]) return;
        pairs.members[pairs.slot[i]][i / 64] &= ~(1ull << (i % 64));
    }
    pairs.cellX[i] = cx;
    pairs.cellY[i] = cy;
    pairs.slot[i] = tableSlot(cx, cy);
    pairs.members[pairs.slot[i]][i / 64] |= 1ull << (i % 64);
}

// The solids filed in the nine cells around solid a's that come after
// `after` in query order, as bit sets of W words.
template <int W>
void pairsAround(int a, int after, uint64_t* out) {
    constexpr int64_t fold = kPairTableSide - 1;
    const int64_t cx = pairs.cellX[a], cy = pairs.cellY[a];
    const int columns[3] = {(int)((cx - 1) & fold), (int)(cx & fold), (int)((cx + 1) & fold)};
    const int rows[3] = {(int)((cy - 1) & fold) * kPairTableSide, (int)(cy & fold) * kPairTableSide,
                         (int)((cy + 1) & fold) * kPairTableSide};
    uint64_t found[W] = {};
    for (int row : rows) {
        for (int column : columns) {
            const uint64_t* m = pairs.members[row + column];
            for (int w = 0; w < W; w++) found[w] |= m[w];
        }
    }
    for (int w = 0; w < W; w++) {
        int keep = after - w * 64 + 1;  // bits of this word up to and including `after` go
        out[w] = keep <= 0 ? found[w] : keep >= 64 ? 0 : found[w] & (~0ull << keep);
    }
}

// The pairs of n filed solids, n at most W * 64.
template <int W>
void pairsExamine(int n) {
    for (int a = 0; a < n; a++) {
        if (pairs.noclip[a]) continue;
        uint64_t around[W];
        pairsAround<W>(a, -1, around);
        int w = 0;
        while (w < W) {
            if (around[w] == 0) {
                w++;
                continue;
            }
            int b = w * 64 + __builtin_ctzll(around[w]);
            around[w] &= around[w] - 1;
            if (b == a) continue;
            int moved = solidPairPush(pairs.solid[a], pairs.pos[a], pairs.solid[b], pairs.pos[b]);
            if (moved & 2) pairsFile(b);
            if (moved & 1) {
                int64_t cx = pairs.cellX[a], cy = pairs.cellY[a];
                pairsFile(a);
                if (pairs.cellX[a] != cx || pairs.cellY[a] != cy) {
                    pairsAround<W>(a, b, around);
                    w = b / 64;
                }
            }
        }
    }
}

// Every ordered pair the way the plain loop meets them, but each solid only
// looks at the solids of its neighbourhood: any other pair is too far apart
// to overlap, and looking at it changes nothing. When a push carries A into
// another cell, the rest of its pairs come from its new neighbourhood; the
// others stay where they are until A is done with them.
void solidVsSolidNearby() {
    Solid* solid = nullptr;
    Position* pos = nullptr;
    _queryColumn(cSolid, &solid);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    int n = 0;
    const EntityId* matches = _queryMatches(&n);
    for (int i = 0; i < n; i++) {
        pairs.entity[i] = matches[i];
        pairs.solid[i] = recordOf<Solid>(matches[i], cSolid);
        pairs.pos[i] = recordOf<Position>(matches[i], cPosition);
    }
    _queryEnd();
    int64_t widest = 0;
    for (int i = 0; i < n; i++) {
        pairs.noclip[i] = noclipOf(pairs.entity[i]);
        if (!pairs.noclip[i]) widest = std::max<int64_t>(widest, pairs.solid[i]->radius);
    }
    // No two radii adding up to more than 0: nothing can overlap.
    if (widest <= 0) return;
    pairs.cellShift = 0;
    while ((int64_t)1 << pairs.cellShift < 2 * widest) pairs.cellShift++;

    for (int i = 0; i < n; i++) {
        pairs.slot[i] = -1;
        if (!pairs.noclip[i]) pairsFile(i);
    }
    switch ((n + 63) / 64) {
        case 1: pairsExamine<1>(n); break;
        case 2: pairsExamine<2>(n); break;
        case 3: pairsExamine<3>(n); break;
        default: pairsExamine<kPairWords>(n); break;
    }
    for (int i = 0; i < n; i++) {
        if (pairs.slot[i] >= 0) {
            for (uint64_t& m : pairs.members[pairs.slot[i]]) m = 0;
        }
    }
}

}  // namespace

void systemSolidVsSolidAllPairs() {
    EntityId a = 0;
    Solid* solidA = nullptr;
    Position* posA = nullptr;
    _queryEntity(&a);
    _queryColumn(cSolid, &solidA);
    _queryColumn(cPosition, &posA);
    _queryBegin();
    while (_queryNext()) {
        if (hasNoclip(a)) continue;

        EntityId b = 0;
        Solid* solidB = nullptr;
        Position* posB = nullptr;
        _queryEntity(&b);
        _queryColumn(cSolid, &solidB);
        _queryColumn(cPosition, &posB);
        _queryBegin();
        while (_queryNext()) {
            if (b == a || hasNoclip(b)) continue;
            solidPairPush(solidA, posA, solidB, posB);
        }
        _queryEnd();
    }
    _queryEnd();
}

void systemSolidVsSolid() {
    // The plain loop also when the query stack has no room for its inner
    // query, so that the overflow is reported the same way.
    if (plainScans.on || queryStack.depth + 2 > kQueryMaxDepth) {
        systemSolidVsSolidAllPairs();
        return;
    }
    solidVsSolidNearby();
}

namespace {

// Up to ten passes of putting one solid at its radius from the nearest wall
// point.
void wallsSettle(const Solid* solid, Position* pos) {
    float r = (float)solid->radius;
    int64_t r2 = (int64_t)solid->radius * solid->radius;
    for (int pass = 0; pass < kWallPasses; pass++) {
        OutlinePoint n = nearestOutlinePoint(pos->x, pos->y);
        int a = 0;
        if (!n.behind && n.distSq != 0) {
            // INT_MAX: no outlines at all, or none within 181 tiles.
            if (n.distSq == INT_MAX || n.distSq >= r2) break;
            // Straight away from the wall point, on the exact line to the
            // solid, each axis rounded away from the point. A direction in
            // whole degrees would lean a solid grazing a corner towards the
            // corner's own level, step after step, until it stood head-on
            // against it and could go neither way.
            double dx = (double)pos->x - n.x, dy = (double)pos->y - n.y;
            double scale = (double)solid->radius / std::sqrt((double)n.distSq);
            double x = dx * scale, y = dy * scale;
            pos->x = positionHold((int64_t)n.x + (int64_t)(x < 0 ? std::floor(x) : std::ceil(x)));
            pos->y = positionHold((int64_t)n.y + (int64_t)(y < 0 ? std::floor(y) : std::ceil(y)));
            continue;
        } else {
            // Inside the wall or exactly on it: the way out is the normal.
            a = n.normal;
        }
        float c, s;
        cosSin(a, &c, &s);
        pos->x = positionHold(truncInt(c * r + (float)n.x));
        pos->y = positionHold(truncInt((float)n.y - s * r));
    }
}

}  // namespace

void systemSolidVsWalls() {
    EntityId e = 0;
    Solid* solid = nullptr;
    Position* pos = nullptr;
    _queryEntity(&e);
    _queryColumn(cSolid, &solid);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    if (plainScans.on) {
        while (_queryNext()) {
            if (!hasNoclip(e)) wallsSettle(solid, pos);
        }
    } else {
        // Every solid settles on its own, in query order, straight from the
        // snapshot.
        int count = 0;
        const EntityId* matches = _queryMatches(&count);
        for (int i = 0; i < count; i++) {
            EntityId match = matches[i];
            if (!noclipOf(match)) wallsSettle(recordOf<Solid>(match, cSolid), recordOf<Position>(match, cPosition));
        }
    }
    _queryEnd();
}

}  // namespace vh
