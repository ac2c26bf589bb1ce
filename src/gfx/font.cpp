#include "gfx/font.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "data/parse.h"
#include "gfx/sprite.h"
#include "main/app.h"

namespace vh {

Registry<BFont, kMaxBFonts> bfonts;
SDL_Texture* fontAtlas;

namespace {

// Glyph places lie in the atlas, and sizes and gaps are far below anything
// 255 characters could add up to an overflow with.
constexpr int kAtlasLimit = 8192;
constexpr int kFontSizeLimit = 1024;

// Holds every glyph's value of one list, with one warning for the list.
void holdGlyphs(int (&values)[kBFontGlyphs], int lo, int hi, const char* font, const char* key) {
    int held = 0;
    for (int& v : values) {
        if (v >= lo && v <= hi) continue;
        v = v < lo ? lo : hi;
        held += 1;
    }
    if (held > 0) logWarn("%s of %s: %d values out of %d..%d were held there", key, font, held, lo, hi);
}

void readBFont(BFont& f, const char* name) {
    int codepoints[kBFontGlyphs];
    int n = _str2IntArr(iniGet(name, "codepoints"), codepoints, kBFontGlyphs);
    logDebug("BFont lookup length: %d", n);
    const char* posX = iniGet(name, "posX");
    const char* posY = iniGet(name, "posY");
    const char* widths = iniGet(name, "widths");
    _str2IntArrPlace(f.posX, kBFontGlyphs, posX ? posX : "", codepoints, n);
    _str2IntArrPlace(f.posY, kBFontGlyphs, posY ? posY : "", codepoints, n);
    _str2IntArrPlace(f.widths, kBFontGlyphs, widths ? widths : "", codepoints, n);
    holdGlyphs(f.posX, 0, kAtlasLimit, name, "posX");
    holdGlyphs(f.posY, 0, kAtlasLimit, name, "posY");
    holdGlyphs(f.widths, 0, kFontSizeLimit, name, "widths");
    f.forceUpper = parseBool(iniGet(name, "forceUpper"), false);
    f.height = holdInRange(parseInt(iniGet(name, "height"), 8), 0, kFontSizeLimit, name, "height");
    f.charGap = holdInRange(parseInt(iniGet(name, "charGap"), 1), -kFontSizeLimit, kFontSizeLimit, name, "charGap");
    f.lineSpacing =
        holdInRange(parseInt(iniGet(name, "lineSpacing"), 1), -kFontSizeLimit, kFontSizeLimit, name, "lineSpacing");
    f.spaceWidth =
        holdInRange(parseInt(iniGet(name, "spaceWidth"), 5), -kFontSizeLimit, kFontSizeLimit, name, "spaceWidth");
}

bool fontValid(int font) { return font >= 0 && font < bfonts.count; }

unsigned char glyphOf(const BFont& f, unsigned char c) {
    if (f.forceUpper && c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    return c;
}

// Draws text[from, to) as one run starting at pen (px, py), no newlines inside.
void drawRun(const BFont& f, const char* text, int from, int to, int px, int py) {
    bool glyphBefore = false;
    for (int i = from; i < to; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            px += f.spaceWidth;
            glyphBefore = false;
            continue;
        }
        c = glyphOf(f, c);
        if (glyphBefore) px += f.charGap;
        int w = f.widths[c];
        if (w > 0) {
            SDL_Rect src{f.posX[c], f.posY[c], w, f.height};
            SDL_Rect dst{drawOffset.x + px, drawOffset.y + py, w, f.height};
            SDL_RenderCopy(app.renderer, fontAtlas, &src, &dst);
        }
        px += w;
        glyphBefore = true;
    }
}

}  // namespace

void loadBFonts() {
    registryLoad("bfonts.ini", bfonts, "Max bfonts exceeded.", readBFont,
                 "Section has no name in bfont.ini. Ignoring it.");
    // Loaded even when the font table overflowed, so the fonts read still draw.
    fontAtlas = loadImage("assets/images/bfonts.bmp", "the fonts");
}

int _bfontFind(const char* name) { return registryFind(bfonts.entries, bfonts.count, name, "bfont"); }

void drawText(int font, int x, int y, const char* fmt, ...) {
    if (!fontValid(font)) return;
    const BFont& f = bfonts.entries[font];
    char text[kTextBufferSize];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);

    int lineStart = 0;
    int py = y;
    for (int i = 0;; ++i) {
        if (text[i] == '\n' || text[i] == '\0') {
            drawRun(f, text, lineStart, i, x, py);
            if (text[i] == '\0') break;
            lineStart = i + 1;
            py += f.height + f.lineSpacing;
        }
    }
}

int drawTextBox(int font, int x, int y, int width, float align, const char* fmt, ...) {
    if (!fontValid(font)) return 0;
    const BFont& f = bfonts.entries[font];
    char text[kTextBufferSize];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);

    int lines = 0;
    int start = 0;
    while (text[start] != '\0') {
        // Measure up to the last space before the width is exceeded; a
        // single word wider than the box is never broken.
        int w = 0;
        int breakAt = start;
        int breakW = 0;
        bool glyphBefore = false;
        int i = start;
        for (;;) {
            if (w > width && breakAt != start) break;
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\0' || c == '\n') {
                breakAt = i;
                breakW = w;
                break;
            }
            if (c == ' ') {
                breakAt = i;
                breakW = w;
                w += f.spaceWidth;
                glyphBefore = false;
            } else {
                if (glyphBefore) w += f.charGap;
                w += f.widths[glyphOf(f, c)];
                glyphBefore = true;
            }
            i += 1;
        }

        int penX = static_cast<int>(static_cast<float>(width - breakW) * align + static_cast<float>(x));
        drawRun(f, text, start, breakAt, penX, y);

        start = breakAt;
        while (text[start] == ' ' || text[start] == '\n') start += 1;
        y += f.height + f.lineSpacing;
        lines += 1;
    }
    return lines;
}

int textWidth(const char* fmt, ...) {
    char text[kTextBufferSize];
    va_list args;
    va_start(args, fmt);
    int n = vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (n < 0) n = 0;
    if (n > kTextBufferSize - 1) n = kTextBufferSize - 1;
    return 6 * n;
}

int textHeight(const char*, ...) { return 10; }

}  // namespace vh
