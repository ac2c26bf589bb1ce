// The draw order against the selection sort it stands in for: the same
// entries in the same places, equal depths included.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/sprite.h"
#include "world/draworder.h"
#include "world/plainscans.h"
#include "support/rng.h"

namespace vh {
namespace {

using test::Rng;

// The queue's entries by their x, which numbers them in queueing order.
std::vector<int> sortedBy(void (*sort)(), const std::vector<int>& depths) {
    drawQueue.count = (int)depths.size();
    for (size_t i = 0; i < depths.size(); i++) drawQueue.entries[i] = DrawQueueEntry{DrawKind_sprite, (int)i, depths[i], 0, false, 0, 0, 0, -1, 0};
    sort();
    std::vector<int> order;
    for (size_t i = 0; i < depths.size(); i++) {
        order.push_back(drawQueue.entries[i].x);
        EXPECT_EQ(drawQueue.entries[i].y, depths[(size_t)drawQueue.entries[i].x]) << "an entry came apart";
    }
    return order;
}

void expectSame(const std::vector<int>& depths, const std::string& what) {
    plainScans.on = false;
    EXPECT_EQ(sortedBy(drawQueueOrder, depths), sortedBy(drawQueueSelectionSort, depths)) << what;
}

class DrawOrderTest : public ::testing::Test {
protected:
    void SetUp() override { plainScans.on = false; }
    void TearDown() override { drawQueue.count = 0; }
};

// Queues of every length up to a full one, with depths from a handful of
// values (nearly everything ties) to the whole int range.
TEST_F(DrawOrderTest, RandomQueuesAgreeWithTheSelectionSort) {
    Rng rng{17};
    const int spreads[] = {1, 2, 3, 10, 240, 5000, 1 << 30};
    for (int queue = 0; queue < 3000; queue++) {
        int n = queue % 500 == 0 ? kDrawQueueCapacity : rng.below(80);
        int spread = spreads[rng.below(7)];
        std::vector<int> depths;
        for (int i = 0; i < n; i++) depths.push_back(spread == 1 << 30 ? (int)rng.state : 900 + rng.below(spread));
        expectSame(depths, "queue " + std::to_string(queue) + ", spread " + std::to_string(spread));
    }
}

TEST_F(DrawOrderTest, AwkwardQueues) {
    struct Case {
        const char* what;
        std::vector<int> depths;
        std::vector<int> order;  // what the selection sort gives
    };
    const Case cases[] = {
        {"two equal before a nearer one", {5, 5, 3}, {2, 1, 0}},
        {"all equal", {7, 7, 7, 7}, {0, 1, 2, 3}},
        {"descending", {4, 3, 2, 1}, {3, 2, 1, 0}},
        {"ties scattered", {2, 1, 2, 1, 2}, {1, 3, 2, 0, 4}},
        {"the ends of the int range", {INT_MAX, INT_MIN, 0, INT_MIN, INT_MAX}, {1, 3, 2, 0, 4}},
        {"one entry", {9}, {0}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        expectSame(c.depths, c.what);
        EXPECT_EQ(sortedBy(drawQueueOrder, c.depths), c.order) << c.what;
    }
}

TEST_F(DrawOrderTest, ACountBeyondTheQueueOrdersOnlyTheQueue) {
    std::vector<int> depths(kDrawQueueCapacity);
    for (int i = 0; i < kDrawQueueCapacity; i++) depths[(size_t)i] = (i * 7919) % 240;
    std::vector<int> plain = sortedBy(drawQueueSelectionSort, depths);
    drawQueue.count = kDrawQueueCapacity;
    for (int i = 0; i < kDrawQueueCapacity; i++) drawQueue.entries[i] = DrawQueueEntry{DrawKind_sprite, i, depths[(size_t)i], 0, false, 0, 0, 0, -1, 0};
    drawQueue.count = kDrawQueueCapacity + 5;
    drawQueueOrder();
    for (int i = 0; i < kDrawQueueCapacity; i++) ASSERT_EQ(drawQueue.entries[i].x, plain[(size_t)i]) << i;
}

}  // namespace
}  // namespace vh
