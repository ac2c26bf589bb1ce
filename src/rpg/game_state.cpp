/*
 * Writes a game's state into a save and reads it back, one piece at a time. kGamePieces lists each
 * piece with a reset, a writer and a loader, and gameStateReset runs every reset in table order. A
 * loader with apply false only checks each line's words and numbers and reports through the
 * SaveProblem. With apply true it also writes the values into the live state, and names the data
 * no longer has are dropped with a warning. Map objects are recorded by their map ids as
 * mapObjectPlaced sees them, and the entities piece saves only what has changed on those objects.
 */
#include "rpg/game_state.h"

#include <algorithm>
#include <cstring>

#include "entity/components.h"
#include "entity/entity.h"
#include "entity/query.h"
#include "main/log.h"
#include "rpg/dialog.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/save.h"
#include "rpg/trade.h"
#include "sim/combat.h"
#include "sim/world_step.h"
#include "world/outline.h"
#include "world/region.h"

namespace vh {

namespace {

// What the map placed, by its object ids, and what kind of thing each is.
struct MapObject {
    // The save names an object by this id, and entitiesLoad finds it with mapObjectFind, so the
    // map must have placed the object through mapObjectPlaced before a load applies.
    int id;
    EntityId entity;
    bool roams;    // an enemy: comes back as the map places it
    bool picked;   // harvested at the start: a bush or herbs
    bool chest;    // carries items for the hero to take
};
// Filled in placement order by mapObjectPlaced, which stops adding once kMaxEntities are held;
// entities() empties it.
MapObject mapObjects[kMaxEntities];
int mapObjectCount = 0;

// Used as the top of every range saveNumber accepts for counts, frames and stamps; being below
// INT_MAX, it lets each checked value be cast to int without overflow.
constexpr long long kBig = 1000000000;  // no count or counter of a game gets near it
// Indexed by the Animator's facing, so the order follows the Facing values; heroLoad turns a saved
// word back into a facing by matching it against these names.
constexpr const char* kFacingNames[Facing_count] = {"left", "right", "up", "down"};

// Linear search; when two placements share an id, the first one placed is found.
MapObject* mapObjectFind(int id) {
    for (int i = 0; i < mapObjectCount; ++i) {
        if (mapObjects[i].id == id) return &mapObjects[i];
    }
    return nullptr;
}

// The entry of that name, or -1, without a word in the log.
template <typename T, int N>
int quietFind(const Registry<T, N>& reg, const std::string& name) {
    // Compares against registryKey of each entry in order, so the first entry with that key wins.
    for (int i = 0; i < reg.count; ++i) {
        if (name == registryKey(reg.entries[i])) return i;
    }
    return -1;
}

// Always false, so a loader can return it directly and stop reading the section. The word is cut
// to 24 characters in the message.
bool unknownLine(const SaveSection& s, const SaveLine& line, SaveProblem* problem) {
    problem->say("line %d: \"%.24s\" is no part of [%s]", line.number, line.words[0].c_str(), s.name.c_str());
    return false;
}

// Only logs; the caller goes on to the next line, so a renamed or removed data entry costs that
// line alone.
void dropped(const char* kind, const std::string& name, const char* section) {
    logWarn("The save names %s %s, which the data no longer has: dropped from [%s]", kind, name.c_str(),
            section);
}

// ---- entities: the map's objects

void entities() {
    // Clears every entity and the map object table; mapObjectPlaced refills the table as objects
    // are placed again.
    _entityResetAll();
    outlinesClear();
    region.edgeTileCount = 0;
    mapObjectCount = 0;
}

// A chest counts only while it carries an Inventory component.
bool chestHas(EntityId e) { return _componentGet<Inventory>(e, cInventory) != nullptr; }

// Roaming enemies are skipped. A destroyed object writes "gone", a harvest object that lost its
// Interaction writes "picked", and a chest writes its id followed by name and count pairs. For
// example, a chest holding one stack of three writes four words: chest, its id, the item id and 3.
void entitiesSave(SaveOut& out) {
    for (int i = 0; i < mapObjectCount; ++i) {
        const MapObject& m = mapObjects[i];
        if (m.roams) continue;
        if (!_entityValid(m.entity)) {
            out.key("gone").number(m.id);
            continue;
        }
        // A harvested bush has no Interaction left, which is how a picked one is told from one
        // still waiting.
        if (m.picked && !_componentGet(m.entity, cInteraction)) out.key("picked").number(m.id);
        if (m.chest) {
            if (const auto* inv = _componentGet<Inventory>(m.entity, cInventory)) {
                out.key("chest").number(m.id);
                for (int s = 0; s < kInventorySlots; ++s) {
                    const Item* item = itemGet(inv->items[s]);
                    if (item && inv->qty[s] > 0) out.name(item->id).number(inv->qty[s]);
                }
            }
        }
    }
}

// Each line is checked in full before it is applied, but lines already applied stay applied when a
// later line fails.
bool entitiesLoad(const SaveSection& s, bool apply, SaveProblem* problem) {
    for (const SaveLine& line : s.lines) {
        const std::string& key = line.words[0];
        bool chest = key == "chest";
        // Any other key stops the section.
        if (key != "gone" && key != "picked" && !chest) return unknownLine(s, line, problem);
        long long id;
        if (!saveWords(line, 2, chest, problem) || !saveNumber(line, 1, 0, kBig, &id, problem)) return false;
        // Key, id, then name and count pairs make an even word count; "chest 7 x 2" has four
        // words, so an odd count means a name without its count.
        if (chest && line.words.size() % 2 != 0) {
            problem->say("line %d: a chest's items come in pairs of a name and a count", line.number);
            return false;
        }
        // Counts run 1 to kBig and are checked here, so the std::stoll below reads only numbers
        // already accepted.
        for (size_t w = 3; w < line.words.size(); w += 2) {
            long long n;
            if (!saveNumber(line, w, 1, kBig, &n, problem)) return false;
        }
        if (!apply) continue;
        MapObject* m = mapObjectFind(static_cast<int>(id));
        // An object the map no longer places, a roamer, a destroyed entity or the player is
        // skipped with a warning rather than failing the load.
        if (!m || m->roams || !_entityValid(m->entity) || _componentGet(m->entity, cPlayer)) {
            logWarn("The save names map object %lld, which the map no longer has as such: dropped", id);
            continue;
        }
        if (key == "gone") {
            _entityDestroy(m->entity);
        } else if (key == "picked") {
            // Removing the Interaction stops a second harvest; the harvested sprite is shown only
            // when OnDestroy names one.
            _componentRemove(m->entity, cInteraction);
            const auto* od = _componentGet<OnDestroy>(m->entity, cOnDestroy);
            auto* sprite = _componentGet<Sprite>(m->entity, cSprite);
            if (od && sprite && od->harvestedSprite != -1) sprite->sprite = od->harvestedSprite;
        } else if (auto* inv = _componentGet<Inventory>(m->entity, cInventory)) {
            int slot = 0;
            for (int i = 0; i < kInventorySlots; ++i) {
                inv->items[i] = -1;
                inv->qty[i] = 0;
            }
            for (size_t w = 2; w + 1 < line.words.size(); w += 2) {
                int item = quietFind(items, line.words[w]);
                if (item < 0) {
                    dropped("item", line.words[w], "entities");
                    continue;
                }
                if (slot >= kInventorySlots) break;
                inv->items[slot] = item;
                inv->qty[slot] = static_cast<int>(std::stoll(line.words[w + 1]));
                slot += 1;
            }
        }
    }
    return true;
}

// ---- the hero

void nothing() {}

// Writes place, health, facing and up to four live status effects with their frames left; expired
// or unknown effects are left out.
void heroSave(SaveOut& out) {
    EntityId hero = findPlayer();
    if (const auto* p = _componentGet<Position>(hero, cPosition)) out.key("place").number(p->x).number(p->y);
    if (const auto* a = _componentGet<Actor>(hero, cActor)) out.key("health").number(a->hp);
    if (const auto* anim = _componentGet<Animator>(hero, cAnimator)) {
        if (anim->facing >= 0 && anim->facing < Facing_count) out.key("facing").name(kFacingNames[anim->facing]);
    }
    if (const auto* fx = _componentGet<StatusEffects>(hero, cStatusEffects)) {
        for (int i = 0; i < 4; ++i) {
            if (fx->framesLeft[i] <= 0 || fx->effect[i] < 0 || fx->effect[i] >= statusEffects.count) continue;
            out.key("status").name(statusEffects.entries[fx->effect[i]].name).number(fx->framesLeft[i]);
        }
    }
}

bool heroLoad(const SaveSection& s, bool apply, SaveProblem* problem) {
    EntityId hero = apply ? findPlayer() : 0;
    // Loaded status effects fill slots from 0 in save order, and any beyond the fourth are
    // ignored.
    int statusSlot = 0;
    for (const SaveLine& line : s.lines) {
        const std::string& key = line.words[0];
        if (key == "place") {
            long long x, y;
            if (!saveWords(line, 3, false, problem) || !saveNumber(line, 1, -kPositionLimit, kPositionLimit, &x, problem) ||
                !saveNumber(line, 2, -kPositionLimit, kPositionLimit, &y, problem)) {
                return false;
            }
            if (auto* p = _componentGet<Position>(hero, cPosition)) {
                p->x = p->prevX = static_cast<int>(x);
                p->y = p->prevY = static_cast<int>(y);
            }
        } else if (key == "health") {
            long long hp;
            // Health starts at 1, so a save cannot load a dead hero; it is cut down to the hero's
            // maxHp below.
            if (!saveWords(line, 2, false, problem) || !saveNumber(line, 1, 1, kBig, &hp, problem)) return false;
            if (auto* a = _componentGet<Actor>(hero, cActor)) a->hp = static_cast<int>(std::min<long long>(hp, a->maxHp));
        } else if (key == "facing") {
            if (!saveWords(line, 2, false, problem)) return false;
            int facing = -1;
            for (int f = 0; f < Facing_count; ++f) {
                if (line.words[1] == kFacingNames[f]) facing = f;
            }
            if (facing < 0) {
                problem->say("line %d: \"%.24s\" is no way to face", line.number, line.words[1].c_str());
                return false;
            }
            if (auto* anim = _componentGet<Animator>(hero, cAnimator)) anim->facing = facing;
        } else if (key == "status") {
            long long frames;
            if (!saveWords(line, 3, false, problem) || !saveNumber(line, 2, 1, kBig, &frames, problem)) return false;
            if (!apply) continue;
            int fx = quietFind(statusEffects, line.words[1]);
            if (fx < 0) {
                dropped("status effect", line.words[1], "hero");
                continue;
            }
            // Adds the StatusEffects component when the hero lacks one.
            auto* effects = _componentEnsure<StatusEffects>(hero, cStatusEffects);
            if (!effects || statusSlot >= 4) continue;
            effects->effect[statusSlot] = fx;
            effects->framesLeft[statusSlot] = static_cast<int>(frames);
            statusSlot += 1;
        } else {
            return unknownLine(s, line, problem);
        }
    }
    return true;
}

// ---- the bag and the purse

void inventorySave(SaveOut& out) {
    // The purse comes first, then one line per bag row in order.
    out.key("crowns").number(playerInventory.crowns);
    for (const InventorySlot& slot : playerInventory.slots) {
        const Item* item = itemGet(slot.item);
        if (slot.count <= 0 || !item) {
            // An unused row still writes "empty", so every later row keeps its place when loaded.
            out.key("empty");
            continue;
        }
        out.key("item").name(item->id).number(slot.count);
        if (slot.equipped > 0) out.number(slot.equipped);
    }
}

// With apply true the bag is emptied first, so rows the save does not fill stay empty.
bool inventoryLoad(const SaveSection& s, bool apply, SaveProblem* problem) {
    int slot = 0;
    if (apply) {
        for (InventorySlot& i : playerInventory.slots) i = InventorySlot{-1, 0, 0};
    }
    for (const SaveLine& line : s.lines) {
        const std::string& key = line.words[0];
        if (key == "crowns") {
            long long n;
            if (!saveWords(line, 2, false, problem) || !saveNumber(line, 1, 0, kBig, &n, problem)) return false;
            if (apply) playerInventory.crowns = static_cast<int>(n);
        } else if (key == "empty") {
            if (!saveWords(line, 1, false, problem)) return false;
            slot += 1;
        } else if (key == "item") {
            long long count, worn = 0;
            // Three or four words: the key, a name, a count from 1, and an optional worn slot from
            // 0 to EquipSlot_accessory.
            if (!saveWords(line, 3, true, problem) || line.words.size() > 4 ||
                !saveNumber(line, 2, 1, kBig, &count, problem) ||
                (line.words.size() == 4 && !saveNumber(line, 3, 0, EquipSlot_accessory, &worn, problem))) {
                // A line over four words fails without any message from the checks, so the message
                // is added here.
                if (!problem->any()) problem->say("line %d: too many words", line.number);
                return false;
            }
            // More rows than the bag holds fails the section instead of losing items.
            if (slot >= kPlayerInventorySlots) {
                problem->say("line %d: the bag holds %d rows", line.number, kPlayerInventorySlots);
                return false;
            }
            // The row is counted even when its item is dropped below, so the rows after it keep
            // their places.
            int at = slot++;
            if (!apply) continue;
            int item = quietFind(items, line.words[1]);
            if (item < 0) {
                dropped("item", line.words[1], "inventory");
                continue;
            }
            // The worn slot is kept only when it is the item's own equip slot. For example, worn 2
            // on an item that now equips to slot 3 loads as 0, unworn.
            int wornSlot = itemEquipSlot(item) == worn ? static_cast<int>(worn) : 0;
            playerInventory.slots[at] = InventorySlot{item, static_cast<int>(count), wornSlot};
        } else {
            return unknownLine(s, line, problem);
        }
    }
    return true;
}

// ---- the shop

void shopSave(SaveOut& out) {
    // One line per shop row, named by the row's item.
    for (int i = 0; i < kShopRows; ++i) out.key("stock").name(kShopStock[i].item).number(gameUi.shopStock[i]);
}

bool shopLoad(const SaveSection& s, bool apply, SaveProblem* problem) {
    for (const SaveLine& line : s.lines) {
        if (line.words[0] != "stock") return unknownLine(s, line, problem);
        long long n;
        if (!saveWords(line, 3, false, problem) || !saveNumber(line, 2, 0, kBig, &n, problem)) return false;
        if (!apply) continue;
        int row = -1;
        for (int i = 0; i < kShopRows; ++i) {
            // With two rows of the same item name, the later row takes the count.
            if (line.words[1] == kShopStock[i].item) row = i;
        }
        if (row < 0) {
            dropped("shop row", line.words[1], "shop");
            continue;
        }
        gameUi.shopStock[row] = static_cast<int>(n);
    }
    return true;
}

// ---- quests

void questsSave(SaveOut& out) {
    // Only begun or finished quests are written, as seven words: key, name, active, completed,
    // objective name (or "-" when none), progress and stamp.
    for (int i = 0; i < quests.count; ++i) {
        const Quest& q = quests.entries[i];
        if (!q.active && !q.completed) continue;
        int obj = q.currentObjective >= 0 && q.currentObjective < q.objCount ? q.objs[q.currentObjective] : -1;
        const char* step = obj >= 0 && obj < questObjectives.count ? questObjectives.entries[obj].name : "-";
        out.key("quest").name(q.name).number(q.active).number(q.completed).name(step).number(q.progress).number(q.stamp);
    }
}

bool questsLoad(const SaveSection& s, bool apply, SaveProblem* problem) {
    for (const SaveLine& line : s.lines) {
        if (line.words[0] != "quest") return unknownLine(s, line, problem);
        long long active, completed, progress, stampValue;
        if (!saveWords(line, 7, false, problem) || !saveNumber(line, 2, 0, 1, &active, problem) ||
            !saveNumber(line, 3, 0, 1, &completed, problem) || !saveNumber(line, 5, 0, kBig, &progress, problem) ||
            !saveNumber(line, 6, 0, kBig, &stampValue, problem)) {
            return false;
        }
        if (!apply) continue;
        int index = quietFind(quests, line.words[1]);
        if (index < 0) {
            dropped("quest", line.words[1], "quests");
            continue;
        }
        Quest& q = quests.entries[index];
        // A finished quest's step lies one past its last objective.
        int step = q.objCount;
        if (!completed) {
            step = -1;
            // The step is found by objective name, so a save still loads when objectives are
            // reordered; the first match wins.
            for (int i = 0; i < q.objCount && step < 0; ++i) {
                int obj = q.objs[i];
                if (obj >= 0 && obj < questObjectives.count && line.words[4] == questObjectives.entries[obj].name) {
                    step = i;
                }
            }
            // When the objective is unknown, the quest starts again at its first objective with no
            // progress.
            if (step < 0) {
                dropped("objective", line.words[4], "quests");
                step = 0;
                progress = 0;
            }
        }
        q.active = active != 0;
        q.completed = completed != 0;
        q.currentObjective = step;
        q.progress = static_cast<int>(progress);
        q.stamp = static_cast<int>(stampValue);
        // Kept at least as high as every stamp loaded.
        questEventCounter = std::max(questEventCounter, q.stamp);
    }
    return true;
}

// ---- recipes

void recipesSave(SaveOut& out) {
    for (int i = 0; i < recipes.count; ++i) {
        if (recipes.entries[i].unlocked) out.key("unlocked").name(recipes.entries[i].name);
    }
}

// Loading only unlocks recipes; a recipe the save leaves out keeps whatever state it had.
bool recipesLoad(const SaveSection& s, bool apply, SaveProblem* problem) {
    for (const SaveLine& line : s.lines) {
        if (line.words[0] != "unlocked") return unknownLine(s, line, problem);
        if (!saveWords(line, 2, false, problem)) return false;
        if (!apply) continue;
        int r = quietFind(recipes, line.words[1]);
        if (r < 0) {
            dropped("recipe", line.words[1], "recipes");
            continue;
        }
        recipes.entries[r].unlocked = true;
    }
    return true;
}

// ---- what the villagers' conversations have used up

void triggersSave(SaveOut& out) {
    // Only triggers used at least once are written, with their use counts; a loaded count above 0
    // keeps an onlyOnce trigger from qualifying again.
    for (int i = 0; i < dialogTriggers.count; ++i) {
        const DialogTrigger& t = dialogTriggers.entries[i];
        if (t.useCount > 0) out.key("used").name(t.name).number(t.useCount);
    }
}

bool triggersLoad(const SaveSection& s, bool apply, SaveProblem* problem) {
    for (const SaveLine& line : s.lines) {
        if (line.words[0] != "used") return unknownLine(s, line, problem);
        long long n;
        if (!saveWords(line, 3, false, problem) || !saveNumber(line, 2, 0, kBig, &n, problem)) return false;
        if (!apply) continue;
        int t = quietFind(dialogTriggers, line.words[1]);
        if (t < 0) {
            dropped("conversation trigger", line.words[1], "dialog triggers");
            continue;
        }
        dialogTriggers.entries[t].useCount = static_cast<int>(n);
    }
    return true;
}

// ---- the world's counters

void worldCounters() {
    world.killCount = 0;
    world.bossDefeated = false;
    world.interactionTarget = -1;
    world.hintVisible = false;
    world.hintText[0] = '\0';
    world.hintTimer = 0;
}

void worldSave(SaveOut& out) {
    out.key("kills").number(world.killCount);
    out.key("bossDefeated").number(world.bossDefeated);
}

bool worldLoad(const SaveSection& s, bool apply, SaveProblem* problem) {
    for (const SaveLine& line : s.lines) {
        long long n;
        const std::string& key = line.words[0];
        if (key != "kills" && key != "bossDefeated") return unknownLine(s, line, problem);
        // Kills run 0 to kBig; bossDefeated is 0 or 1.
        if (!saveWords(line, 2, false, problem) ||
            !saveNumber(line, 1, 0, key == "kills" ? kBig : 1, &n, problem)) {
            return false;
        }
        if (!apply) continue;
        if (key == "kills") {
            world.killCount = static_cast<int>(n);
        } else {
            world.bossDefeated = n != 0;
        }
    }
    return true;
}

// ---- play time

void playTime() {
    gameUi.playFrames = 0;
    gameUi.cheatsUsed = false;
}

void playTimeSave(SaveOut& out) {
    out.key("frames").number(gameUi.playFrames);
    out.key("cheats").number(gameUi.cheatsUsed);
}

bool playTimeLoad(const SaveSection& s, bool apply, SaveProblem* problem) {
    for (const SaveLine& line : s.lines) {
        long long n;
        const std::string& key = line.words[0];
        if (key != "frames" && key != "cheats") return unknownLine(s, line, problem);
        // Frames run 0 to kBig; cheats is 0 or 1.
        if (!saveWords(line, 2, false, problem) || !saveNumber(line, 1, 0, key == "frames" ? kBig : 1, &n, problem)) {
            return false;
        }
        if (!apply) continue;
        if (key == "frames") {
            gameUi.playFrames = static_cast<int>(n);
        } else {
            gameUi.cheatsUsed = n != 0;
        }
    }
    return true;
}

}  // namespace

// The prefab instance numbers, the random generators and the console's
// history and variables belong to the run, not to a game: they go on, and a
// save keeps none of them. Enemies that roam are not kept either: a
// continued game finds them where the map places them. Notices are what was
// just said, and a continued game starts quiet.
const GamePiece kGamePieces[] = {
    {"entities", entities, entitiesSave, entitiesLoad},
    {"hero", nothing, heroSave, heroLoad},
    {"inventory", _inventoryReset, inventorySave, inventoryLoad},
    {"shop", _shopReset, shopSave, shopLoad},
    {"quests", _questReset, questsSave, questsLoad},
    {"recipes", _recipesReset, recipesSave, recipesLoad},
    {"dialog triggers", _dialogTriggersReset, triggersSave, triggersLoad},
    {"world counters", worldCounters, worldSave, worldLoad},
    {"play time", playTime, playTimeSave, playTimeLoad},
    {"notices", noticeReset, nullptr, nullptr},
};
// Counted from the table itself, so adding a row needs no other change.
const int kGamePieceCount = sizeof kGamePieces / sizeof kGamePieces[0];

// Runs in table order, so entities and the map object table are cleared before the other pieces
// reset.
void gameStateReset() {
    for (int i = 0; i < kGamePieceCount; ++i) kGamePieces[i].reset();
}

// Ignores entity 0 and any placement once the table is full.
void mapObjectPlaced(int id, EntityId e) {
    if (mapObjectCount >= kMaxEntities || e == 0) return;
    const auto* interaction = _componentGet<Interaction>(e, cInteraction);
    // A boss counts as an enemy but not as a roamer, so it is saved like any other object and
    // stays "gone" once destroyed. A chest placed without an Inventory is not treated as a chest.
    mapObjects[mapObjectCount++] = MapObject{
        id,
        e,
        _componentGet(e, cEnemy) != nullptr && _componentGet(e, cBoss) == nullptr,
        interaction && interaction->kind == InteractionKind_harvest,
        interaction && interaction->kind == InteractionKind_chest && chestHas(e),
    };
}

}  // namespace vh
