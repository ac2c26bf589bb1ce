// What a replay compares and reports about the game at the end of a run:
// a 64-bit FNV-1a hash of the world (every live entity with its key
// component values, the hero's inventory and crowns, the quests, the
// recipes known, the shop's stock and the screen shown), and a short
// account of the same for people.
#pragma once

#include <cstdint>
#include <string>

namespace vh::replay {

// FNV-1a over 64 bits, fed piece by piece.
struct Fnv1a {
    uint64_t value = 0xcbf29ce484222325ull;
    void bytes(const void* data, size_t n);
    // As 8 little-endian bytes, so the hash is the same on every machine.
    void number(int64_t v);
    // Its length first, so "ab" + "c" and "a" + "bc" differ.
    void text(const char* s);
};

uint64_t stateHash();

// The name of the screen the game is on: "loading", "menu", or in a game
// the interface state ("play", "dialog", "endDemo", ...).
std::string stateName();

// True when every primary quest is completed.
bool primaryQuestsDone();

// The hero's health in points (a heart holds two), as the bar shows it;
// -1 outside a game or without a hero.
int heroHp();
// In a game, on the screen of a hero who died.
bool heroDead();

// Quests, crowns and inventory, a few lines for people.
std::string stateReport();

}  // namespace vh::replay
