#include "world/worldview.h"

#include <SDL.h>

#include <climits>
#include <cmath>

#include "entity/query.h"
#include "gfx/named.h"
#include "main/app.h"
#include "main/config.h"
#include "main/log.h"
#include "rpg/dialog.h"
#include "rpg/gameui.h"
#include "sim/combat.h"
#include "sim/enemy.h"
#include "sim/movement.h"
#include "sim/particles.h"
#include "sim/world_step.h"
#include "world/draworder.h"
#include "world/outline.h"
#include "world/tiles.h"

namespace vh {

WorldView worldView;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSubpixels = 16;  // per pixel
constexpr int kTileSubpixels = 256;

// The entity the player would use now is drawn in this colour.
constexpr int kHighlightR = 255, kHighlightG = 0, kHighlightB = 0;
// The interaction icon floats this high above the player's feet and sorts
// one pixel in front of them.
constexpr int kIconHeight = 17;
// A villager's quest mark is drawn this high above its feet (over its head)
// and sorts one pixel in front of it.
constexpr int kQuestMarkHeight = 24;
// Length of the debug direction marks: 10 pixels.
constexpr int kMarkSubpixels = 160;

struct Rgb {
    Uint8 r, g, b;
};
constexpr Rgb kCircleColour{255, 0, 255};
constexpr Rgb kEdgeColour{128, 0, 0};
constexpr Rgb kNormalColour{128, 128, 0};
constexpr Rgb kCornerColour{0, 128, 0};
constexpr Rgb kProbeBehindColour{255, 0, 0};
constexpr Rgb kProbeOpenColour{0, 0, 255};
constexpr Rgb kProbeNormalColour{0, 255, 0};
constexpr Rgb kPathDoneColour{128, 128, 0};
constexpr Rgb kPathAheadColour{0, 128, 0};
constexpr Rgb kPathTestColour{255, 0, 0};

// The path test of the debug view runs from the player to this tile.
constexpr int kPathTestGoalX = 53, kPathTestGoalY = 27;
constexpr int kPathTestMaxSteps = 100;

double radians(double degrees) { return degrees * kPi / 180.0; }

// A line between two world pixels, drawn at once.
void line(Rgb c, int x1, int y1, int x2, int y2) {
    SDL_SetRenderDrawColor(app.renderer, c.r, c.g, c.b, 255);
    SDL_RenderDrawLine(app.renderer, x1 + drawOffset.x, y1 + drawOffset.y, x2 + drawOffset.x, y2 + drawOffset.y);
}

// A 10-pixel mark from a point in subpixels along an angle.
void mark(Rgb c, int x, int y, int angle) {
    double a = radians(angle);
    int endX = static_cast<int>(x + kMarkSubpixels * std::cos(a));
    int endY = static_cast<int>(y - kMarkSubpixels * std::sin(a));
    line(c, x / kSubpixels, y / kSubpixels, endX / kSubpixels, endY / kSubpixels);
}

// 18 straight segments, starting and ending at 340 degrees.
void collisionCircle(const Position& pos, const Solid& solid) {
    int cx = pos.x / kSubpixels, cy = pos.y / kSubpixels;
    int r = solid.radius / kSubpixels;
    int prevX = 0, prevY = 0;
    for (int step = 0; step <= 18; ++step) {
        double a = radians((340 + step * 20) % 360);
        int x = static_cast<int>(cx + std::cos(a) * r);
        int y = static_cast<int>(cy - std::sin(a) * r);
        if (step > 0) line(kCircleColour, prevX, prevY, x, y);
        prevX = x;
        prevY = y;
    }
}

void entryTint(DrawQueueEntry& entry, EntityId e) {
    if (e != world.interactionTarget) return;
    entry.tinted = true;
    entry.r = kHighlightR;
    entry.g = kHighlightG;
    entry.b = kHighlightB;
}

// A weapon skill may bring moves of its own; every other attack shows the
// animator's attack list.
int attackAnimation(EntityId e, const Animator& anim) {
    if (anim.state == AnimState_attack && anim.facing >= 0 && anim.facing < Facing_count) {
        const auto* atk = _componentGet<Attacking>(e, cAttacking);
        if (atk && atk->attack >= 0 && atk->attack < attacks.count) {
            int own = attacks.entries[atk->attack].anim[anim.facing];
            if (own != -1) return own;
        }
    }
    return animatorAnimation(anim);
}

void animatorsQueue() {
    EntityId e = 0;
    Position* pos = nullptr;
    Animator* anim = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cAnimator, &anim);
    _queryBegin();
    while (_queryNext()) {
        if (config.showCollision) {
            if (const Solid* solid = _componentGet<Solid>(e, cSolid)) collisionCircle(*pos, *solid);
        }
        if (anim->state != anim->prevState) {
            anim->prevState = anim->state;
            anim->frame = 0;
        }
        DrawQueueEntry entry{};
        entry.kind = DrawKind_animation;
        entry.x = pos->x / kSubpixels;
        entry.y = pos->y / kSubpixels;
        entry.z = pos->z;
        entry.index = attackAnimation(e, *anim);
        entry.tick = anim->frame;
        entryTint(entry, e);
        // A hit stop freezes the animations along with the world.
        if (pushDrawQueue(entry) && gameUi.hitstopFrames == 0) anim->frame += 1;
    }
    _queryEnd();
}

void spritesQueue() {
    EntityId e = 0;
    Position* pos = nullptr;
    Sprite* sprite = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cSprite, &sprite);
    _queryBegin();
    while (_queryNext()) {
        int height = sprite->z + pos->z;
        if (sprite->bob > 0) {
            // A period of 0 frames has no phase: the sprite stays put.
            if (sprite->bobDuration != 0) {
                double phase = radians(360.0 * sprite->bobFrame / sprite->bobDuration);
                height = static_cast<int>(height + std::sin(phase) * sprite->bob);
            }
            sprite->bobFrame += 1;
        }
        DrawQueueEntry entry{};
        entry.kind = DrawKind_sprite;
        entry.x = pos->x / kSubpixels + sprite->offsetX;
        entry.y = pos->y / kSubpixels + sprite->offsetY;
        entry.z = height;
        entry.index = sprite->sprite;
        entryTint(entry, e);
        pushDrawQueue(entry);
    }
    _queryEnd();
}

// A mark floating over someone: queued at their feet, one pixel down so it
// sorts just in front of them, and z pixels up.
void markQueue(const char* name, int x, int y, int z) {
    int sprite = spriteNamed(name);
    if (sprite < 0) return;
    DrawQueueEntry entry{};
    entry.kind = DrawKind_sprite;
    entry.x = x / kSubpixels;
    entry.y = y / kSubpixels + 1;
    entry.z = z;
    entry.index = sprite;
    pushDrawQueue(entry);
}

void interactionIconQueue() {
    const Interaction* interaction = _componentGet<Interaction>(world.interactionTarget, cInteraction);
    if (!interaction) return;
    const char* name = nullptr;
    if (interaction->kind == InteractionKind_talk || interaction->kind == InteractionKind_shop) name = "ui/intrTalk";
    if (interaction->kind == InteractionKind_chest) name = "ui/intrItem";
    if (!name) return;
    const Position* player = _componentGet<Position>(findPlayer(), cPosition);
    if (player) markQueue(name, player->x, player->y, kIconHeight);
}

// The mark of the conversation each villager would open with now: news,
// something to hand in, or nothing.
void questMarksQueue() {
    Villager* villager = nullptr;
    Position* pos = nullptr;
    _queryColumn(cVillager, &villager);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        const char* name = _dialogMarkSprite(villager->villager);
        // One more up for the pixel the mark sorts in front by.
        if (name) markQueue(name, pos->x, pos->y, pos->z + kQuestMarkHeight + 1);
    }
    _queryEnd();
}

void outlinesDraw() {
    int edges = outlines.edgeCount < kMaxOutlineEdges ? outlines.edgeCount : kMaxOutlineEdges;
    for (int i = 0; i < edges; ++i) {
        const OutlineEdge& edge = outlines.edges[i];
        line(kEdgeColour, edge.x1 / kSubpixels, edge.y1 / kSubpixels, edge.x2 / kSubpixels, edge.y2 / kSubpixels);
        mark(kNormalColour, edge.midX, edge.midY, edge.normal);
    }
    int corners = outlines.cornerCount < kMaxOutlineCorners ? outlines.cornerCount : kMaxOutlineCorners;
    for (int i = 0; i < corners; ++i) {
        const OutlineCorner& corner = outlines.corners[i];
        mark(kCornerColour, corner.x, corner.y, corner.angle);
    }
}

// The wall point the player is pushed away from, joined to the player: red
// when the player stands on the wall side of it.
void wallProbeDraw() {
    const Position* player = _componentGet<Position>(findPlayer(), cPosition);
    if (!player) return;
    OutlinePoint p = nearestOutlinePoint(player->x, player->y);
    if (p.distSq == INT_MAX) return;
    line(p.behind ? kProbeBehindColour : kProbeOpenColour, p.x / kSubpixels, p.y / kSubpixels,
         player->x / kSubpixels, player->y / kSubpixels);
    mark(kProbeNormalColour, p.x, p.y, p.normal);
}

int tileCentre(int tile) { return tile * kTilePixels + kTilePixels / 2; }

// While the path view is on, every follower also takes an extra step
// straight at its next waypoint's corner, on top of its usual path following.
void pathsShow() {
    EntityId e = 0;
    Position* pos = nullptr;
    Path* path = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cPath, &path);
    _queryBegin();
    while (_queryNext()) {
        int count = path->count < kPathMaxSteps ? path->count : kPathMaxSteps;
        if (path->next < 0 || path->next >= count) continue;
        int dx = path->tileX[path->next] * kTileSubpixels - pos->x;
        int dy = path->tileY[path->next] * kTileSubpixels - pos->y;
        if (static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy < 64) {
            path->next += 1;
            if (path->next >= count) continue;
            dx = path->tileX[path->next] * kTileSubpixels - pos->x;
            dy = path->tileY[path->next] * kTileSubpixels - pos->y;
        }
        double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        if (length > 0) {
            Displacement* d = _componentEnsure<Displacement>(e, cDisplacement);
            d->dx += static_cast<int>(path->speed * (dx / length));
            d->dy += static_cast<int>(path->speed * (dy / length));
        }

        int fromX = pos->x / kTileSubpixels, fromY = pos->y / kTileSubpixels;
        for (int i = 0; i < count; ++i) {
            Rgb c = i < path->next ? kPathDoneColour : kPathAheadColour;
            line(c, tileCentre(fromX), tileCentre(fromY), tileCentre(path->tileX[i]), tileCentre(path->tileY[i]));
            fromX = path->tileX[i];
            fromY = path->tileY[i];
        }
    }
    _queryEnd();
}

// The path a chaser would take from the player's tile to a fixed tile, drawn
// over everything.
void pathTestDraw() {
    const Position* player = _componentGet<Position>(findPlayer(), cPosition);
    if (!player) return;
    int tileX[kPathTestMaxSteps], tileY[kPathTestMaxSteps];
    int fromX = player->x / kTileSubpixels, fromY = player->y / kTileSubpixels;
    int steps = findPath(fromX, fromY, kPathTestGoalX, kPathTestGoalY, kPathTestMaxSteps, tileX, tileY);
    if (steps > kPathTestMaxSteps) steps = kPathTestMaxSteps;
    for (int i = 0; i < steps; ++i) {
        line(kPathTestColour, tileCentre(fromX), tileCentre(fromY), tileCentre(tileX[i]), tileCentre(tileY[i]));
        fromX = tileX[i];
        fromY = tileY[i];
    }
}

}  // namespace

bool pushDrawQueue(const DrawQueueEntry& entry) {
    if (drawQueue.count < 0) drawQueue.count = 0;
    if (drawQueue.count >= kDrawQueueCapacity) {
        if (!worldView.queueFullWarned) logWarn("max sprite queue sized reached");
        worldView.queueFullWarned = true;
        return false;
    }
    drawQueue.entries[drawQueue.count++] = entry;
    return true;
}

int animatorAnimation(const Animator& animator) {
    const int* lists[AnimState_count] = {nullptr, animator.walk, animator.attack, animator.hurt, animator.roll,
                                         animator.alert};
    if (animator.state <= AnimState_idle || animator.state >= AnimState_count) return animator.idle;
    if (animator.facing < 0 || animator.facing >= Facing_count) return animator.idle;
    int chosen = lists[animator.state][animator.facing];
    return chosen == -1 ? animator.idle : chosen;
}

void worldDraw() {
    drawOffset = DrawOffset{kCanvasWidth / 2 - world.cameraX / kSubpixels,
                            kCanvasHeight / 2 - world.cameraY / kSubpixels};
    tileLayerDraw(RegionLayer_bg);
    tileLayerDraw(RegionLayer_bg2);

    drawQueue.count = 0;
    animatorsQueue();
    spritesQueue();
    interactionIconQueue();
    questMarksQueue();
    if (config.showCollision) {
        outlinesDraw();
        wallProbeDraw();
    }
    if (config.showNavGrid) pathsShow();
    particlesQueue();
    edgeTilesQueue();
    // flushDrawQueue's order, found without its selection sort.
    drawQueueOrder();
    drawQueueDraw();

    tileLayerDraw(RegionLayer_fg);
    if (config.showNavGrid) pathTestDraw();
    drawOffset = DrawOffset{0, 0};
}

}  // namespace vh
