#include "rpg/gameui.h"

#include <cstring>

#include "audio/audio.h"
#include "console/console.h"
#include "gfx/invscreen.h"
#include "main/app.h"
#include "main/input.h"
#include "main/log.h"
#include "main/options.h"
#include "rpg/dialog.h"
#include "rpg/inventory.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "rpg/save.h"
#include "rpg/trade.h"
#include "sim/world_step.h"

namespace vh {

GameUi gameUi;

namespace {

// Frames the end panels wait before Escape leads back to the menu.
constexpr int kEndPanelWait = 50;

void historyRecall() {
    int entry = ((console.historyNewest - console.historyBrowse + 1) % kConsoleHistory + kConsoleHistory) %
                kConsoleHistory;
    memcpy(console.line, console.history[entry], kConsoleLineSize);
}

void updatePlay() {
    if (actionReleased(Action_pause)) _gameStateSet(GameState_pause);
    if (actionReleased(Action_console)) {
        _gameStateSet(GameState_console);
        console.line[0] = '\0';
        console.historyBrowse = 0;
        inputTextBegin(console.line, kConsoleLineSize);
    }
    if (actionReleased(Action_inventory)) {
        _gameStateSet(GameState_inventory);
        gameUi.invScroll = 0;
        gameUi.invScrollSmooth = 0;
        gameUi.invDiscardAsked = false;
        _inventoryCompact();
    }
    // The frame in which a window opens still advances the world.
    worldStep();
}

// Returns true when the console closed and the frame is over.
bool updateConsole() {
    gameUi.cheatsUsed = true;
    bool close = actionReleased(Action_back);
    if (actionPressed(Action_confirm)) {
        logWarn("%s", console.line);
        if (console.line[0] != '\0') {
            consoleExecute();
            if (console.historyCount < kConsoleHistory) console.historyCount += 1;
            console.historyNewest = (console.historyNewest + 1) % kConsoleHistory;
            memcpy(console.history[console.historyNewest], console.line, kConsoleLineSize);
        }
        console.line[0] = '\0';
        console.historyBrowse = 0;
    }
    if (actionPressed(Action_up)) {
        if (console.historyBrowse < console.historyCount) console.historyBrowse += 1;
        historyRecall();
    }
    if (actionPressed(Action_down)) {
        if (console.historyBrowse > 0) console.historyBrowse -= 1;
        if (console.historyBrowse == 0) {
            console.line[0] = '\0';
        } else {
            historyRecall();
        }
    }
    if (close) {
        _gameStateSet(GameState_play);
        gameUi.playFrames += 1;
        return true;
    }
    return false;
}

// Rows: Resume, Options, Save and quit to menu.
constexpr int kPauseRows = 3;

void updatePause() {
    if (options.open) {
        optionsUpdate();
        return;
    }
    if (actionReleased(Action_back) || actionReleased(Action_pause)) {
        _gameStateSet(GameState_play);
        return;
    }
    if (windowConfirm()) {
        if (gameUi.cursor == 0) {
            _gameStateSet(GameState_play);
        } else if (gameUi.cursor == 1) {
            optionsOpen();
        } else {
            saveNow();
            setMainState(MainState_menu);
        }
        return;
    }
    if (actionPressed(Action_up) && gameUi.cursor > 0) gameUi.cursor -= 1;
    if (actionPressed(Action_down) && gameUi.cursor < kPauseRows - 1) gameUi.cursor += 1;
}

void updateEndPanel(bool simulate) {
    if (simulate) worldStep();
    int waited = gameUi.cursor;
    gameUi.cursor += 1;
    if (waited < kEndPanelWait) return;
    if (actionReleased(Action_back)) {
        setMainState(MainState_menu);
    } else if (simulate && windowConfirm() && saveOnDisk()) {
        // Game over: back to where the game last saved.
        SaveProblem problem;
        if (saveLoadFile(savePath(), &problem) ||
            (saveBackupExists() && saveLoadFile(saveBackupPath(), &problem))) {
            gameUiEnterSaved();
        } else {
            logWarn("Cannot continue: %s", problem.message);
        }
    }
}

// The game's own saving moments: a window or a conversation closing, and a
// quest moving on.
int lastQuestEvent = 0;

}  // namespace

bool windowConfirm() {
    if (actionReleased(Action_confirm)) return true;
    return !inputState.lastInputFromController && (actionPressed(Action_attack) || actionPressed(Action_interact));
}

void _gameStateSet(int state) {
    if (gameUi.state == GameState_console) inputTextEnd();
    // What is held as a window opens or closes belongs to the screen before:
    // its release must not act on the new one.
    inputIgnoreHeldReleases();
    if (state == GameState_inventory && gameUi.state != state) playSound("bag_open");
    if (gameUi.state == GameState_inventory && state == GameState_play) playSound("bag_close");
    bool window = gameUi.state == GameState_inventory || gameUi.state == GameState_dialog ||
                  gameUi.state == GameState_craft || gameUi.state == GameState_chest || gameUi.state == GameState_shop;
    if (window && state == GameState_play) saveRequest();
    gameUi.cursor = 0;
    gameUi.state = state;
}

void _hitstopStart(int frames) {
    // A blow that lands in the frame a window opened (a slime's bite as the
    // hero starts to talk) leaves the window open: the world stands still
    // behind it anyway, and the hit stop's end would close it unread.
    if (gameUi.state != GameState_play && gameUi.state != GameState_hitstop) return;
    if (frames > gameUi.hitstopFrames) gameUi.hitstopFrames = frames;
    _gameStateSet(GameState_hitstop);
}

void _gameUiUpdate() {
    switch (gameUi.state) {
        case GameState_play:
            updatePlay();
            break;
        case GameState_console:
            if (updateConsole()) return;
            break;
        case GameState_pause:
            updatePause();
            break;
        case GameState_inventory:
            _inventoryUpdate();
            break;
        case GameState_craft:
            _craftUpdate();
            break;
        case GameState_chest:
            _chestUpdate();
            break;
        case GameState_shop:
            _shopUpdate();
            break;
        case GameState_dialog:
            _dialogUpdate();
            break;
        case GameState_hitstop: {
            int left = gameUi.hitstopFrames;
            gameUi.hitstopFrames -= 1;
            if (left < 2) _gameStateSet(GameState_play);
            break;
        }
        case GameState_gameOver:
            updateEndPanel(true);
            break;
        case GameState_endDemo:
            updateEndPanel(false);
            break;
        default:
            break;
    }
    if (gameUi.state != GameState_gameOver && gameUi.state != GameState_endDemo) gameUi.playFrames += 1;
    noticeStep();
    if (questEventCounter != lastQuestEvent) {
        lastQuestEvent = questEventCounter;
        saveRequest();
    }
    saveStep();
}

void gameUiEnter() {
    gameUi.state = GameState_play;
    gameUi.cursor = 0;
    gameUi.playFrames = 0;
    gameUi.cheatsUsed = false;
}

void gameUiEnterSaved() {
    gameUi.state = GameState_play;
    gameUi.cursor = 0;
    gameUi.hitstopFrames = 0;
    lastQuestEvent = questEventCounter;
    inputIgnoreHeldReleases();
}

}  // namespace vh
