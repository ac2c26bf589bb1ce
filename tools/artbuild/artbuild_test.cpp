/*
 * Tests the art builder with GoogleTest: palette, sheet, font and tile set parsing, shelf packing,
 * the makers, BMP encoding and the whole build. Most tests use a three-colour palette whose keys
 * r, g and b take indexes 0, 1 and 2, so expected pixels can be written as small integers, with -1
 * for transparent. Error cases are tables of source text paired with the message that err must
 * start with, including its "file:line:" prefix. BMP bytes are checked by decoding them with SDL.
 * The full build and artDiffer run against the real sources under VH_SOURCE_DIR and against a
 * temporary tree that TempTree deletes when it goes out of scope.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "artbuild.h"

namespace vh {
namespace {

// A palette of three colours: r, g, b.
ArtPalette rgbPalette() {
    // ArtPalette has no member initialisers, so the braces are what zero its keys, colours and
    // count before parsing.
    ArtPalette pal{};
    std::string err;
    // Colours take indexes in line order (r 0, g 1, b 2), which the expected pixel vectors below
    // rely on. A failed parse is recorded here, but the palette is still returned.
    EXPECT_TRUE(artPaletteParse("r ff0000 red\ng 00ff00 green\nb 0000ff blue\n", "pal", pal, err)) << err;
    return pal;
}

// The root stays empty and the glyphs keep height 0, so any test whose makers read files or draw
// text must set those itself.
ArtContext rgbContext() {
    ArtContext ctx;
    ctx.palette = rgbPalette();
    return ctx;
}

// Finds the pixel at byte offset y * pitch + x * BytesPerPixel and copies only that many bytes
// into a zeroed word. SDL_GetRGB then turns the word into 0xRRGGBB for the surface's own format.
uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    memcpy(&v, p, size_t(s->format->BytesPerPixel));
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

struct TempTree {
    std::string path;
    TempTree() {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array,
        // not a string literal.
        char name[] = "/tmp/artbuild_test_XXXXXX";
        path = mkdtemp(name);
    }
    ~TempTree() { std::filesystem::remove_all(path); }
    void write(const std::string& rel, const std::string& text) const {
        // Creates the parent directories first, so nested outputs such as assets/images/x.bmp can
        // be written.
        std::filesystem::create_directories(std::filesystem::path(path + "/" + rel).parent_path());
        // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
        // statement, so the file is complete before anything reads it.
        std::ofstream(path + "/" + rel, std::ios::binary) << text;
    }
};

// Odd widths need row padding and BMP rows run bottom-up: the game reads the
// file through SDL, so SDL must see exactly the pixels that were drawn.
TEST(ArtBmp, SdlReadsBackEveryPixel) {
    ArtPalette pal = rgbPalette();
    // The widths 1, 3 and 2 give 3, 9 and 6 bytes of pixels per row, which BMP pads to 4, 12 and
    // 8. Each picture also has -1 pixels, which must come back black.
    const ArtPicture pictures[] = {
        {1, 1, {0}},
        {3, 2, {0, 1, 2, -1, 2, 1}},
        {2, 3, {2, -1, 1, 0, -1, 2}},
    };
    for (const ArtPicture& pic : pictures) {
        std::string bytes = artBmpEncode(pic, pal);
        // The final 1 makes SDL_LoadBMP_RW close the memory stream itself.
        SDL_Surface* s = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        ASSERT_EQ(s->w, pic.w);
        ASSERT_EQ(s->h, pic.h);
        for (int y = 0; y < pic.h; ++y) {
            for (int x = 0; x < pic.w; ++x) {
                // Pictures are row-major from the top row, while BMP stores rows bottom-up, so
                // this catches a row-order mistake.
                int v = pic.px[size_t(y * pic.w + x)];
                uint32_t want = v < 0 ? 0 : pal.rgb[v];  // transparent is pure black
                EXPECT_EQ(pixelAt(s, x, y), want) << pic.w << "x" << pic.h << " at " << x << "," << y;
            }
        }
        SDL_FreeSurface(s);
    }
}

TEST(ArtPalette, RejectsWhatCannotBeDrawn) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"k 1a1c2c ink\nz 000000 void\n", "pal:2: pure black is the transparent colour"},
        {"k 1a1c2c ink\nk 333c57 dusk\n", "pal:2: key 'k' is used twice"},
        {". 1a1c2c dot\n", "pal:1: '.' cannot name a colour"},
        {"k 1a1c2 ink\n", "pal:1: expected a key, six hex digits"},
        {"; only a comment\n", "pal: no colours"},
    };
    for (const Case& c : cases) {
        ArtPalette pal{};
        std::string err;
        EXPECT_FALSE(artPaletteParse(c.text, "pal", pal, err)) << c.text;
        // rfind(message, 0) is 0 only when err begins with message, so anything after the expected
        // text is not checked.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    }
}

TEST(ArtSheet, ReadsSpritesInOrderWithTheirSettings) {
    ArtContext ctx = rgbContext();
    const char* sheet =
        "; comment\n"
        "sprite a/first\n"
        "origin 1 2\n"
        "flip xy\n"
        "rg.\n"
        "b.r\n"
        "\n"
        "sprite a/second\n"
        "g\n";
    std::vector<ArtSprite> sprites;
    std::string err;
    // The blank line between the two sprites is accepted and ends the first picture.
    ASSERT_TRUE(artSheetParse(sheet, "s", ctx, sprites, err)) << err;
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].name, "a/first");
    EXPECT_EQ(sprites[0].originX, 1);
    EXPECT_EQ(sprites[0].originY, 2);
    EXPECT_EQ(sprites[0].flip, 3);
    EXPECT_EQ(sprites[0].pic.w, 3);
    EXPECT_EQ(sprites[0].pic.h, 2);
    // "rg." and "b.r" read row by row, with '.' as -1. "flip xy" gives 3.
    EXPECT_EQ(sprites[0].pic.px, (std::vector<int>{0, 1, -1, 2, -1, 0}));
    EXPECT_EQ(sprites[1].name, "a/second");
    EXPECT_EQ(sprites[1].pic.px, (std::vector<int>{1}));
}

TEST(ArtSheet, ReportsMistakesWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"sprite a\nrg\nrx\n", "s:3: unknown palette key 'x'"},
        {"sprite a\nrgb\nrg\n", "s:3: row is 2 wide, the first row of a 3"},
        {"sprite a\norigin 1\nsprite b\nr\n", "s:2: expected \"origin X Y\""},
        {"sprite a\nflip z\n", "s:2: expected \"flip none|x|y|xy\""},
        {"sprite a\nsprite b\nr\n", "s:1: a has no picture"},
        {"sprite a\nr\n\nsprite a\nr\n", "s:4: sprite a is defined twice"},
        {"sprite a\nr\n\ng\n", "s:4: a already has its picture"},
        {"sprite a\nr\nmake label 8 8 0 0 r g A\n", "s:3: a already has its picture"},
        {"sprite a\nmake wobble\n", "s:2: unknown maker \"wobble\""},
        {"sprite a\nscale 2\nr\n", "s:2: unknown line \"scale\""},
        {"rg\n", "s:1: a picture row before the first sprite line"},
        {"sprite this/name/is/longer/than/31/chars\nr\n", "s:1: expected \"sprite NAME\""},
    };
    for (const Case& c : cases) {
        ArtContext ctx = rgbContext();
        std::vector<ArtSprite> sprites;
        std::string err;
        EXPECT_FALSE(artSheetParse(c.text, "s", ctx, sprites, err)) << c.text;
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.text << " gave: " << err;
    }
}

TEST(ArtGlyphs, ReportsMissingAndMisshapenGlyphs) {
    std::string all = "height 2\n";
    // Every glyph from 33 to 126 is one column wide with an inked top row and an empty bottom row,
    // so each mask is {1, 0}.
    for (int c = kArtFirstGlyph; c <= kArtLastGlyph; ++c) all += std::string("char ") + char(c) + "\n#\n.\n";
    ArtGlyphs glyphs;
    std::string err;
    ASSERT_TRUE(artGlyphsParse(all, "f", glyphs, err)) << err;
    EXPECT_EQ(glyphs.mask[int('A')].w, 1);
    EXPECT_EQ(glyphs.mask[int('A')].px, (std::vector<int>{1, 0}));

    struct Case {
        std::string text;
        const char* message;
    };
    std::string withoutZ = all;
    // Eleven characters is exactly "char Z\n#\n.\n", so Z's whole block goes. The missing glyph is
    // then reported with no line number.
    withoutZ.erase(withoutZ.find("char Z"), 11);
    const Case cases[] = {
        {withoutZ, "f: no glyph for 'Z'"},
        {"height 2\nchar A\n#\n", "f:2: glyph 'A' has 1 rows, not 2"},
        {"height 2\nchar A\n##\n#\n", "f:4: row is 1 wide"},
        {"height 2\nchar A\n#\n#\nchar A\n", "f:5: glyph 'A' is drawn twice"},
        {"char A\n#\n", "f:1: the height line must come before the glyphs"},
        {"height 1\nchar AB\n#\n", "f:2: expected one printable character"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(artGlyphsParse(c.text, "f", glyphs, err)) << c.text;
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.text << " gave: " << err;
    }
}

TEST(ArtPack, PlacesEverySpriteApartInsideTheSheet) {
    std::vector<ArtPicture> pics;
    // The 300-wide picture is wider than kArtSheetWidth (256), so the sheet must widen. The
    // repeated 80x28 and 8x8 sizes test ties.
    const int sizes[][2] = {{32, 32}, {200, 41}, {80, 28}, {80, 28}, {50, 11}, {8, 8}, {8, 8},
                            {8, 8},   {300, 5}, {22, 19}, {1, 1},   {64, 64}, {8, 8}};
    // Only the sizes are set here; pixel vectors are left empty.
    for (const auto& s : sizes) pics.push_back(ArtPicture{s[0], s[1], {}});
    std::vector<const ArtPicture*> ptrs;
    // The pointers stay valid because pics is not changed after this point.
    for (const ArtPicture& p : pics) ptrs.push_back(&p);
    std::vector<int> xs, ys;
    int w = 0, h = 0;
    artPack(ptrs, xs, ys, w, h);
    EXPECT_EQ(w, 300);  // widened for the widest picture
    for (size_t i = 0; i < pics.size(); ++i) {
        EXPECT_GE(xs[i], 0);
        EXPECT_GE(ys[i], 0);
        EXPECT_LE(xs[i] + pics[i].w, w) << i;
        EXPECT_LE(ys[i] + pics[i].h, h) << i;
        for (size_t j = 0; j < i; ++j) {
            // At least one transparent pixel between any two neighbours.
            bool apart = xs[i] + pics[i].w < xs[j] || xs[j] + pics[j].w < xs[i] ||
                         ys[i] + pics[i].h < ys[j] || ys[j] + pics[j].h < ys[i];
            EXPECT_TRUE(apart) << i << " touches " << j;
        }
    }
}

// A label's ink must sit centred on the box it is drawn over, wherever the
// menu puts it relative to the box's corner.
TEST(ArtMakers, LabelsSitCentredOnTheirBox) {
    ArtContext ctx = rgbContext();
    std::string err;
    std::string font;
    // The real font is used, so the label widths come from the committed glyphs.
    ASSERT_TRUE(artReadFile(VH_SOURCE_DIR "/art/font.txt", font));
    ASSERT_TRUE(artGlyphsParse(font, "art/font.txt", ctx.glyphs, err)) << err;
    struct Case {
        const char* text;
        int dx;
    };
    const Case cases[] = {{"Play", 21}, {"Credits", 13}, {"Quit", 23}, {"I", 0}};
    for (const Case& c : cases) {
        ArtPicture pic;
        // The arguments are the box size 80 x 23, the label's offset (dx, 7) from the box corner,
        // two palette keys and the text.
        ASSERT_TRUE(artMake({"label", "80", "23", std::to_string(c.dx), "7", "r", "g", c.text}, ctx, pic, err)) << err;
        int left = pic.w, right = -1, top = pic.h;
        for (int y = 0; y < pic.h; ++y) {
            for (int x = 0; x < pic.w; ++x) {
                if (pic.px[size_t(y * pic.w + x)] < 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
        }
        // Centres compared doubled to stay in whole pixels.
        EXPECT_LE(std::abs(2 * c.dx + left + right + 1 - 80), 1) << c.text;
        // Below the ring's top row, the 7 rows of capitals have their middle
        // on row 11, the middle of the 23-row box.
        int capTop = 7 + top + 1;
        // The capitals run 7 rows from capTop, so their middle is capTop+3. For example, top 0
        // gives capTop 8, rows 8 to 14 and a middle of 11.
        EXPECT_EQ(capTop + 3, 11) << c.text;
    }
    ArtPicture pic;
    // A 40-wide box seen from dx 13 leaves too little room for "Credits" to be centred, so the
    // maker fails with this exact message.
    EXPECT_FALSE(artMake({"label", "40", "23", "13", "7", "r", "g", "Credits"}, ctx, pic, err));
    EXPECT_EQ(err, "\"Credits\" does not fit centred in its box from (13, 7)");
}

TEST(ArtMakers, TitleStandsOnItsSlabInsideItsRing) {
    TempTree tree;
    // The comment line is skipped. '#' marks mask cells, and the palette key b is a pixel drawn as
    // it stands.
    tree.write("mask.txt", "; a block and a drawn pixel\n##.\n##b\n");
    ArtContext ctx = rgbContext();
    ctx.root = tree.path;
    ArtPicture pic;
    std::string err;
    // The mask path is read relative to ctx.root, which is the temporary tree.
    ASSERT_TRUE(artMake({"title", "mask.txt", "rg", "b", "g", "2"}, ctx, pic, err)) << err;
    // 3 x 2 mask, 2 slab rows, one ring pixel all round.
    const char* want[] = {
        "bbbb.",
        "brrbb",
        "bggbb",
        "bgggb",
        "bgggb",
        "bbbbb",
    };
    // The width is the 3 mask columns plus a ring column on each side, giving 5. The height is 2
    // mask rows, 2 slab rows and 2 ring rows, giving 6.
    ASSERT_EQ(pic.w, 5);
    ASSERT_EQ(pic.h, 6);
    for (int y = 0; y < pic.h; ++y) {
        std::string row;
        for (int x = 0; x < pic.w; ++x) {
            int v = pic.px[size_t(y * pic.w + x)];
            // Turns each index back into its key through the palette order r, g, b.
            row += v < 0 ? '.' : "rgb"[v];
        }
        EXPECT_EQ(row, want[y]) << "row " << y;
    }
}

TEST(ArtBuild, RebuildsTheSameBytesAndNamesWhatDiffers) {
    std::vector<ArtFile> first, second;
    std::string err;
    ASSERT_TRUE(artBuild(VH_SOURCE_DIR, first, err)) << err;
    // Two builds from the same sources must match path for path and byte for byte, or artDiffer
    // would report spurious differences.
    ASSERT_TRUE(artBuild(VH_SOURCE_DIR, second, err)) << err;
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].path, second[i].path);
        // Comparing with == keeps a failure message down to the path instead of printing both
        // binary files.
        EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].path;
    }

    TempTree out;
    for (const ArtFile& f : first) out.write(f.path, f.bytes);
    EXPECT_TRUE(artDiffer(first, out.path).empty());
    std::string changed = first[0].bytes;
    // Flipping one bit in the middle byte changes the content but not the size. Deleting the
    // second file needs a build of at least two files.
    changed[changed.size() / 2] ^= 1;
    out.write(first[0].path, changed);
    std::filesystem::remove(out.path + "/" + first[1].path);
    // The report follows the order of files, giving the changed file first and then the missing
    // one.
    EXPECT_EQ(artDiffer(first, out.path),
              (std::vector<std::string>{first[0].path + " differs from what its sources build",
                                        first[1].path + " is missing"}));
}

}  // namespace
}  // namespace vh

namespace vh {
namespace {

// One grid row of a 16-pixel tile: n copies of c and a newline.
std::string rows16(char c, int n = 16) { return std::string(size_t(n), c) + "\n"; }

// Blocks take the first free spot after the one before them, so a tall block
// leaves its right-hand neighbours' rows to the tiles that follow.
TEST(ArtTileset, PlacesBlocksInReadingOrderAroundEachOther) {
    ArtContext ctx = rgbContext();
    std::string text = "image assets/images/t.bmp\ntsx assets/regions/t.tsx t\n";
    // These fourteen single tiles take indexes 0 to 13.
    for (int i = 0; i < 14; ++i) text += "tile a" + std::to_string(i) + "\nmake rect r 0 0 16 16\n";
    text += "tile big 3x2\nmake rect g 0 0 48 32\n";  // does not fit at 14: goes to 16
    // Big covers 16 to 18 and 32 to 34, so the first free spot after it is 19, which matches @19.
    // Tiles b0 to b11 then fill 20 to 31.
    text += "tile next @19\nmake rect b 0 0 16 16\n";
    for (int i = 0; i < 12; ++i) text += "tile b" + std::to_string(i) + "\nmake rect r 0 0 16 16\n";
    text += "tile under @35\nuse big/4\n";  // past big's second row
    ArtTileset set;
    std::string err;
    ASSERT_TRUE(artTilesetParse(text, "t", ctx, set, err)) << err;
    // Entry 14 is big, and entry 28 (14 + 1 + 1 + 12) is under.
    EXPECT_EQ(set.tiles[14].index, 16);
    EXPECT_EQ(set.tiles[28].index, 35);
    EXPECT_EQ(set.tileRows, 3);
    ArtPicture img = artTilesetImage(set);
    EXPECT_EQ(img.w, 256);
    EXPECT_EQ(img.h, 48);
    EXPECT_EQ(img.px[size_t(16 * 256 + 0)], 1);      // big's top-left, tile 16
    // Pixel (32, 32) lies in row 2, column 2, which is tile 34. Block parts are numbered from 0 in
    // reading order, so big/5 is the sixth of 16, 17, 18, 32, 33 and 34.
    EXPECT_EQ(img.px[size_t(32 * 256 + 32)], 1);     // big/5, tile 34
    EXPECT_EQ(img.px[size_t(16 * 256 + 48)], 2);     // next, tile 19
    EXPECT_EQ(img.px[size_t(32 * 256 + 48)], 1);     // under, tile 35, drawn from big
    EXPECT_EQ(img.px[size_t(0 * 256 + 15 * 16)], -1); // the gap big left stays empty

    std::string tsx = artTilesetTsx(set);
    // 16 columns times 3 rows gives 48 tiles.
    EXPECT_NE(tsx.find("tilecount=\"48\" columns=\"16\""), std::string::npos) << tsx;
    // The image path is written relative to the .tsx in assets/regions. trans 000000 matches the
    // black that transparent pixels become.
    EXPECT_NE(tsx.find("<image source=\"../images/t.bmp\" trans=\"000000\" width=\"256\" height=\"48\"/>"),
              std::string::npos)
        << tsx;
    EXPECT_NE(tsx.find("<tile id=\"34\" type=\"big/5\"/>"), std::string::npos) << tsx;
    EXPECT_NE(tsx.find("<tile id=\"19\" type=\"next\"/>"), std::string::npos) << tsx;
}

// A set may say how many tiles make a row, since the game reads some
// pictures 20 to a row: blocks wrap there, and the picture and the editor's
// file are that wide.
TEST(ArtTileset, ColumnsSetTheRowWidth) {
    ArtContext ctx = rgbContext();
    std::string text = "image assets/images/t.bmp\ntsx assets/regions/t.tsx t\ncolumns 3\n";
    text += "tile a\nmake rect r 0 0 16 16\n";
    // With 3 to a row, a takes 0 and wide takes 1 to 2, so c at 3 wraps to row 1, giving a picture
    // 48 x 32.
    text += "tile wide 2x1\nmake rect g 0 0 32 16\n";  // fits at 1 and 2
    text += "tile c @3\nmake rect b 0 0 16 16\n";      // the next row
    ArtTileset set;
    std::string err;
    ASSERT_TRUE(artTilesetParse(text, "t", ctx, set, err)) << err;
    EXPECT_EQ(set.tiles[1].index, 1);
    EXPECT_EQ(set.tileRows, 2);
    ArtPicture img = artTilesetImage(set);
    EXPECT_EQ(img.w, 48);
    EXPECT_EQ(img.h, 32);
    EXPECT_EQ(img.px[size_t(16 * 48 + 0)], 2);  // c (blue): row 1, column 0
    std::string tsx = artTilesetTsx(set);
    // 3 columns times 2 rows gives 6 tiles.
    EXPECT_NE(tsx.find("tilecount=\"6\" columns=\"3\""), std::string::npos) << tsx;
    EXPECT_NE(tsx.find("width=\"48\" height=\"32\""), std::string::npos) << tsx;

    // A block wider than a row fits nowhere.
    ASSERT_FALSE(artTilesetParse("image i.bmp\ncolumns 2\ntile a 3x1\n", "t", ctx, set, err));
    EXPECT_EQ(err, "t:3: a is 3 tiles wide, more than the 2 of a row");
}

// Grid rows draw over what the lines before made: '.' keeps it, '_' clears.
TEST(ArtTileset, GridRowsDrawOverTheTile) {
    ArtContext ctx = rgbContext();
    std::string text = "image i.bmp\nnotypes\ntile a\nmake rect r 0 0 16 16\n" + rows16('.', 16) + "g_" +
                       std::string(14, '.') + "\n";
    // 1 keeping row, 1 painted row and 14 more make the 16 rows a tile needs.
    for (int i = 0; i < 14; ++i) text += rows16('.');
    ArtTileset set;
    std::string err;
    ASSERT_TRUE(artTilesetParse(text, "t", ctx, set, err)) << err;
    const std::vector<int>& px = set.tiles[0].pic.px;
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[16], 1);
    // '.' keeps red at 18, 'g' paints 16 and '_' clears 17 to transparent.
    EXPECT_EQ(px[17], -1);
    EXPECT_EQ(px[18], 0);
    // The text gave no tsx line, so a path is set to make artTilesetTsx write the file. Because of
    // notypes, it must contain no tile entries.
    set.tsx = "x.tsx";
    EXPECT_EQ(artTilesetTsx(set).find("<tile "), std::string::npos);
}

// A terrain edge takes its inside tile where the corners say and its outside
// tile elsewhere, so neighbouring edges line up.
TEST(ArtTileset, BlendFollowsItsCorners) {
    ArtContext ctx = rgbContext();
    struct Case {
        const char* corners;
        bool topLeftInside, bottomRightInside, topRightInside;
    };
    // The corner digits run top-left, top-right, bottom-left, bottom-right, and 1 takes the inside
    // tile. For example, "0101" makes the two right corners inside.
    const Case cases[] = {
        {"0011", false, true, false},
        {"1000", true, false, false},
        {"0101", false, true, true},
        {"1110", true, false, true},
    };
    for (const Case& c : cases) {
        std::string text = "image i.bmp\ntile in\nmake rect r 0 0 16 16\ntile out\nmake rect g 0 0 16 16\n"
                           "tile e\nmake blend 3 " + std::string(c.corners) + " in out - -\n";
        ArtTileset set;
        std::string err;
        ASSERT_TRUE(artTilesetParse(text, "t", ctx, set, err)) << err;
        const std::vector<int>& px = set.tiles[2].pic.px;
        EXPECT_EQ(px[0] == 0, c.topLeftInside) << c.corners;
        // px[0], px[15] and px[255] are the top-left, top-right and bottom-right pixels of the 16
        // x 16 tile.
        EXPECT_EQ(px[255] == 0, c.bottomRightInside) << c.corners;
        EXPECT_EQ(px[15] == 0, c.topRightInside) << c.corners;
    }
}

TEST(ArtTileset, ReportsMistakesWithTheirLine) {
    std::string fourteenRows;
    for (int i = 0; i < 14; ++i) fourteenRows += rows16('r');
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"tile a\nmake rect r 0 0 16 16\n", "t: no \"image PATH\" line"},
        {"image i.bmp\n", "t: no tiles"},
        {"image i.bmp\ntile a\nmake rect r 0 0 16 16\ntile b @3\nmake rect r 0 0 16 16\n",
         "t:4: b lands on tile 1, not 3"},
        {"image i.bmp\ntile a\nuse b\n", "t:3: no earlier tile named b"},
        {"image i.bmp\ntile a\nmake swirl\n", "t:3: unknown tile maker \"swirl\""},
        {"image i.bmp\ntile a\nmake noise 1 x\n", "t:3: \"x\" is not a palette key"},
        {"image i.bmp\ntile a\nmake blend 1 0120 a a - -\n", "t:3: expected \"make blend SEED CORNERS"},
        {"image i.bmp\ntile a\n" + rows16('r') + "rr\n" + fourteenRows, "t:4: row is 2 wide, a 16"},
        {"image i.bmp\ntile a\n" + rows16('r') + "\n", "t:3: a needs 16 grid rows, not 1"},
        {"image i.bmp\ntile a 2x\n", "t:2: expected \"tile NAME [WxH] [@INDEX]\""},
        {"image i.bmp\ntile a<b\n", "t:2: expected \"tile NAME [WxH] [@INDEX]\""},
        {"image i.bmp\ntile a\nmake rect r 0 0 16 16\ntile a\n", "t:4: tile a is defined twice"},
        {"rr\n", "t:1: a grid row before the first tile line"},
        {"image i.bmp\nsize 3\n", "t:2: expected \"image PATH\""},
    };
    for (const Case& c : cases) {
        ArtContext ctx = rgbContext();
        ArtTileset set;
        std::string err;
        EXPECT_FALSE(artTilesetParse(c.text, "t", ctx, set, err)) << c.text;
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.text << " gave: " << err;
    }
}

}  // namespace
}  // namespace vh
