#include "sim/movement.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "entity/components.h"
#include "entity/query.h"
#include "world/outline.h"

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

void moveAlong(Position* p, int degrees, int64_t amount) {
    float a = (float)degrees * kDegToRad;
    p->x = saturate((int64_t)p->x + truncInt(std::cos(a) * (float)amount));
    p->y = saturate((int64_t)p->y - truncInt(std::sin(a) * (float)amount));
}

bool hasNoclip(EntityId e) {
    const Cheats* c = _componentGet<Cheats>(e, cCheats);
    return c && c->noclip;
}

}  // namespace

OutlinePoint nearestOutlinePoint(int x, int y) {
    OutlinePoint out = {0, 0, 0, INT_MAX, false};
    uint64_t best = INT_MAX;
    bool found = false;

    int edgeCount = outlines.edgeCount < kMaxOutlineEdges ? outlines.edgeCount : kMaxOutlineEdges;
    for (int i = 0; i < edgeCount; i++) {
        const OutlineEdge& e = outlines.edges[i];
        int64_t dx = (int64_t)e.x2 - e.x1;
        int64_t dy = (int64_t)e.y2 - e.y1;
        int64_t len2 = dx * dx + dy * dy;
        if (len2 == 0) continue;  // tracing never makes one; it has no direction to project on
        float u = (float)(((int64_t)x - e.x1) * dx + ((int64_t)y - e.y1) * dy) / (float)len2;
        if (!(u >= 0.0f && u <= 1.0f)) continue;
        int px = e.x1 + truncInt((float)dx * u);
        int py = e.y1 + truncInt((float)dy * u);
        uint64_t d2 = lengthSq((int64_t)x - px, (int64_t)y - py);
        if (d2 < best) {
            best = d2;
            out.x = px;
            out.y = py;
            out.normal = e.normal;
            found = true;
        }
    }

    // A corner only wins when strictly nearer than every edge point.
    int cornerCount = outlines.cornerCount < kMaxOutlineCorners ? outlines.cornerCount : kMaxOutlineCorners;
    for (int i = 0; i < cornerCount; i++) {
        const OutlineCorner& c = outlines.corners[i];
        uint64_t d2 = lengthSq((int64_t)x - c.x, (int64_t)y - c.y);
        if (d2 < best) {
            best = d2;
            out.x = c.x;
            out.y = c.y;
            out.normal = c.angle;
            found = true;
        }
    }

    out.distSq = (int)best;
    if (!found) return out;
    // Behind the wall when the normal points more than a right angle away
    // from the direction towards the asked place.
    int toPlace = directionDegrees(out.x, out.y, x, y);
    int64_t turn = (((int64_t)out.normal - toPlace) % 360 + 360) % 360;  // 0..359
    if (turn > 180) turn -= 360;                                          // -179..180
    out.behind = turn < -90 || turn > 90;
    return out;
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
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cDisplacement, &d);
    _queryBegin();
    while (_queryNext()) {
        pos->prevX = pos->x;
        pos->prevY = pos->y;
        pos->x = saturate((int64_t)pos->x + d->dx);
        pos->y = saturate((int64_t)pos->y + d->dy);
        _componentRemove(e, cDisplacement);
    }
    _queryEnd();
}

void systemSolidVsSolid() {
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
            if (!solidA->pushable && !solidB->pushable) continue;
            int64_t r = (int64_t)solidA->radius + solidB->radius;
            if (r <= 0) continue;
            uint64_t d2 = lengthSq((int64_t)posA->x - posB->x, (int64_t)posA->y - posB->y);
            if (d2 >= (uint64_t)r * (uint64_t)r) continue;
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
            if (shareA > 0) moveAlong(posA, angle + 180, shareA);
            if (shareB > 0) moveAlong(posB, angle, shareB);
        }
        _queryEnd();
    }
    _queryEnd();
}

void systemSolidVsWalls() {
    EntityId e = 0;
    Solid* solid = nullptr;
    Position* pos = nullptr;
    _queryEntity(&e);
    _queryColumn(cSolid, &solid);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        if (hasNoclip(e)) continue;
        float r = (float)solid->radius;
        int64_t r2 = (int64_t)solid->radius * solid->radius;
        for (int pass = 0; pass < kWallPasses; pass++) {
            OutlinePoint n = nearestOutlinePoint(pos->x, pos->y);
            int a = 0;
            if (!n.behind && n.distSq != 0) {
                // INT_MAX: no outlines at all, or none within 181 tiles.
                if (n.distSq == INT_MAX || n.distSq >= r2) break;
                a = directionDegrees(n.x, n.y, pos->x, pos->y);
            } else {
                // Inside the wall or exactly on it: the way out is the normal.
                a = n.normal;
            }
            float rad = (float)a * kDegToRad;
            pos->x = truncInt(std::cos(rad) * r + (float)n.x);
            pos->y = truncInt((float)n.y - std::sin(rad) * r);
        }
    }
    _queryEnd();
}

}  // namespace vh
