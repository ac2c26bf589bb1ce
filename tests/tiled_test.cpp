/*
 * Checks the Tiled JSON map reader from the outside. Text goes through tiledLoadFromMemory and
 * files through tiledLoadFile. Each test then checks either the returned TiledMap (layers with
 * groups flattened, tile gids with their high flag bits kept, objects and their properties) or, on
 * refusal, the one line printed to standard output after "tiled: ". A StdoutCapture is opened
 * before each load and read once afterwards, and successful loads must print nothing. The last
 * test has the installed Tiled editor export TMX files to JSON and reads the result; it skips when
 * the editor is absent.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/support.h"
#include "world/zz_tiled.h"

namespace vh {
namespace {

// Passes the buffer with an explicit size, so the empty-input case reaches the parser as zero
// bytes rather than depending on a terminator.
std::optional<TiledMap> load(const std::string& text) { return tiledLoadFromMemory(text.data(), text.size()); }

// A 3 x 2 map around the given layers.
std::string map3x2(const std::string& layers) {
    // Width 3 and height 2 mean every tile layer must hold exactly 6 gids. Infinite is set to
    // false, so only layer-level problems can cause a refusal. The snippet is spliced in raw, so
    // callers supply commas between layers.
    return R"({"width":3,"height":2,"infinite":false,"tilewidth":16,"tileheight":16,"layers":[)" + layers + "]}";
}

// Deliberately left open: callers append object literals and then "]}" to close the objects array
// and the layer, as in kThings + R"({...}]})".
const std::string kThings = R"({"name":"things","type":"objectgroup","objects":[)";

// n group layers, each inside the previous one, around one tile layer.
std::string nestedGroups(int n) {
    // For n = 2 this builds g1 holding g2 holding "deep". The closing loop appends one "]}" per
    // group, ending that group's layers array and its object.
    std::string s;
    for (int i = 1; i <= n; ++i) s += R"({"name":"g)" + std::to_string(i) + R"(","type":"group","layers":[)";
    s += R"({"name":"deep","type":"tilelayer","data":[1,1,1,1,1,1]})";
    for (int i = 0; i < n; ++i) s += "]}";
    return map3x2(s);
}

// what labels the trace, text is the whole input, and message is the expected line without the
// "tiled: " prefix or the trailing newline.
struct RefusedCase {
    const char* what;
    std::string text;
    const char* message;
};

TEST(TiledTest, RefusesWhatItCannotReadWithOneLine) {
    // 4294967296 is 2^32, one past the largest id, and "tile 5" is the zero-based index of the
    // sixth gid. The name with a newline comes back with '?' in its place, which keeps the refusal
    // on one line. The 100 brackets inside a string do not count toward the 64-level limit, so
    // that parse goes on to fail at the missing width.
    const RefusedCase kCases[] = {
        {"syntax error", "{\n  \"width\": 3,\n  \"height\" 2\n}",
         "JSON syntax error at line 3, column 12: syntax error while parsing object separator - unexpected "
         "number literal; expected ':'"},
        {"empty input", "",
         "JSON syntax error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        {"number beyond a double", R"({"width":1e400})", "JSON cannot be read: number overflow parsing '1e400'"},
        {"not an object", "[1,2]", "the map must be a JSON object"},
        {"layers not an array", R"({"width":3,"height":2,"layers":{}})", "map: 'layers' must be an array"},
        {"width as text", R"({"width":"3","height":2,"layers":[]})", "map: 'width' must be an integer"},
        {"no height", R"({"width":3,"layers":[]})", "map: 'height' is missing"},
        {"negative width", R"({"width":-3,"height":2,"layers":[]})",
         "map size -3 x 2 is outside 1 x 1 to 4096 x 4096 tiles"},
        {"absurd height", R"({"width":3,"height":4097,"layers":[]})",
         "map size 3 x 4097 is outside 1 x 1 to 4096 x 4096 tiles"},
        {"infinite", R"({"width":3,"height":2,"infinite":true,"layers":[]})",
         "infinite maps are not supported; turn off Infinite in the map properties"},
        {"chunks", map3x2(R"({"name":"bg","type":"tilelayer","chunks":[]})"),
         "tile layer 'bg' is stored in chunks; infinite maps are not supported, turn off Infinite in the map "
         "properties"},
        {"base64", map3x2(R"({"name":"bg","type":"tilelayer","encoding":"base64","compression":"","data":"AQAA"})"),
         "tile layer 'bg' uses base64 encoding; save the map with the CSV tile layer format"},
        {"compressed", map3x2(R"({"name":"bg","type":"tilelayer","encoding":"base64","compression":"zlib","data":"eJw="})"),
         "tile layer 'bg' uses zlib compression; save the map with the CSV tile layer format"},
        {"short data", map3x2(R"({"name":"bg","type":"tilelayer","data":[1,2,3,4,5]})"),
         "tile layer 'bg' holds 5 tiles; a 3 x 2 map needs 6"},
        {"gid past 32 bits", map3x2(R"({"name":"bg","type":"tilelayer","data":[0,0,0,0,0,4294967296]})"),
         "tile layer 'bg': tile 5 is not a tile id from 0 to 4294967295"},
        {"negative gid", map3x2(R"({"name":"bg","type":"tilelayer","data":[0,-1,0,0,0,0]})"),
         "tile layer 'bg': tile 1 is not a tile id from 0 to 4294967295"},
        {"layer not an object", map3x2("3"), "layer 0 must be an object"},
        {"layer without type", map3x2(R"({"name":"bg","data":[]})"), "layer 'bg': 'type' is missing"},
        {"newline in a name", map3x2(R"({"name":"b\nd"})"), "layer 'b?d': 'type' is missing"},
        {"objects not an array", map3x2(R"({"name":"things","type":"objectgroup","objects":7})"),
         "layer 'things': 'objects' must be an array"},
        {"x as text", map3x2(kThings + R"({"id":7,"x":"1","y":2}]})"),
         "layer 'things', object id 7: 'x' must be a number"},
        {"gid as text", map3x2(kThings + R"({"gid":"5","x":1,"y":2}]})"),
         "layer 'things', object 0: 'gid' must be an integer"},
        {"object gid past 32 bits", map3x2(kThings + R"({"id":7,"gid":4294967296,"x":1,"y":2}]})"),
         "layer 'things', object id 7: 'gid' must be a tile id from 0 to 4294967295"},
        {"far position", map3x2(kThings + R"({"id":7,"x":1e300,"y":2}]})"),
         "layer 'things', object id 7: position is beyond 1048576 pixels"},
        {"old property map", map3x2(kThings + R"({"id":7,"x":1,"y":2,"properties":{"a":1}}]})"),
         "layer 'things', object id 7: 'properties' must be an array"},
        {"property without name", map3x2(kThings + R"({"id":7,"x":1,"y":2,"properties":[{"value":1}]}]})"),
         "layer 'things', object id 7, property 0: 'name' is missing"},
        {"int property as text",
         map3x2(kThings + R"({"id":7,"x":1,"y":2,"properties":[{"name":"r","type":"int","value":"3"}]}]})"),
         "layer 'things', object id 7, property 'r': 'value' must be an integer from -2147483648 to 2147483647"},
        {"deep nesting", std::string(65, '[') + std::string(65, ']'), "JSON nested deeper than 64 levels"},
        // brackets inside strings (and behind an escaped quote) are not nesting
        {"brackets in a string", R"({"name":"\")" + std::string(100, '[') + "\"}", "map: 'width' is missing"},
        {"groups too deep", nestedGroups(9), "group layer 'g9' is nested deeper than 8 groups"},
    };
    // Each case gets a fresh capture, and text() ends it, so one refusal's output cannot leak into
    // the next comparison. The exact match also proves that only one line was printed.
    for (const RefusedCase& c : kCases) {
        SCOPED_TRACE(c.what);
        test::StdoutCapture out;
        EXPECT_FALSE(load(c.text).has_value());
        EXPECT_EQ(out.text(), std::string("tiled: ") + c.message + "\n");
    }
}

// Group layers vanish and their children take their place in document order, so "outer" and
// "inner" never appear, while "things" and the image layer "sky" keep their positions.
TEST(TiledTest, ReadsLayersInOrderWithGroupsFlattened) {
    const std::string text = map3x2(R"(
        {"name":"bg","type":"tilelayer","width":3,"height":2,"data":[1,2,3,4,0,4294967295]},
        {"name":"outer","type":"group","layers":[
            {"name":"mid","type":"tilelayer","encoding":"csv","compression":"","data":[0,0,0,0,0,2147483666]},
            {"name":"inner","type":"group","layers":[
                {"name":"things","type":"objectgroup","objects":[]}]}]},
        {"name":"sky","type":"imagelayer","image":"sky.bmp"},
        {"name":"fg","type":"tilelayer","data":[0,0,0,0,0,7]})");
    test::StdoutCapture out;
    std::optional<TiledMap> map = load(text);
    EXPECT_EQ(out.text(), "");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->width, 3);
    EXPECT_EQ(map->height, 2);
    const char* const kNames[] = {"bg", "mid", "things", "sky", "fg"};
    const char* const kTypes[] = {"tilelayer", "tilelayer", "objectgroup", "imagelayer", "tilelayer"};
    ASSERT_EQ(map->layers.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(map->layers[i].name, kNames[i]);
        EXPECT_EQ(map->layers[i].type, kTypes[i]);
    }
    // flip flags stay in the high bits
    EXPECT_EQ(map->layers[0].data, (std::vector<uint32_t>{1, 2, 3, 4, 0, 0xFFFFFFFFu}));
    // 2147483666 is 0x80000000 + 18: gid 18 with the top flag bit set, kept as is rather than
    // masked off.
    EXPECT_EQ(map->layers[1].data[5], 0x80000012u);
    // An image layer has no tile data, so its vector stays empty instead of being sized to the
    // map.
    EXPECT_TRUE(map->layers[3].data.empty());

    // eight groups deep still loads
    test::StdoutCapture quiet;
    // nestedGroups(8) sits exactly at the limit that nestedGroups(9) exceeds in the refusal test,
    // and the eight groups flatten away to the single tile layer.
    std::optional<TiledMap> deep = load(nestedGroups(8));
    EXPECT_EQ(quiet.text(), "");
    ASSERT_TRUE(deep.has_value());
    ASSERT_EQ(deep->layers.size(), 1u);
    EXPECT_EQ(deep->layers[0].name, "deep");
}

// Covers the property types the reader knows (string, int), the ones it keeps only as text (float,
// bool), one it drops (class), and the fallbacks for the object type.
TEST(TiledTest, ReadsObjectsAndTheirProperties) {
    const std::string text = map3x2(kThings + R"(
        {"id":1,"gid":5,"type":"slime","x":40.5,"y":100,"properties":[
            {"name":"npcName","type":"string","value":"Bob"},
            {"name":"hintRadius","type":"int","value":-3},
            {"name":"f","type":"float","value":1.5},
            {"name":"b","type":"bool","value":true},
            {"name":"c","type":"class","propertytype":"Thing","value":{"k":1}},
            {"name":"plain","value":"x y"}]},
        {"id":2,"class":"chest","gid":3221225473,"x":0,"y":16},
        {"id":3,"type":"","class":"crate","x":8,"y":8,"width":16,"height":16},
        {"id":4,"type":"slime","point":true,"x":1,"y":2}]})");
    test::StdoutCapture out;
    std::optional<TiledMap> map = load(text);
    EXPECT_EQ(out.text(), "");
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->layers.size(), 1u);
    const std::vector<TiledObject>& objs = map->layers[0].objects;
    ASSERT_EQ(objs.size(), 4u);

    EXPECT_EQ(objs[0].gid, 5u);
    EXPECT_EQ(objs[0].type, "slime");
    EXPECT_DOUBLE_EQ(objs[0].x, 40.5);
    EXPECT_DOUBLE_EQ(objs[0].y, 100.0);
    struct WantProperty {
        const char* name;
        TiledPropertyType type;
        const char* text;
        int value;
    };
    // the class property "c" is skipped; the one without a type is a string
    const WantProperty kWant[] = {
        {"npcName", TiledPropertyType_string, "Bob", 0}, {"hintRadius", TiledPropertyType_int, "-3", -3},
        {"f", TiledPropertyType_other, "1.5", 0},        {"b", TiledPropertyType_other, "true", 0},
        {"plain", TiledPropertyType_string, "x y", 0},
    };
    ASSERT_EQ(objs[0].properties.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(kWant[i].name);
        EXPECT_EQ(objs[0].properties[i].name, kWant[i].name);
        EXPECT_EQ(objs[0].properties[i].type, kWant[i].type);
        EXPECT_EQ(objs[0].properties[i].text, kWant[i].text);
        EXPECT_EQ(objs[0].properties[i].value, kWant[i].value);
    }

    // Tiled 1.9 wrote "class"; an empty "type" falls back to it as well
    EXPECT_EQ(objs[1].gid, 0xC0000001u);
    EXPECT_EQ(objs[1].type, "chest");
    EXPECT_EQ(objs[2].type, "crate");
    // rectangles and points carry no gid
    EXPECT_EQ(objs[2].gid, 0u);
    EXPECT_EQ(objs[3].gid, 0u);
    // A point object without a properties key yields an empty list, not a refusal.
    EXPECT_TRUE(objs[3].properties.empty());
}

// A missing path and a directory both fail with the same single line. A good file in the same
// directory loads, and its sixth gid 6 shows the last cell was read.
TEST(TiledTest, LoadsFilesAndSaysWhenOneCannotBeRead) {
    test::TempDir dir;
    const std::string good = dir.write("good.json", map3x2(R"({"name":"bg","type":"tilelayer","data":[1,2,3,4,5,6]})"));
    const std::string missing = dir.path() + "/missing.json";
    // a directory opens but cannot be read
    for (const std::string& path : {missing, dir.path()}) {
        SCOPED_TRACE(path);
        test::StdoutCapture out;
        EXPECT_FALSE(tiledLoadFile(path.c_str()).has_value());
        EXPECT_EQ(out.text(), "tiled: Unable to find map file.\n");
    }
    std::optional<TiledMap> map = tiledLoadFile(good.c_str());
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->layers.size(), 1u);
    EXPECT_EQ(map->layers[0].data[5], 6u);
}

// The real editor as a peer: a TMX file saved as JSON by Tiled itself.
std::string peerTmx(const std::string& encoding, const std::string& data) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="16" tileheight="16" infinite="0" nextlayerid="3" nextobjectid="3">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="16" columns="4">
  <image source="t.bmp" width="64" height="64"/>
 </tileset>
 <layer id="1" name="bg" width="3" height="2">
  <data encoding=")" + encoding + R"(">)" + data + R"(</data>
 </layer>
 <objectgroup id="2" name="things">
  <object id="1" type="villager" gid="5" x="40.5" y="100" width="16" height="16">
   <properties>
    <property name="npcName" value="Ada"/>
    <property name="hintRadius" type="int" value="3"/>
   </properties>
  </object>
  <object id="2" type="villager" x="8" y="8" width="16" height="16"/>
 </objectgroup>
</map>
)";
}

bool exportWithTiled(const test::TempDir& dir, const std::string& tmx, const std::string& json) {
    // The command runs inside the temporary directory so that plain file names resolve there.
    // QT_QPA_PLATFORM=offscreen lets the editor run with no display, and all its output is
    // discarded.
    std::string cmd = "cd '" + dir.path() + "' && QT_QPA_PLATFORM=offscreen /usr/bin/tiled --export-map json " +
                      tmx + " " + json + " >/dev/null 2>&1";
    // Only exit status 0 counts as a successful export; a shell failure or a nonzero status from
    // the editor both return false.
    return std::system(cmd.c_str()) == 0;
}

TEST(TiledTest, ReadsWhatTheEditorSaves) {
    // The test needs the editor to be executable at that exact path; otherwise it is skipped
    // rather than failed.
    if (access("/usr/bin/tiled", X_OK) != 0) GTEST_SKIP() << "the Tiled editor is not installed";
    test::TempDir dir;
    // the last tile is gid 2 flipped horizontally
    dir.write("csv.tmx", peerTmx("csv", "\n1,2,3,\n4,0,2147483650\n"));
    // the same six gids as little-endian 32-bit words
    dir.write("b64.tmx", peerTmx("base64", "AQAAAAIAAAADAAAABAAAAAAAAAACAACA"));
    ASSERT_TRUE(exportWithTiled(dir, "csv.tmx", "csv.json"));
    ASSERT_TRUE(exportWithTiled(dir, "b64.tmx", "b64.json"));

    test::StdoutCapture out;
    std::optional<TiledMap> map = tiledLoadFile((dir.path() + "/csv.json").c_str());
    EXPECT_EQ(out.text(), "");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->width, 3);
    EXPECT_EQ(map->height, 2);
    // The tileset is not a layer, so the export holds just the tile layer and the object group.
    ASSERT_EQ(map->layers.size(), 2u);
    EXPECT_EQ(map->layers[0].name, "bg");
    // The flipped sixth cell must come through the editor unchanged as 0x80000002.
    EXPECT_EQ(map->layers[0].data, (std::vector<uint32_t>{1, 2, 3, 4, 0, 0x80000002u}));
    EXPECT_EQ(map->layers[1].type, "objectgroup");
    const std::vector<TiledObject>& objs = map->layers[1].objects;
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[0].gid, 5u);
    EXPECT_EQ(objs[0].type, "villager");
    EXPECT_DOUBLE_EQ(objs[0].x, 40.5);
    EXPECT_DOUBLE_EQ(objs[0].y, 100.0);
    ASSERT_EQ(objs[0].properties.size(), 2u);
    // the editor saves properties sorted by name
    EXPECT_EQ(objs[0].properties[0].name, "hintRadius");
    EXPECT_EQ(objs[0].properties[0].type, TiledPropertyType_int);
    EXPECT_EQ(objs[0].properties[0].value, 3);
    EXPECT_EQ(objs[0].properties[1].name, "npcName");
    EXPECT_EQ(objs[0].properties[1].type, TiledPropertyType_string);
    EXPECT_EQ(objs[0].properties[1].text, "Ada");
    // The second object has no gid attribute, so it reads back as 0 while keeping its type.
    EXPECT_EQ(objs[1].gid, 0u);
    EXPECT_EQ(objs[1].type, "villager");

    // The editor keeps base64 encoding in its JSON export, so the reader refuses that file with
    // the same message as the in-memory base64 case.
    test::StdoutCapture refused;
    EXPECT_FALSE(tiledLoadFile((dir.path() + "/b64.json").c_str()).has_value());
    EXPECT_EQ(refused.text(),
              "tiled: tile layer 'bg' uses base64 encoding; save the map with the CSV tile layer format\n");
}

}  // namespace
}  // namespace vh
