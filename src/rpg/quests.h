// Quests: titled lists of up to four objectives done in order (talk to a
// villager, defeat slimes, collect an item, craft a recipe, defeat the
// boss). Objectives come from quest_objs.ini, quests from quests.ini; game
// events feed their progress, and their state decides what villagers say.
#pragma once

#include "data/registry.h"

namespace vh {

enum ObjectiveKind : int {
    ObjectiveKind_talk,
    ObjectiveKind_defeat,
    ObjectiveKind_collect,
    ObjectiveKind_craft,
    ObjectiveKind_defeatBoss,
    ObjectiveKind_count
};
constexpr const char* kObjectiveKindNames = "talk;defeat;collect;craft;defeat_boss";

constexpr int kObjectiveTextSize = 48;

struct QuestObjective {
    char name[kNameSize];
    int kind;    // ObjectiveKind
    int target;  // villager, item or recipe index by kind; -1 when not found
    int amount;  // events that complete it
    char text[256];  // the tracker line, formatted by _questObjectiveText
    char written[kObjectiveTextSize];  // the data's own tracker line, or empty
};

constexpr int kQuestObjectives = 8;

struct Quest {
    char name[kNameSize];
    char title[kNameSize];
    bool primary;
    int objs[kQuestObjectives];  // objective indexes, -1 when a name was not found
    int objCount;
    // Progress of this game.
    bool active;
    bool completed;
    int currentObjective;  // objCount once completed
    int progress;          // events counted towards the current objective
    int stamp;             // the event counter at the quest's last change
};

constexpr int kMaxObjectives = 64;
constexpr int kMaxQuests = 64;
extern Registry<QuestObjective, kMaxObjectives> questObjectives;
extern Registry<Quest, kMaxQuests> quests;
// Raised at every stamp; never reset while the program runs.
extern int questEventCounter;

// quest_objs.ini then quests.ini; after items, recipes and villagers.
void loadQuests();
// Index or -1 warning "Cannot find quest %s".
int _questFind(const char* name);
// Index or -1 warning "Cannot find objective %s".
int _objectiveFind(const char* name);
void _questBegin(int quest);
// One game event of that kind (target: villager, item or recipe; ignored
// for defeat and defeat_boss).
void _questEvent(int kind, int target);
// The tracker line of the quest's n-th objective, or nullptr.
const char* _questObjectiveText(int quest, int n);
// Puts the quest at the top of the tracker.
void _questBump(int quest);
// New game: nothing begun. Stamps stay.
void _questReset();

}  // namespace vh
