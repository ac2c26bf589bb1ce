#include "entity/query.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "entity/components.h"
#include "main/check.h"
#include "main/log.h"

namespace vh {

QueryStack queryStack;
static_assert(std::is_trivially_copyable_v<QueryStack>);
static_assert(kMaxEntities % 8 == 0, "presence flags are read eight at a time");

namespace {

void writeVoidPointer(void* out, void* record) { *static_cast<void**>(out) = record; }

}  // namespace

void _queryEntity(EntityId* out) {
    if (queryStack.depth >= kQueryMaxDepth) {
        logError("max queries exceeded");
        return;
    }
    queryStack.levels[queryStack.depth].entityOut = out;
}

void _queryColumnWith(ComponentId component, void* out, QueryColumnWrite write) {
    if (queryStack.depth >= kQueryMaxDepth) {
        logError("max queries exceeded");
        return;
    }
    VH_CHECK(component >= 0 && component < componentStore.poolCount);
    Query& q = queryStack.levels[queryStack.depth];
    if (q.columnCount >= kQueryMaxColumns) {
        logError("max columns exceeded");
        VH_CHECK(q.columnCount < kQueryMaxColumns);
    }
    q.columns[q.columnCount] = component;
    q.columnOut[q.columnCount] = out;
    q.columnWrite[q.columnCount] = write;
    q.columnCount++;
}

void _queryColumn(ComponentId component, void** out) { _queryColumnWith(component, out, writeVoidPointer); }

void _queryBegin() {
    if (queryStack.depth >= kQueryMaxDepth) {
        logError("max queries exceeded");
        return;
    }
    Query& q = queryStack.levels[queryStack.depth];
    // Nothing builds such a query on purpose; it opens (so _queryEnd stays
    // balanced) and visits nothing.
    if (q.columnCount == 0) logWarn("invalid query of 0 components");
    queryStack.depth++;
    q.matchCount = 0;
    q.cursor = 0;
    if (q.columnCount == 0) return;

    // Holding any component implies the slot is alive: destruction clears
    // every presence flag.
    const bool* first = componentStore.pools[q.columns[0]].present;
    EntityId* matches = q.matches;
    int count = 0;
    // Eight presence flags at a time: most of a pool is usually empty.
    for (int base = 0; base < kMaxEntities; base += 8) {
        uint64_t eight;
        memcpy(&eight, first + base, sizeof eight);
        if (eight == 0) continue;
        for (int slot = base; slot < base + 8; slot++)
            if (first[slot]) matches[count++] = _entityMake(slot, componentStore.generation[slot]);
    }

    // Dropping a non-match moves the last match into its place, which is
    // what gives a multi-column query its visiting order.
    for (int col = 1; col < q.columnCount; col++) {
        const bool* present = componentStore.pools[q.columns[col]].present;
        int j = 0;
        while (j < count) {
            if (present[_entitySlot(matches[j])]) {
                j++;
            } else {
                count--;
                matches[j] = matches[count];
            }
        }
    }
    q.matchCount = count;
}

bool _queryNext() {
    if (queryStack.depth <= 0) return false;
    Query& q = queryStack.levels[queryStack.depth - 1];
    if (q.cursor >= q.matchCount) return false;
    EntityId e = q.matches[q.cursor++];
    if (q.entityOut) *q.entityOut = e;
    // Stale handles still get their records: the snapshot promises a visit to
    // every entity that matched when the query began.
    int slot = _entitySlot(e);
    for (int col = 0; col < q.columnCount; col++) {
        ComponentPool& pool = componentStore.pools[q.columns[col]];
        q.columnWrite[col](q.columnOut[col], pool.records + (size_t)slot * (size_t)pool.size);
    }
    return true;
}

const EntityId* _queryMatches(int* count) {
    if (queryStack.depth <= 0) {
        *count = 0;
        return nullptr;
    }
    const Query& q = queryStack.levels[queryStack.depth - 1];
    *count = q.matchCount;
    return q.matches;
}

namespace {

// A level as it was before anything was built on it.
void queryLevelClear(Query& q) {
    q.entityOut = nullptr;
    for (int col = 0; col < kQueryMaxColumns; col++) {
        q.columns[col] = 0;
        q.columnOut[col] = nullptr;
        q.columnWrite[col] = nullptr;
    }
    q.columnCount = 0;
    q.matchCount = 0;
    q.cursor = 0;
}

}  // namespace

void _queryEnd() {
    if (queryStack.depth <= 0) {
        logError("invalid _queryEnd");
        return;
    }
    queryStack.depth--;
    queryLevelClear(queryStack.levels[queryStack.depth]);
}

void _queryFrameCheck() {
    if (queryStack.depth == 0) return;
    logError("mismatched query begin/end");
    // Nothing of the abandoned queries, nor of one left half built, may join
    // the next ones.
    for (Query& q : queryStack.levels) queryLevelClear(q);
    queryStack.depth = 0;
}

EntityId findPlayer() {
    EntityId e = 0;
    Player* player = nullptr;
    EntityId found = -1;
    _queryEntity(&e);
    _queryColumn(cPlayer, &player);
    _queryBegin();
    if (_queryNext()) found = e;
    _queryEnd();
    return found;
}

EntityId findInteractionTarget(EntityId e) {
    const Position* from = _componentGet<Position>(e, cPosition);
    if (!from) return -1;
    // Within 16 pixels: 256 subpixels, compared squared.
    constexpr int64_t kReach = 16 * 16;
    // Closer than this (4 pixels) a target counts as faced whatever the
    // facing: the hero stands on it.
    constexpr int64_t kUnder = 4 * 16;
    int facing = Facing_down;
    if (const auto* anim = _componentGet<Animator>(e, cAnimator)) facing = anim->facing;
    // The facing as a step on the canvas: x to the right, y down.
    int fx = facing == Facing_left ? -1 : facing == Facing_right ? 1 : 0;
    int fy = facing == Facing_up ? -1 : facing == Facing_down ? 1 : 0;
    EntityId other = 0;
    Position* pos = nullptr;
    Interaction* interaction = nullptr;
    EntityId found = -1;
    double bestCos = 0.0;
    int64_t bestD2 = 0;
    _queryEntity(&other);
    _queryColumn(cPosition, &pos);
    _queryColumn(cInteraction, &interaction);
    _queryBegin();
    while (_queryNext()) {
        if (interaction->kind == InteractionKind_none || other == e) continue;
        int64_t dx = (int64_t)pos->x - from->x;
        int64_t dy = (int64_t)pos->y - from->y;
        int64_t d2 = dx * dx + dy * dy;
        if (d2 > kReach * kReach) continue;
        // How directly the hero faces it: the cosine of the angle between
        // his facing and the way to it. Only what is in front counts, and
        // of two the one faced more directly wins, then the nearer.
        double cosine = d2 <= kUnder * kUnder ? 1.0 : static_cast<double>(dx * fx + dy * fy) / std::sqrt(static_cast<double>(d2));
        if (cosine <= 0.0) continue;
        constexpr double kSame = 1e-9;
        bool better = found == -1 || cosine > bestCos + kSame || (cosine > bestCos - kSame && d2 < bestD2);
        if (better) {
            found = other;
            bestCos = cosine;
            bestD2 = d2;
        }
    }
    _queryEnd();
    return found;
}

}  // namespace vh
