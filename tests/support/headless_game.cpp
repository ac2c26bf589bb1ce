/*
 * Builds what a test needs to run the game without a window. ScratchDir makes a temporary
 * directory. DataTree fills it with the shipped assets: INI files are copied, images and sounds
 * are replaced by tiny generated files, and the region map is replaced by a generated walled room.
 * HeadlessGame installs software rendering into the global app and resets config and input. Each
 * frame writes the scripted platform's clock and held keys, then runs appFrame or a cut-down
 * update. playRoute joins this with scriptedKeys, which chooses keys from the app's state and the
 * game's play-frame count.
 */
#include "support/headless_game.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "main/dataload.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/config.h"
#include "main/input.h"
#include "main/menu.h"
#include "rpg/gameui.h"
#include "support/scripted_platform.h"
#include "world/zz_tiled.h"

#ifndef VH_SOURCE_DIR
#error "VH_SOURCE_DIR must name the repository"
#endif

namespace fs = std::filesystem;

namespace vh::test {

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Parent folders are created first. Any stream failure throws with the path.
void writeWhole(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

// An 8 x 8 24-bit BMP of one grey: every image the small tree needs.
std::string tinyBmp() {
    // Header fields are written at fixed offsets of the standard BMP layout: a 54-byte header,
    // then 8 rows of 24 bytes, 246 bytes in all.
    const int side = 8;
    const int row = side * 3;  // already a multiple of 4
    const int pixels = row * side;
    std::string b(54 + pixels, '\0');
    // Writes the low `bytes` bytes of v, least significant first, as the BMP header stores them.
    auto put = [&b](int at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 255);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, side, 4);
    put(22, side, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, pixels, 4);
    // Every pixel byte is the same, so each pixel is a grey.
    for (int i = 54; i < static_cast<int>(b.size()); ++i) b[i] = static_cast<char>(0x80);
    return b;
}

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A walled room of 24 x 16 tiles holding the first object of every type the
// shipped map places, with its properties, on a grid around the hero.
std::string makeSmallRoom() {
    // Keeps, for each object type, the first object with a non-zero gid in layer order. Every
    // object is then re-placed on tiles of a new 24 x 16 map.
    constexpr int w = 24, h = 16;
    std::string shipped = shippedAssets() + "/regions/region02.json";
    std::optional<TiledMap> map = tiledLoadFile(shipped.c_str());
    if (!map) throw std::runtime_error("the shipped map does not load");
    std::vector<const TiledObject*> chosen;
    std::map<std::string, bool> seen;
    for (const TiledLayer& layer : map->layers) {
        for (const TiledObject& o : layer.objects) {
            // `seen[o.type]` inserts false on the first lookup, so only the first object of a type
            // passes.
            if (o.gid == 0 || seen[o.type]) continue;
            seen[o.type] = true;
            chosen.push_back(&o);
        }
    }
    // The hero first, in the middle; the rest on a grid two tiles apart.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const TiledObject* a, const TiledObject* b) { return a->type == "player" && b->type != "player"; });
    // Border tiles get one tile number and inner tiles another, in both layers.
    std::string ground, bg;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool wall = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            ground += wall ? "1," : "17,";
            bg += wall ? "520," : "600,";
        }
    }
    // Each layer's list ends in a comma, which is dropped.
    ground.pop_back();
    bg.pop_back();
    std::string objects;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const TiledObject& o = *chosen[i];
        // Index 0 takes the centre tile (12, 8). The stable sort has put the player there if one
        // exists; otherwise it is simply the first object chosen.
        int tx = 12, ty = 8;
        if (i > 0) {
            int k = static_cast<int>(i) - 1;
            // The rest go ten to a row at columns 3, 5, ..., 21, on rows 3, 7 and 11. From the
            // 31st on, all go to row 13. For example, i = 13 gives k = 12, so tx = 7 and ty = 7.
            tx = 3 + 2 * (k % 10);
            ty = k / 10 < 3 ? 3 + 4 * (k / 10) : 13;
            if (tx == 12 && ty == 7) tx += 1;
        }
        std::string props;
        for (const TiledProperty& p : o.properties) {
            if (!props.empty()) props += ",";
            // Only int properties keep their type; every other type is written as a string from
            // its text.
            bool isInt = p.type == TiledPropertyType_int;
            props += "{\"name\":" + jsonText(p.name) + ",\"type\":\"" + (isInt ? "int" : "string") +
                     "\",\"value\":" + (isInt ? std::to_string(p.value) : jsonText(p.text)) + "}";
        }
        if (!objects.empty()) objects += ",\n";
        // Ids count from 1. y is one tile below ty * 16, so the object's bottom edge sits on the
        // bottom of tile row ty.
        objects += "{\"id\":" + std::to_string(i + 1) + ",\"gid\":" + std::to_string(o.gid) +
                   ",\"type\":" + jsonText(o.type) + ",\"x\":" + std::to_string(tx * 16) +
                   ",\"y\":" + std::to_string(ty * 16 + 16) + ",\"width\":16,\"height\":16,\"properties\":[" +
                   props + "]}";
    }
    std::string ws = std::to_string(w), hs = std::to_string(h);
    // The map has 16-pixel tiles, ground and bg tile layers, and one object group.
    return "{\"width\":" + ws + ",\"height\":" + hs +
           ",\"tilewidth\":16,\"tileheight\":16,\"orientation\":\"orthogonal\",\"layers\":[\n"
           "{\"name\":\"ground\",\"type\":\"tilelayer\",\"width\":" + ws + ",\"height\":" + hs + ",\"data\":[" +
           ground + "]},\n{\"name\":\"bg\",\"type\":\"tilelayer\",\"width\":" + ws + ",\"height\":" + hs +
           ",\"data\":[" + bg + "]},\n{\"name\":\"objects\",\"type\":\"objectgroup\",\"objects\":[\n" + objects +
           "]}]}\n";
}

// Made once: putting the room back between the runs of a fuzzer must not
// read the whole shipped map every time.
const std::string& smallRoom() {
    // Built on the first call. If makeSmallRoom throws, the static stays unbuilt and the next call
    // tries again.
    static const std::string room = makeSmallRoom();
    return room;
}

// Only these files are listed in dataFiles_ and copied unchanged.
bool isDataFile(const fs::path& p) { return p.extension() == ".ini"; }

// A sound of four silent samples: every sound and piece of music of the
// tree is one (the game reads a file by its first bytes, whatever its name
// says), so loading never spends its time decoding music.
std::string tinyWav() {
    // Each piece is built with an explicit length so its embedded zero bytes are kept. The header
    // is followed by 8 zero bytes of sample data.
    std::string w = std::string("RIFF") + std::string("\x2c\0\0\0", 4) + "WAVEfmt " + std::string("\x10\0\0\0\x01\0\x01\0", 8) +
                    std::string("\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0", 12) + "data" + std::string("\x08\0\0\0", 4);
    return w + std::string(8, '\0');
}

}  // namespace

// VH_SOURCE_DIR is fixed at compile time, so the shipped assets are read from the source tree
// wherever the test runs.
std::string shippedAssets() { return std::string(VH_SOURCE_DIR) + "/assets"; }

ScratchDir::ScratchDir(bool inMemory) {
    // VH_SCRATCH, when set, holds them all (so a script can sweep up after
    // runs that ended without cleaning up, like a fuzzer's crash).
    const char* chosen = getenv("VH_SCRATCH");
    // A non-empty VH_SCRATCH wins. Next comes /dev/shm, when in memory is asked for and it exists.
    // Otherwise the system temporary directory is used.
    fs::path base = chosen && *chosen                                  ? fs::path(chosen)
                    : inMemory && fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                                       : fs::temp_directory_path();
    std::string pattern = (base / "vhgame.XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the created directory's path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

// The scratch directory is asked for in memory.
DataTree::DataTree() : dir_(true) {
    const fs::path from = shippedAssets();
    const fs::path to = fs::path(dir_.path()) / "assets";
    // Only .ini, .bmp, .wav and .ogg files get a file in the tree; any other file is skipped. Its
    // folder is still created.
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), from);
        fs::path target = to / rel;
        fs::create_directories(target.parent_path());
        if (isDataFile(rel)) {
            dataFiles_.push_back(rel.generic_string());
            fs::copy_file(entry.path(), target);
        } else if (rel.extension() == ".bmp") {
            writeWhole(target, tinyBmp());
        } else if (rel.extension() == ".wav" || rel.extension() == ".ogg") {
            writeWhole(target, tinyWav());
        }
    }
    // Written after the loop, since the loop writes no .json files.
    writeWhole(to / "regions/region02.json", smallRoom());
    // Every tileset a region's mode may ask for.
    writeWhole(to / "images/tiles_dungeon_v1.1.bmp", tinyBmp());
    writeWhole(to / "regions/_tsedit.bmp", tinyBmp());
    // Directory iteration order is unspecified, so sorting gives every run the same list.
    std::sort(dataFiles_.begin(), dataFiles_.end());
}

// A symlink or directory left at the path is removed first. Writing would otherwise follow the
// link or fail on the directory. symlink_status looks at the link itself, not its target.
void DataTree::write(const std::string& relative, const std::string& content) const {
    fs::path p = fs::path(dir_.path()) / "assets" / relative;
    std::error_code ignored;
    if (fs::is_symlink(p, ignored) || fs::is_directory(fs::symlink_status(p, ignored))) fs::remove_all(p, ignored);
    writeWhole(p, content);
}

// Whatever is at the path is removed, then the file is rewritten the way the constructor made it.
// Other paths are copied from the shipped tree, which throws if the shipped file is missing.
void DataTree::restore(const std::string& relative) const {
    fs::path p = fs::path(dir_.path()) / "assets" / relative;
    std::error_code ignored;
    fs::remove_all(p, ignored);
    fs::path source = fs::path(shippedAssets()) / relative;
    if (relative == "regions/region02.json") {
        writeWhole(p, smallRoom());
    } else if (fs::path(relative).extension() == ".bmp") {
        writeWhole(p, tinyBmp());
    } else if (fs::path(relative).extension() == ".wav" || fs::path(relative).extension() == ".ogg") {
        writeWhole(p, tinyWav());
    } else {
        fs::copy_file(source, p);
    }
}

// The map answers with the generated room, matching what the tree holds for it.
std::string DataTree::shipped(const std::string& relative) const {
    if (relative == "regions/region02.json") return smallRoom();
    return readWhole(fs::path(shippedAssets()) / relative);
}

// platform_ is constructed before this body runs, so the scripted record is already fresh.
// Resetting app, config and inputState here clears anything an earlier game left in these globals.
// MainState_loading makes the first frame start loading.
HeadlessGame::HeadlessGame(int canvasSide) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, canvasSide, canvasSide, 32, SDL_PIXELFORMAT_ARGB8888);
    surface_ = surface;
    app = App{};
    app.renderer = SDL_CreateSoftwareRenderer(surface);
    app.canvas = SDL_CreateTexture(app.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, canvasSide,
                                   canvasSide);
    app.running = true;
    app._nextState2 = MainState_loading;
    config = Config{};
    config.showPerf = false;
    inputState = InputState{};
    // Events queued by an earlier run would otherwise reach this game's first frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Drops data loaded by an earlier game, so loading starts from this tree.
    dataForget();
}

HeadlessGame::~HeadlessGame() {
    // Every texture goes with its renderer, so the registries that point at
    // them are forgotten too. A frame cut short (a fatal error caught by a
    // fuzzer) may have left the canvas as the target, which SDL does not
    // clean up after by itself.
    SDL_SetRenderTarget(app.renderer, nullptr);
    // Order matters: target cleared, image masks forgotten, texture, renderer, then the surface
    // the renderer draws into.
    imageMasksForget();
    SDL_DestroyTexture(app.canvas);
    SDL_DestroyRenderer(app.renderer);
    SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
    dataForget();
    app = App{};
    inputState = InputState{};
    // This body runs before platform_ is destroyed, so the scripted record is cleared while still
    // installed; the saved platform is put back afterwards.
    scripted.keys.clear();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// The clock is set 16 ms after the last frame's start; 1000 gives 1016. Each appFrame therefore
// sees one 60 Hz frame elapsed.
bool HeadlessGame::frame(const std::vector<int>& held) {
    scripted.keys = std::set<int>(held.begin(), held.end());
    scripted.now = app.lastFrameStart + 16;
    frames_ += 1;
    return appFrame();
}

bool HeadlessGame::step(const std::vector<int>& held) {
    // A pending state change or any state but the game needs the full frame.
    if (app._nextState2 != MainState_invalid || app._state2 != MainState_game) return frame(held);
    scripted.keys = std::set<int>(held.begin(), held.end());
    scripted.now = app.lastFrameStart + 16;
    // Set here because appFrame, which is not called, is not there to move it.
    app.lastFrameStart = scripted.now;
    frames_ += 1;
    // appFrame's own steps, less the pacing and everything drawn.
    SDL_Event event;
    // Events are still drained, so quit requests and typed text reach input as in a full frame.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) app.running = false;
        inputHandleEvent(event);
    }
    inputUpdate();
    _gameUiUpdate();
    return app.running;
}

// Keys are chosen from the frame count before the frame runs, and text is pushed as events first.
// With drawEvery 4, runs 0, 4, 8, ... are drawn. The frame that returns false is counted.
int playRoute(HeadlessGame& game, int frames, int drawEvery) {
    int run = 0;
    std::string text;
    while (run < frames) {
        std::vector<int> keys = scriptedKeys(game.frames(), &text);
        if (!text.empty()) game.type(text.c_str());
        bool drawn = drawEvery <= 1 || run % drawEvery == 0;
        run += 1;
        if (!(drawn ? game.frame(keys) : game.step(keys))) break;
    }
    return run;
}

// Long text is split into 31-byte events in order; a multibyte character can be cut across two.
// Empty text pushes nothing.
void HeadlessGame::type(const char* text) {
    // A text event carries at most 31 bytes.
    size_t n = strlen(text);
    for (size_t at = 0; at < n; at += 31) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        size_t part = std::min<size_t>(31, n - at);
        memcpy(e.text.text, text + at, part);
        e.text.text[part] = '\0';
        SDL_PushEvent(&e);
    }
}

// A pending state counts as the current one, so keys match the state the next frame runs in.
std::vector<int> scriptedKeys(int frame, std::string* text) {
    if (text) text->clear();
    int state = app._nextState2 != MainState_invalid ? app._nextState2 : app._state2;
    // The menu only ever sees Return: Escape or its third button would end
    // the process.
    if (state == MainState_menu) {
        // Return is held only on even frames, so the key is released between presses and each
        // press is a new one.
        if (menu.screen != 0) return {};
        return frame % 2 == 0 ? std::vector<int>{SDL_SCANCODE_RETURN} : std::vector<int>{};
    }
    if (state != MainState_game) return {};
    // Escape on even frames leaves the game-over and end screens.
    if (gameUi.state == GameState_gameOver || gameUi.state == GameState_endDemo) {
        return frame % 2 == 0 ? std::vector<int>{SDL_SCANCODE_ESCAPE} : std::vector<int>{};
    }
    // A taste of everything, by the frame of the game.
    const int t = gameUi.playFrames % 480;
    auto in = [t](int from, int to) { return t >= from && t < to; };
    std::vector<int> keys;
    // Overlapping windows hold two directions together, such as Right with Down at t 270 to 299.
    if (in(0, 40) || in(270, 300)) keys.push_back(SDL_SCANCODE_RIGHT);
    if (in(44, 80) || in(270, 300)) keys.push_back(SDL_SCANCODE_DOWN);
    if (in(150, 190) || in(330, 360)) keys.push_back(SDL_SCANCODE_LEFT);
    if (in(190, 230) || in(330, 360)) keys.push_back(SDL_SCANCODE_UP);
    switch (t) {
        case 40: case 160: case 204: case 208: case 212: case 280: case 345:
            keys.push_back(SDL_SCANCODE_X);
            break;
        case 80: case 300:
            keys.push_back(SDL_SCANCODE_SPACE);
            keys.push_back(SDL_SCANCODE_DOWN);
            break;
        case 90: case 200:
            keys.push_back(SDL_SCANCODE_Z);
            break;
        case 92: case 96: case 100: case 104: case 108:
            keys.push_back(SDL_SCANCODE_X);
            break;
        case 120: case 136:
            keys.push_back(SDL_SCANCODE_C);
            break;
        case 124: case 130: case 404:
            keys.push_back(SDL_SCANCODE_DOWN);
            break;
        case 126: case 132:
            keys.push_back(SDL_SCANCODE_Z);
            break;
        case 170: keys.push_back(SDL_SCANCODE_1); break;
        case 180: keys.push_back(SDL_SCANCODE_2); break;
        case 185: keys.push_back(SDL_SCANCODE_3); break;
        case 240: keys.push_back(SDL_SCANCODE_GRAVE); break;
        case 243: case 246: case 249: case 252:
            keys.push_back(SDL_SCANCODE_RETURN);
            break;
        case 255: keys.push_back(SDL_SCANCODE_UP); break;
        case 257: keys.push_back(SDL_SCANCODE_DOWN); break;
        case 260: case 310: case 314: case 400:
            keys.push_back(SDL_SCANCODE_ESCAPE);
            break;
        case 408: keys.push_back(SDL_SCANCODE_RETURN); break;
        default:
            break;
    }
    if (text) {
        // Typed into the console while it is open, each submitted by Return.
        if (t == 242) *text = "help";
        if (t == 245) *text = "god on";
        if (t == 248) *text = "give Bread 3";
        if (t == 251) *text = "statusfx strength";
    }
    return keys;
}

}  // namespace vh::test
