// Reloading the data and the map while a game runs: what a modder sees a
// second after saving a file.
//
// A reload reads every data file again. When it cannot be used (an image
// the data names cannot be read, the map cannot be read), the data from
// before stays, every piece of it, and the reason is what the reload says.
// Otherwise the running game goes on with the new data: everything the
// save keeps by name (the bag, the crowns, quests, recipes, conversations,
// the shop) is put back by name; when the map and the region's files are
// unchanged, every entity stays as it is, its references to the data looked
// up again by name and the tuning of a prefab that changed (speed, health,
// pictures, ...) given to the entities made from it; when they changed, the
// map is placed again and the hero keeps his place, or the nearest free
// one when a wall now stands there.
#pragma once

#include <string>

namespace vh {

struct ReloadResult {
    bool ok = false;
    bool mapPlaced = false;  // the map was placed again
    std::string error;       // why the previous data stayed
    double ms = 0;           // how long the reload took
    std::string changes;     // "changed prefab player, item Bread", for the log
};

// Reloads now. In a game, the game goes on with the new data; elsewhere
// (the title screen) only the data is replaced.
ReloadResult dataReload();

// The files below assets/ that a change of triggers a reload: their sizes
// and times, taken at the last load. True when one changed since (polled
// at most every half second by dataWatchStep).
bool dataFilesChanged();
// Takes the files' sizes and times as they are now.
void dataFilesNoted();
// Takes the map's files as the game placed them (a game began).
void dataMapNoted();

// F5 asks for a reload.
void dataReloadAsk();

// Once a frame: with config.ini's watchData, a file saved below assets/
// asks for a reload too. An asked reload happens on the next frame the hero
// is free to move (not in a conversation or a window), or at once on the
// title screen; then the problems panel lists what is wrong, if anything.
void dataWatchStep();

}  // namespace vh
