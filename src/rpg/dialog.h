// Conversations: the lines villagers say (dlgconvos.ini) and the triggers
// that pick the line a conversation opens with (dlgtrigger.ini). A line
// shows a message, may offer up to four choices, each leading to a line of
// its own, and showing it may give or take items, begin or bump a quest,
// unlock a recipe, pay crowns or end the demo. The conversation in progress
// lives in gameUi (dialogLine, reveal, cursor, partner).
#pragma once

#include "data/registry.h"
#include "entity/entity.h"

namespace vh {

constexpr int kConvoMessageSize = 128;  // 127 characters
constexpr int kConvoNexts = 4;
constexpr int kConvoChoiceSize = 16;  // 15 characters

struct ConvoLine {
    char name[kNameSize];
    char message[kConvoMessageSize];
    int next[kConvoNexts];  // line indexes, -1 when none
    int choiceCount;        // choices offered; 0 follows next[0] without asking
    char choices[kConvoNexts][kConvoChoiceSize];
    int give;      // item or -1
    int remove;    // item or -1
    int quantity;  // of give and of remove
    int quest;     // begun when shown, or -1
    int bump;      // put at the top of the tracker when shown, or -1
    bool hideName;
    int crowns;  // added to the purse when shown; may be negative
    bool endDemo;
    int unlock;  // recipe or -1
    // The data named no item to give or take, or a quantity below 1: the
    // line gives, takes and pays nothing (see loadDialog).
    bool dealRefused;
};

enum DialogIcon : int { DialogIcon_none, DialogIcon_new, DialogIcon_handIn, DialogIcon_gray, DialogIcon_count };

struct DialogTrigger {
    char name[kNameSize];
    int entry;  // the first line, or -1
    int npc;    // villager or -1
    bool onlyOnce;
    // Quest conditions, -1 when not asked.
    int questNotBegun;
    int questAwaiting;  // its current objective is to talk to the npc
    int questCompleted;
    int questInProgress;
    int priority;
    int displayIcon;  // DialogIcon
    int useCount;     // conversations opened by it this game
};

constexpr int kMaxConvos = 512;
constexpr int kMaxDialogTriggers = 256;
// Triggers that compete for one conversation at most.
constexpr int kMaxDialogCandidates = 32;
extern Registry<ConvoLine, kMaxConvos> convos;
extern Registry<DialogTrigger, kMaxDialogTriggers> dialogTriggers;

// dlgconvos.ini, then dlgtrigger.ini; after items, recipes, villagers and
// quests. A line whose "give" or "remove" names no item, or that gives or
// takes a quantity below 1, is still said, but its deal is refused with a
// warning naming the key: it gives, takes and pays nothing, so a sale of a
// misspelt item takes no crowns and a negative count adds nothing.
void loadDialog();

// Index or -1 warning "Cannot find convo %s"; nullptr gives -1 quietly.
int _convoFind(const char* name);

// Carries out the effects of the line now shown (gameUi.dialogLine). A line
// that costs more crowns than the purse holds, or sells what the bag cannot
// take, gives and takes nothing; a gift the bag cannot take is left at the
// hero's feet.
void _convoApply();
// Why choice c of the line cannot be taken now ("Not enough crowns", "Bag
// full"), or nullptr when it can. The dialog window greys such a choice.
const char* _convoChoiceRefusal(const ConvoLine& line, int choice);

// One frame of input while a conversation is open.
void _dialogUpdate();

// The trigger a conversation with villager v opens with now, or -1. Draws
// from the shared random generator when triggers qualify.
int _dialogChooseTrigger(int v);

// Every trigger unused, as a new game begins.
void _dialogTriggersReset();

// Opens a conversation with entity e.
void _dialogStart(EntityId e);

// The sprite name of the mark over villager v now, or nullptr for none.
const char* _dialogMarkSprite(int v);

}  // namespace vh
