#include "world/worldview.h"

#include <SDL.h>

#include <algorithm>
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
#include "world/tilecache.h"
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

// The hero and the enemies are shown through what hides them; loot lying
// about or flying to its finder hides nothing; everything else that stands
// in the world hides what it is drawn over.
int entityRole(EntityId e) {
    if (_componentGet(e, cPlayer)) return DrawRole_hero;
    if (_componentGet(e, cEnemy)) return DrawRole_enemy;
    if (_componentGet(e, cCollectible) || _componentGet(e, cPickup)) return DrawRole_effect;
    return DrawRole_scenery;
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
        entry.role = entityRole(e);
        entryTint(entry, e);
        // A hit stop freezes the animations along with the world. The hero
        // blinks through his grace after a hurt, his moves running on unseen.
        bool runs = graceHidden(e) || pushDrawQueue(entry);
        if (runs && gameUi.hitstopFrames == 0) anim->frame += 1;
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
        entry.role = entityRole(e);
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
    entry.role = DrawRole_effect;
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

// Silhouettes. Where scenery drawn after them, or a tile of the upper layer,
// hides the hero or an enemy, their hidden pixels are drawn once more over
// everything as a flat see-through shade in their own colour, with the edge
// of their shape firmer, so the player always sees where they stand. An
// enemy over the hero hides him too; the hero and the enemies show nothing
// of each other through themselves. Where nothing hides them they look as
// they always do.
struct Rgba {
    Uint8 r, g, b, a;
};
struct SilhouetteLook {
    Rgba fill, edge;
};
constexpr SilhouetteLook kHeroLook{{241, 252, 214, 96}, {241, 252, 214, 224}};
constexpr SilhouetteLook kEnemyLook{{255, 72, 72, 96}, {255, 72, 72, 224}};

constexpr int kSilhouetteRuns = 512;  // rectangles handed to the renderer at once
constexpr int kShapeWidth = kCanvasWidth + 2;
constexpr int kShapeHeight = kCanvasHeight + 2;

struct Silhouettes {
    int scenery[kDrawQueueCapacity];       // the queue's scenery entries, in drawing order
    int sceneryOrEnemy[kDrawQueueCapacity];  // what can hide the hero, in drawing order
    DrawPlace places[kDrawQueueCapacity];  // of each queue entry, once worked out this pass
    unsigned placePass[kDrawQueueCapacity];
    unsigned pass;
    // Over the canvas box of the one being shown: its pixels that something
    // hides, and its own shape with a pixel of margin all round.
    uint8_t hidden[kCanvasWidth * kCanvasHeight];
    uint8_t shape[kShapeWidth * kShapeHeight];
    SDL_Rect fill[kSilhouetteRuns], edge[kSilhouetteRuns];
    int fillCount, edgeCount;
    // Whether any pixel of the box was marked hidden this time: a box that
    // something only overlaps shows nothing, and is not shaded.
    bool marked;
};
Silhouettes silhouettes;

const DrawPlace& placeOf(int i) {
    Silhouettes& s = silhouettes;
    if (s.placePass[i] != s.pass) {
        s.places[i] = drawQueuePlace(drawQueue.entries[i]);
        s.placePass[i] = s.pass;
    }
    return s.places[i];
}

SDL_Rect overlap(const SDL_Rect& a, int x, int y, int w, int h) {
    int left = std::max(a.x, x), top = std::max(a.y, y);
    int right = std::min(a.x + a.w, x + w), bottom = std::min(a.y + a.h, y + h);
    return SDL_Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Marks the pixels of the box that a place draws over. `any` tells whether
// the box's marks were cleared yet this time.
void hide(const DrawPlace& p, const SDL_Rect& box, bool* any) {
    SDL_Rect o = overlap(box, p.x, p.y, p.w, p.h);
    if (o.w == 0 || o.h == 0) return;
    uint8_t* hidden = silhouettes.hidden;
    if (!*any) {
        std::fill(hidden, hidden + box.w * box.h, 0);
        *any = true;
    }
    bool marked = false;
    for (int y = o.y; y < o.y + o.h; ++y) {
        uint8_t* row = hidden + (y - box.y) * box.w;
        for (int x = o.x; x < o.x + o.w; ++x) {
            if (drawPlaceOpaque(p, x, y)) {
                row[x - box.x] = 1;
                marked = true;
            }
        }
    }
    if (marked) silhouettes.marked = true;
}

// The tiles of the upper layer over the box.
void hideByUpperLayer(const ImageMask* tiles, const SDL_Rect& box, bool* any) {
    const uint16_t* cells = region.fg;
    int perRow = regionTilesPerRow();
    if (!cells || !tiles || perRow <= 0) return;
    auto tileOf = [](int canvas, int offset) {
        return static_cast<int>(std::floor((static_cast<double>(canvas) - offset) / kTilePixels));
    };
    int columnFirst = std::max(0, tileOf(box.x, drawOffset.x));
    int columnLast = std::min(region.width - 1, tileOf(box.x + box.w - 1, drawOffset.x));
    int rowFirst = std::max(0, tileOf(box.y, drawOffset.y));
    int rowLast = std::min(region.height - 1, tileOf(box.y + box.h - 1, drawOffset.y));
    for (int row = rowFirst; row <= rowLast; ++row) {
        for (int column = columnFirst; column <= columnLast; ++column) {
            int c = cells[row * region.width + column];
            if (c == 0) continue;
            int index = c - 1;
            DrawPlace tile{tiles,       column * kTilePixels + drawOffset.x, row * kTilePixels + drawOffset.y,
                           kTilePixels, kTilePixels,
                           (index % perRow) * kTilePixels, (index / perRow) * kTilePixels, SpriteFlip_none};
            hide(tile, box, any);
        }
    }
}

void runsFlush(const SilhouetteLook& look) {
    Silhouettes& s = silhouettes;
    if (s.fillCount > 0) {
        SDL_SetRenderDrawColor(app.renderer, look.fill.r, look.fill.g, look.fill.b, look.fill.a);
        SDL_RenderFillRects(app.renderer, s.fill, s.fillCount);
    }
    if (s.edgeCount > 0) {
        SDL_SetRenderDrawColor(app.renderer, look.edge.r, look.edge.g, look.edge.b, look.edge.a);
        SDL_RenderFillRects(app.renderer, s.edge, s.edgeCount);
    }
    s.fillCount = s.edgeCount = 0;
}

void runAdd(SDL_Rect* runs, int* count, int x, int y, int w, const SilhouetteLook& look) {
    if (*count == kSilhouetteRuns) runsFlush(look);
    runs[(*count)++] = SDL_Rect{x, y, w, 1};
}

// The hidden pixels of one place, row by row in runs: its edge where a
// pixel beside it (not across a corner) is none of its own, the fill inside.
void shade(const DrawPlace& me, const SDL_Rect& box, const SilhouetteLook& look) {
    Silhouettes& s = silhouettes;
    int stride = box.w + 2;
    // Only the columns of the box and its margin that lie inside the place
    // can be its own.
    int inFirst = std::max(-1, me.x - box.x), inLast = std::min(box.w, me.x + me.w - 1 - box.x);
    for (int y = -1; y <= box.h; ++y) {
        uint8_t* row = s.shape + (y + 1) * stride + 1;
        int cy = box.y + y;
        std::fill(row - 1, row + box.w + 1, 0);
        if (cy < me.y || cy >= me.y + me.h) continue;
        for (int x = inFirst; x <= inLast; ++x) row[x] = drawPlaceOpaque(me, box.x + x, cy) ? 1 : 0;
    }
    for (int y = 0; y < box.h; ++y) {
        const uint8_t* shape = s.shape + (y + 1) * stride + 1;
        const uint8_t* hidden = s.hidden + y * box.w;
        int runStart = 0, runKind = 0;  // 0 none, 1 fill, 2 edge
        for (int x = 0; x <= box.w; ++x) {
            int kind = 0;
            if (x < box.w && shape[x] && hidden[x]) {
                bool edge = !shape[x - 1] || !shape[x + 1] || !shape[x - stride] || !shape[x + stride];
                kind = edge ? 2 : 1;
            }
            if (kind == runKind) continue;
            if (runKind == 1) runAdd(s.fill, &s.fillCount, box.x + runStart, box.y + y, x - runStart, look);
            if (runKind == 2) runAdd(s.edge, &s.edgeCount, box.x + runStart, box.y + y, x - runStart, look);
            runStart = x;
            runKind = kind;
        }
    }
    runsFlush(look);
}

// How far above its feet any sprite can reach, given its height z: z plus
// the largest pivot depth of any sprite.
int spritesReachAboveFeet() {
    int deepest = INT_MIN;
    int n = std::min(sprites.count, kMaxSprites);
    for (int i = 0; i < n; ++i) deepest = std::max(deepest, sprites.entries[i].originY);
    return deepest;
}

// The entries of a cover list (in drawing order) drawn after queue place i
// over the box, marked; `reach` is how far any of them reaches above its feet.
void hideByQueue(const int* covers, int count, int* after, int i, long long reach, const SDL_Rect& box,
                 bool* any) {
    const DrawQueueEntry* e = drawQueue.entries;
    while (*after < count && covers[*after] <= i) ++*after;
    for (int k = *after; k < count; ++k) {
        int j = covers[k];
        if (static_cast<long long>(e[j].y) + drawOffset.y - reach >= box.y + box.h) break;
        const DrawPlace& p = placeOf(j);
        if (p.mask) hide(p, box, any);
    }
}

void silhouettesDraw() {
    Silhouettes& s = silhouettes;
    const DrawQueueEntry* e = drawQueue.entries;
    int n = std::min(drawQueue.count, kDrawQueueCapacity);
    int sceneryCount = 0, coverCount = 0;
    bool anyoneShown = false;
    long long highest = LLONG_MIN;  // the largest z of what can hide anyone
    for (int i = 0; i < n; ++i) {
        int role = e[i].role;
        if (role == DrawRole_scenery) s.scenery[sceneryCount++] = i;
        if (role == DrawRole_scenery || role == DrawRole_enemy) {
            s.sceneryOrEnemy[coverCount++] = i;
            highest = std::max(highest, static_cast<long long>(e[i].z));
        }
        if (role == DrawRole_hero || role == DrawRole_enemy) anyoneShown = true;
    }
    if (!anyoneShown) return;
    const ImageMask* tiles = region.fg ? imageMask(region.tileset) : nullptr;
    if (coverCount == 0 && !tiles) return;
    // Cover whose feet lie this far below a box's bottom cannot reach up into it.
    long long reach = coverCount > 0 ? highest + spritesReachAboveFeet() : 0;

    SDL_BlendMode mode;
    Uint8 r, g, b, a;
    SDL_GetRenderDrawBlendMode(app.renderer, &mode);
    SDL_GetRenderDrawColor(app.renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawBlendMode(app.renderer, SDL_BLENDMODE_BLEND);
    s.pass += 1;
    int sceneryAfter = 0, coverAfter = 0;  // the first of each list drawn after the one being shown
    for (int i = 0; i < n; ++i) {
        bool hero = e[i].role == DrawRole_hero;
        if (!hero && e[i].role != DrawRole_enemy) continue;
        const DrawPlace& me = placeOf(i);
        if (!me.mask) continue;
        SDL_Rect box = overlap(SDL_Rect{0, 0, kCanvasWidth, kCanvasHeight}, me.x, me.y, me.w, me.h);
        if (box.w == 0 || box.h == 0) continue;
        bool any = false;
        s.marked = false;
        if (hero) {
            hideByQueue(s.sceneryOrEnemy, coverCount, &coverAfter, i, reach, box, &any);
        } else {
            hideByQueue(s.scenery, sceneryCount, &sceneryAfter, i, reach, box, &any);
        }
        hideByUpperLayer(tiles, box, &any);
        if (any && s.marked) shade(me, box, hero ? kHeroLook : kEnemyLook);
    }
    SDL_SetRenderDrawBlendMode(app.renderer, mode);
    SDL_SetRenderDrawColor(app.renderer, r, g, b, a);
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
    if (animator.facing < 0 || animator.facing >= Facing_count || animator.state >= AnimState_count) return animator.idle;
    if (animator.state <= AnimState_idle) {
        // Standing still: the way he faces, where the data draws it.
        int stand = animator.stand[animator.facing];
        return stand == -1 ? animator.idle : stand;
    }
    int chosen = lists[animator.state][animator.facing];
    return chosen == -1 ? animator.idle : chosen;
}

void worldDraw() {
    drawOffset = DrawOffset{kCanvasWidth / 2 - world.cameraX / kSubpixels,
                            kCanvasHeight / 2 - world.cameraY / kSubpixels};
    if (!tileCacheDraw(TileCache_ground)) {
        tileLayerDraw(RegionLayer_bg);
        tileLayerDraw(RegionLayer_bg2);
    }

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
    int particlesFirst = std::min(drawQueue.count, kDrawQueueCapacity);
    particlesQueue();
    for (int i = particlesFirst; i < std::min(drawQueue.count, kDrawQueueCapacity); ++i) {
        drawQueue.entries[i].role = DrawRole_effect;
    }
    edgeTilesQueue();
    // flushDrawQueue's order, found without its selection sort.
    drawQueueOrder();
    drawQueueDraw();

    if (!tileCacheDraw(TileCache_roofs)) tileLayerDraw(RegionLayer_fg);
    silhouettesDraw();
    if (config.showNavGrid) pathTestDraw();
    drawOffset = DrawOffset{0, 0};
}

}  // namespace vh
