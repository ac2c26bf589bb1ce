// What a game is: every piece of state that one game changes and a new game
// starts afresh. New pieces of game state get a row here, so that starting
// a game cannot forget one of them.
#pragma once

namespace vh {

struct GamePiece {
    const char* name;
    void (*reset)();  // back to how a new game begins
};

extern const GamePiece kGamePieces[];
extern const int kGamePieceCount;

// Every piece back to a new game's, in the table's order. The map is loaded
// afterwards by the caller.
void gameStateReset();

}  // namespace vh
