#include "world/wallgrid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vh {

WallGrid wallGrid;

namespace {

constexpr int kTile = 256;  // subpixels
// The traced area's far border lies on this coordinate, so the buckets reach
// one tile further than the tiles that get lists.
constexpr int kLimit = kOutlineGridSize * kTile;
constexpr int kBuckets = kOutlineGridSize + 1;
constexpr int kItems = kMaxOutlineEdges + kMaxOutlineCorners;
constexpr int64_t kNoBound = INT64_MAX;

// Inclusive bounds in subpixels.
struct Box {
    int64_t x0, y0, x1, y1;
};

constexpr int kBucketItems = kMaxOutlineEdges * kBuckets + kMaxOutlineCorners;

// Every edge and corner sorted into the tiles its box touches, for the
// searches of one build. The buckets are stored twice, row after row and
// column after column, so that every side of a ring is one run of items.
struct Scratch {
    Box box[kItems];
    bool present[kItems];  // false: an edge of no length, which is never nearest
    int bucketFirst[kBuckets * kBuckets + 1];  // bucket (bx, by) is by * kBuckets + bx
    int bucketFill[kBuckets * kBuckets];
    uint16_t bucketItems[kBucketItems];
    int columnFirst[kBuckets * kBuckets + 1];  // bucket (bx, by) is bx * kBuckets + by
    uint16_t columnItems[kBucketItems];
    uint32_t seen[kItems];
    uint32_t stamp;
    uint16_t gathered[kItems];
};
Scratch scratch;

// The lists the grid was last built from: a region loaded again (every new
// game) traces the same ones, and the grid built from them stands.
struct Built {
    int edges, corners;
    OutlineEdge edge[kMaxOutlineEdges];
    OutlineCorner corner[kMaxOutlineCorners];
};
Built built;

bool sameLists(int edges, int corners) {
    return built.edges == edges && built.corners == corners &&
           memcmp(built.edge, outlines.edges, sizeof(OutlineEdge) * edges) == 0 &&
           memcmp(built.corner, outlines.corners, sizeof(OutlineCorner) * corners) == 0;
}

int64_t sq(int64_t v) { return v * v; }

Box tileBox(int tx, int ty) {
    return Box{(int64_t)tx * kTile, (int64_t)ty * kTile, (int64_t)tx * kTile + kTile - 1,
               (int64_t)ty * kTile + kTile - 1};
}

// Least squared distance between a place in the tile and a point of the
// item's box. The point an edge offers always lies within its box (the
// projection is cut to the segment), so nothing it offers is nearer.
int64_t gapSq(const Box& tile, const Box& item) {
    int64_t dx = std::max<int64_t>({0, item.x0 - tile.x1, tile.x0 - item.x1});
    int64_t dy = std::max<int64_t>({0, item.y0 - tile.y1, tile.y0 - item.y1});
    return dx * dx + dy * dy;
}

// Most the item can be away from any place in the tile, when it offers a
// point to every place there; kNoBound otherwise. A corner always does. A
// straight wall offers its foot point to every place beside it: the float
// projection of such a place lands within a subpixel of the true foot, so
// the distance found is at most the perpendicular one plus that subpixel.
int64_t reachSq(const Box& tile, int item) {
    const Box& b = scratch.box[item];
    if (item >= kWallGridCornerBase) {
        return sq(std::max(b.x0 - tile.x0, tile.x1 - b.x0)) + sq(std::max(b.y0 - tile.y0, tile.y1 - b.y0));
    }
    if (b.y0 == b.y1 && b.x0 <= tile.x0 && tile.x1 <= b.x1) {
        return sq(std::max(b.y0 - tile.y0, tile.y1 - b.y0)) + 4;
    }
    if (b.x0 == b.x1 && b.y0 <= tile.y0 && tile.y1 <= b.y1) {
        return sq(std::max(b.x0 - tile.x0, tile.x1 - b.x0)) + 4;
    }
    return kNoBound;
}

// Calls visit(item) for every item sorted into a bucket at exactly ring
// distance k (in tiles, the larger of the two axes) from tile (tx, ty): the
// top and bottom rows of the ring, then its left and right columns between
// them, each a run of consecutive buckets cut to the grid. An item whose box
// spans several buckets of the ring comes once per bucket. False when the
// whole ring lies outside the buckets.
template <class Visit>
bool ringVisit(int tx, int ty, int k, Visit visit) {
    bool any = false;
    // Buckets `from` .. `to` of line `line`, stored line after line in first/items.
    auto run = [&](const int* first, const uint16_t* items, int line, int from, int to) {
        if (line < 0 || line >= kBuckets) return;
        from = std::max(from, 0);
        to = std::min(to, kBuckets - 1);
        if (from > to) return;
        any = true;
        for (int i = first[line * kBuckets + from]; i < first[line * kBuckets + to + 1]; i++) visit(items[i]);
    };
    if (k == 0) {
        run(scratch.bucketFirst, scratch.bucketItems, ty, tx, tx);
        return any;
    }
    run(scratch.bucketFirst, scratch.bucketItems, ty - k, tx - k, tx + k);
    run(scratch.bucketFirst, scratch.bucketItems, ty + k, tx - k, tx + k);
    run(scratch.columnFirst, scratch.columnItems, tx - k, ty - k + 1, ty + k - 1);
    run(scratch.columnFirst, scratch.columnItems, tx + k, ty - k + 1, ty + k - 1);
    return any;
}

// The nearest wall point of any place in the tile is at most this far
// (squared): the least reach of the items around it. Everything in ring k
// reaches at least k tiles, which ends the search.
int64_t tileBound(int tx, int ty) {
    const Box tile = tileBox(tx, ty);
    int64_t best = kNoBound;
    for (int k = 0; k <= kBuckets; k++) {
        if (best != kNoBound && sq((int64_t)k * kTile) > best) break;
        bool inside = ringVisit(tx, ty, k, [&](int item) { best = std::min(best, reachSq(tile, item)); });
        if (!inside && k > 0) break;
    }
    return best;
}

// Appends the tile's candidates: everything that can come within `bound`.
// An item in ring k is at least (k - 1) tiles and a subpixel away.
bool tileGather(int tx, int ty, int64_t bound) {
    const Box tile = tileBox(tx, ty);
    int reach = 0;
    while (reach < kBuckets && sq((int64_t)reach * kTile + 1) <= bound) reach++;
    scratch.stamp += 1;
    int n = 0;
    for (int k = 0; k <= reach; k++) {
        ringVisit(tx, ty, k, [&](int item) {
            if (scratch.seen[item] == scratch.stamp) return;
            scratch.seen[item] = scratch.stamp;
            if (gapSq(tile, scratch.box[item]) <= bound) scratch.gathered[n++] = (uint16_t)item;
        });
    }
    if (wallGrid.itemCount + n > kWallGridCapacity) return false;
    // Edges before corners, each in list order: the order of the full walk.
    std::sort(scratch.gathered, scratch.gathered + n);
    std::copy(scratch.gathered, scratch.gathered + n, wallGrid.items + wallGrid.itemCount);
    wallGrid.itemCount += n;
    return true;
}

bool coordinateInside(int v) { return v >= 0 && v <= kLimit; }

// Boxes of every edge and corner, and the tiles they span. False when the
// lists hold something tracing never makes (a slanted edge, a point outside
// the traced area): such lists are searched in full.
bool itemsPrepare(int edges, int corners, Box& span) {
    span = Box{kLimit, kLimit, 0, 0};
    for (int i = 0; i < kItems; i++) scratch.present[i] = false;
    for (int i = 0; i < edges; i++) {
        const OutlineEdge& e = outlines.edges[i];
        if (!coordinateInside(e.x1) || !coordinateInside(e.y1) || !coordinateInside(e.x2) ||
            !coordinateInside(e.y2))
            return false;
        if (e.x1 != e.x2 && e.y1 != e.y2) return false;
        if (e.x1 == e.x2 && e.y1 == e.y2) continue;
        scratch.box[i] = Box{std::min(e.x1, e.x2), std::min(e.y1, e.y2), std::max(e.x1, e.x2), std::max(e.y1, e.y2)};
        scratch.present[i] = true;
    }
    for (int i = 0; i < corners; i++) {
        const OutlineCorner& c = outlines.corners[i];
        if (!coordinateInside(c.x) || !coordinateInside(c.y)) return false;
        scratch.box[kWallGridCornerBase + i] = Box{c.x, c.y, c.x, c.y};
        scratch.present[kWallGridCornerBase + i] = true;
    }
    for (int i = 0; i < kItems; i++) {
        if (!scratch.present[i]) continue;
        const Box& b = scratch.box[i];
        span = Box{std::min(span.x0, b.x0), std::min(span.y0, b.y0), std::max(span.x1, b.x1), std::max(span.y1, b.y1)};
    }
    return true;
}

// Counting sort of the items into the buckets of the tiles their boxes touch.
void bucketsFill() {
    auto forTiles = [](const Box& b, auto f) {
        for (int64_t by = b.y0 / kTile; by <= b.y1 / kTile; by++)
            for (int64_t bx = b.x0 / kTile; bx <= b.x1 / kTile; bx++) f((int)(by * kBuckets + bx));
    };
    std::fill(scratch.bucketFill, scratch.bucketFill + kBuckets * kBuckets, 0);
    for (int i = 0; i < kItems; i++)
        if (scratch.present[i]) forTiles(scratch.box[i], [](int b) { scratch.bucketFill[b]++; });
    scratch.bucketFirst[0] = 0;
    for (int b = 0; b < kBuckets * kBuckets; b++) {
        scratch.bucketFirst[b + 1] = scratch.bucketFirst[b] + scratch.bucketFill[b];
        scratch.bucketFill[b] = scratch.bucketFirst[b];
    }
    for (int i = 0; i < kItems; i++)
        if (scratch.present[i]) forTiles(scratch.box[i], [i](int b) { scratch.bucketItems[scratch.bucketFill[b]++] = (uint16_t)i; });
    // The same buckets column after column.
    int at = 0;
    for (int bx = 0; bx < kBuckets; bx++) {
        for (int by = 0; by < kBuckets; by++) {
            int b = by * kBuckets + bx;
            scratch.columnFirst[bx * kBuckets + by] = at;
            for (int i = scratch.bucketFirst[b]; i < scratch.bucketFirst[b + 1]; i++) scratch.columnItems[at++] = scratch.bucketItems[i];
        }
    }
    scratch.columnFirst[kBuckets * kBuckets] = at;
}

bool gridStale() {
    return !wallGrid.built || wallGrid.version != outlines.version || wallGrid.edgeCount != outlines.edgeCount ||
           wallGrid.cornerCount != outlines.cornerCount;
}

}  // namespace

void wallGridBuild() {
    int edges = std::clamp(outlines.edgeCount, 0, kMaxOutlineEdges);
    int corners = std::clamp(outlines.cornerCount, 0, kMaxOutlineCorners);
    bool same = wallGrid.built && sameLists(edges, corners);
    wallGrid.built = true;
    wallGrid.version = outlines.version;
    wallGrid.edgeCount = outlines.edgeCount;
    wallGrid.cornerCount = outlines.cornerCount;
    if (same) return;
    built.edges = edges;
    built.corners = corners;
    std::copy(outlines.edges, outlines.edges + edges, built.edge);
    std::copy(outlines.corners, outlines.corners + corners, built.corner);
    wallGrid.usable = false;
    wallGrid.itemCount = 0;

    // Without a corner no tile has a bound; without anything the full walk
    // costs nothing anyway.
    if (corners == 0) return;
    Box span;
    if (!itemsPrepare(edges, corners, span)) return;
    bucketsFill();

    wallGrid.tileX0 = (int)(span.x0 / kTile);
    wallGrid.tileY0 = (int)(span.y0 / kTile);
    wallGrid.tileX1 = std::min(kOutlineGridSize - 1, (int)(span.x1 / kTile));
    wallGrid.tileY1 = std::min(kOutlineGridSize - 1, (int)(span.y1 / kTile));
    int k = 0;
    for (int ty = wallGrid.tileY0; ty <= wallGrid.tileY1; ty++) {
        for (int tx = wallGrid.tileX0; tx <= wallGrid.tileX1; tx++) {
            wallGrid.first[k++] = wallGrid.itemCount;
            if (!tileGather(tx, ty, tileBound(tx, ty))) return;
        }
    }
    wallGrid.first[k] = wallGrid.itemCount;
    wallGrid.usable = true;
}

bool wallGridCandidates(int x, int y, const uint16_t** items, int* count) {
    if (gridStale()) wallGridBuild();
    if (!wallGrid.usable || x < 0 || y < 0) return false;
    int tx = x / kTile, ty = y / kTile;
    if (tx < wallGrid.tileX0 || tx > wallGrid.tileX1 || ty < wallGrid.tileY0 || ty > wallGrid.tileY1) return false;
    int k = (ty - wallGrid.tileY0) * (wallGrid.tileX1 - wallGrid.tileX0 + 1) + (tx - wallGrid.tileX0);
    *items = wallGrid.items + wallGrid.first[k];
    *count = wallGrid.first[k + 1] - wallGrid.first[k];
    return true;
}

}  // namespace vh
