/*
 * Loads the bitmap fonts into the bfonts registry and the one atlas texture they share, then draws
 * and measures text with them. Each text call first formats its arguments into a 256-byte buffer.
 * drawText splits that text only at newlines. drawTextBox and textBoxLines walk it with lineBreak
 * and nextLineStart, so both count the same lines. drawRun is the only code that copies glyph
 * rectangles from fontAtlas to the renderer, shifted by drawOffset.
 */
#include "gfx/font.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "data/keys.h"
#include "gfx/sprite.h"
#include "main/app.h"

namespace vh {

Registry<BFont, kMaxBFonts> bfonts;
SDL_Texture* fontAtlas;

namespace {

// The glyph arrays are indexed by character byte. The codepoints list read first is passed along
// with each of them.
void readBFont(BFont& f, const char* name) {
    constexpr int file = DataFile_bfonts;
    int codepoints[kBFontGlyphs];
    int n = dataCodepoints(file, name, "codepoints", codepoints, kBFontGlyphs);
    logDebug("BFont lookup length: %d", n);
    dataGlyphs(file, name, "posX", f.posX, kBFontGlyphs, codepoints, n);
    dataGlyphs(file, name, "posY", f.posY, kBFontGlyphs, codepoints, n);
    dataGlyphs(file, name, "widths", f.widths, kBFontGlyphs, codepoints, n);
    f.forceUpper = dataBool(file, name, "forceUpper");
    f.height = dataInt(file, name, "height");
    f.charGap = dataInt(file, name, "charGap");
    f.lineSpacing = dataInt(file, name, "lineSpacing");
    f.spaceWidth = dataInt(file, name, "spaceWidth");
}

// Guards every text call, so the -1 that _bfontFind returns makes the call draw nothing and return
// 0.
bool fontValid(int font) { return font >= 0 && font < bfonts.count; }

// Shared by drawing and measuring, so a forceUpper font is measured with the same capital widths
// it draws.
unsigned char glyphOf(const BFont& f, unsigned char c) {
    if (f.forceUpper && c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    return c;
}

// Draws text[from, to) as one run starting at pen (px, py), no newlines inside.
void drawRun(const BFont& f, const char* text, int from, int to, int px, int py) {
    // charGap goes only between two adjacent glyphs. A space clears this flag, so no gap is added
    // on either side of a space.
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
    dataReadingFile(DataFile_bfonts);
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

    // Each newline ends a run and moves the pen down by height + lineSpacing: with height 8 and
    // lineSpacing 2, lines start at y, y+10 and y+20. The terminating '\0' draws the last run.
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

namespace {

// Where the line that starts at `start` ends: at the last space before the
// width is exceeded, at a newline or at the end; a single word wider than
// the box is never broken. `lineWidth` gets the pixels up to the break.
int lineBreak(const BFont& f, const char* text, int start, int width, int& lineWidth) {
    int w = 0;
    int breakAt = start;
    lineWidth = 0;
    bool glyphBefore = false;
    for (int i = start;; ++i) {
        // Checked before the next character is read, so a line is cut only once it already
        // overflows and a space has been seen. Example: glyph widths 5, charGap 1, spaceWidth 4,
        // width 20, text "ab cd". The space at index 2 records lineWidth 11, w reaches 26 after d,
        // and the call returns 2 with 11.
        if (w > width && breakAt != start) return breakAt;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\0' || c == '\n') {
            lineWidth = w;
            return i;
        }
        if (c == ' ') {
            breakAt = i;
            lineWidth = w;
            w += f.spaceWidth;
            glyphBefore = false;
        } else {
            if (glyphBefore) w += f.charGap;
            w += f.widths[glyphOf(f, c)];
            glyphBefore = true;
        }
    }
}

// Spaces and newlines after a break are dropped.
int nextLineStart(const char* text, int breakAt) {
    while (text[breakAt] == ' ' || text[breakAt] == '\n') breakAt += 1;
    return breakAt;
}

}  // namespace

int drawTextBox(int font, int x, int y, int width, float align, const char* fmt, ...) {
    if (!fontValid(font)) return 0;
    const BFont& f = bfonts.entries[font];
    char text[kTextBufferSize];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);

    int lines = 0;
    for (int start = 0; text[start] != '\0'; lines += 1) {
        int breakW = 0;
        int breakAt = lineBreak(f, text, start, width, breakW);
        // align places the spare pixels: with width 100, breakW 11 and align 0.5, the pen starts
        // at x + 44, since 44.5 is truncated.
        int penX = static_cast<int>(static_cast<float>(width - breakW) * align + static_cast<float>(x));
        drawRun(f, text, start, breakAt, penX, y);
        start = nextLineStart(text, breakAt);
        y += f.height + f.lineSpacing;
    }
    return lines;
}

int textBoxLines(int font, int width, const char* fmt, ...) {
    if (!fontValid(font)) return 0;
    const BFont& f = bfonts.entries[font];
    char text[kTextBufferSize];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);

    int lines = 0;
    // The same loop as drawTextBox, minus the drawing. A change to the wrapping in one must be
    // matched in the other.
    for (int start = 0; text[start] != '\0'; lines += 1) {
        int breakW = 0;
        start = nextLineStart(text, lineBreak(f, text, start, width, breakW));
    }
    return lines;
}

int textWidth(const char* fmt, ...) {
    char text[kTextBufferSize];
    va_list args;
    va_start(args, fmt);
    // vsnprintf returns the untruncated length, so the clamp keeps the count to the 255 characters
    // the buffer holds. A formatting error counts as empty.
    int n = vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (n < 0) n = 0;
    if (n > kTextBufferSize - 1) n = kTextBufferSize - 1;
    return 6 * n;
}

int textHeight(const char*, ...) { return 10; }

}  // namespace vh
