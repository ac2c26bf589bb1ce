#include "gfx/sprite.h"

#include <SDL.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/fatal.h"
#include "data/keys.h"
#include "main/app.h"
#include "platform/files.h"

namespace vh {

SpriteImages spriteImages;
Registry<SpriteDef, kMaxSprites> sprites;
Registry<AnimationDef, kMaxAnimations> animations;
DrawOffset drawOffset;
SpriteTint spriteTint;
DrawQueue drawQueue;

namespace {

// Images are refused before anything is allocated for them when their header
// asks for more than this; the largest shipped one is 256 x 256.
constexpr long long kImageMaxSide = 8192;
constexpr long long kImageMaxPixels = 4096LL * 4096LL;
// The file itself: the largest image allowed, at 32 bits a pixel, and room for
// its headers and palette.
constexpr long long kImageMaxBytes = kImageMaxPixels * 4 + (1 << 16);

// The platform's error, then what the game was loading, then the end (or,
// while the running game reloads, the previous data back).
[[noreturn]] void fatalImage(const char* path, const char* user) {
    logError("(SDL) %s", SDL_GetError());
    char message[512];
    if (user) {
        snprintf(message, sizeof message, "Cannot load image \"%s\" for %s", path, user);
    } else {
        snprintf(message, sizeof message, "Cannot load image \"%s\"", path);
    }
    dataFatal(message);
}

uint32_t readLe(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The width and height a BMP file's header claims, without looking further.
// False when it is too short or no BMP at all; SDL says why when it tries.
bool bmpDeclaredSize(const unsigned char* head, size_t size, long long* w, long long* h) {
    if (size < 26) return false;
    if (head[0] != 'B' || head[1] != 'M') return false;
    uint32_t headerSize = readLe(head + 14, 4);
    if (headerSize == 12) {
        // The oldest header keeps both in 16 bits.
        *w = readLe(head + 18, 2);
        *h = readLe(head + 20, 2);
    } else {
        *w = static_cast<int32_t>(readLe(head + 18, 4));
        *h = static_cast<int32_t>(readLe(head + 22, 4));
    }
    if (*w < 0) *w = -*w;
    if (*h < 0) *h = -*h;  // a negative height only means top-down rows
    return true;
}

// The whole file in one buffer (to free), read with as few calls as it
// takes: SDL reads a BMP row by row, which through the file would cost a
// call into the system every few rows. Null with SDL's error set when it
// cannot be read.
unsigned char* readImageFile(FILE* file, long long size, size_t* got) {
    *got = 0;
    auto* bytes = static_cast<unsigned char*>(malloc(static_cast<size_t>(size > 0 ? size : 1)));
    if (!bytes) {
        SDL_OutOfMemory();
        return nullptr;
    }
    int fd = fileno(file);
    while (static_cast<long long>(*got) < size) {
        ssize_t n = read(fd, bytes + *got, static_cast<size_t>(size) - *got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SDL_SetError("Error reading from datastream");
            free(bytes);
            return nullptr;
        }
        if (n == 0) break;  // shorter than it was a moment ago: SDL finds what is missing
        *got += static_cast<size_t>(n);
    }
    return bytes;
}

int spriteImageFind(const char* name) {
    for (int i = 0; i < spriteImages.count; ++i) {
        if (strcmp(spriteImages.entries[i].name, name) == 0) return i;
    }
    return -1;
}

// The image a sprite section names, loaded the first time it is named.
int spriteImageUse(const char* value, const char* sprite) {
    char name[kSpriteImageNameSize];
    textCopy(name, value);
    int found = spriteImageFind(name);
    if (found >= 0) return found;

    char path[256];
    snprintf(path, sizeof path, "assets/images/%s", name);
    logDebug("### name '%s' fpath '%s'", name, path);
    char user[kNameSize + 16];
    snprintf(user, sizeof user, "sprite %s", sprite);
    SDL_Texture* texture = loadImage(path, user);
    if (spriteImages.count >= kMaxSpriteImages) {
        printf("error: too many sprite images\n");
        imageDestroy(texture);
        return -1;
    }
    SpriteImage& image = spriteImages.entries[spriteImages.count];
    textCopy(image.name, name);
    image.texture = texture;
    return spriteImages.count++;
}

void readSprite(SpriteDef& s, const char* name) {
    constexpr int f = DataFile_sprites;
    const char* image = dataValue(f, name, "image");
    s.image = spriteImageUse(image ? image : "", name);
    dataPair(f, name, "offset", &s.x, &s.y);
    dataPair(f, name, "size", &s.w, &s.h);
    dataPair(f, name, "origin", &s.originX, &s.originY);
    s.flip = dataEnum(f, name, "flip");
}

void readAnimation(AnimationDef& a, const char* name) {
    constexpr int f = DataFile_animations;
    a.pingpong = dataBool(f, name, "pingpong");
    for (int& s : a.sprites) s = -1;
    int frames = dataNames(f, name, "sprites", a.sprites, kAnimationFrames);
    a.frameCount = static_cast<int16_t>(frames);
    // Frames without a duration of their own show for one frame of the game.
    int read = dataInts(f, name, "durations", a.durations, kAnimationFrames);
    for (int j = read; j < frames; ++j) a.durations[j] = 1;

    // At most eight frames of at most a million each: no sum below overflows.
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

int canvasCoord(long long v) {
    constexpr long long kFar = 1 << 30;
    return static_cast<int>(v < -kFar ? -kFar : v > kFar ? kFar : v);
}

// Where a sprite drawn with its pivot at (x, y) lands, w and h being the
// drawn size (-1: the sprite's own). Callers may pass any place; what lands
// far off the canvas is held there instead of wrapping around onto it.
SDL_Rect spriteRect(const SpriteDef& s, int x, int y, int w, int h) {
    return SDL_Rect{canvasCoord(static_cast<long long>(drawOffset.x) + x - s.originX),
                    canvasCoord(static_cast<long long>(drawOffset.y) + y - s.originY), w == -1 ? s.w : w,
                    h == -1 ? s.h : h};
}

// The sprite a queue entry shows, or -1, and the y of its pivot on the
// canvas before drawOffset: its feet raised by its height.
int entrySprite(const DrawQueueEntry& q) {
    if (q.kind == DrawKind_sprite) return q.index;
    if (q.kind == DrawKind_animation && q.index >= 0 && q.index < animations.count) {
        return animationFrameSprite(q.index, q.tick);
    }
    return -1;
}
int entryPivotY(const DrawQueueEntry& q) {
    // Far-flung particles come with heights at the int limits.
    return canvasCoord(static_cast<long long>(q.y) - q.z);
}

// The masks of the images loaded last, oldest overwritten first.
constexpr int kMaxImageMasks = 64;
struct ImageMasks {
    ImageMask entries[kMaxImageMasks];
    int next;
    const ImageMask* last;  // the one found last
};
ImageMasks imageMasks;

// A pixel is drawn unless it is the colour key, or (in an image with an
// alpha channel) less than half opaque. One loop for each pixel size.
template <int Bytes>
bool maskPixels(const SDL_Surface* surface, bool keyed, Uint32 key, uint8_t* opaque) {
    bool partial = false;
    const SDL_PixelFormat* format = surface->format;
    int w = surface->w, h = surface->h;
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        uint8_t* out = opaque + static_cast<ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            [[maybe_unused]] const Uint8* p = row + x * Bytes;
            Uint32 value = 0;
            if constexpr (Bytes == 1) value = p[0];
            if constexpr (Bytes == 2) value = *reinterpret_cast<const Uint16*>(p);
            if constexpr (Bytes == 3) {
                value = SDL_BYTEORDER == SDL_LIL_ENDIAN ? (p[0] | p[1] << 8 | p[2] << 16)
                                                        : (p[2] | p[1] << 8 | p[0] << 16);
            }
            if constexpr (Bytes == 4) value = *reinterpret_cast<const Uint32*>(p);
            bool drawn = !(keyed && value == key);
            if (drawn && format->Amask) {
                Uint8 r, g, b, a;
                SDL_GetRGBA(value, format, &r, &g, &b, &a);
                drawn = a >= 128;
                partial = partial || (a != 0 && a != 255);
            }
            out[x] = drawn ? 1 : 0;
        }
    }
    return partial;
}

void imageMaskKeep(const SDL_Texture* texture, SDL_Surface* surface) {
    ImageMask* slot = nullptr;
    // A texture released and made again may come back at the same address.
    for (ImageMask& m : imageMasks.entries) {
        if (m.texture == texture) slot = &m;
    }
    if (!slot) {
        slot = &imageMasks.entries[imageMasks.next];
        imageMasks.next = (imageMasks.next + 1) % kMaxImageMasks;
    }
    free(slot->opaque);
    *slot = ImageMask{texture, 0, 0, nullptr, false};
    imageMasks.last = nullptr;
    int w = surface->w, h = surface->h;
    auto* opaque = static_cast<uint8_t*>(malloc(static_cast<size_t>(w) * static_cast<size_t>(h) + 1));
    if (!opaque) return;
    Uint32 key = 0;
    bool keyed = SDL_GetColorKey(surface, &key) == 0;
    bool partial = false;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    switch (surface->format->BytesPerPixel) {
        case 1: partial = maskPixels<1>(surface, keyed, key, opaque); break;
        case 2: partial = maskPixels<2>(surface, keyed, key, opaque); break;
        case 3: partial = maskPixels<3>(surface, keyed, key, opaque); break;
        case 4: partial = maskPixels<4>(surface, keyed, key, opaque); break;
        default: partial = maskPixels<0>(surface, keyed, key, opaque); break;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    *slot = ImageMask{texture, w, h, opaque, partial};
}

}  // namespace

SDL_Texture* loadImage(const char* path, const char* user) {
    DataFile f = platformOpenDataFile(path, kImageMaxBytes);
    if (f.refusal == FileRefusal_missing) {
        SDL_SetError("Couldn't open %s", path);
        fatalImage(path, user);
    }
    if (f.refusal == FileRefusal_notRegular) {
        SDL_SetError("%s is %s, not an image", path, f.kind);
        fatalImage(path, user);
    }
    if (f.refusal == FileRefusal_tooLarge) {
        SDL_SetError("%s has %lld bytes, more than the %lld an image may have", path, f.size, kImageMaxBytes);
        fatalImage(path, user);
    }
    size_t got = 0;
    unsigned char* bytes = readImageFile(f.file, f.size, &got);
    fclose(f.file);
    if (!bytes) fatalImage(path, user);
    long long w = 0;
    long long h = 0;
    if (bmpDeclaredSize(bytes, got, &w, &h) && (w > kImageMaxSide || h > kImageMaxSide || w * h > kImageMaxPixels)) {
        free(bytes);
        SDL_SetError("%s declares %lld x %lld pixels, more than the %lld x %lld an image may have", path, w, h,
                     kImageMaxSide, kImageMaxPixels / kImageMaxSide);
        fatalImage(path, user);
    }
    // An empty file is refused the way SDL refuses one it cannot read the
    // first bytes of (SDL takes no empty buffer).
    if (got == 0) SDL_Error(SDL_EFREAD);
    SDL_RWops* file = got > 0 ? SDL_RWFromConstMem(bytes, static_cast<int>(got)) : nullptr;
    SDL_Surface* surface = file ? SDL_LoadBMP_RW(file, 1) : nullptr;
    free(bytes);
    if (!surface) fatalImage(path, user);
    // Pure black is the transparent colour of every image.
    SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(app.renderer, surface);
    if (texture) imageMaskKeep(texture, surface);
    SDL_FreeSurface(surface);
    if (!texture) fatalImage(path, user);
    return texture;
}

namespace {

// Whether every pixel of the sprite's rectangle is drawn whole: such a
// sprite is copied without blending, which leaves the same pixels sooner.
bool spriteOpaque(const SpriteDef& s) {
    if (s.image < 0 || s.image >= spriteImages.count || s.w <= 0 || s.h <= 0) return false;
    const ImageMask* m = imageMask(spriteImages.entries[s.image].texture);
    if (!m || !m->opaque || m->partial || s.x < 0 || s.y < 0 || s.x + s.w > m->w || s.y + s.h > m->h) return false;
    for (int y = s.y; y < s.y + s.h; ++y) {
        const uint8_t* row = m->opaque + static_cast<ptrdiff_t>(y) * m->w;
        for (int x = s.x; x < s.x + s.w; ++x) {
            if (!row[x]) return false;
        }
    }
    return true;
}

}  // namespace

void loadSprites() {
    dataReadingFile(DataFile_sprites);
    registryLoad("sprites.ini", sprites, "Max sprites exceeded", readSprite);
    for (int i = 0; i < sprites.count; ++i) sprites.entries[i].opaque = spriteOpaque(sprites.entries[i]);
}

void loadAnimations() {
    dataReadingFile(DataFile_animations);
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
    // Blending a pixel drawn whole leaves that pixel: an opaque sprite at
    // full alpha is copied without it, the same pixels sooner.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 alpha = 0;
    bool plainCopy = s.opaque && SDL_GetTextureBlendMode(texture, &blend) == 0 && blend == SDL_BLENDMODE_BLEND &&
                     SDL_GetTextureAlphaMod(texture, &alpha) == 0 && alpha == 255;
    if (plainCopy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_Rect src{s.x, s.y, s.w, s.h};
    SDL_Rect dst = spriteRect(s, x, y, w, h);
    SDL_RenderCopyEx(app.renderer, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(s.flip & 3));
    if (plainCopy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Images are shared between sprites, so the modulation must not outlive this draw.
    if (tinted) SDL_SetTextureColorMod(texture, 255, 255, 255);
}

void drawQueueSelectionSort() {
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
}

void drawQueueDraw() {
    const DrawQueueEntry* e = drawQueue.entries;
    int n = drawQueue.count;
    if (n > kDrawQueueCapacity) n = kDrawQueueCapacity;
    spriteTint.enabled = false;
    for (int i = 0; i < n; ++i) {
        const DrawQueueEntry& q = e[i];
        if (q.tinted) spriteTint = SpriteTint{true, q.r, q.g, q.b};
        drawSprite(entrySprite(q), q.x, entryPivotY(q));
        spriteTint.enabled = false;
    }
}

DrawPlace drawQueuePlace(const DrawQueueEntry& entry) {
    int sprite = entrySprite(entry);
    const ImageMask* mask = spriteMask(sprite);
    if (!mask) return DrawPlace{nullptr, 0, 0, 0, 0, 0, 0, 0};
    const SpriteDef& s = sprites.entries[sprite];
    SDL_Rect r = spriteRect(s, entry.x, entryPivotY(entry), -1, -1);
    return DrawPlace{mask, r.x, r.y, r.w, r.h, s.x, s.y, s.flip & 3};
}

const ImageMask* imageMask(const SDL_Texture* texture) {
    if (!texture) return nullptr;
    // Most lookups in a row ask for the same image.
    if (imageMasks.last && imageMasks.last->texture == texture) return imageMasks.last;
    for (const ImageMask& m : imageMasks.entries) {
        if (m.texture == texture && m.opaque) {
            imageMasks.last = &m;
            return &m;
        }
    }
    return nullptr;
}

void imageDestroy(SDL_Texture* texture) {
    if (!texture) return;
    for (ImageMask& m : imageMasks.entries) {
        if (m.texture != texture) continue;
        free(m.opaque);
        m = ImageMask{nullptr, 0, 0, nullptr, false};
    }
    imageMasks.last = nullptr;
    SDL_DestroyTexture(texture);
}

void imageMasksForget() {
    for (ImageMask& m : imageMasks.entries) free(m.opaque);
    imageMasks = ImageMasks{};
}

const ImageMask* spriteMask(int sprite) {
    if (!spriteValid(sprite)) return nullptr;
    int image = sprites.entries[sprite].image;
    if (image < 0 || image >= spriteImages.count) return nullptr;
    return imageMask(spriteImages.entries[image].texture);
}

void flushDrawQueue() {
    drawQueueSelectionSort();
    drawQueueDraw();
}

}  // namespace vh
