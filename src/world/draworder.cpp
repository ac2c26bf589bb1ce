#include "world/draworder.h"

#include <algorithm>
#include <cstdint>

#include "gfx/sprite.h"
#include "world/plainscans.h"

namespace vh {

namespace {

// The selection sort, step i: the first entry from i on with the least y
// comes to i, and the entry that stood at i takes its old place. So each
// step only needs, for the least y still unplaced, the lowest place holding
// it; and for the y of the entry at i (whose lowest place is i itself) to
// trade place i for the freed one. Keeping, for every y, the places that
// hold it in a min-heap makes both a pop at the top, and the least y only
// ever grows. Every heap starts as its places in ascending order, which is a
// heap already.
constexpr int N = kDrawQueueCapacity;
// Depths spread over at most this many values are grouped by counting;
// wider spreads by sorting.
constexpr int kCountedSpread = 4096;

struct DrawOrder {
    int group[N];        // of the entry now at each place: index of its y among the distinct ones
    int heapFirst[N];    // per group: where its heap starts in `places`
    int heapSize[N];
    int places[N];       // the heaps, one after the other
    int counts[kCountedSpread];
    int64_t sortKeys[N];  // y << 16 | place, for wide spreads
};
DrawOrder order;

void siftDown(int* heap, int size, int at) {
    for (;;) {
        int least = at, l = 2 * at + 1, r = l + 1;
        if (l < size && heap[l] < heap[least]) least = l;
        if (r < size && heap[r] < heap[least]) least = r;
        if (least == at) return;
        std::swap(heap[at], heap[least]);
        at = least;
    }
}

// Groups the places by y: fills group, heapFirst, heapSize and places, and
// returns the number of groups.
int groupByDepth(const DrawQueueEntry* e, int n) {
    int minY = e[0].y, maxY = e[0].y;
    for (int i = 1; i < n; i++) {
        minY = std::min(minY, e[i].y);
        maxY = std::max(maxY, e[i].y);
    }
    int groups = 0;
    if ((int64_t)maxY - minY < kCountedSpread) {
        int spread = maxY - minY + 1;
        std::fill(order.counts, order.counts + spread, 0);
        for (int i = 0; i < n; i++) order.counts[e[i].y - minY]++;
        // counts becomes, per y, the index of its group.
        int start = 0;
        for (int v = 0; v < spread; v++) {
            int c = order.counts[v];
            if (c == 0) continue;
            order.heapFirst[groups] = start;
            order.heapSize[groups] = 0;
            order.counts[v] = groups++;
            start += c;
        }
        for (int i = 0; i < n; i++) {
            int g = order.counts[e[i].y - minY];
            order.group[i] = g;
            order.places[order.heapFirst[g] + order.heapSize[g]++] = i;
        }
        return groups;
    }
    for (int i = 0; i < n; i++) order.sortKeys[i] = (int64_t)e[i].y * 65536 + i;
    std::sort(order.sortKeys, order.sortKeys + n);
    for (int k = 0; k < n; k++) {
        int i = (int)(order.sortKeys[k] & 0xFFFF);
        if (k == 0 || e[i].y != e[(int)(order.sortKeys[k - 1] & 0xFFFF)].y) {
            order.heapFirst[groups] = k;
            order.heapSize[groups] = 0;
            groups++;
        }
        order.group[i] = groups - 1;
        order.places[k] = i;
        order.heapSize[groups - 1]++;
    }
    return groups;
}

}  // namespace

void drawQueueOrder() {
    if (plainScans.on) {
        drawQueueSelectionSort();
        return;
    }
    DrawQueueEntry* e = drawQueue.entries;
    int n = std::min(drawQueue.count, kDrawQueueCapacity);
    if (n < 2) return;
    groupByDepth(e, n);

    int least = 0;  // group of the least y with unplaced entries
    for (int i = 0; i < n; i++) {
        while (order.heapSize[least] == 0) least++;
        int* top = order.places + order.heapFirst[least];
        int from = top[0];
        top[0] = top[--order.heapSize[least]];
        siftDown(top, order.heapSize[least], 0);
        if (from == i) continue;
        // The entry at i moves to the freed place: its group's lowest place
        // was i.
        int g = order.group[i];
        int* heap = order.places + order.heapFirst[g];
        heap[0] = from;
        siftDown(heap, order.heapSize[g], 0);
        std::swap(e[i], e[from]);
        order.group[from] = g;
        order.group[i] = least;
    }
}

}  // namespace vh
