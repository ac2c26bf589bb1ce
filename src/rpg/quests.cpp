#include "rpg/quests.h"

#include <cstdio>
#include <cstring>

#include "audio/audio.h"
#include "data/keys.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "sim/world_step.h"

namespace vh {

Registry<QuestObjective, kMaxObjectives> questObjectives;
Registry<Quest, kMaxQuests> quests;
int questEventCounter = 0;

namespace {

Quest* questAt(int q) { return q >= 0 && q < quests.count ? &quests.entries[q] : nullptr; }

// The objective at position n of the quest's list, or nullptr.
QuestObjective* questObjective(const Quest& q, int n) {
    if (n < 0 || n >= q.objCount || n >= kQuestObjectives) return nullptr;
    int o = q.objs[n];
    return o >= 0 && o < questObjectives.count ? &questObjectives.entries[o] : nullptr;
}

void stamp(Quest& q) { q.stamp = ++questEventCounter; }

// Counts the items of a collect objective that the bag already holds, as
// if they were collected now: what the player gathered early counts.
void countHeld(Quest& q);

// On to the next objective; past the last one the quest is done. A collect
// objective counts what is already carried, unless the one just done
// collected the same item: the units still being handed out count for it
// one by one.
void nextObjective(Quest& q) {
    const QuestObjective* done = questObjective(q, q.currentObjective);
    q.progress = 0;
    q.currentObjective += 1;
    if (q.currentObjective >= q.objCount) {
        q.completed = true;
        playSound("quest_done");
        return;
    }
    playSound("quest_step");
    const QuestObjective* next = questObjective(q, q.currentObjective);
    bool sameItem = done && next && done->kind == ObjectiveKind_collect && next->kind == ObjectiveKind_collect &&
                    done->target == next->target;
    if (!sameItem) countHeld(q);
}

// One event counted towards the quest's current objective.
void advance(Quest& q) {
    q.progress += 1;
    stamp(q);
    const QuestObjective* o = questObjective(q, q.currentObjective);
    if (o && q.progress >= o->amount) nextObjective(q);
}

void countHeld(Quest& q) {
    const QuestObjective* o = questObjective(q, q.currentObjective);
    if (!o || o->kind != ObjectiveKind_collect) return;
    int slot = _inventoryFindSlot(o->target);
    if (slot < 0) return;
    int held = playerInventory.slots[slot].count;
    // advance() moves on by itself once the amount is reached.
    for (int n = 0; n < held && q.currentObjective < q.objCount && questObjective(q, q.currentObjective) == o; ++n)
        advance(q);
}

void readObjective(QuestObjective& o, const char* name) {
    constexpr int f = DataFile_questObjs;
    o.kind = dataEnum(f, name, "kind");
    switch (o.kind) {
        case ObjectiveKind_talk:
            o.target = dataName(f, name, "npc");
            break;
        case ObjectiveKind_collect:
            o.target = dataName(f, name, "item");
            break;
        case ObjectiveKind_craft:
            o.target = dataName(f, name, "recipe");
            break;
        default:
            o.target = 0;  // any slime, the one boss
            break;
    }
    o.amount = dataInt(f, name, "amount");
    dataText(f, name, "text", o.written);
}

void readQuest(Quest& q, const char* name) {
    constexpr int f = DataFile_quests;
    dataText(f, name, "title", q.title);
    q.primary = dataBool(f, name, "primary");
    for (int& o : q.objs) o = -1;
    q.objCount = dataNames(f, name, "objs", q.objs, kQuestObjectives);
}

}  // namespace

void loadQuests() {
    dataReadingFile(DataFile_questObjs);
    registryLoad("quest_objs.ini", questObjectives, "Max quest objectives exceeded", readObjective);
    dataReadingFile(DataFile_quests);
    registryLoad("quests.ini", quests, "Max quests exceeded", readQuest);
}

int _questFind(const char* name) { return registryFind(quests.entries, quests.count, name, "quest"); }

int _objectiveFind(const char* name) {
    return registryFind(questObjectives.entries, questObjectives.count, name, "objective");
}

void _questEvent(int kind, int target) {
    for (int i = 0; i < quests.count; ++i) {
        Quest& q = quests.entries[i];
        if (!q.active || q.completed) continue;
        const QuestObjective* o = questObjective(q, q.currentObjective);
        if (!o || o->kind != kind) continue;
        bool anyTarget = kind == ObjectiveKind_defeat || kind == ObjectiveKind_defeatBoss;
        if (!anyTarget && o->target != target) continue;
        advance(q);
    }
}

void _questBegin(int quest) {
    Quest* q = questAt(quest);
    if (!q) return;
    stamp(*q);
    q->active = true;
    // What was done before the quest was given counts: the items already
    // carried, the slimes already slain, the boss already beaten.
    const QuestObjective* first = questObjective(*q, 0);
    if (!first) return;
    switch (first->kind) {
        case ObjectiveKind_collect: {
            int slot = _inventoryFindSlot(first->target);
            if (slot < 0) break;
            int held = playerInventory.slots[slot].count;
            for (int n = 0; n < held; ++n) _questEvent(ObjectiveKind_collect, first->target);
            break;
        }
        case ObjectiveKind_defeat:
            q->progress = world.killCount;
            if (q->progress >= first->amount) nextObjective(*q);
            break;
        case ObjectiveKind_defeatBoss:
            if (world.bossDefeated) nextObjective(*q);
            break;
        default:
            break;
    }
}

void _questBump(int quest) {
    if (Quest* q = questAt(quest)) stamp(*q);
}

const char* _questObjectiveText(int quest, int n) {
    const Quest* q = questAt(quest);
    if (!q) return nullptr;
    QuestObjective* o = questObjective(*q, n);
    if (!o) return nullptr;
    int cur = q->currentObjective;
    // Objectives behind the current one read as full, those ahead as empty.
    auto shown = [&](int progress) { return n == cur ? progress : n < cur ? o->amount : 0; };
    if (o->written[0] != '\0') {
        // The data's own words; what is counted keeps its count.
        char line[sizeof o->text];
        if (o->kind == ObjectiveKind_defeat || o->kind == ObjectiveKind_collect) {
            int progress = q->progress < o->amount ? q->progress : o->amount;
            snprintf(line, sizeof line, "%s   %d/%d", o->written, shown(progress), o->amount);
        } else {
            snprintf(line, sizeof line, "%s", o->written);
        }
        memcpy(o->text, line, sizeof line);
        return o->text;
    }
    switch (o->kind) {
        case ObjectiveKind_talk: {
            const VillagerDef* v = villagerGet(o->target);
            snprintf(o->text, sizeof o->text, "Talk to %s", v ? v->title : "Bob");
            break;
        }
        case ObjectiveKind_defeat:
            snprintf(o->text, sizeof o->text, "Defeat %d slimes   %d/%d", o->amount,
                     shown(q->progress < o->amount ? q->progress : o->amount), o->amount);
            break;
        case ObjectiveKind_collect: {
            const Item* item = itemGet(o->target);
            snprintf(o->text, sizeof o->text, "Collect %d %s   %d/%d", o->amount, item ? item->name : "?",
                     shown(q->progress), o->amount);
            break;
        }
        case ObjectiveKind_craft:
            snprintf(o->text, sizeof o->text, "Improve Ol' Woodsy");
            break;
        case ObjectiveKind_defeatBoss:
            snprintf(o->text, sizeof o->text, "Defeat the Slime King");
            break;
        default:
            snprintf(o->text, sizeof o->text, "<unknown kind>");
            break;
    }
    return o->text;
}

void _questReset() {
    for (int i = 0; i < quests.count; ++i) {
        Quest& q = quests.entries[i];
        q.active = q.completed = false;
        q.currentObjective = q.progress = 0;
    }
}

}  // namespace vh
