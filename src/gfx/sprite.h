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

struct DrawQueueEntry {
    int kind;       // DrawKind
    int x;          // pivot x, before drawOffset
    int y;          // pivot y on the ground, before drawOffset; the depth key
    int z;          // height above the ground: drawn at y - z
    bool tinted;
    int r, g, b;
    int index;      // sprite (kind 0) or animation (kind 1)
    int tick;       // animation frame counter (kind 1)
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

// Sorts the queue by y (selection sort: equal keys end where it leaves them)
// and draws every entry.
void flushDrawQueue();
// The two halves of flushDrawQueue: the sort alone, and drawing the entries
// in the order they stand.
void drawQueueSelectionSort();
void drawQueueDraw();

}  // namespace vh
