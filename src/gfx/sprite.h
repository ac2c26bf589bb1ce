// Sprites, animations and the frame's draw queue.
//
// A sprite is a rectangle cut out of a shared BMP image, with a pivot (its
// origin, the point drawn at the requested position) and an optional mirror
// flip. An animation is a list of up to eight sprites with a duration per
// frame, in frames of the main loop, optionally played back and forth.
// Everything is drawn onto the current render target of app.renderer, moved
// by drawOffset and colour-modulated by spriteTint while it is enabled.
#pragma once

#include <cstdint>

#include "data/registry.h"

struct SDL_Texture;

namespace vh {

// Images are shared by name between the sprites that cut from them.
constexpr int kMaxSpriteImages = 32;
constexpr int kSpriteImageNameSize = 64;  // 63 characters
struct SpriteImage {
    char name[kSpriteImageNameSize];  // the `image` value as written in sprites.ini
    SDL_Texture* texture;
};
struct SpriteImages {
    SpriteImage entries[kMaxSpriteImages];
    int count;
};
extern SpriteImages spriteImages;

enum SpriteFlip : int { SpriteFlip_none, SpriteFlip_x, SpriteFlip_y, SpriteFlip_xy };

constexpr int kMaxSprites = 512;
struct SpriteDef {
    char name[kNameSize];
    int image;              // index into spriteImages, -1 when left unregistered
    int x, y;               // top-left of the source rectangle (key offset)
    int w, h;               // size of the source rectangle (key size)
    int originX, originY;   // pivot inside the sprite (key origin)
    int flip;               // SpriteFlip
    bool opaque;            // every pixel of the rectangle is drawn whole (found at load)
};
extern Registry<SpriteDef, kMaxSprites> sprites;

constexpr int kMaxAnimations = 256;
constexpr int kAnimationFrames = 8;
struct AnimationDef {
    char name[kNameSize];
    int16_t frameCount;                  // sprites listed, 0..8
    bool pingpong;                       // forward, then back
    int sprites[kAnimationFrames];       // -1 for a name that is not found and unused slots
    int durations[kAnimationFrames];     // frames of the main loop
    int cycle;                           // frames in one full loop
    int turn;                            // ping-pong: position at which playback turns back
    int mirror;                          // ping-pong: positions past turn are mirrored from here
};
extern Registry<AnimationDef, kMaxAnimations> animations;

// Added to every sprite and text position; whoever moves it puts it back to
// (0, 0) when done.
struct DrawOffset {
    int x, y;
};
extern DrawOffset drawOffset;

// Colour modulation of sprite draws while enabled; r, g, b are taken modulo 256.
struct SpriteTint {
    bool enabled;
    int r, g, b;
};
extern SpriteTint spriteTint;

enum DrawKind : int { DrawKind_sprite, DrawKind_animation };

// What an entry is to the silhouettes of the hero and the enemies, which
// show where something drawn after them hides them. Scenery (what stands in
// the world: trees, houses, villagers, the boss, tall grass) hides what it
// is drawn over; the hero and the enemies are shown through it and hide
// nothing; effects (particles, the marks over heads, loot) neither hide nor
// are shown.
enum DrawRole : int { DrawRole_scenery, DrawRole_hero, DrawRole_enemy, DrawRole_effect };

struct DrawQueueEntry {
    int kind;       // DrawKind
    int x;          // pivot x, before drawOffset
    int y;          // pivot y on the ground, before drawOffset; the depth key
    int z;          // height above the ground: drawn at y - z
    bool tinted;
    int r, g, b;
    int index;      // sprite (kind 0) or animation (kind 1)
    int tick;       // animation frame counter (kind 1)
    int role = DrawRole_scenery;  // DrawRole
};

// Filled by the world pass each frame, then sorted and drawn by flushDrawQueue.
constexpr int kDrawQueueCapacity = 2048;
struct DrawQueue {
    DrawQueueEntry entries[kDrawQueueCapacity];
    int count;
};
extern DrawQueue drawQueue;

// Loads a BMP with pure black as the transparent colour. A file that cannot
// be read or turned into a texture ends the process ("(SDL) %s", status 1),
// and so does one that is no regular file or whose header claims more than
// 4096 x 4096 pixels (or a side over 8192), refused before anything is
// allocated. `user` names what needs the image ("sprite hero/idle") in the
// last words before the end.
SDL_Texture* loadImage(const char* path, const char* user = nullptr);

void loadSprites();     // assets/sprites.ini, with the images it names
void loadAnimations();  // assets/animations.ini; refers to sprites by name

// Index or -1, warning "Cannot find sprite %s" / "Cannot find animation %s".
int _spriteFind(const char* name);
int _animationFind(const char* name);

// Draws with the pivot at (x, y) + drawOffset; w and h are the drawn size, -1
// meaning the sprite's own. Out-of-range sprites draw nothing.
void drawSprite(int sprite, int x, int y, int w = -1, int h = -1);

// The sprite an animation shows at a frame counter, or -1.
int animationFrameSprite(int animation, int tick);

// Which pixels of an image are drawn: opaque[y * w + x] is 1 where the image
// has colour and 0 where it is transparent (pure black). loadImage keeps one
// for each image it loads, found again by the texture; the last 64 images
// loaded are remembered.
struct ImageMask {
    const SDL_Texture* texture;
    int w, h;
    uint8_t* opaque;
    bool partial;  // some pixel is neither drawn whole nor left out whole
};
const ImageMask* imageMask(const SDL_Texture* texture);
// An image loadImage made, destroyed with its mask; the masks of every
// image let go of when their renderer goes.
void imageDestroy(SDL_Texture* texture);
void imageMasksForget();
// The mask of the image a sprite is cut from, or nullptr.
const ImageMask* spriteMask(int sprite);

// Where drawing a queue entry puts which pixels: the canvas rectangle its
// sprite is copied to (drawOffset added), the sprite's rectangle in its image
// and its flip, and the mask of that image; no mask when the entry draws
// nothing, or nothing known pixel by pixel.
struct DrawPlace {
    const ImageMask* mask;
    int x, y, w, h;  // on the canvas
    int srcX, srcY;  // top-left in the image
    int flip;        // SpriteFlip
};
DrawPlace drawQueuePlace(const DrawQueueEntry& entry);
// Whether a place draws its pixel at canvas (x, y), which lies inside it.
inline bool drawPlaceOpaque(const DrawPlace& p, int x, int y) {
    int u = x - p.x, v = y - p.y;
    if (p.flip & SpriteFlip_x) u = p.w - 1 - u;
    if (p.flip & SpriteFlip_y) v = p.h - 1 - v;
    u += p.srcX;
    v += p.srcY;
    // A sprite reaching out of its image (a slip in the data) is taken to
    // draw nothing out there.
    if (u < 0 || v < 0 || u >= p.mask->w || v >= p.mask->h) return false;
    return p.mask->opaque[v * p.mask->w + u] != 0;
}

// Sorts the queue by y (selection sort: equal keys end where it leaves them)
// and draws every entry.
void flushDrawQueue();
// The two halves of flushDrawQueue: the sort alone, and drawing the entries
// in the order they stand.
void drawQueueSelectionSort();
void drawQueueDraw();

}  // namespace vh
