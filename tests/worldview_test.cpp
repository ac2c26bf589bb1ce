#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity/query.h"
#include "fixtures/world/world.h"
#include "main/config.h"
#include "rpg/gameui.h"
#include "world/tiles.h"
#include "world/worldview.h"

namespace vh {
namespace {

using test::InDirectory;
using test::kBlack;
using test::LogCapture;

constexpr uint32_t kRed = 0xE04040, kGreen = 0x40E040, kBlue = 0x4040E0, kWhite = 0xFFFFFF;

// sheet.bmp, 16 x 4: four 4 x 4 squares, red, green, blue and white.
uint32_t sheetColour(int x, int) {
    const uint32_t colours[] = {kRed, kGreen, kBlue, kWhite};
    return colours[x / 4];
}

const char* kSpritesIni =
    "[red]\nimage = sheet.bmp\nsize = 4, 4\n"
    "[green]\nimage = sheet.bmp\noffset = 4, 0\nsize = 4, 4\n"
    "[blue]\nimage = sheet.bmp\noffset = 8, 0\nsize = 4, 4\n"
    "[white]\nimage = sheet.bmp\noffset = 12, 0\nsize = 4, 4\n"
    "[ui/intrTalk]\nimage = sheet.bmp\noffset = 8, 0\nsize = 4, 4\n"
    // Every pass looks the edge sprites up, edge tiles or not.
    "[tgBackMid]\nimage = sheet.bmp\n[tgFrontMid]\nimage = sheet.bmp\n"
    "[tgBackLeft]\nimage = sheet.bmp\n[tgFrontLeft]\nimage = sheet.bmp\n"
    "[tgBackRight]\nimage = sheet.bmp\n[tgFrontRight]\nimage = sheet.bmp\n"
    "[tgBackSingle]\nimage = sheet.bmp\n[tgFrontSingle]\nimage = sheet.bmp\n";
const char* kAnimationsIni = "[blink]\nsprites = red, green\ndurations = 1, 1\n";

class WorldViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::regionReset();
        tree.image("sheet.bmp", 16, 4, sheetColour);
        tree.file("sprites.ini", kSpritesIni);
        tree.file("animations.ini", kAnimationsIni);
        {
            InDirectory in(tree.dir.path());
            loadSprites();
            loadAnimations();
        }
        entityStoreStartup();
        _entityResetAll();
        // The camera on world pixel (213, 120): world pixels are canvas pixels.
        world.cameraX = 3408;
        world.cameraY = 1920;
        world.interactionTarget = -1;
        gameUi.hitstopFrames = 0;
    }
    void TearDown() override {
        _entityResetAll();
        test::regionReset();
        world.interactionTarget = -1;
        gameUi.hitstopFrames = 0;
        config.showCollision = false;
        config.showNavGrid = false;
    }

    // An entity standing at world pixel (x, y).
    static EntityId at(int x, int y) {
        EntityId e = _entityCreate();
        Position* pos = _componentAdd<Position>(e, cPosition);
        pos->x = x * 16;
        pos->y = y * 16;
        return e;
    }
    static Sprite* withSprite(EntityId e, const char* sprite) {
        Sprite* s = _componentAdd<Sprite>(e, cSprite);
        s->sprite = _spriteFind(sprite);
        return s;
    }
    static Animator* withAnimator(EntityId e, const char* idle) {
        Animator* a = _componentAdd<Animator>(e, cAnimator);
        a->idle = idle ? _animationFind(idle) : -1;
        for (int f = 0; f < Facing_count; ++f) {
            a->walk[f] = a->attack[f] = a->hurt[f] = a->roll[f] = a->alert[f] = -1;
        }
        return a;
    }
    void draw() {
        canvas.clear();
        worldDraw();
        EXPECT_EQ(drawOffset.x, 0);
        EXPECT_EQ(drawOffset.y, 0);
    }

    test::Canvas canvas;
    test::AssetTree tree;
};

TEST_F(WorldViewTest, TheCameraSitsInTheMiddleOfTheCanvas) {
    struct Case {
        int cameraX, cameraY;  // subpixels
        int worldX, worldY;    // pixels
        int canvasX, canvasY;
    };
    const Case cases[] = {
        {3408, 1920, 213, 120, 213, 120},
        {0, 0, 0, 0, 213, 120},
        {-40, 100, 0, 0, 215, 114},  // the divisions truncate towards zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.cameraX << ", " << c.cameraY);
        _entityResetAll();
        world.cameraX = c.cameraX;
        world.cameraY = c.cameraY;
        withSprite(at(c.worldX, c.worldY), "white");
        draw();
        EXPECT_EQ(canvas.at(c.canvasX, c.canvasY), kWhite);
        EXPECT_EQ(canvas.at(c.canvasX + 3, c.canvasY + 3), kWhite);
        EXPECT_EQ(canvas.at(c.canvasX - 1, c.canvasY), kBlack);
        EXPECT_EQ(canvas.at(c.canvasX, c.canvasY - 1), kBlack);
    }
}

TEST_F(WorldViewTest, EntitiesLieBetweenTheLowerAndUpperLayers) {
    test::writeTileset(tree.dir, "assets/images/tiles.bmp", 16, 1);
    {
        InDirectory in(tree.dir.path());
        region.tileset = loadImage("assets/images/tiles.bmp");
    }
    region.mode = 2;
    region.width = 2;
    region.height = 1;
    region.cells[RegionLayer_bg][0] = 1;
    region.cells[RegionLayer_bg][1] = 0;
    region.cells[RegionLayer_bg2][0] = 0;
    region.cells[RegionLayer_bg2][1] = 2;
    region.cells[RegionLayer_fg][0] = 0;
    region.cells[RegionLayer_fg][1] = 3;
    region.bg = region.cells[RegionLayer_bg];
    region.bg2 = region.cells[RegionLayer_bg2];
    region.fg = region.cells[RegionLayer_fg];
    withSprite(at(4, 4), "white");
    withSprite(at(20, 4), "white");
    draw();
    EXPECT_EQ(canvas.at(5, 5), kWhite);               // over bg
    EXPECT_EQ(canvas.at(2, 2), test::tileColour(0));  // bg around it
    EXPECT_EQ(canvas.at(21, 5), test::tileColour(2)); // fg over the second
}

TEST_F(WorldViewTest, TheQueueIsDrawnByTheFeet) {
    // Queued first (y 5), second (y 5), third (y 3): drawn third, second,
    // first, so the first lies on top.
    withSprite(at(10, 5), "red");
    withSprite(at(10, 5), "green");
    withSprite(at(10, 3), "blue");
    draw();
    EXPECT_EQ(canvas.at(11, 6), kRed);
    EXPECT_EQ(canvas.at(11, 3), kBlue);

    _entityResetAll();
    // Standing at y 30 but 10 pixels up: drawn at rows 20..23, yet in front
    // of an entity whose feet are at y 21.
    withSprite(at(40, 30), "white")->z = 10;
    withSprite(at(40, 21), "green");
    // Animated entities sort among the sprites the same way.
    withAnimator(at(60, 8), "blink");
    withSprite(at(60, 6), "blue");
    draw();
    EXPECT_EQ(canvas.at(41, 22), kWhite);
    EXPECT_EQ(canvas.at(41, 24), kGreen);
    EXPECT_EQ(canvas.at(41, 30), kBlack);
    EXPECT_EQ(canvas.at(61, 8), kRed);
    EXPECT_EQ(canvas.at(61, 6), kBlue);
}

TEST_F(WorldViewTest, TheInteractionTargetIsTintedButNotItsIcon) {
    EntityId villager = at(100, 50);
    withSprite(villager, "white");
    _componentAdd<Interaction>(villager, cInteraction)->kind = InteractionKind_talk;
    withSprite(at(120, 50), "white");
    EntityId hero = at(150, 80);
    _componentAdd<Player>(hero, cPlayer);
    world.interactionTarget = villager;

    LogCapture log;
    draw();
    EXPECT_EQ(canvas.at(101, 51), 0xFF0000);
    EXPECT_EQ(canvas.at(121, 51), kWhite);
    // The icon floats over the player: feet one pixel below theirs, 17 up.
    EXPECT_EQ(canvas.at(150, 64), kBlue);
    EXPECT_EQ(canvas.at(150, 63), kBlack);

    // The same with an animated target.
    _componentRemove(villager, cSprite);
    withAnimator(villager, "blink");
    draw();
    EXPECT_EQ(canvas.at(101, 51), 0xE00000);  // red, modulated by red

    // A chest shows the item icon, which this tree lacks; no player, no icon.
    _componentGet<Interaction>(villager, cInteraction)->kind = InteractionKind_chest;
    draw();
    EXPECT_EQ(canvas.at(150, 64), kBlack);
    _componentGet<Interaction>(villager, cInteraction)->kind = InteractionKind_shop;
    _entityDestroy(hero);
    draw();
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find sprite ui/intrItem"}));
}

TEST_F(WorldViewTest, HitStopHoldsAnimationsWhileBobbingGoesOn) {
    EntityId slime = at(10, 10);
    Animator* anim = withAnimator(slime, "blink");
    Sprite* coin = withSprite(at(30, 20), "white");
    coin->bob = 4;
    coin->bobDuration = 4;

    struct Pass {
        int hitstop;
        uint32_t slime;  // colour of the slime's frame
        int coinTop;     // row of the coin's top edge
    };
    // Bob heights 0, 4, 0, -4 over the four frames of its period.
    const Pass passes[] = {{0, kRed, 20}, {2, kGreen, 16}, {1, kGreen, 20}, {0, kGreen, 24}, {0, kRed, 20}};
    for (const Pass& p : passes) {
        SCOPED_TRACE(&p - passes);
        gameUi.hitstopFrames = p.hitstop;
        draw();
        EXPECT_EQ(canvas.at(11, 11), p.slime);
        EXPECT_EQ(canvas.at(31, p.coinTop), kWhite);
        EXPECT_EQ(canvas.at(31, p.coinTop - 1), kBlack);
    }
    EXPECT_EQ(anim->frame, 3);
    EXPECT_EQ(coin->bobFrame, 5);

    // A new state starts its animation from the beginning.
    anim->state = AnimState_walk;
    draw();
    EXPECT_EQ(canvas.at(11, 11), kRed);
    EXPECT_EQ(anim->prevState, AnimState_walk);
    EXPECT_EQ(anim->frame, 1);
}

TEST(WorldViewAnimation, StateAndFacingPickTheList) {
    Animator a{};
    a.idle = 1;
    for (int f = 0; f < Facing_count; ++f) {
        a.stand[f] = f == Facing_left ? 60 : -1;  // standing still drawn facing left only
        a.walk[f] = 10 + f;
        a.attack[f] = 20 + f;
        a.hurt[f] = -1;
        a.roll[f] = 40 + f;
        a.alert[f] = 50 + f;
    }
    struct Case {
        int state, facing, want;
    };
    const Case cases[] = {
        {AnimState_idle, Facing_up, 1},     {AnimState_idle, Facing_left, 60}, {AnimState_idle, 9, 1},
        {AnimState_walk, Facing_left, 10},  {AnimState_attack, Facing_down, 23},
        {AnimState_hurt, Facing_right, 1},  {AnimState_roll, Facing_up, 42},   {AnimState_alert, Facing_right, 51},
        {AnimState_count, Facing_left, 1},  {AnimState_walk, 9, 1},
    };
    for (const Case& c : cases) {
        a.state = c.state;
        a.facing = c.facing;
        EXPECT_EQ(animatorAnimation(a), c.want) << c.state << " " << c.facing;
    }
}

TEST(WorldViewQueue, AFullQueueDropsEntriesAndSaysSoOnce) {
    worldView.queueFullWarned = false;
    drawQueue.count = 0;
    LogCapture log;
    DrawQueueEntry entry{};
    for (int i = 0; i < kDrawQueueCapacity; ++i) {
        entry.y = i;
        ASSERT_TRUE(pushDrawQueue(entry));
    }
    EXPECT_FALSE(pushDrawQueue(entry));
    EXPECT_FALSE(pushDrawQueue(entry));
    EXPECT_EQ(drawQueue.count, kDrawQueueCapacity);
    EXPECT_EQ(drawQueue.entries[kDrawQueueCapacity - 1].y, kDrawQueueCapacity - 1);
    drawQueue.count = 0;
    EXPECT_TRUE(pushDrawQueue(entry));
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"max sprite queue sized reached"}));
    drawQueue.count = 0;
    worldView.queueFullWarned = false;
}

TEST_F(WorldViewTest, CollisionViewShowsCirclesAndOutlines) {
    EntityId slime = at(100, 100);
    withAnimator(slime, nullptr);  // draws nothing but its circle
    _componentAdd<Solid>(slime, cSolid)->radius = 160;
    // A 3 x 3 open map: one ring along its border.
    const uint16_t open[9] = {};
    outlinesBuild(open, 3, 3);

    draw();
    EXPECT_EQ(canvas.at(110, 100), kBlack);
    EXPECT_EQ(canvas.at(20, 0), kBlack);

    config.showCollision = true;
    draw();
    EXPECT_EQ(canvas.at(110, 100), 0xFF00FF);  // the circle's point at 0 degrees
    EXPECT_EQ(canvas.at(100, 90), 0xFF00FF);   // and at 90
    EXPECT_EQ(canvas.at(20, 0), 0x800000);     // the top edge
    // Its normal, down into the map; cos 270 is not quite 0, so the mark
    // may lean a pixel to the left on its way.
    EXPECT_TRUE(canvas.at(24, 5) == 0x808000 || canvas.at(23, 5) == 0x808000);
    EXPECT_EQ(canvas.at(24, 11), kBlack);
    EXPECT_EQ(canvas.at(3, 3), 0x008000);      // the corner's mark, towards the middle

    // The player's nearest wall point, joined to the player: blue on the
    // open side, red behind the wall; its normal in bright green.
    EntityId hero = at(20, 24);
    _componentAdd<Player>(hero, cPlayer);
    draw();
    EXPECT_EQ(canvas.at(15, 24), 0x0000FF);
    EXPECT_EQ(canvas.at(5, 24), 0x00FF00);
    // Ten pixels left of the map, with the view moved 100 pixels right.
    _componentGet<Position>(hero, cPosition)->x = -10 * 16;
    world.cameraX = (213 - 100) * 16;
    draw();
    EXPECT_EQ(canvas.at(95, 24), 0xFF0000);
    EXPECT_EQ(canvas.at(105, 24), 0x00FF00);
}

TEST_F(WorldViewTest, PathViewDrawsWaypointsAndStepsTowardsThem) {
    EntityId slime = at(24, 24);  // the middle of tile (1, 1)
    Path* path = _componentAdd<Path>(slime, cPath);
    const int tiles[3][2] = {{2, 1}, {3, 1}, {3, 3}};
    for (int i = 0; i < 3; ++i) {
        path->tileX[i] = tiles[i][0];
        path->tileY[i] = tiles[i][1];
    }
    path->count = 3;
    path->next = 1;
    path->speed = 10;
    // Within 8 subpixels of the corner of its last waypoint: done, no step.
    EntityId arrived = _entityCreate();
    _componentAdd<Position>(arrived, cPosition)->x = 2 * 256 + 7;
    Path* done = _componentAdd<Path>(arrived, cPath);
    done->tileX[1] = 2;
    done->count = 2;
    done->next = 1;
    done->speed = 10;

    draw();
    EXPECT_EQ(_componentGet<Displacement>(slime, cDisplacement), nullptr);
    EXPECT_EQ(canvas.at(30, 24), kBlack);

    config.showNavGrid = true;
    draw();
    // Towards (768, 256) from (384, 384): 10 x (0.949, -0.316), truncated.
    const Displacement* d = _componentGet<Displacement>(slime, cDisplacement);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dx, 9);
    EXPECT_EQ(d->dy, -3);
    EXPECT_EQ(done->next, 2);
    EXPECT_EQ(_componentGet<Displacement>(arrived, cDisplacement), nullptr);
    EXPECT_EQ(canvas.at(32, 24), 0x808000);  // to waypoint 0, already passed
    EXPECT_EQ(canvas.at(48, 24), 0x008000);  // to waypoint 1, ahead
    EXPECT_EQ(canvas.at(56, 40), 0x008000);  // to waypoint 2
}

}  // namespace
}  // namespace vh
