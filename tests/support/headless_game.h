// The whole game without a window, for the runs that feed it broken data or
// random input: the broken-data table, the fuzz harnesses and the soak. No
// GoogleTest in here, so the harnesses and tools can use it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scripted_platform.h"

namespace vh::test {

// A fresh directory under $VH_SCRATCH when that is set, else under the
// system's temporary directory (or /dev/shm when asked), removed with
// everything in it at the end.
class ScratchDir {
public:
    explicit ScratchDir(bool inMemory = false);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The shipped data below a scratch directory in memory, as the game finds it
// from there (assets/... relative to the directory), made to load and run
// fast: the INI files are copies of the shipped ones, every image is a tiny
// stand-in, and the map is a walled room holding one object of every kind
// the shipped map has, the hero in its middle.
class DataTree {
public:
    DataTree();
    const std::string& root() const { return dir_.path(); }
    // Replaces one file below assets/ by this content (creating folders).
    void write(const std::string& relative, const std::string& content) const;
    // Puts the shipped file back.
    void restore(const std::string& relative) const;
    // The shipped text of a file (of the map: the room).
    std::string shipped(const std::string& relative) const;
    // The INI files below assets/ (regions/region02.ini included), sorted.
    const std::vector<std::string>& dataFiles() const { return dataFiles_; }

private:
    ScratchDir dir_;
    std::vector<std::string> dataFiles_;
};

// The repository's shipped assets/ directory.
std::string shippedAssets();

// SDL on its dummy drivers, the game's renderer drawing into a canvas of
// side x side pixels (1 is enough when nobody looks at pixels: everything is
// still drawn, SDL only clips it all away), the app about to load, and a
// stand-in platform whose clock moves 16 ms a frame and whose keyboard holds
// exactly the keys asked for.
class HeadlessGame {
public:
    explicit HeadlessGame(int canvasSide = 1);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // One frame of the real loop with these scancodes held; false once the
    // game asked to end.
    bool frame(const std::vector<int>& held = {});
    // A frame without its drawing, when the game is running steadily (no
    // change of application state due); otherwise a whole frame. For long
    // runs where pixels are not the point: a frame's drawing costs several
    // times its update.
    bool step(const std::vector<int>& held = {});
    // Text typed before the next frame (the console reads it when open).
    void type(const char* text);
    int frames() const { return frames_; }

private:
    ScriptedPlatform platform_;
    int frames_ = 0;
    void* surface_ = nullptr;
};

// The keys of a route through the game that touches most of it, by frame:
// through loading and the menu into a game, then walking, swinging, rolling,
// the weapon skills, talking, the bag, pausing, the console and back to the
// menu and into a new game, over and over. Text to type goes in `text`.
std::vector<int> scriptedKeys(int frame, std::string* text = nullptr);

// The scripted route for `frames` frames, every `drawEvery`-th one drawn
// (1: all of them); stops early when the game asks to end. Returns the
// frames run.
int playRoute(HeadlessGame& game, int frames, int drawEvery);

}  // namespace vh::test
