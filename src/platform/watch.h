// Noticing saved files below a folder without reading the folder over and
// over: on Linux the kernel tells (inotify), so a game that watches its data
// costs nothing while nobody saves. Where the kernel cannot tell (a browser,
// too many folders for the user's watch limit), the caller falls back to
// comparing the files itself.
#pragma once

namespace vh {

// Starts telling about the folder (call platformWatchFolder for each folder
// below it too); false when this machine cannot, and the caller must look.
bool platformWatchStart(const char* folder);
// Adds a folder below the watched one (a folder made while the game runs).
void platformWatchFolder(const char* folder);
// Whether anything below the watched folders was written, made, moved or
// removed since the last call; never waits. True as well when the kernel
// lost count (too many changes at once) or stopped watching.
bool platformWatchChanged();
void platformWatchStop();
bool platformWatching();

}  // namespace vh
