// artbuild: turns the art sources under art/ into the images and data files
// the game loads (assets/images/*.bmp, assets/sprites_*.ini, assets/bfonts.ini).
//
// Sources:
//   art/palette.txt      one line per colour: key, six hex digits, a name
//   art/font.txt         the text glyphs as '#'/'.' masks, one block per char
//   art/sheets/NAME.txt  sprites drawn as palette grids, or made by a maker
//                        (see makers.cpp); becomes images/NAME.bmp and
//                        sprites_NAME.ini
//   art/tilesets/NAME.txt  a tile set: tiles in a fixed grid, 16 to a row
//                        unless it says otherwise, written where its
//                        "image" line says, with the editor's .tsx beside
//                        the map (see tileset.cpp)
// Everything is produced in memory first, so the same run can either write
// the files or compare them with what is committed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vh {

constexpr int kArtMaxColours = 32;  // the 16 base colours and at most 16 more
constexpr int kArtSheetWidth = 256;  // sheets grow downwards, never wider unless a sprite is

struct ArtPalette {
    char keys[kArtMaxColours];
    uint32_t rgb[kArtMaxColours];  // 0xRRGGBB
    int count;
};

// A picture of palette indexes; -1 is transparent (pure black in the BMP).
struct ArtPicture {
    int w = 0;
    int h = 0;
    std::vector<int> px;
};

struct ArtSprite {
    std::string name;
    ArtPicture pic;
    int originX = 0;
    int originY = 0;
    int flip = 0;  // 0 none, 1 x, 2 y, 3 xy
    int line = 0;  // where it starts in its source, for messages
};

constexpr int kArtFirstGlyph = 33;  // the space has no glyph: fonts advance over it
constexpr int kArtLastGlyph = 126;

// Glyph masks: 1 ink, 0 empty; all of one height.
struct ArtGlyphs {
    int height = 0;
    ArtPicture mask[kArtLastGlyph + 1];  // w == 0 for characters without a glyph
};

struct ArtFile {
    std::string path;  // relative to the output root, e.g. "assets/images/menu.bmp"
    std::string bytes;
};

// What the makers need besides their own arguments.
struct ArtContext {
    std::string root;  // repository root the sources are read from
    ArtPalette palette;
    ArtGlyphs glyphs;
};

// Every function below reports a problem by returning false with a message
// of the form "art/x.txt:12: what is wrong" in err.
bool artPaletteParse(const std::string& text, const std::string& file, ArtPalette& pal, std::string& err);
int artPaletteIndex(const ArtPalette& pal, char key);  // -1 for '.', -2 for an unknown key

bool artGlyphsParse(const std::string& text, const std::string& file, ArtGlyphs& glyphs, std::string& err);
bool artSheetParse(const std::string& text, const std::string& file, ArtContext& ctx,
                   std::vector<ArtSprite>& sprites, std::string& err);

constexpr int kArtTilesPerRow = 16;  // a tile set's row unless it says "columns N"
constexpr int kArtMaxTilesPerRow = 64;

// One block of a tile set: cols x rows tiles of 16 x 16 pixels.
struct ArtTile {
    std::string name;
    int cols = 1;
    int rows = 1;
    int want = -1;   // the index it must land on, or -1
    int index = -1;  // where it landed: its top-left tile
    int line = 0;
    ArtPicture pic;
};

struct ArtTileset {
    std::string image;    // output path of the picture, from the repository root
    std::string tsx;      // output path of the editor's tile set file, or empty
    std::string tsxName;  // the name the editor shows
    int minRows = 0;
    int columns = kArtTilesPerRow;  // tiles to a row, as the game reads the picture
    bool types = true;    // name the tiles in the .tsx
    int tileRows = 0;     // rows of tiles in the picture, once placed
    std::vector<ArtTile> tiles;
};

bool artTilesetParse(const std::string& text, const std::string& file, ArtContext& ctx, ArtTileset& set,
                     std::string& err);
ArtPicture artTilesetImage(const ArtTileset& set);
std::string artTilesetTsx(const ArtTileset& set);

// Runs one "make" line of a sheet: args[0] is the maker's name.
bool artMake(const std::vector<std::string>& args, ArtContext& ctx, ArtPicture& out, std::string& err);

// Text drawn with the glyphs: ink 1 where a glyph has ink, advancing
// width + gap per glyph and space per blank.
ArtPicture artTextMask(const ArtGlyphs& glyphs, const std::string& text, int gap, int space);

// Places pictures on shelves, tallest first (ties keep their order), with one
// transparent pixel between neighbours. Returns the sheet size.
void artPack(const std::vector<const ArtPicture*>& pics, std::vector<int>& xs, std::vector<int>& ys,
             int& sheetW, int& sheetH);
void artBlit(ArtPicture& dst, const ArtPicture& src, int x, int y);

// A 24-bit uncompressed BMP; transparent pixels are written as pure black.
std::string artBmpEncode(const ArtPicture& pic, const ArtPalette& pal);

// Reads every source under root/art and produces every generated file.
bool artBuild(const std::string& root, std::vector<ArtFile>& files, std::string& err);

// The generated files that are missing under outRoot or differ from it, as
// "<path> is missing" or "<path> differs from what its sources build".
std::vector<std::string> artDiffer(const std::vector<ArtFile>& files, const std::string& outRoot);

bool artReadFile(const std::string& path, std::string& text);

}  // namespace vh
