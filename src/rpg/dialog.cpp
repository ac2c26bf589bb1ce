#include "rpg/dialog.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "audio/audio.h"
#include "data/ini.h"
#include "data/keys.h"
#include "entity/components.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "sim/world_step.h"

namespace vh {

Registry<ConvoLine, kMaxConvos> convos;
Registry<DialogTrigger, kMaxDialogTriggers> dialogTriggers;

namespace {

// The typing counter counts half characters; this value means the whole
// line is out.
constexpr int kRevealDone = 256;

const char* const kIconSprites[DialogIcon_count] = {nullptr, "ui/qmwhite", "ui/qmgreen", "ui/qmgray"};

const ConvoLine* lineAt(int line) { return line >= 0 && line < convos.count ? &convos.entries[line] : nullptr; }

const Quest* questAt(int q) { return q >= 0 && q < quests.count ? &quests.entries[q] : nullptr; }

// A line that no key has been read into yet: it names nothing and does
// nothing, so a file cut short by a full table leaves no surprises behind.
void blankLine(ConvoLine& line) {
    for (int& n : line.next) n = -1;
    line.choiceCount = 0;
    line.give = line.remove = line.quest = line.bump = line.unlock = -1;
    line.quantity = 1;
    line.crowns = 0;
}

// The choice texts are split at commas as written, spaces and all; empty
// pieces count as little as they do in "next", so choice i still leads to
// next[i]. Too few or too many texts are filled in with placeholders.
void readChoices(ConvoLine& line, const char* text) {
    int entries = 0;
    for (const char* p = text;;) {
        const char* comma = strchr(p, ',');
        size_t length = comma ? static_cast<size_t>(comma - p) : strlen(p);
        if (length > 0) {
            if (entries < kConvoNexts) {
                if (length > kConvoChoiceSize - 1) length = kConvoChoiceSize - 1;
                memcpy(line.choices[entries], p, length);
                line.choices[entries][length] = '\0';
            }
            entries += 1;
        }
        if (!comma) break;
        p = comma + 1;
    }
    if (entries == line.choiceCount) return;
    logWarn("Amount of choices does not match nexts");
    for (int j = entries < kConvoNexts ? entries : kConvoNexts; j < kConvoNexts; ++j) {
        snprintf(line.choices[j], kConvoChoiceSize, "Choice %d", j);
    }
}

void readConvo(ConvoLine& line) {
    constexpr int f = DataFile_dlgconvos;
    const char* name = line.name;
    dataText(f, name, "message", line.message);
    for (int& n : line.next) n = -1;
    line.choiceCount = dataNames(f, name, "next", line.next, kConvoNexts);
    if (const char* choices = dataValue(f, name, "choices")) {
        readChoices(line, choices);
    } else {
        // Without choices the line simply goes on to its first next.
        if (line.choiceCount > 1) logWarn("Multiple nexts but no choices specified");
        line.choiceCount = 0;
    }
    // Each fault is told where it was read, so the warning names its key.
    auto readItem = [&](const char* key) {
        const char* written = dataValue(f, name, key);
        int item = dataName(f, name, key);
        if (written && !itemGet(item)) {
            logWarn("%s of %s: names no item; the line gives, takes and pays nothing", key, name);
            line.dealRefused = true;
        }
        return item;
    };
    line.give = readItem("give");
    line.remove = readItem("remove");
    line.quantity = dataInt(f, name, "quantity");
    // The quantity only counts on a line that gives or takes.
    const KeyDesc& quantity = dataKey(f, "quantity");
    bool deals = line.give != -1 || line.remove != -1 || line.dealRefused;
    if (deals && (line.quantity < quantity.lo || line.quantity > quantity.hi)) {
        logWarn("quantity of %s: %d is %s %lld; the line gives, takes and pays nothing", name, line.quantity,
                line.quantity < quantity.lo ? "less than" : "more than",
                line.quantity < quantity.lo ? quantity.lo : quantity.hi);
        line.dealRefused = true;
    }
    line.quest = dataName(f, name, "quest");
    line.bump = dataName(f, name, "bump");
    // Not a typo: a line that says nothing about crowns pays one.
    line.crowns = dataInt(f, name, "crowns");
    line.hideName = dataBool(f, name, "hideName");
    line.endDemo = dataBool(f, name, "endDemo");
    line.unlock = dataName(f, name, "unlock");
}

// Two passes over the file: first every line gets its name, then the keys
// are read, so that "next" may name a line further down. False when the
// table filled up.
bool loadConvos() {
    iniLoad("assets/dlgconvos.ini");
    int first = convos.count;
    for (int i = 0; i < iniStore.sectionCount; ++i) {
        const char* name = iniStore.sections[i].name;
        if (name[0] == '\0') continue;
        if (convos.count >= kMaxConvos) {
            logError("Max dialog convos exceeded");
            iniClear();
            return false;
        }
        ConvoLine& line = convos.entries[convos.count++];
        line = ConvoLine{};
        textCopy(line.name, name);
        blankLine(line);
    }
    for (int i = first; i < convos.count; ++i) readConvo(convos.entries[i]);
    iniClear();
    return true;
}

void readTrigger(DialogTrigger& t, const char* name) {
    constexpr int f = DataFile_dlgtrigger;
    t.entry = dataName(f, name, "entry");
    t.npc = dataName(f, name, "npc");
    t.onlyOnce = dataBool(f, name, "onlyOnce");
    t.questNotBegun = dataName(f, name, "questNotBegun");
    t.questAwaiting = dataName(f, name, "questAwaiting");
    t.questCompleted = dataName(f, name, "questCompleted");
    t.questInProgress = dataName(f, name, "questInProgress");
    t.priority = dataInt(f, name, "priority");
    t.displayIcon = dataInt(f, name, "displayIcon");
    t.useCount = 0;
}

// The quest's current objective is to talk to villager v; the quest need
// not have begun.
bool awaitsTalk(const Quest& q, int v) {
    if (q.completed) return false;
    int n = q.currentObjective;
    if (n < 0 || n >= q.objCount || n >= kQuestObjectives) return false;
    int o = q.objs[n];
    if (o < 0 || o >= questObjectives.count) return false;
    const QuestObjective& objective = questObjectives.entries[o];
    return objective.kind == ObjectiveKind_talk && objective.target == v;
}

// Every condition of the trigger holds for villager v. A condition naming
// a quest the table does not have never holds.
bool triggerQualifies(const DialogTrigger& t, int v) {
    if (t.npc != v) return false;
    if (t.onlyOnce && t.useCount > 0) return false;
    if (t.questNotBegun != -1) {
        const Quest* q = questAt(t.questNotBegun);
        if (!q || q->active) return false;
    }
    if (t.questAwaiting != -1) {
        const Quest* q = questAt(t.questAwaiting);
        if (!q || !awaitsTalk(*q, v)) return false;
    }
    if (t.questCompleted != -1) {
        const Quest* q = questAt(t.questCompleted);
        if (!q || !q->completed) return false;
    }
    if (t.questInProgress != -1) {
        const Quest* q = questAt(t.questInProgress);
        if (!q || !q->active || q->completed) return false;
    }
    return true;
}

// The sum, held at the int range: data may pay any number of crowns, any
// number of times. A purse never goes below empty.
int addCrowns(int purse, int crowns) {
    long long sum = static_cast<long long>(purse) + crowns;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < 0) return 0;
    return static_cast<int>(sum);
}

// A deal the data got wrong, refused when it was loaded or filled in by
// hand alike: a count below 1 would add what it should take, and a gift or
// sale of no item would take the crowns for nothing.
bool dealUnsound(const ConvoLine& line) {
    if (line.dealRefused) return true;
    if (line.give != -1 && !itemGet(line.give)) return true;
    if (line.remove != -1 && !itemGet(line.remove)) return true;
    return (line.give != -1 || line.remove != -1) && line.quantity < 1;
}

// Why a line's deal cannot be done now, or nullptr: a line that costs
// crowns needs them in the purse, and what it sells must fit the bag. A
// gift costs nothing, so a full bag only leaves it at the hero's feet. A
// deal the data got wrong is never done, so there is nothing to refuse.
const char* dealRefusal(const ConvoLine& line) {
    if (line.crowns >= 0 || dealUnsound(line)) return nullptr;
    if (playerInventory.crowns < -static_cast<long long>(line.crowns)) return "Not enough crowns";
    if (line.give != -1 && itemGet(line.give) && !_inventoryFits(line.give, line.quantity)) return "Bag full";
    return nullptr;
}

// A gift the bag cannot take lies at the hero's feet instead, to be picked
// up once there is room.
void giveOrDrop(int item, int n) {
    if (_inventoryGive(item, n)) return;
    const Item* it = itemGet(item);
    if (!it || n < 1) return;
    const auto* at = _componentGet<Position>(findPlayer(), cPosition);
    if (!at) return;
    for (int i = 0; i < n && i < kMaxEntities; ++i) spawnItemDrop(at->x, at->y, item);
    noticePush("Bag full: %s left at your feet", it->name);
}

void endConversation() { _gameStateSet(GameState_play); }

}  // namespace

void loadDialog() {
    dataReadingFile(DataFile_dlgconvos);
    if (!loadConvos()) return;
    dataReadingFile(DataFile_dlgtrigger);
    registryLoad("dlgtrigger.ini", dialogTriggers, "Max dialog triggers exceeded", readTrigger);
}

const char* _convoChoiceRefusal(const ConvoLine& line, int choice) {
    if (choice < 0 || choice >= line.choiceCount || choice >= kConvoNexts) return nullptr;
    const ConvoLine* next = lineAt(line.next[choice]);
    return next ? dealRefusal(*next) : nullptr;
}

void _dialogTriggersReset() {
    for (int t = 0; t < dialogTriggers.count; ++t) dialogTriggers.entries[t].useCount = 0;
}

int _convoFind(const char* name) { return registryFind(convos.entries, convos.count, name, "convo"); }

void _convoApply() {
    const ConvoLine* line = lineAt(gameUi.dialogLine);
    if (!line) return;
    // A deal the purse or the bag cannot take is not done: nothing is
    // given and nothing paid.
    const char* refused = dealRefusal(*line);
    if (refused) noticePush("%s", refused);
    bool deal = !refused && !dealUnsound(*line);
    if (line->give != -1 && deal) giveOrDrop(line->give, line->quantity);
    if (line->remove != -1 && !dealUnsound(*line)) {
        int slot = _inventoryFindSlot(line->remove);
        int before = slot < 0 ? 0 : playerInventory.slots[slot].count;
        _inventoryRemove(line->remove, line->quantity);
        int after = slot < 0 ? 0 : playerInventory.slots[slot].count;
        const Item* it = itemGet(line->remove);
        if (it && after < before) noticeGain(it->name, after - before);
    }
    if (line->quest != -1) _questBegin(line->quest);
    if (questAt(line->bump)) _questBump(line->bump);
    if (line->unlock >= 0 && line->unlock < recipes.count) _recipeUnlock(line->unlock);
    if (deal) {
        int before = playerInventory.crowns;
        playerInventory.crowns = addCrowns(playerInventory.crowns, line->crowns);
        long long paid = static_cast<long long>(playerInventory.crowns) - before;
        if (paid != 0) noticeGain("crowns", static_cast<int>(paid));
    }
    // Last, so the line's other gifts are in the purse and the tracker when
    // the end panel shows.
    if (line->endDemo) {
        _gameStateSet(GameState_endDemo);
        playSound("demo_end");
        playMusic("end");
    }
}

void _dialogUpdate() {
    // Back, pause and the inventory do nothing here: a conversation is left
    // only by following it to its end.
    const ConvoLine* shown = lineAt(gameUi.dialogLine);
    int choices = shown ? shown->choiceCount : 0;
    if (actionPressed(Action_up) && gameUi.cursor > 0) gameUi.cursor -= 1;
    if (actionPressed(Action_down) && gameUi.cursor < choices - 1) gameUi.cursor += 1;
    if (!windowConfirm()) return;
    // The first confirm shows the rest of a line still being typed.
    if (gameUi.reveal != kRevealDone) {
        gameUi.reveal = kRevealDone;
        return;
    }
    if (shown && shown->choiceCount > 0) {
        // A choice whose deal cannot be done is not taken: the line stays.
        const char* refused = _convoChoiceRefusal(*shown, gameUi.cursor);
        if (refused) {
            noticePush("%s", refused);
            return;
        }
    }
    gameUi.reveal = 0;
    playSound("advance");
    if (!shown || gameUi.cursor < 0 || gameUi.cursor > shown->choiceCount || gameUi.cursor >= kConvoNexts) {
        gameUi.dialogLine = -1;
        endConversation();
        return;
    }
    gameUi.dialogLine = shown->next[gameUi.cursor];
    // A new line starts on its first choice: the row chosen on the last
    // question may not exist on this one, and on a line without choices any
    // row but the first would end the conversation.
    gameUi.cursor = 0;
    if (gameUi.dialogLine == -1) {
        endConversation();
        return;
    }
    _convoApply();
}

int _dialogChooseTrigger(int v) {
    // A villager whose name did not resolve is nobody: it must not share the
    // triggers whose own villager did not resolve either.
    if (v < 0) return -1;
    int candidates[kMaxDialogCandidates];
    int n = 0;
    for (int t = 0; t < dialogTriggers.count; ++t) {
        if (!triggerQualifies(dialogTriggers.entries[t], v)) continue;
        if (n == kMaxDialogCandidates) {
            logWarn("Max dialog candidates exceeded");
            break;
        }
        candidates[n++] = t;
    }
    // Priorities of 0 and below all count as 0; a positive one shuts out
    // every candidate below it.
    int best = 0;
    for (int i = 0; i < n; ++i) {
        int p = dialogTriggers.entries[candidates[i]].priority;
        if (p > best) best = p;
    }
    if (best > 0) {
        for (int i = 0; i < n;) {
            if (dialogTriggers.entries[candidates[i]].priority < best) {
                candidates[i] = candidates[--n];
            } else {
                ++i;
            }
        }
    }
    // Ties are drawn at random, one number per place, the last one included.
    for (int k = 0; k < n; ++k) {
        int j = k + rand() % (n - k);
        int swap = candidates[k];
        candidates[k] = candidates[j];
        candidates[j] = swap;
    }
    return n > 0 ? candidates[0] : -1;
}

void _dialogStart(EntityId e) {
    _gameStateSet(GameState_dialog);
    gameUi.partner = e;
    const Villager* villager = _componentGet<Villager>(e, cVillager);
    int v = villager ? villager->villager : -1;
    int t = _dialogChooseTrigger(v);
    if (t >= 0) {
        DialogTrigger& trigger = dialogTriggers.entries[t];
        trigger.useCount += 1;
        gameUi.dialogLine = trigger.entry;
    } else {
        gameUi.dialogLine = -1;
    }
    gameUi.reveal = 0;
    _convoApply();
    // After the first line's effects: a quest that line begins may ask to
    // talk to this very villager, and this talk counts.
    if (v >= 0) _questEvent(ObjectiveKind_talk, v);
}

const char* _dialogMarkSprite(int v) {
    int t = _dialogChooseTrigger(v);
    if (t < 0) return nullptr;
    int icon = dialogTriggers.entries[t].displayIcon;
    return icon > DialogIcon_none && icon < DialogIcon_count ? kIconSprites[icon] : nullptr;
}

}  // namespace vh
