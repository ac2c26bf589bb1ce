// Bitmap fonts: every glyph is a rectangle of the one shared atlas image
// assets/images/bfonts.bmp. A font is a style (colour is in the glyphs), with
// one height, gap and line spacing for all its glyphs. Text is bytes: each
// byte of the formatted text picks its glyph, and at most 255 are drawn.
#pragma once

#include "data/registry.h"

struct SDL_Texture;

namespace vh {

constexpr int kMaxBFonts = 8;
constexpr int kBFontGlyphs = 256;  // one per byte value
constexpr int kTextBufferSize = 256;

struct BFont {
    char name[kNameSize];
    bool forceUpper;          // a to z drawn with the glyphs of A to Z
    int posX[kBFontGlyphs];   // glyph rectangle in the atlas, by character byte
    int posY[kBFontGlyphs];
    int widths[kBFontGlyphs]; // 0 for characters the font lacks: nothing drawn or advanced
    int height;
    int charGap;              // between two consecutive glyphs, not around spaces
    int lineSpacing;          // a line advances by height + lineSpacing
    int spaceWidth;
};
extern Registry<BFont, kMaxBFonts> bfonts;
extern SDL_Texture* fontAtlas;

// assets/bfonts.ini, then the atlas image (fatal when missing).
void loadBFonts();

// Index or -1, warning "Cannot find bfont %s".
int _bfontFind(const char* name);

// A block of text with its top-left at (x, y) + drawOffset, broken only at
// newlines.
void drawText(int font, int x, int y, const char* fmt, ...) __attribute__((format(printf, 4, 5)));

// Wraps at spaces to fit width (a single longer word overflows) and aligns
// each line: 0 left, 0.5 centred, 1 right. Spaces and newlines after a break
// are dropped, so empty lines do not show. Returns the number of lines.
int drawTextBox(int font, int x, int y, int width, float align, const char* fmt, ...)
    __attribute__((format(printf, 6, 7)));

// The number of lines drawTextBox would draw, without drawing.
int textBoxLines(int font, int width, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Fixed layout measures that ignore the fonts: 6 pixels per character, and
// 10 pixels for any text.
int textWidth(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int textHeight(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vh
