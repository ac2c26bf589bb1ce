// The game screen's state machine: play, the windows over the world, hit
// stop and the two end panels.
#pragma once

#include "entity/entity.h"

namespace vh {

enum GameState : int {
    GameState_play,
    GameState_console,
    GameState_pause,
    GameState_inventory,
    GameState_dialog,
    GameState_craft,
    GameState_hitstop,
    GameState_chest,
    GameState_gameOver,
    GameState_endDemo,
    GameState_shop,
    GameState_count
};

constexpr int kGameUiListRows = 16;
constexpr int kGameUiRecipeRows = 64;
constexpr int kShopStockSize = 8;

struct GameUi {
    int state;   // GameState
    int cursor;  // selected row; frames waited in the end panels
    EntityId partner;
    int listCount;
    int listItem[kGameUiListRows];
    int listQty[kGameUiListRows];
    int recipeCount;
    int recipeList[kGameUiRecipeRows];
    int dialogLine;
    int reveal;
    int hitstopFrames;  // frames of freeze left
    int invScroll;
    int invScrollSmooth;
    bool invDiscardAsked;  // the bag asks whether to throw the chosen row away
    int playFrames;
    bool cheatsUsed;
    int shopStock[kShopStockSize];
};
extern GameUi gameUi;

void _gameStateSet(int state);
void _gameUiUpdate();
// Confirm in a menu or window: the release of confirm, so the press that
// closed a window does not choose in the next one as well; with keyboard
// input also a press of attack or interact.
bool windowConfirm();
void _hitstopStart(int frames);

}  // namespace vh

namespace vh {
// Entering the game: play, cursor 0, no play time, no cheats yet.
void gameUiEnter();
// Back in play after a save was loaded in the middle of the game screen.
void gameUiEnterSaved();
}  // namespace vh
