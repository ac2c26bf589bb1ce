// BMP images through both loaders that read them: a sprite sheet named by
// sprites.ini and the fonts' atlas, each then drawn once. Whatever the bytes,
// the image loads and draws, or the game ends with its fatal image error
// (caught here as an answer); nothing else may happen.
#include <cstdint>
#include <string>

#include "fuzz_game.h"
#include "gfx/font.h"
#include "gfx/sprite.h"

namespace {

const char kSprites[] = "[whole]\nimage = fuzz.bmp\nsize = 64, 64\n[corner]\nimage = fuzz.bmp\noffset = 4, 4\n"
                        "size = 3, 3\norigin = 1, 1\nflip = xy\n";
const char kFonts[] = "[plain]\ncodepoints = 65 66 'C'\nposX = 0 4 8\nposY = 0 0 2\nwidths = 4 4 3\nheight = 6\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vh::test::DataTree& tree = vh::fuzz::fuzzTree();
    tree.write("sprites.ini", kSprites);
    tree.write("bfonts.ini", kFonts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    vh::test::DataTree& tree = vh::fuzz::fuzzTree();
    tree.write("images/fuzz.bmp", bytes);
    tree.write("images/bfonts.bmp", bytes);

    vh::fuzz::fuzzForget();
    {
        vh::test::HeadlessGame game;
        vh::fuzz::fuzzCatchExit([&] {
            vh::loadSprites();
            vh::drawSprite(vh::_spriteFind("whole"), 3, 4);
            vh::spriteTint = vh::SpriteTint{true, 300, -2, 7};
            vh::drawSprite(vh::_spriteFind("corner"), 0, 0, 9, -1);
            vh::spriteTint.enabled = false;
            vh::loadBFonts();
            vh::drawText(vh::_bfontFind("plain"), 1, 1, "ABC abc");
        });
    }
    vh::fuzz::fuzzForget();
    return 0;
}
