// What a game is: every piece of state that one game changes, with how a new
// game starts it afresh, how a save writes it and how a load puts it back.
// New pieces of game state get a row here, so that starting, saving and
// loading a game cannot forget one of them.
#pragma once

#include "entity/entity.h"

namespace vh {

class SaveOut;
struct SaveSection;
struct SaveProblem;

struct GamePiece {
    const char* name;  // also the save's section
    void (*reset)();   // back to how a new game begins
    // Writes the piece's lines; nullptr for a piece a save does not keep.
    void (*save)(SaveOut& out);
    // Checks the section's lines, and with apply puts them into the game
    // (a new game has begun and the map is placed). Names the data no longer
    // has are dropped with a warning when applied; anything else the game
    // does not write is a problem, and false.
    bool (*load)(const SaveSection& section, bool apply, SaveProblem* problem);
};

extern const GamePiece kGamePieces[];
extern const int kGamePieceCount;

// Every piece back to a new game's, in the table's order. The map is loaded
// afterwards by the caller.
void gameStateReset();

// The map placed entity e for its object of that id (Tiled's object id):
// saves name what became of map objects by these ids.
void mapObjectPlaced(int id, EntityId e);

}  // namespace vh
