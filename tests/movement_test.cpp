#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "entity/components.h"
#include "entity/entity.h"
#include "entity/query.h"
#include "sim/movement.h"
#include "world/outline.h"

namespace vh {
namespace {

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }

// A collision layer drawn as text, one string per row: '#' solid, '.' open.
void buildWalls(const std::vector<std::string>& rows) {
    std::vector<uint16_t> col;
    for (const std::string& row : rows)
        for (char c : row) col.push_back(c == '#' ? 1 : 0);
    outlinesClear();
    outlinesBuild(col.data(), (int)rows[0].size(), (int)rows.size());
}

// The open cells span x 256..1280 and y 256..1024 in subpixels, so the walls
// are the top edge y = 256 (normal 270), the right edge x = 1280 (180), the
// bottom edge y = 1024 (90) and the left edge x = 256 (0).
const std::vector<std::string> kRoom = {
    "######",
    "#....#",
    "#....#",
    "#....#",
    "######",
};

// An open 7 x 5 area with one solid cell: the block spans x 768..1024 and
// y 512..768; its top-right corner (1024, 512) points 45 degrees.
const std::vector<std::string> kPillar = {
    ".......",
    ".......",
    "...#...",
    ".......",
    ".......",
};

class MovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        queryStack = QueryStack{};
        outlinesClear();
    }
    void TearDown() override {
        outlinesClear();
        _entityResetAll();
    }

    static EntityId solidAt(int x, int y, int radius, bool pushable = true, int weight = 10) {
        EntityId e = _entityCreate();
        Position* p = _componentAdd<Position>(e, cPosition);
        p->x = x;
        p->y = y;
        Solid* s = _componentAdd<Solid>(e, cSolid);
        s->radius = radius;
        s->weight = weight;
        s->pushable = pushable;
        return e;
    }

    static void setNoclip(EntityId e, bool noclip) {
        Cheats* c = _componentAdd<Cheats>(e, cCheats);
        c->god = true;
        c->noclip = noclip;
    }

    static Point at(EntityId e) {
        const Position* p = _componentGet<Position>(e, cPosition);
        return {p->x, p->y};
    }

    // The movement part of one world step, in its order.
    static void step() {
        systemImpulses();
        systemApplyDisplacement();
        systemSolidVsSolid();
        systemSolidVsWalls();
    }
};

// --- Impulses ---

TEST_F(MovementTest, ImpulseOfStrength100DecaysOverSeventeenStepsThenGoes) {
    EntityId e = _entityCreate();
    *_componentAdd<Impulse>(e, cImpulse) = {100, 0};

    std::vector<int> moved;
    for (int i = 0; i < 17; i++) {
        systemImpulses();
        Displacement* d = _componentGet<Displacement>(e, cDisplacement);
        ASSERT_NE(d, nullptr) << "step " << i;
        EXPECT_EQ(d->dy, 0);
        moved.push_back(d->dx);
        _componentRemove(e, cDisplacement);
    }
    EXPECT_EQ(moved, (std::vector<int>{20, 16, 13, 11, 8, 7, 5, 4, 4, 3, 2, 2, 1, 1, 1, 1, 1}));

    // Spent but still there until the next step looks at it.
    ASSERT_NE(_componentGet<Impulse>(e, cImpulse), nullptr);
    EXPECT_EQ(_componentGet<Impulse>(e, cImpulse)->strength, 0);
    systemImpulses();
    EXPECT_EQ(_componentGet(e, cImpulse), nullptr);
    EXPECT_EQ(_componentGet(e, cDisplacement), nullptr);
}

TEST_F(MovementTest, ImpulsePushesAlongItsAngleOnTopOfOtherMovement) {
    struct Case {
        int angle;
        Point want;  // first step of strength 100 is 20 subpixels
    };
    const Case kCases[] = {
        {0, {20, 0}}, {90, {0, -20}}, {180, {-20, 0}}, {270, {0, 20}}, {45, {14, -14}}, {135, {-14, -14}},
    };
    for (const Case& c : kCases) {
        _entityResetAll();
        EntityId e = _entityCreate();
        *_componentAdd<Impulse>(e, cImpulse) = {100, c.angle};
        _displacementAdd(e, 3, -5);  // a walking wish from earlier in the step
        systemImpulses();
        const Displacement* d = _componentGet<Displacement>(e, cDisplacement);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ((Point{d->dx, d->dy}), (Point{c.want.x + 3, c.want.y - 5})) << "angle " << c.angle;
    }
}

TEST_F(MovementTest, ImpulseWithNothingLeftIsRemovedWithoutMoving) {
    for (int strength : {0, -7}) {
        _entityResetAll();
        EntityId e = _entityCreate();
        *_componentAdd<Impulse>(e, cImpulse) = {strength, 0};
        systemImpulses();
        EXPECT_EQ(_componentGet(e, cImpulse), nullptr) << strength;
        EXPECT_EQ(_componentGet(e, cDisplacement), nullptr) << strength;
    }
}

// --- Applying displacement ---

TEST_F(MovementTest, DisplacementIsAppliedOnceAndRemembersThePreviousPlace) {
    EntityId e = _entityCreate();
    *_componentAdd<Position>(e, cPosition) = {100, 100, 0, 0, 0};
    _displacementAdd(e, 2, -1);
    _displacementAdd(e, 3, -2);  // wishes of several systems add up

    systemApplyDisplacement();
    const Position* p = _componentGet<Position>(e, cPosition);
    EXPECT_EQ(at(e), (Point{105, 97}));
    EXPECT_EQ(p->prevX, 100);
    EXPECT_EQ(p->prevY, 100);
    EXPECT_EQ(_componentGet(e, cDisplacement), nullptr);

    systemApplyDisplacement();  // nothing left to apply
    EXPECT_EQ(at(e), (Point{105, 97}));
}

TEST_F(MovementTest, DisplacementWithoutPositionWaitsForOne) {
    EntityId e = _entityCreate();
    _displacementAdd(e, 5, 6);
    systemApplyDisplacement();
    ASSERT_NE(_componentGet(e, cDisplacement), nullptr);

    *_componentAdd<Position>(e, cPosition) = {10, 10, 0, 0, 0};
    systemApplyDisplacement();
    EXPECT_EQ(at(e), (Point{15, 16}));

    _displacementAdd(-1, 5, 5);  // no entity: nothing happens
    _displacementAdd(0, 5, 5);
}

// --- Solid against solid ---

TEST_F(MovementTest, OverlappingSolidsArePushedApartByTheirShares) {
    struct Case {
        const char* name;
        Point a, b;
        int radius;  // of each
        bool pushA, pushB;
        int weightA, weightB;
        Point wantA, wantB;
    };
    const Case kCases[] = {
        // Overlap 8: the lighter one gives way 8 x 30 / 40 = 6. Afterwards they
        // just touch, so the reversed examination moves nothing more.
        {"light first", {0, 0}, {192, 0}, 100, true, true, 10, 30, {-6, 0}, {194, 0}},
        {"heavy first", {0, 0}, {192, 0}, 100, true, true, 30, 10, {-2, 0}, {198, 0}},
        {"equal", {0, 0}, {192, 0}, 100, true, true, 10, 10, {-4, 0}, {196, 0}},
        // Overlap 5 halves to 2.5, which rounds away from zero for the first.
        {"odd overlap", {0, 0}, {195, 0}, 100, true, true, 10, 10, {-3, 0}, {197, 0}},
        // Two weightless ones share the push as two of equal weight.
        {"both weightless", {0, 0}, {195, 0}, 100, true, true, 0, 0, {-3, 0}, {197, 0}},
        {"one weightless", {0, 0}, {195, 0}, 100, true, true, 0, 10, {-5, 0}, {195, 0}},
        {"only A pushable", {0, 0}, {150, 0}, 100, true, false, 10, 10, {-50, 0}, {150, 0}},
        {"only B pushable", {0, 0}, {150, 0}, 100, false, true, 10, 10, {0, 0}, {200, 0}},
        // Same point: the direction is 0, so A goes left and B right.
        {"same point", {500, 500}, {500, 500}, 100, true, true, 10, 10, {400, 500}, {600, 500}},
        // Diagonal: overlap 59 split 30 / 29, each truncated per axis to 21 and
        // 20; the 1 subpixel left over is too small to move either again.
        {"diagonal", {0, 0}, {100, 100}, 100, true, true, 10, 10, {-21, -21}, {120, 120}},
        {"neither pushable", {0, 0}, {150, 0}, 100, false, false, 10, 10, {0, 0}, {150, 0}},
        {"just touching", {0, 0}, {200, 0}, 100, true, true, 10, 10, {0, 0}, {200, 0}},
        {"no radius", {0, 0}, {0, 0}, 0, true, true, 10, 10, {0, 0}, {0, 0}},
    };
    for (const Case& c : kCases) {
        _entityResetAll();
        EntityId a = solidAt(c.a.x, c.a.y, c.radius, c.pushA, c.weightA);
        EntityId b = solidAt(c.b.x, c.b.y, c.radius, c.pushB, c.weightB);
        systemSolidVsSolid();
        EXPECT_EQ(at(a), c.wantA) << c.name;
        EXPECT_EQ(at(b), c.wantB) << c.name;
    }
}

TEST_F(MovementTest, LaterPairsSeeTheCorrectedPositions) {
    // A row of three. The first pair pushes the middle one out of the fixed
    // first one, right into the third, which only then overlaps it and is
    // pushed on in the same step.
    EntityId first = solidAt(0, 0, 100, false);
    EntityId middle = solidAt(150, 0, 100);
    EntityId third = solidAt(380, 0, 100);
    systemSolidVsSolid();
    EXPECT_EQ(at(first), (Point{0, 0}));
    EXPECT_EQ(at(middle), (Point{190, 0}));
    EXPECT_EQ(at(third), (Point{390, 0}));
}

TEST_F(MovementTest, NoclipTakesAnEntityOutOfAllCollision) {
    buildWalls(kRoom);
    struct Case {
        const char* name;
        bool cheatsA, noclipA;
        bool cheatsB, noclipB;
        bool pushedApart;
    };
    const Case kCases[] = {
        {"first noclip", true, true, false, false, false},
        {"second noclip", false, false, true, true, false},
        {"both noclip", true, true, true, true, false},
        {"cheats without noclip", true, false, true, false, true},
    };
    for (const Case& c : kCases) {
        _entityResetAll();
        EntityId a = solidAt(700, 600, 100);
        EntityId b = solidAt(750, 600, 100);
        if (c.cheatsA) setNoclip(a, c.noclipA);
        if (c.cheatsB) setNoclip(b, c.noclipB);
        systemSolidVsSolid();
        bool moved = at(a) != Point{700, 600} || at(b) != Point{750, 600};
        EXPECT_EQ(moved, c.pushedApart) << c.name;
    }

    // Walking into the top wall: only noclip stays inside it.
    for (bool noclip : {true, false}) {
        _entityResetAll();
        EntityId e = solidAt(700, 600, 128);
        setNoclip(e, noclip);
        _displacementAdd(e, 0, -500);
        step();
        EXPECT_EQ(at(e), noclip ? (Point{700, 100}) : (Point{700, 384})) << noclip;
    }
}

// --- Solid against walls ---

TEST_F(MovementTest, SolidsEndAtTheirRadiusFromTheWallOnTheOpenSide) {
    struct Case {
        const char* name;
        const std::vector<std::string>* map;  // null: no outlines at all
        Point from;
        int radius;
        Point want;
    };
    const Case kCases[] = {
        {"overlapping the top wall", &kRoom, {700, 300}, 128, {700, 384}},
        {"inside the top wall", &kRoom, {700, 200}, 128, {700, 384}},
        {"on the top wall's centre", &kRoom, {768, 256}, 128, {768, 384}},
        {"on the left wall", &kRoom, {256, 600}, 128, {384, 600}},
        {"on the right wall", &kRoom, {1280, 600}, 128, {1152, 600}},
        // Pushed straight up, the float direction leans a hair left and the
        // truncation takes a whole subpixel.
        {"on the bottom wall", &kRoom, {700, 1024}, 128, {699, 896}},
        {"clear of every wall", &kRoom, {700, 600}, 128, {700, 600}},
        {"just touching", &kRoom, {700, 384}, 128, {700, 384}},
        // Out of the top wall first, then the left one: the second pass settles it.
        {"in the corner", &kRoom, {300, 300}, 128, {384, 384}},
        // Behind both walls, only the corner is near: out along its bisector,
        // then off each wall in turn.
        {"behind the corner", &kRoom, {200, 200}, 128, {384, 384}},
        // Outside the block's corner: away from the corner point, not along its
        // bisector, on the line to the solid and rounded outwards, so it ends
        // no nearer than its radius (100, -81 from the corner).
        {"by a block's corner", &kPillar, {1100, 450}, 128, {1124, 431}},
        {"no radius, in the open", &kRoom, {700, 300}, 0, {700, 300}},
        {"no radius, inside the wall", &kRoom, {700, 200}, 0, {700, 256}},
        {"no outlines", nullptr, {-500, -500}, 128, {-500, -500}},
    };
    for (const Case& c : kCases) {
        _entityResetAll();
        if (c.map)
            buildWalls(*c.map);
        else
            outlinesClear();
        EntityId e = solidAt(c.from.x, c.from.y, c.radius);
        systemSolidVsWalls();
        EXPECT_EQ(at(e), c.want) << c.name;
    }
}

TEST_F(MovementTest, KnockBackIntoAWallStopsAtTheWall) {
    buildWalls(kRoom);
    EntityId e = solidAt(700, 600, 128);
    *_componentAdd<Impulse>(e, cImpulse) = {800, 90};  // far more than the 216 to the wall
    for (int i = 0; i < 40; i++) step();
    EXPECT_EQ(_componentGet(e, cImpulse), nullptr);
    EXPECT_EQ(at(e), (Point{700, 384}));
}

// --- The nearest wall point ---

TEST_F(MovementTest, NearestOutlinePointAndWhetherThePlaceIsBehindIt) {
    struct Case {
        const char* name;
        const std::vector<std::string>* map;
        Point from;
        Point want;
        int normal;
        int distSq;
        bool behind;
    };
    const Case kCases[] = {
        {"in the room below the top wall", &kRoom, {700, 300}, {700, 256}, 270, 44 * 44, false},
        {"inside the wall above it", &kRoom, {700, 200}, {700, 256}, 270, 56 * 56, true},
        {"on it", &kRoom, {700, 256}, {700, 256}, 270, 0, false},
        {"left of the left wall", &kRoom, {100, 600}, {256, 600}, 0, 156 * 156, true},
        // Equally near the top and the left wall: the top edge comes first in
        // the ring and keeps the place; the corner is farther.
        {"equally near two walls", &kRoom, {300, 300}, {300, 256}, 270, 44 * 44, false},
        {"beyond the corner", &kRoom, {200, 200}, {256, 256}, 315, 2 * 56 * 56, true},
        {"inside the block", &kPillar, {900, 560}, {900, 512}, 90, 48 * 48, true},
        {"by the block's corner", &kPillar, {1100, 450}, {1024, 512}, 45, 76 * 76 + 62 * 62, false},
        {"no outlines", nullptr, {100, 100}, {0, 0}, 0, INT_MAX, false},
    };
    for (const Case& c : kCases) {
        if (c.map)
            buildWalls(*c.map);
        else
            outlinesClear();
        OutlinePoint n = nearestOutlinePoint(c.from.x, c.from.y);
        EXPECT_EQ((Point{n.x, n.y}), c.want) << c.name;
        EXPECT_EQ(n.normal, c.normal) << c.name;
        EXPECT_EQ(n.distSq, c.distSq) << c.name;
        EXPECT_EQ(n.behind, c.behind) << c.name;
    }
}

// --- Absurd data ---

TEST_F(MovementTest, ExtremeValuesSaturateInsteadOfOverflowing) {
    buildWalls(kRoom);
    EntityId a = solidAt(INT_MAX - 1, -INT_MAX, INT_MAX, true, INT_MAX);
    EntityId b = solidAt(-INT_MAX, INT_MAX, INT_MAX, true, -INT_MAX);
    *_componentAdd<Impulse>(a, cImpulse) = {INT_MAX, INT_MIN};
    _displacementAdd(a, INT_MAX, INT_MAX);
    _displacementAdd(a, INT_MAX, INT_MAX);
    const Displacement* d = _componentGet<Displacement>(a, cDisplacement);
    EXPECT_EQ((Point{d->dx, d->dy}), (Point{INT_MAX, INT_MAX}));
    step();
    step();
    // The sanitizer build sees no overflow on the way, and both end where
    // places are held, however far they were flung.
    for (EntityId e : {a, b}) {
        const Position* p = _componentGet<Position>(e, cPosition);
        ASSERT_NE(p, nullptr);
        EXPECT_LE(std::abs(p->x), kPositionLimit);
        EXPECT_LE(std::abs(p->y), kPositionLimit);
    }
}

TEST_F(MovementTest, PlacesAreHeldAtTheLimitWhateverMovesThem) {
    struct Case {
        const char* what;
        Point from;
        Point push;
        Point want;
    };
    const int L = kPositionLimit;
    const Case cases[] = {
        {"past the right edge", {L - 10, 0}, {100, 0}, {L, 0}},
        {"past the top-left corner", {-L + 5, -L + 5}, {-INT_MAX, -INT_MAX}, {-L, -L}},
        {"back from the corner", {L, L}, {-16, -16}, {L - 16, L - 16}},
        {"an ordinary step", {400, 400}, {32, 0}, {432, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _entityResetAll();
        EntityId e = solidAt(c.from.x, c.from.y, 16);
        _displacementAdd(e, c.push.x, c.push.y);
        systemApplyDisplacement();
        EXPECT_EQ(at(e), c.want);
    }
    // Two solids overlapping at the edge: the push apart holds the outer one.
    _entityResetAll();
    EntityId inner = solidAt(L - 8, 0, 16, false);
    EntityId outer = solidAt(L - 4, 0, 16);
    systemSolidVsSolid();
    EXPECT_EQ(at(inner), (Point{L - 8, 0}));
    EXPECT_EQ(at(outer), (Point{L, 0}));
}

}  // namespace
}  // namespace vh
