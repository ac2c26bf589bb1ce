#include "gfx/sprite.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/parse.h"
#include "main/app.h"

namespace vh {

SpriteImages spriteImages;
Registry<SpriteDef, kMaxSprites> sprites;
Registry<AnimationDef, kMaxAnimations> animations;
DrawOffset drawOffset;
SpriteTint spriteTint;
DrawQueue drawQueue;

namespace {

[[noreturn]] void fatalSdl() {
    logError("(SDL) %s", SDL_GetError());
    exit(1);
}

int spriteImageFind(const char* name) {
    for (int i = 0; i < spriteImages.count; ++i) {
        if (strcmp(spriteImages.entries[i].name, name) == 0) return i;
    }
    return -1;
}

// The image a sprite section names, loaded the first time it is named.
int spriteImageUse(const char* value) {
    char name[kSpriteImageNameSize];
    textCopy(name, value);
    int found = spriteImageFind(name);
    if (found >= 0) return found;

    char path[256];
    snprintf(path, sizeof path, "assets/images/%s", name);
    logDebug("### name '%s' fpath '%s'", name, path);
    SDL_Texture* texture = loadImage(path);
    if (spriteImages.count >= kMaxSpriteImages) {
        printf("error: too many sprite images\n");
        SDL_DestroyTexture(texture);
        return -1;
    }
    SpriteImage& image = spriteImages.entries[spriteImages.count];
    textCopy(image.name, name);
    image.texture = texture;
    return spriteImages.count++;
}

// offset, size and origin are "a, b"; anything but exactly two numbers keeps
// the defaults without a word.
bool readPair(const char* section, const char* key, int* a, int* b) {
    int values[3];
    if (parseList(iniGet(section, key), values, 3, parseLeadingInt) != 2) return false;
    *a = values[0];
    *b = values[1];
    return true;
}

void readSprite(SpriteDef& s, const char* name) {
    const char* image = iniGet(name, "image");
    s.image = spriteImageUse(image ? image : "");
    s.w = 16;
    s.h = 16;
    readPair(name, "offset", &s.x, &s.y);
    readPair(name, "size", &s.w, &s.h);
    readPair(name, "origin", &s.originX, &s.originY);
    s.flip = parseEnum(iniGet(name, "flip"), "none;x;y;xy", SpriteFlip_none);
}

void readAnimation(AnimationDef& a, const char* name) {
    a.pingpong = parseBool(iniGet(name, "pingpong"), false);
    for (int& s : a.sprites) s = -1;
    int frames = parseList(iniGet(name, "sprites"), a.sprites, kAnimationFrames, _spriteFind);
    a.frameCount = static_cast<int16_t>(frames);
    int read = parseList(iniGet(name, "durations"), a.durations, kAnimationFrames, parseLeadingInt);
    for (int j = read; j < frames; ++j) a.durations[j] = 1;

    int total = 0;
    for (int j = 0; j < frames; ++j) total += a.durations[j];
    a.cycle = total;
    if (a.pingpong && total > 0) {
        // Back and forth without repeating the end frames: three frames of 10
        // give 0, 1, 2, 1 and a cycle of 40.
        a.turn = total - a.durations[frames - 1];
        a.mirror = a.turn - 1 + total;
        a.cycle = total + a.turn - a.durations[0];
    }
}

bool spriteValid(int sprite) { return sprite >= 0 && sprite < sprites.count; }

}  // namespace

SDL_Texture* loadImage(const char* path) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    SDL_Surface* surface = file ? SDL_LoadBMP_RW(file, 1) : nullptr;
    if (!surface) fatalSdl();
    // Pure black is the transparent colour of every image.
    SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(app.renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) fatalSdl();
    return texture;
}

void loadSprites() { registryLoad("sprites.ini", sprites, "Max sprites exceeded", readSprite); }

void loadAnimations() {
    registryLoad("animations.ini", animations, "Max animations exceeded", readAnimation);
}

int _spriteFind(const char* name) { return registryFind(sprites.entries, sprites.count, name, "sprite"); }

int _animationFind(const char* name) {
    return registryFind(animations.entries, animations.count, name, "animation");
}

int animationFrameSprite(int animation, int tick) {
    if (animation < 0 || animation >= animations.count) return -1;
    const AnimationDef& a = animations.entries[animation];
    // Without a positive cycle there is no frame to choose: show the first.
    if (a.cycle <= 0) return a.sprites[0];
    int p = tick % a.cycle;
    if (a.pingpong && p > a.turn) p = a.mirror - p;
    int j = 0;
    while (j < kAnimationFrames && a.durations[j] <= p) {
        p -= a.durations[j];
        j += 1;
    }
    // Only negative durations walk past the last slot.
    return j < kAnimationFrames ? a.sprites[j] : -1;
}

void drawSprite(int sprite, int x, int y, int w, int h) {
    if (!spriteValid(sprite)) return;
    const SpriteDef& s = sprites.entries[sprite];
    if (s.image < 0 || s.image >= spriteImages.count) return;
    SDL_Texture* texture = spriteImages.entries[s.image].texture;
    if (!texture) return;

    bool tinted = spriteTint.enabled;
    if (tinted) {
        SDL_SetTextureColorMod(texture, static_cast<Uint8>(spriteTint.r & 255),
                               static_cast<Uint8>(spriteTint.g & 255), static_cast<Uint8>(spriteTint.b & 255));
    }
    SDL_Rect src{s.x, s.y, s.w, s.h};
    SDL_Rect dst{drawOffset.x + x - s.originX, drawOffset.y + y - s.originY, w == -1 ? s.w : w,
                 h == -1 ? s.h : h};
    SDL_RenderCopyEx(app.renderer, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(s.flip & 3));
    // Images are shared between sprites, so the modulation must not outlive this draw.
    if (tinted) SDL_SetTextureColorMod(texture, 255, 255, 255);
}

void flushDrawQueue() {
    DrawQueueEntry* e = drawQueue.entries;
    int n = drawQueue.count;
    if (n > kDrawQueueCapacity) n = kDrawQueueCapacity;
    // A selection sort on purpose: entries of equal depth end up in the
    // order it leaves them, and the world is drawn that way.
    for (int i = 0; i < n; ++i) {
        int least = i;
        for (int j = i + 1; j < n; ++j) {
            if (e[j].y < e[least].y) least = j;
        }
        if (least != i) {
            DrawQueueEntry swap = e[i];
            e[i] = e[least];
            e[least] = swap;
        }
    }

    spriteTint.enabled = false;
    for (int i = 0; i < n; ++i) {
        const DrawQueueEntry& q = e[i];
        if (q.tinted) spriteTint = SpriteTint{true, q.r, q.g, q.b};
        if (q.kind == DrawKind_sprite) {
            drawSprite(q.index, q.x, q.y - q.z);
        } else if (q.kind == DrawKind_animation && q.index >= 0 && q.index < animations.count) {
            drawSprite(animationFrameSprite(q.index, q.tick), q.x, q.y - q.z);
        }
        spriteTint.enabled = false;
    }
}

}  // namespace vh
