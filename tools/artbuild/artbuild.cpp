/*
 * Builds game assets from text art under a root folder: a palette of keyed colours, character
 * masks from a font file, then a font atlas with its ini, one packed sprite sheet with an ini per
 * sheet source, and one tileset image, plus an optional tsx, per tileset source. Pictures hold
 * palette indices with -1 as transparent. artBlit copies the opaque pixels of one picture into
 * another, artPack places pictures on shelves, and artBmpEncode turns indices into 24-bit colour.
 * The palette has to be parsed first, because font colours and sheet rows look up its keys.
 * artDiffer compares built bytes with the files under an output folder.
 */
#include "artbuild.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vh {

namespace {

// Carriage returns are dropped so CRLF files parse the same. Empty lines are kept so error line
// numbers match the file. A final line without a newline is kept, but a trailing newline adds no
// empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Only trailing spaces and tabs are cut; a line of nothing but blanks becomes empty.
std::string trimRight(const std::string& s) {
    size_t end = s.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Error prefix in the form "file:line: ", used by every parser here.
std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// A whole number written in decimal, nothing else.
bool readInt(const std::string& s, int& out) {
    // With at most six characters the value stays between -99999 and 999999, so stoi cannot
    // overflow an int.
    if (s.empty() || s.size() > 6) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is rejected.
    if (i == s.size()) return false;
    for (size_t j = i; j < s.size(); ++j) {
        if (s[j] < '0' || s[j] > '9') return false;
    }
    out = std::stoi(s);
    return true;
}

// Appends the low bytes of v, least significant first; 0x1234 with two bytes gives 0x34 then 0x12.
void putLe(std::string& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xff);
}

}  // namespace

bool artReadFile(const std::string& path, std::string& text) {
    // Binary mode keeps carriage returns, so artDiffer compares the exact bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Reports each listed file that is missing or whose bytes differ; files under outRoot that are not
// in the list are not looked at.
std::vector<std::string> artDiffer(const std::vector<ArtFile>& files, const std::string& outRoot) {
    std::vector<std::string> problems;
    for (const ArtFile& f : files) {
        std::string committed;
        if (!artReadFile(outRoot + "/" + f.path, committed)) {
            problems.push_back(f.path + " is missing");
        } else if (committed != f.bytes) {
            problems.push_back(f.path + " differs from what its sources build");
        }
    }
    return problems;
}

bool artPaletteParse(const std::string& text, const std::string& file, ArtPalette& pal, std::string& err) {
    // The count is reset so keys from an earlier parse are not kept.
    pal.count = 0;
    std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = int(i) + 1;
        std::vector<std::string> w = splitWords(lines[i]);
        if (w.empty() || w[0][0] == ';') continue;
        if (w.size() < 2 || w[0].size() != 1 || w[1].size() != 6 ||
            w[1].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            err = where(file, lineNo) + "expected a key, six hex digits and a name";
            return false;
        }
        char key = w[0][0];
        // artPaletteIndex reads '.' as transparent and ';' starts a comment line, so neither can
        // name a colour; '#' is refused here as well.
        if (key == '.' || key == '#' || key == ';') {
            err = where(file, lineNo) + "'" + std::string(1, key) + "' cannot name a colour";
            return false;
        }
        if (artPaletteIndex(pal, key) >= 0) {
            err = where(file, lineNo) + "key '" + std::string(1, key) + "' is used twice";
            return false;
        }
        // Six hex digits give a 24-bit 0xRRGGBB value.
        uint32_t rgb = uint32_t(std::stoul(w[1], nullptr, 16));
        // artBmpEncode writes transparent pixels as 0, so a drawn black could not be told from
        // transparency.
        if (rgb == 0) {
            err = where(file, lineNo) + "pure black is the transparent colour and cannot be drawn with";
            return false;
        }
        // Checked before storing, so the key and colour arrays never hold more than kArtMaxColours
        // entries.
        if (pal.count == kArtMaxColours) {
            err = where(file, lineNo) + "more than " + std::to_string(kArtMaxColours) + " colours";
            return false;
        }
        pal.keys[pal.count] = key;
        pal.rgb[pal.count] = rgb;
        pal.count++;
    }
    if (pal.count == 0) {
        err = file + ": no colours";
        return false;
    }
    return true;
}

// Returns -1 for '.', the transparent key, the colour's index when the key is known, and -2
// otherwise; callers treat -2 as an error.
int artPaletteIndex(const ArtPalette& pal, char key) {
    if (key == '.') return -1;
    for (int i = 0; i < pal.count; ++i) {
        if (pal.keys[i] == key) return i;
    }
    return -2;
}

bool artGlyphsParse(const std::string& text, const std::string& file, ArtGlyphs& glyphs, std::string& err) {
    // Resetting the glyphs clears the height and every mask width, since the width is what marks a
    // glyph as drawn.
    glyphs = ArtGlyphs{};
    std::vector<std::string> lines = splitLines(text);
    int current = -1;  // character whose rows are being read
    int startLine = 0;
    std::vector<std::string> rows;
    // Closes the glyph being read: its row count must equal the height, its width comes from its
    // first row, and '#' becomes 1 while '.' becomes 0.
    auto finish = [&]() -> bool {
        if (current < 0) return true;
        if (int(rows.size()) != glyphs.height) {
            err = where(file, startLine) + "glyph '" + std::string(1, char(current)) + "' has " +
                  std::to_string(rows.size()) + " rows, not " + std::to_string(glyphs.height);
            return false;
        }
        ArtPicture& m = glyphs.mask[current];
        // rows is not empty here, because its size has just matched a height of at least 1.
        m.w = int(rows[0].size());
        m.h = glyphs.height;
        m.px.assign(size_t(m.w * m.h), 0);
        for (int y = 0; y < m.h; ++y) {
            if (int(rows[size_t(y)].size()) != m.w) {
                err = where(file, startLine + 1 + y) + "row is " + std::to_string(rows[size_t(y)].size()) +
                      " wide, the glyph's first row " + std::to_string(m.w);
                return false;
            }
            for (int x = 0; x < m.w; ++x) {
                char c = rows[size_t(y)][size_t(x)];
                if (c != '#' && c != '.') {
                    err = where(file, startLine + 1 + y) + "glyph rows use only '#' and '.'";
                    return false;
                }
                m.px[size_t(y * m.w + x)] = c == '#';
            }
        }
        current = -1;
        rows.clear();
        return true;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = int(i) + 1;
        std::string line = trimRight(lines[i]);
        // A "char " line is tested before the comment check, so "char ;" defines the ';' glyph
        // rather than being skipped.
        if (line.rfind("char ", 0) == 0) {
            if (!finish()) return false;
            if (glyphs.height <= 0) {
                err = where(file, lineNo) + "the height line must come before the glyphs";
                return false;
            }
            unsigned char c = line.size() == 6 ? (unsigned char)line[5] : 0;
            if (c < kArtFirstGlyph || c > kArtLastGlyph) {
                err = where(file, lineNo) + "expected one printable character after \"char \"";
                return false;
            }
            // finish() has just stored the previous glyph, so a nonzero width means this character
            // was already drawn.
            if (glyphs.mask[c].w > 0) {
                err = where(file, lineNo) + "glyph '" + std::string(1, char(c)) + "' is drawn twice";
                return false;
            }
            current = c;
            startLine = lineNo;
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        // A height line may appear more than once; each glyph is checked against the height in
        // force when it is finished.
        if (line.rfind("height ", 0) == 0) {
            if (!readInt(line.substr(7), glyphs.height) || glyphs.height < 1 || glyphs.height > 32) {
                err = where(file, lineNo) + "height must be 1 to 32";
                return false;
            }
            continue;
        }
        // Rows before any "char" line have no glyph to belong to.
        if (current < 0) {
            err = where(file, lineNo) + "a row outside any glyph";
            return false;
        }
        rows.push_back(line);
    }
    // The last glyph has no following "char" line to close it.
    if (!finish()) return false;
    // Every character from kArtFirstGlyph to kArtLastGlyph needs a glyph; a width of 0 means it
    // was never drawn.
    for (int c = kArtFirstGlyph; c <= kArtLastGlyph; ++c) {
        if (glyphs.mask[c].w == 0) {
            err = file + ": no glyph for '" + std::string(1, char(c)) + "'";
            return false;
        }
    }
    return true;
}

bool artSheetParse(const std::string& text, const std::string& file, ArtContext& ctx,
                   std::vector<ArtSprite>& sprites, std::string& err) {
    std::vector<std::string> lines = splitLines(text);
    std::vector<std::string> rows;
    int rowsLine = 0;
    bool havePicture = false;  // for the sprite being read
    // Turns the collected rows into the last sprite's picture, mapping each character through the
    // palette so '.' becomes -1, and marks that sprite as having a picture.
    auto finishGrid = [&]() -> bool {
        if (rows.empty()) return true;
        ArtSprite& s = sprites.back();
        ArtPicture& p = s.pic;
        p.w = int(rows[0].size());
        p.h = int(rows.size());
        p.px.assign(size_t(p.w * p.h), -1);
        for (int y = 0; y < p.h; ++y) {
            const std::string& r = rows[size_t(y)];
            if (int(r.size()) != p.w) {
                err = where(file, rowsLine + y) + "row is " + std::to_string(r.size()) + " wide, the first row of " +
                      s.name + " " + std::to_string(p.w);
                return false;
            }
            for (int x = 0; x < p.w; ++x) {
                int idx = artPaletteIndex(ctx.palette, r[size_t(x)]);
                if (idx == -2) {
                    err = where(file, rowsLine + y) + "unknown palette key '" + std::string(1, r[size_t(x)]) + "'";
                    return false;
                }
                p.px[size_t(y * p.w + x)] = idx;
            }
        }
        rows.clear();
        havePicture = true;
        return true;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = int(i) + 1;
        std::string line = trimRight(lines[i]);
        // A blank or comment line ends a grid, so a picture cannot be split by one: rows after it
        // are rejected as a second picture.
        if (line.empty() || line[0] == ';') {
            if (!finishGrid()) return false;
            continue;
        }
        // A line without spaces or tabs is a picture row; every command line has at least one word
        // after its keyword.
        if (line.find(' ') == std::string::npos && line.find('\t') == std::string::npos) {
            if (sprites.empty()) {
                err = where(file, lineNo) + "a picture row before the first sprite line";
                return false;
            }
            // An empty rows list means a new grid is starting, which is an error once the sprite
            // already has a grid or a make line.
            if (havePicture && rows.empty()) {
                err = where(file, lineNo) + sprites.back().name + " already has its picture";
                return false;
            }
            // The first row's line number is kept so errors in later rows can point at their own
            // line.
            if (rows.empty()) rowsLine = lineNo;
            rows.push_back(line);
            continue;
        }
        if (!finishGrid()) return false;
        std::vector<std::string> w = splitWords(line);
        if (w[0] == "sprite") {
            if (w.size() != 2 || w[1].size() > 31) {
                err = where(file, lineNo) + "expected \"sprite NAME\" with a name of at most 31 characters";
                return false;
            }
            // Names are checked only against the vector passed in, which buildSheet starts empty
            // for each file.
            for (const ArtSprite& s : sprites) {
                if (s.name == w[1]) {
                    err = where(file, lineNo) + "sprite " + w[1] + " is defined twice";
                    return false;
                }
            }
            // The previous sprite must have its picture before a new one begins; the error points
            // at that sprite's own line.
            if (!sprites.empty() && !havePicture) {
                err = where(file, sprites.back().line) + sprites.back().name + " has no picture";
                return false;
            }
            ArtSprite s;
            s.name = w[1];
            s.line = lineNo;
            sprites.push_back(s);
            havePicture = false;
            continue;
        }
        if (sprites.empty()) {
            err = where(file, lineNo) + "\"" + w[0] + "\" before the first sprite line";
            return false;
        }
        ArtSprite& s = sprites.back();
        if (w[0] == "origin") {
            if (w.size() != 3 || !readInt(w[1], s.originX) || !readInt(w[2], s.originY)) {
                err = where(file, lineNo) + "expected \"origin X Y\"";
                return false;
            }
        } else if (w[0] == "flip") {
            // The index stored in flip follows this order, and buildSheet writes the same names
            // back out.
            static const char* kFlips[] = {"none", "x", "y", "xy"};
            s.flip = -1;
            for (int f = 0; f < 4 && w.size() == 2; ++f) {
                if (w[1] == kFlips[f]) s.flip = f;
            }
            if (s.flip < 0) {
                err = where(file, lineNo) + "expected \"flip none|x|y|xy\"";
                return false;
            }
        } else if (w[0] == "make") {
            // make is an error once a grid or an earlier make has given the picture.
            if (havePicture) {
                err = where(file, lineNo) + s.name + " already has its picture";
                return false;
            }
            std::vector<std::string> args(w.begin() + 1, w.end());
            std::string makeErr;
            if (!artMake(args, ctx, s.pic, makeErr)) {
                err = where(file, lineNo) + makeErr;
                return false;
            }
            havePicture = true;
        } else {
            err = where(file, lineNo) + "unknown line \"" + w[0] + "\" (sprite, origin, flip or make)";
            return false;
        }
    }
    // The file may end inside a grid, and the last sprite still needs its picture.
    if (!finishGrid()) return false;
    if (!sprites.empty() && !havePicture) {
        err = where(file, sprites.back().line) + sprites.back().name + " has no picture";
        return false;
    }
    return true;
}

// The first pass measures the width and the second blits the glyphs. The gap is added only between
// two glyphs, a space resets that, and characters without a glyph are skipped. With glyph widths
// 5, a gap of 1 and a space of 4, "AB C" is 5 + 1 + 5 + 4 + 5 = 20 wide.
ArtPicture artTextMask(const ArtGlyphs& glyphs, const std::string& text, int gap, int space) {
    int w = 0;
    bool glyphBefore = false;
    for (unsigned char c : text) {
        if (c == ' ') {
            w += space;
            glyphBefore = false;
        } else if (c <= kArtLastGlyph && glyphs.mask[c].w > 0) {
            w += (glyphBefore ? gap : 0) + glyphs.mask[c].w;
            glyphBefore = true;
        }
    }
    ArtPicture out;
    out.w = w;
    out.h = glyphs.height;
    // The background is 0, unset in the mask; artBlit copies the 0s of each glyph as well as its
    // 1s.
    out.px.assign(size_t(out.w * out.h), 0);
    int x = 0;
    glyphBefore = false;
    for (unsigned char c : text) {
        if (c == ' ') {
            x += space;
            glyphBefore = false;
        } else if (c <= kArtLastGlyph && glyphs.mask[c].w > 0) {
            if (glyphBefore) x += gap;
            artBlit(out, glyphs.mask[c], x, 0);
            x += glyphs.mask[c].w;
            glyphBefore = true;
        }
    }
    return out;
}

// Negative source values are transparent and are left out; pixels that fall outside dst are
// clipped.
void artBlit(ArtPicture& dst, const ArtPicture& src, int x, int y) {
    for (int sy = 0; sy < src.h; ++sy) {
        for (int sx = 0; sx < src.w; ++sx) {
            int v = src.px[size_t(sy * src.w + sx)];
            int dx = x + sx, dy = y + sy;
            if (v < 0 || dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            dst.px[size_t(dy * dst.w + dx)] = v;
        }
    }
}

// Shelf packing, tallest first. A stable sort keeps source order among equal heights, so the same
// input always packs the same way. Each picture leaves one pixel of space to its right and below
// its shelf, and the first picture on a shelf is always placed even if it is wider. With a width
// of 16 and two 8 x 4 pictures, the second would end at 17, so it starts a new shelf at y 5. xs
// and ys follow the order of pics.
void artPack(const std::vector<const ArtPicture*>& pics, std::vector<int>& xs, std::vector<int>& ys, int& sheetW,
             int& sheetH) {
    std::vector<size_t> order(pics.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pics[a]->h > pics[b]->h; });
    sheetW = kArtSheetWidth;
    // The sheet is widened to the widest picture so that picture fits on a shelf of its own.
    for (const ArtPicture* p : pics) sheetW = std::max(sheetW, p->w);
    xs.assign(pics.size(), 0);
    ys.assign(pics.size(), 0);
    int x = 0, y = 0, shelfH = 0;
    for (size_t i : order) {
        const ArtPicture* p = pics[i];
        if (x > 0 && x + p->w > sheetW) {
            y += shelfH + 1;
            x = 0;
            shelfH = 0;
        }
        xs[i] = x;
        ys[i] = y;
        x += p->w + 1;
        shelfH = std::max(shelfH, p->h);
    }
    // No spacing row is added below the last shelf; an empty list still gives a height of 1.
    sheetH = std::max(1, y + shelfH);
}

std::string artBmpEncode(const ArtPicture& pic, const ArtPalette& pal) {
    // BMP rows are padded to a multiple of 4 bytes: a 5-pixel row of 15 bytes takes 16.
    int stride = (pic.w * 3 + 3) & ~3;
    uint32_t dataSize = uint32_t(stride * pic.h);
    std::string b;
    b += "BM";
    // The total file size is the 14-byte file header, the 40-byte info header and the pixel data.
    putLe(b, 14 + 40 + dataSize, 4);
    putLe(b, 0, 4);
    // Pixel data starts right after the two headers, at byte 54.
    putLe(b, 14 + 40, 4);
    putLe(b, 40, 4);
    putLe(b, uint32_t(pic.w), 4);
    putLe(b, uint32_t(pic.h), 4);  // positive: rows stored bottom-up
    // One plane at 24 bits per pixel, with no colour table.
    putLe(b, 1, 2);
    putLe(b, 24, 2);
    putLe(b, 0, 4);  // uncompressed
    putLe(b, dataSize, 4);
    putLe(b, 2835, 4);  // 72 dpi, so viewers show it at its real size
    putLe(b, 2835, 4);
    putLe(b, 0, 4);
    putLe(b, 0, 4);
    // Rows are written from the bottom up to match the positive height above.
    for (int y = pic.h - 1; y >= 0; --y) {
        for (int x = 0; x < pic.w; ++x) {
            int v = pic.px[size_t(y * pic.w + x)];
            // Transparent or out-of-range indices become black; the bytes go out in blue, green,
            // red order.
            uint32_t rgb = (v >= 0 && v < pal.count) ? pal.rgb[v] : 0;
            b += char(rgb & 0xff);
            b += char((rgb >> 8) & 0xff);
            b += char((rgb >> 16) & 0xff);
        }
        // Each row is padded to the stride.
        for (int p = pic.w * 3; p < stride; ++p) b += '\0';
    }
    return b;
}

namespace {

// The three text fonts share one glyph source. A font with a shadow colour is
// the extruded style: every glyph grows one pixel right and down, and its gap,
// line spacing and space shrink by that pixel so it lays text out exactly
// like the plain fonts.
struct FontStyle {
    // Section name written in bfonts.ini.
    const char* name;
    // Palette key of the glyph colour.
    char ink;
    char shadow;  // 0 for none
};
// Each style gets its own block of the atlas and its own section in bfonts.ini, in this order.
constexpr FontStyle kFontStyles[] = {
    {"dialog", 'w', 0},
    {"dialog_gray", 'e', 0},
    {"dialog_extruded", 'w', 'k'},
};
// Spacing in pixels for the plain styles; the extruded style writes each of these one less.
constexpr int kFontGap = 1;
constexpr int kFontLineSpacing = 1;
constexpr int kFontSpace = 4;

// Pass a shadow index below 0 for no shadow. With a shadow the picture grows one pixel right and
// down, and each empty pixel right of, below or diagonally below-right of ink takes the shadow.
// Every other pixel is -1.
ArtPicture fontGlyph(const ArtPicture& mask, int ink, int shadow) {
    int grow = shadow >= 0 ? 1 : 0;
    ArtPicture g;
    g.w = mask.w + grow;
    g.h = mask.h + grow;
    g.px.assign(size_t(g.w * g.h), -1);
    auto inkAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < mask.w && y < mask.h && mask.px[size_t(y * mask.w + x)];
    };
    for (int y = 0; y < g.h; ++y) {
        for (int x = 0; x < g.w; ++x) {
            if (inkAt(x, y)) {
                g.px[size_t(y * g.w + x)] = ink;
            } else if (grow && (inkAt(x - 1, y) || inkAt(x, y - 1) || inkAt(x - 1, y - 1))) {
                g.px[size_t(y * g.w + x)] = shadow;
            }
        }
    }
    return g;
}

// Numbers separated by single spaces, the list format bfonts.ini uses.
std::string joinInts(const std::vector<int>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + std::to_string(v[i]);
    return s;
}

// Lays out every glyph of each style in rows across kArtSheetWidth, with the styles stacked and
// each one starting on a fresh row. It then draws the glyphs into one atlas and writes their
// positions and widths to bfonts.ini.
bool buildFonts(ArtContext& ctx, std::vector<ArtFile>& files, std::string& err) {
    ArtPicture atlas;
    atlas.w = kArtSheetWidth;
    struct Placed { std::vector<int> code, x, y, w; int h; };
    std::vector<Placed> placed;
    std::vector<ArtPicture> glyphPics;
    std::vector<std::pair<int, int>> at;
    int y = 0;
    for (const FontStyle& st : kFontStyles) {
        int ink = artPaletteIndex(ctx.palette, st.ink);
        int shadow = st.shadow ? artPaletteIndex(ctx.palette, st.shadow) : -1;
        // The keys are not '.', so a negative index here means the palette lacks them.
        if (ink < 0 || (st.shadow && shadow < 0)) {
            err = std::string("art/palette.txt: the fonts need the colours '") + st.ink + "' and '" +
                  (st.shadow ? st.shadow : st.ink) + "'";
            return false;
        }
        Placed p;
        int x = 0, rowH = 0;
        for (int c = kArtFirstGlyph; c <= kArtLastGlyph; ++c) {
            ArtPicture g = fontGlyph(ctx.glyphs.mask[c], ink, shadow);
            if (x + g.w > atlas.w) {
                x = 0;
                y += rowH + 1;
            }
            p.code.push_back(c);
            p.x.push_back(x);
            p.y.push_back(y);
            p.w.push_back(g.w);
            // Every glyph of a style has the mask height plus its growth, so the last value stands
            // for all of them.
            p.h = g.h;
            rowH = g.h;
            at.push_back({x, y});
            x += g.w + 1;
            glyphPics.push_back(std::move(g));
        }
        // The next style starts one pixel below this one's last row.
        y += rowH + 1;
        placed.push_back(p);
    }
    // Minus one drops the spacing row after the last style.
    atlas.h = y - 1;
    atlas.px.assign(size_t(atlas.w * atlas.h), -1);
    // Glyphs are blitted only after all are placed, because the atlas height is known only then.
    for (size_t i = 0; i < glyphPics.size(); ++i) artBlit(atlas, glyphPics[i], at[i].first, at[i].second);
    files.push_back({"assets/images/bfonts.bmp", artBmpEncode(atlas, ctx.palette)});

    std::string ini =
        "; Made by tools/artbuild from art/font.txt; change the glyphs there and rebuild.\n"
        "; Capitals are 7 pixels tall on a baseline 7 pixels below the glyph top;\n"
        "; descenders take the 2 rows under it. A line of text advances 10 pixels.\n";
    for (size_t f = 0; f < placed.size(); ++f) {
        const FontStyle& st = kFontStyles[f];
        int grow = st.shadow ? 1 : 0;
        const Placed& p = placed[f];
        ini += "\n[" + std::string(st.name) + "]\n";
        ini += "codepoints = " + joinInts(p.code) + "\n";
        ini += "posX = " + joinInts(p.x) + "\n";
        ini += "posY = " + joinInts(p.y) + "\n";
        ini += "widths = " + joinInts(p.w) + "\n";
        ini += "height = " + std::to_string(p.h) + "\n";
        // The extruded glyphs are one pixel wider and taller, so a gap, line spacing and space one
        // pixel smaller give the same advance as the plain fonts.
        ini += "charGap = " + std::to_string(kFontGap - grow) + "\n";
        ini += "lineSpacing = " + std::to_string(kFontLineSpacing - grow) + "\n";
        ini += "spaceWidth = " + std::to_string(kFontSpace - grow) + "\n";
    }
    files.push_back({"assets/bfonts.ini", ini});
    return true;
}

// Reads one sheet source, packs its sprites into one image and writes the image and an ini that
// gives each sprite's offset, size, origin and flip.
bool buildSheet(const std::string& name, const std::string& file, ArtContext& ctx, std::vector<ArtFile>& files,
                std::string& err) {
    std::string text;
    if (!artReadFile(ctx.root + "/" + file, text)) {
        err = file + ": cannot be read";
        return false;
    }
    std::vector<ArtSprite> sprites;
    if (!artSheetParse(text, file, ctx, sprites, err)) return false;
    if (sprites.empty()) {
        err = file + ": no sprites";
        return false;
    }
    std::vector<const ArtPicture*> pics;
    // The pointers stay valid, because sprites is not changed after this.
    for (const ArtSprite& s : sprites) pics.push_back(&s.pic);
    std::vector<int> xs, ys;
    ArtPicture sheet;
    artPack(pics, xs, ys, sheet.w, sheet.h);
    sheet.px.assign(size_t(sheet.w * sheet.h), -1);
    for (size_t i = 0; i < sprites.size(); ++i) artBlit(sheet, sprites[i].pic, xs[i], ys[i]);
    files.push_back({"assets/images/" + name + ".bmp", artBmpEncode(sheet, ctx.palette)});

    static const char* kFlips[] = {"none", "x", "y", "xy"};
    std::string ini = "; Made by tools/artbuild from " + file + "; change the art there and rebuild.\n";
    for (size_t i = 0; i < sprites.size(); ++i) {
        const ArtSprite& s = sprites[i];
        ini += "\n[" + s.name + "]\n";
        ini += "image = " + name + ".bmp\n";
        ini += "offset = " + std::to_string(xs[i]) + ", " + std::to_string(ys[i]) + "\n";
        ini += "size = " + std::to_string(s.pic.w) + ", " + std::to_string(s.pic.h) + "\n";
        ini += "origin = " + std::to_string(s.originX) + ", " + std::to_string(s.originY) + "\n";
        // A flip of 0, "none", is left out of the ini.
        if (s.flip) ini += std::string("flip = ") + kFlips[s.flip] + "\n";
    }
    files.push_back({"assets/sprites_" + name + ".ini", ini});
    return true;
}

// Parsing and drawing come from artTilesetParse and artTilesetImage; a tsx file is written only
// when the set names one.
bool buildTileset(const std::string& file, ArtContext& ctx, std::vector<ArtFile>& files, std::string& err) {
    std::string text;
    if (!artReadFile(ctx.root + "/" + file, text)) {
        err = file + ": cannot be read";
        return false;
    }
    ArtTileset set;
    if (!artTilesetParse(text, file, ctx, set, err)) return false;
    files.push_back({set.image, artBmpEncode(artTilesetImage(set), ctx.palette)});
    if (!set.tsx.empty()) files.push_back({set.tsx, artTilesetTsx(set)});
    return true;
}

// The .txt files of a folder under art/, sorted: directory order differs
// between machines.
std::vector<std::string> sourcesIn(const std::string& dir) {
    std::vector<std::string> names;
    // With an error code the iterator does not throw, so a missing folder gives an empty list.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string fn = entry.path().filename().string();
        // A file named just ".txt" is skipped, and the extension is cut from each name.
        if (fn.size() > 4 && fn.compare(fn.size() - 4, 4, ".txt") == 0) names.push_back(fn.substr(0, fn.size() - 4));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Builds in a fixed order: palette, font, fonts, then sheets and tilesets by sorted name. The
// first failure stops the build and sets err, and files then holds whatever was built before it.
bool artBuild(const std::string& root, std::vector<ArtFile>& files, std::string& err) {
    files.clear();
    // The static context is reset on each call, so nothing from an earlier build carries over.
    static ArtContext ctx;  // the glyph table is large; one build at a time
    ctx = ArtContext{};
    ctx.root = root;
    std::string text;
    if (!artReadFile(root + "/art/palette.txt", text)) {
        err = "art/palette.txt: cannot be read";
        return false;
    }
    if (!artPaletteParse(text, "art/palette.txt", ctx.palette, err)) return false;
    if (!artReadFile(root + "/art/font.txt", text)) {
        err = "art/font.txt: cannot be read";
        return false;
    }
    if (!artGlyphsParse(text, "art/font.txt", ctx.glyphs, err)) return false;
    if (!buildFonts(ctx, files, err)) return false;

    for (const std::string& name : sourcesIn(root + "/art/sheets")) {
        if (!buildSheet(name, "art/sheets/" + name + ".txt", ctx, files, err)) return false;
    }
    for (const std::string& name : sourcesIn(root + "/art/tilesets")) {
        if (!buildTileset("art/tilesets/" + name + ".txt", ctx, files, err)) return false;
    }
    return true;
}

}  // namespace vh
