// Solid against solid through the grid of nearby pairs, against the loop
// over every ordered pair: every solid ends on the same subpixel.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "entity/components.h"
#include "entity/entity.h"
#include "entity/query.h"
#include "sim/movement.h"
#include "world/plainscans.h"
#include "support/rng.h"

namespace vh {
namespace {

using test::Rng;

struct Body {
    int x, y;
    int radius, weight;
    bool pushable;
    int cheats;  // 0 none, 1 without noclip, 2 noclip
    bool position = true;
};

// Entities in slot order; a body without a position also shuffles the
// query's order, since dropping it moves the last match into its place.
void place(const std::vector<Body>& bodies) {
    _entityResetAll();
    for (const Body& b : bodies) {
        EntityId e = _entityCreate();
        if (b.position) {
            Position* p = _componentAdd<Position>(e, cPosition);
            p->x = b.x;
            p->y = b.y;
        }
        Solid* s = _componentAdd<Solid>(e, cSolid);
        s->radius = b.radius;
        s->weight = b.weight;
        s->pushable = b.pushable;
        if (b.cheats) _componentAdd<Cheats>(e, cCheats)->noclip = b.cheats == 2;
    }
}

std::vector<std::pair<int, int>> places() {
    std::vector<std::pair<int, int>> out;
    for (int slot = 0; slot < kMaxEntities; slot++) {
        if (!componentStore.alive[slot]) continue;
        const Position* p = _componentGet<Position>(_entityMake(slot, componentStore.generation[slot]), cPosition);
        out.emplace_back(p ? p->x : INT_MIN, p ? p->y : INT_MIN);
    }
    return out;
}

// `steps` rounds of the system from the same start, fast and plain.
void expectSame(const std::vector<Body>& bodies, int steps, const std::string& what) {
    place(bodies);
    plainScans.on = false;
    for (int i = 0; i < steps; i++) systemSolidVsSolid();
    std::vector<std::pair<int, int>> fast = places();
    place(bodies);
    for (int i = 0; i < steps; i++) systemSolidVsSolidAllPairs();
    EXPECT_EQ(fast, places()) << what;
}

class SolidPairsTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        queryStack = QueryStack{};
        plainScans.on = false;
    }
    void TearDown() override { _entityResetAll(); }
};

// Crowds from a handful to a full store, packed tightly or spread out, with
// every kind of radius, weight, push rule and noclip, some solids without a
// position, some on cell borders (multiples of a power of two).
TEST_F(SolidPairsTest, RandomCrowdsAgreeWithEveryPair) {
    Rng rng{4242};
    const int radii[] = {0, 1, 96, 96, 128, 128, 200, -50};
    for (int scene = 0; scene < 300; scene++) {
        int count = scene % 25 == 0 ? kMaxEntities : rng.between(2, 48);
        int spread = 64 << rng.below(8);  // 64 .. 8192 subpixels
        std::vector<Body> bodies;
        for (int i = 0; i < count; i++) {
            Body b{};
            b.x = rng.between(-spread, spread);
            b.y = rng.between(-spread, spread);
            if (rng.below(5) == 0) b.x = b.x / 256 * 256;  // on a cell border
            if (rng.below(5) == 0) b.y = b.y / 256 * 256;
            b.radius = radii[rng.below(8)];
            b.weight = rng.between(-1, 30);
            b.pushable = rng.below(5) != 0;
            b.cheats = rng.below(10) == 0 ? rng.between(1, 2) : 0;
            b.position = rng.below(12) != 0;
            bodies.push_back(b);
        }
        expectSame(bodies, 3, "scene " + std::to_string(scene));
    }
}

TEST_F(SolidPairsTest, AwkwardCrowds) {
    struct Case {
        const char* what;
        std::vector<Body> bodies;
    };
    const Case cases[] = {
        {"all on one point", {{500, 500, 100, 10, true, 0}, {500, 500, 100, 10, true, 0}, {500, 500, 100, 10, true, 0}}},
        // Radius 128 makes cells of 256: these sit exactly on their borders.
        {"on cell borders", {{256, 256, 128, 10, true, 0}, {0, 256, 128, 10, true, 0}, {256, 0, 128, 10, true, 0},
                             {512, 512, 128, 10, true, 0}, {-256, -256, 128, 10, true, 0}}},
        // Cells of 256. The second pushes the first 51 to the right, from
        // cell 0 into cell 1, where it first overlaps the third, two cells
        // away from where it started.
        {"pushed into a new neighbourhood", {{255, 0, 128, 10, true, 0}, {100, 0, 128, 10, true, 0},
                                             {556, 0, 128, 10, true, 0}}},
        {"a fixed one behind", {{0, 0, 100, 10, false, 0}, {150, 0, 100, 10, true, 0},
                                {380, 0, 100, 10, true, 0}, {600, 0, 100, 10, true, 0}}},
        {"a chain pushed along", {{0, 0, 128, 10, true, 0}, {200, 0, 128, 10, true, 0}, {400, 0, 128, 10, true, 0},
                                  {600, 0, 128, 10, true, 0}, {800, 0, 128, 10, true, 0}}},
        {"noclip in the middle", {{0, 0, 128, 10, true, 0}, {100, 0, 128, 10, true, 2}, {200, 0, 128, 10, true, 1}}},
        {"nobody pushable", {{0, 0, 128, 10, false, 0}, {10, 0, 128, 10, false, 0}}},
        {"no radius anywhere", {{0, 0, 0, 10, true, 0}, {0, 0, 0, 10, true, 0}}},
        {"huge radii", {{0, 0, INT_MAX, 10, true, 0}, {100000, 0, INT_MAX, 10, true, 0}, {-5, 7, 3, 1, true, 0}}},
        {"at the ends of the subpixel range", {{INT_MAX, INT_MAX, 1000, 10, true, 0}, {INT_MAX - 500, INT_MAX, 1000, 10, true, 0},
                                               {-INT_MAX, -INT_MAX, 1000, 10, true, 0}, {-INT_MAX + 10, -INT_MAX, 1000, 10, true, 0}}},
    };
    for (const Case& c : cases) {
        expectSame(c.bodies, 1, c.what);
        expectSame(c.bodies, 4, c.what);
    }

    // A row each overlapping the next, behind a fixed one: one step's pushes
    // ripple across many cells.
    std::vector<Body> row{{0, 0, 128, 100, false, 0}};
    for (int i = 1; i < 40; i++) row.push_back({i * 230, (i % 3) * 40, 128, 5 + i % 4, true, 0});
    expectSame(row, 1, "a rippling row");
    expectSame(row, 5, "a rippling row");
}

}  // namespace
}  // namespace vh
