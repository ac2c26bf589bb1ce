// varnholde_soak: the real game loop, headless, played by seeded random
// input for a long time: into the game and out again, pausing, dying,
// every window (bag, talks, chests, shop, crafting, credits) and the debug
// console with its commands. After every frame the world's invariants are
// checked; the first broken one is reported with the seed and the frame that
// replay it, and ends the run with status 1.
//
//   varnholde_soak [--frames N] [--seed S] [--max-growth-mb M] [--quiet]
//
// Run it from the repository root: it plays the shipped assets/. At the end
// it prints the frames run, what it did, and the resident memory at the
// start and at the end; with --max-growth-mb, growing by more than that is a
// failure too.
#include <SDL.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "entity/components.h"
#include "entity/entity.h"
#include "entity/query.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/log.h"
#include "main/menu.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "sim/particles.h"
#include "sim/world_step.h"
#include "support/headless_game.h"

namespace vh {
namespace {

// The driver's own generator (xorshift64*), so the game's rand() sequence is
// left to the game.
struct Dice {
    uint64_t s;
    uint32_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return static_cast<uint32_t>((s * 2685821657736338717ULL) >> 32);
    }
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint32_t>(n)) : 0; }
    bool chance(int inThousand) { return below(1000) < inThousand; }
};

struct Tally {
    int games = 0;
    int deaths = 0;
    int menus = 0;
    int windows[GameState_count] = {};
    int jumps = 0;
    int commands = 0;
};

// Mismatched queries only ever show as this log line at the next step.
bool mismatchSeen = false;
void watchLog(int level, const char* text, void*) {
    if (level == LogLevel_error && strcmp(text, "mismatched query begin/end") == 0) mismatchSeen = true;
}

double residentMb() {
    long pages = 0;
    long resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A stored handle is fine when it is null (0 or -1) or names a live entity.
bool handleFine(EntityId h) { return h == 0 || h == -1 || _entityValid(h); }

// The first broken invariant, or an empty text.
std::string brokenInvariant() {
    char what[256] = "";
    int alive = 0;
    for (int slot = 0; slot < kMaxEntities; ++slot) alive += componentStore.alive[slot] ? 1 : 0;
    if (alive > kMaxEntities) snprintf(what, sizeof what, "%d entities", alive);
    int emitting = 0;
    for (const Emitter& em : emitters.pool) {
        if (!em.active) continue;
        emitting += 1;
        if (em.count < 0 || em.count > kEmitterParticles) snprintf(what, sizeof what, "an emitter of %d particles", em.count);
    }
    if (emitting > kMaxEmitters) snprintf(what, sizeof what, "%d emitters", emitting);
    if (drawQueue.count < 0 || drawQueue.count > kDrawQueueCapacity) {
        snprintf(what, sizeof what, "a draw queue of %d", drawQueue.count);
    }
    if (queryStack.depth != 0) snprintf(what, sizeof what, "query depth %d between frames", queryStack.depth);
    if (mismatchSeen) snprintf(what, sizeof what, "a query left open inside a step");
    // Nothing below exists before the data has been loaded.
    if (*what || componentStore.poolCount == 0) return what;

    // Handles kept in components and in the interface. One that names an
    // entity destroyed during this step is stale until its holder looks at
    // it in the next step (the game checks handles where it uses them); one
    // still stale a step later is a fault.
    static std::vector<std::string> staleBefore;
    std::vector<std::string> staleNow;
    auto checkHandles = [&](ComponentId c, auto field, const char* name) {
        EntityId e = 0;
        void* record = nullptr;
        _queryEntity(&e);
        _queryColumn(c, &record);
        _queryBegin();
        while (_queryNext()) {
            EntityId h = field(record);
            if (handleFine(h)) continue;
            char stale[96];
            snprintf(stale, sizeof stale, "%s %08x of entity %08x", name, static_cast<unsigned>(h),
                     static_cast<unsigned>(e));
            staleNow.push_back(stale);
        }
        _queryEnd();
    };
    checkHandles(cEnemy, [](void* r) { return static_cast<Enemy*>(r)->target; }, "enemy target");
    checkHandles(cPickup, [](void* r) { return static_cast<Pickup*>(r)->collector; }, "pickup collector");
    if (!handleFine(world.interactionTarget)) staleNow.push_back("the interaction target");
    if (gameUi.state == GameState_dialog && !handleFine(gameUi.partner)) staleNow.push_back("the dialog partner");
    for (const std::string& h : staleNow) {
        for (const std::string& before : staleBefore) {
            if (h == before && !*what) snprintf(what, sizeof what, "%s, stale for two steps", h.c_str());
        }
    }
    staleBefore = staleNow;
    if (*what) return what;

    // The bag: counts within a stack, items that exist, worn things worn
    // where they belong and once per place. (The purse may go below zero:
    // a conversation may take more crowns than the hero has.)
    constexpr int kPlaces = EquipSlot_accessory + 1;
    int worn[kPlaces] = {};
    for (int s = 0; s < kPlayerInventorySlots; ++s) {
        const InventorySlot& slot = playerInventory.slots[s];
        if (slot.count == 0) continue;
        if (slot.count < 0 || slot.count > itemStackLimit(slot.item)) {
            snprintf(what, sizeof what, "bag slot %d holds %d of item %d", s, slot.count, slot.item);
        } else if (!itemGet(slot.item)) {
            snprintf(what, sizeof what, "bag slot %d holds item %d", s, slot.item);
        } else if (slot.equipped != EquipSlot_none) {
            if (slot.equipped < 0 || slot.equipped >= kPlaces || slot.equipped != itemEquipSlot(slot.item)) {
                snprintf(what, sizeof what, "bag slot %d wears item %d as %d", s, slot.item, slot.equipped);
            } else if (++worn[slot.equipped] > 1) {
                snprintf(what, sizeof what, "two items worn as %d", slot.equipped);
            }
        }
    }
    return what;
}

// What to type into the console: every command, sensible or not.
std::string commandLine(Dice& dice) {
    static const char* const kItems[] = {"Bread", "Berry", "IronSword", "Maul", "LeatherCap", "PotionAtkUp",
                                         "SlimeGel", "Nothing", "CloverCharm"};
    static const char* const kEffects[] = {"strength", "guard", "fortune", "sleep"};
    char line[96];
    switch (dice.below(15)) {
        case 0: return "help";
        case 1: return dice.chance(500) ? "god" : "god on";
        case 2: return dice.chance(500) ? "noclip" : "noclip off";
        case 3: snprintf(line, sizeof line, "sethp %d", dice.below(30) - 5); return line;
        case 4: snprintf(line, sizeof line, "give %s %d", kItems[dice.below(9)], dice.below(120)); return line;
        case 5: snprintf(line, sizeof line, "statusfx %s", kEffects[dice.below(4)]); return line;
        case 6: return dice.chance(500) ? "quest main_slimes" : "quest nothing";
        case 7: snprintf(line, sizeof line, "set v%d %d and more", dice.below(300), dice.below(1000)); return line;
        case 8: snprintf(line, sizeof line, "get v%d v%d", dice.below(300), dice.below(300)); return line;
        case 9: snprintf(line, sizeof line, "del v%d", dice.below(300)); return line;
        case 10: return dice.chance(100) ? "reload" : "help";
        case 11: return "sethp 1";  // so that the next bite is the last
        case 12: return "god off";
        case 13: return "Help";
        default: return "";
    }
}

// Puts the hero beside something to use (a villager, a chest, a station) or
// a slime, so that a long run opens every window and dies now and then:
// input alone would rarely find them on the whole map.
bool jumpBeside(Dice& dice, ComponentId kind) {
    EntityId hero = findPlayer();
    auto* heroPos = _componentGet<Position>(hero, cPosition);
    if (!heroPos) return false;
    std::vector<Position> places;
    EntityId e = 0;
    Position* pos = nullptr;
    void* record = nullptr;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(kind, &record);
    _queryBegin();
    while (_queryNext()) {
        if (kind != cInteraction || static_cast<Interaction*>(record)->kind != InteractionKind_none) {
            places.push_back(*pos);
        }
    }
    _queryEnd();
    if (places.empty()) return false;
    const Position& to = places[static_cast<size_t>(dice.below(static_cast<int>(places.size())))];
    heroPos->x = heroPos->prevX = to.x;
    heroPos->y = heroPos->prevY = to.y + 12 * 16;
    return true;
}

struct Options {
    long frames = 100000;
    uint64_t seed = 1;
    double maxGrowthMb = -1;
    bool quiet = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--frames" && more) {
            o.frames = atol(argv[++i]);
        } else if (a == "--seed" && more) {
            o.seed = strtoull(argv[++i], nullptr, 10);
        } else if (a == "--max-growth-mb" && more) {
            o.maxGrowthMb = atof(argv[++i]);
        } else if (a == "--quiet") {
            o.quiet = true;
        } else {
            fprintf(stderr, "usage: varnholde_soak [--frames N] [--seed S] [--max-growth-mb M] [--quiet]\n");
            return false;
        }
    }
    return o.frames > 0;
}

int soak(const Options& o) {
    Dice dice{o.seed * 0x9E3779B97F4A7C15ULL + 1};
    Tally tally;
    logThreshold = o.quiet ? LogLevel_error : LogLevel_warn;
    test::HeadlessGame game;
    logSetListener(watchLog, nullptr);

    std::vector<int> held;
    int holdFor = 0;
    int lastState = -1;
    int lastAppState = -1;
    double startMb = 0;
    long frame = 0;
    for (; frame < o.frames; ++frame) {
        int state = app._nextState2 != MainState_invalid ? app._nextState2 : app._state2;
        // Held keys change now and then; taps come and go in between.
        if (--holdFor <= 0) {
            held.clear();
            holdFor = 1 + dice.below(40);
            static const int kWalk[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN};
            for (int k : kWalk) {
                if (dice.chance(300)) held.push_back(k);
            }
        }
        std::vector<int> keys = held;
        if (state == MainState_menu) {
            // Only Return, Down once to the credits and Escape there: Escape
            // on the main screen and its third button end the process.
            keys.clear();
            if (menu.screen != 0) {
                if (dice.chance(50)) keys.push_back(SDL_SCANCODE_ESCAPE);
            } else if (menu.selection == 0 && dice.chance(30)) {
                keys.push_back(SDL_SCANCODE_DOWN);
            } else if (menu.selection == 1 && dice.chance(200)) {
                keys.push_back(SDL_SCANCODE_UP);
            } else if (dice.chance(200)) {
                keys.push_back(SDL_SCANCODE_RETURN);
            }
        } else if (state == MainState_game) {
            static const int kTaps[] = {SDL_SCANCODE_X,      SDL_SCANCODE_Z, SDL_SCANCODE_SPACE, SDL_SCANCODE_C,
                                        SDL_SCANCODE_RETURN, SDL_SCANCODE_1, SDL_SCANCODE_2,     SDL_SCANCODE_3,
                                        SDL_SCANCODE_ESCAPE, SDL_SCANCODE_GRAVE, SDL_SCANCODE_TAB};
            static const int kOdds[] = {60, 40, 15, 6, 20, 8, 8, 8, 6, 3, 2};
            // Escape held while the pause menu's Quit is chosen would be let
            // go in the main menu, where it ends the process.
            bool quitChosen = gameUi.state == GameState_pause && gameUi.cursor != 0;
            for (size_t i = 0; i < sizeof kTaps / sizeof kTaps[0]; ++i) {
                if (kTaps[i] == SDL_SCANCODE_ESCAPE && quitChosen) continue;
                if (dice.chance(kOdds[i])) keys.push_back(kTaps[i]);
            }
            if (gameUi.state == GameState_console && dice.chance(150)) {
                std::string line = commandLine(dice);
                if (!line.empty()) game.type(line.c_str());
                keys.push_back(SDL_SCANCODE_RETURN);
                tally.commands += 1;
            }
            if (gameUi.state == GameState_play && dice.chance(3) &&
                jumpBeside(dice, dice.chance(300) ? cEnemy : cInteraction)) {
                tally.jumps += 1;
            }
        }
        if (!game.frame(keys)) {
            fprintf(stderr, "soak: the game asked to end at frame %ld (seed %" PRIu64 ")\n", frame, o.seed);
            return 1;
        }
        if (frame == 300) startMb = residentMb();  // once loaded and playing

        if (app._state2 != lastAppState) {
            if (app._state2 == MainState_game) tally.games += 1;
            if (app._state2 == MainState_menu) tally.menus += 1;
            lastAppState = app._state2;
        }
        if (app._state2 == MainState_game && gameUi.state != lastState) {
            if (gameUi.state >= 0 && gameUi.state < GameState_count) tally.windows[gameUi.state] += 1;
            if (gameUi.state == GameState_gameOver) tally.deaths += 1;
            lastState = gameUi.state;
        }
        std::string broken = brokenInvariant();
        if (!broken.empty()) {
            fprintf(stderr, "soak: VIOLATION at frame %ld (seed %" PRIu64 "): %s\n", frame, o.seed, broken.c_str());
            fprintf(stderr, "soak: replay with --seed %" PRIu64 " --frames %ld\n", o.seed, frame + 1);
            return 1;
        }
    }
    logSetListener(nullptr, nullptr);
    double endMb = residentMb();
    printf("soak: %ld frames, seed %" PRIu64 ", %d games, %d deaths, back to the menu %d times\n", frame, o.seed,
           tally.games, tally.deaths, tally.menus);
    printf("soak: windows opened: pause %d, console %d, bag %d, talks %d, crafting %d, chests %d, shop %d, "
           "hit stops %d; %d console lines, %d jumps\n",
           tally.windows[GameState_pause], tally.windows[GameState_console], tally.windows[GameState_inventory],
           tally.windows[GameState_dialog], tally.windows[GameState_craft], tally.windows[GameState_chest],
           tally.windows[GameState_shop], tally.windows[GameState_hitstop], tally.commands, tally.jumps);
    printf("soak: resident memory %.1f MB at the start, %.1f MB at the end; no violation\n", startMb, endMb);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks aside for a while (up to 256 MB),
    // so resident memory says nothing about leaks there; LeakSanitizer does.
    if (o.maxGrowthMb >= 0) printf("soak: memory growth not judged under AddressSanitizer\n");
    return 0;
#endif
    if (o.maxGrowthMb >= 0 && endMb - startMb > o.maxGrowthMb) {
        fprintf(stderr, "soak: memory grew by %.1f MB, more than %.1f (seed %" PRIu64 ")\n", endMb - startMb,
                o.maxGrowthMb, o.seed);
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace vh

int main(int argc, char** argv) {
    vh::Options o;
    if (!vh::parse(argc, argv, o)) return 2;
    return vh::soak(o);
}
