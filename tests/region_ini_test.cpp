// The region's INI as a modder gets it wrong: the warning the reader gives
// is followed by a line that says which file and key, and what the map is
// read as instead; and whatever mode that is, its tile set is shipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "fixtures/world/world.h"

namespace vh {
namespace {

using test::LogCapture;
using test::mapJson;
using test::tileLayer;

class RegionIniTest : public test::RegionFixture {};

TEST_F(RegionIniTest, AModeThatIsNotThereSaysWhere) {
    map(mapJson(1, 1, {tileLayer("bg", {1})}));
    struct Case {
        const char* ini;  // nullptr: no file
        std::vector<std::string> said;  // the reader's word, then where to look
    };
    const Case cases[] = {
        {nullptr,
         {"Failed to open file \"assets/regions/region02.ini\"!",
          "(region 2: assets/regions/region02.ini could not be read, so the map is read in mode 1)"}},
        {"mode = two\n",
         {"invalid integer 'two'",
          "(region 2: key mode of assets/regions/region02.ini is not a number, so the map is read in mode 1)"}},
        {"Mode = 3\n",
         {"(region 2: assets/regions/region02.ini sets no mode before its first section header, so the map is "
          "read in mode 1)"}},
        {"[region]\nmode = 3\n",
         {"(region 2: assets/regions/region02.ini sets no mode before its first section header, so the map is "
          "read in mode 1)"}},
        {"mode = 2\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        unlink((tree.dir.path() + "/assets/regions/region02.ini").c_str());
        if (c.ini) tree.file("regions/region02.ini", c.ini);
        LogCapture log;
        start();
        std::vector<std::string> said;
        for (const test::LogEntry& e : log.entries()) {
            if (e.text.find("region02.ini") != std::string::npos || e.text.rfind("invalid integer", 0) == 0) {
                said.push_back(e.text);
            }
        }
        EXPECT_EQ(said, c.said);
    }
}

// A region INI that is missing or wrong leaves the map in mode 1; the game
// ends when a tile set cannot be loaded, so every mode's is shipped.
TEST(RegionTilesets, EveryModeHasItsTilesetShipped) {
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        const char* path = regionTilesetPath(mode);
        ASSERT_NE(path, nullptr);
        SDL_Surface* s = SDL_LoadBMP((std::string(VH_SOURCE_DIR) + "/" + path).c_str());
        ASSERT_NE(s, nullptr) << SDL_GetError();
        // Whole rows of whole tiles, as many to a row as the mode reads.
        EXPECT_EQ(s->w % 16, 0);
        EXPECT_EQ(s->h % 16, 0);
        EXPECT_EQ(s->w / 16, mode == 1 ? 20 : 16);
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(regionTilesetPath(0), nullptr);
    EXPECT_EQ(regionTilesetPath(4), nullptr);
}

}  // namespace
}  // namespace vh
