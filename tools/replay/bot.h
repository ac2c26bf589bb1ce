// The route bot: plays a route script by deciding, frame by frame, which of
// the sixteen actions to hold. It reads the game's state to decide (where
// the hero stands, what is near, which window is open) and never writes
// it: the game only ever sees the keys of the actions held.
//
// A route is plain text, one step per line; '#' starts a comment. Tiles are
// map tiles of 16 pixels, counted from the top left. Steps:
//
//   wait N                  hold nothing for N frames
//   press ACTION...         hold the actions for one frame, then nothing for one
//   await STATE             hold nothing until the screen is STATE (menu, play, dialog, ...)
//   walk X Y                walk to the middle of tile (X, Y), around walls and
//                           everything that stands in the way
//   talk WHO [ROW...]       walk up to the villager, talk, and follow the
//                           conversation to its end, answering the questions on
//                           the way with the rows given in order (0 is the first)
//   use PREFAB [X Y]        walk up to the nearest PREFAB (nearest tile (X, Y) when
//                           given) and interact until its window opens, or until
//                           a plant is picked
//   buy ITEM [N]            in the shop, buy N (default 1) of the item
//   take ITEM|all           in a chest, take the item's row, or every row
//   craft RECIPE            at a station, craft the recipe once
//   close                   close the open window
//   eat ITEM, drink ITEM, wear ITEM
//                           in the inventory, eat, drink or wear the item (opens and
//                           closes it; wearing what is worn does nothing)
//   fight RADIUS [until quest NAME OBJ]
//                           attack the nearest enemy within RADIUS tiles of where
//                           the step began until none is left (or until the quest
//                           is at OBJ, as for expect)
//   smash PREFAB [X Y] [until item ITEM N]
//                           break the nearest crate or pot of that prefab; with
//                           "until", one after another, nearest first, picking up
//                           what each leaves, until N of the item are carried
//   collect RADIUS          walk over everything lying within RADIUS tiles of where
//                           the step began
//   boss                    fight the boss until it dies: the boss while it is open,
//                           else its tentacles, else the slimes it sends
//   expect quest NAME OBJ   the quest's current objective is OBJ (0 the first,
//                           "done" when completed, "none" when not begun)
//   expect item ITEM N      at least N of the item are carried
//   expect crowns N         at least N crowns
//   expect state STATE      the screen shown
//
// While walking, the bot fights back any enemy that comes for the hero, and
// whenever it moves about with half its health or less it eats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recording.h"

namespace vh::replay {

struct RouteStep {
    int line;
    std::vector<std::string> words;  // the verb first
};

struct Route {
    std::vector<RouteStep> steps;
};

// Checks every verb and its number of arguments; names are checked when
// the step runs, once the data is loaded.
bool routeRead(const std::string& text, Route& out, std::string& error);
bool routeLoad(const std::string& path, Route& out, std::string& error);

struct Bot;

// A player's limits, for the fair playtest. Others are seen as the game
// showed them `reactionFrames` frames ago: where the enemies stand, whether
// they are there and coming for the hero, whether the boss shows its open
// or its shut look. The hero's own place, health and swing it knows at once,
// as a player knows where his hands took him. It aims at a point a few
// pixels off its target, drawn afresh now and then, and a swing or roll it
// decides on goes off a few frames late; both from its own generator
// seeded with `seed`, never from the game's.
struct HumanLimits {
    int reactionFrames = 15;  // 250 ms
    uint64_t seed = 1;
};

// A bot at the route's first step; with `human`, one with a player's limits.
Bot* botCreate(const Route& route, const HumanLimits* human = nullptr);
void botDestroy(Bot* bot);

enum BotResult : int { BotResult_running, BotResult_done, BotResult_failed };

// The actions to hold in the next frame, decided on the state the last
// frame left. Once done or failed, holds nothing.
BotResult botDecide(Bot* bot, ActionMask& held);
// What went wrong ("line 12: walk 40 20: ...") once failed; the step in
// progress otherwise.
std::string botStatus(const Bot* bot);

}  // namespace vh::replay
