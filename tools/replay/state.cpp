/*
 * Computes a 64-bit FNV-1a fingerprint of the running game, plus a readable report, so replays can
 * compare end states. stateHash feeds a fixed order: the screen name, then each live entity slot
 * in ascending order with its tagged component values, then, after Tag_world, the player's bag,
 * crowns, quests, unlocked recipes, shop stock, kill count and boss flag. Reordering or adding any
 * of these changes the resulting hash. The report and the hero queries read the same globals (app,
 * gameUi, quests, playerInventory, world) and change nothing.
 */
#include "state.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "entity/components.h"
#include "entity/query.h"
#include "main/app.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "sim/world_step.h"

namespace vh::replay {

namespace {

// Indexed directly by gameUi.state, so the order must follow the GameState values; stateName falls
// back to "unknown" outside 0..GameState_count-1.
constexpr const char* kGameStateNames[GameState_count] = {
    "play", "console", "pause", "inventory", "dialog", "craft", "hitstop", "chest", "gameOver", "endDemo", "shop",
};

// Each component hashed is tagged, so the same numbers in another
// component do not hash alike.
enum Tag : int {
    // Tags start at 1.
    Tag_entity = 1,
    Tag_name,
    Tag_position,
    Tag_actor,
    Tag_breakable,
    Tag_collectible,
    Tag_interaction,
    Tag_inventory,
    Tag_villager,
    Tag_enemy,
    Tag_boss,
    Tag_action,
    Tag_status,
    // Set well apart from the component tags, so the end of the entity section cannot be mistaken
    // for another component.
    Tag_world = 100,
};

template <class T>
const T* get(EntityId e, ComponentId c) {
    // A component id below zero yields null without looking the entity up.
    return c < 0 ? nullptr : _componentGet<T>(e, c);
}

void hashEntity(Fnv1a& h, int slot) {
    // The id is rebuilt from the slot and its current generation, so a reused slot hashes
    // differently from its earlier occupant.
    EntityId e = _entityMake(slot, componentStore.generation[slot]);
    h.number(Tag_entity);
    h.number(e);
    if (const auto* n = get<Name>(e, cName)) {
        h.number(Tag_name);
        h.text(n->name);
    }
    if (const auto* p = get<Position>(e, cPosition)) {
        h.number(Tag_position);
        h.number(p->x);
        h.number(p->y);
        h.number(p->z);
    }
    if (const auto* a = get<Actor>(e, cActor)) {
        h.number(Tag_actor);
        for (int v : {a->hp, a->maxHp, a->level, a->xp, a->atk, a->def}) h.number(v);
    }
    if (const auto* b = get<Breakable>(e, cBreakable)) {
        h.number(Tag_breakable);
        h.number(b->hitsLeft);
    }
    if (const auto* c = get<Collectible>(e, cCollectible)) {
        h.number(Tag_collectible);
        h.number(c->item);
        h.number(c->gold);
    }
    if (const auto* i = get<Interaction>(e, cInteraction)) {
        h.number(Tag_interaction);
        h.number(i->kind);
    }
    if (const auto* inv = get<Inventory>(e, cInventory)) {
        h.number(Tag_inventory);
        for (int s = 0; s < kInventorySlots; ++s) {
            h.number(inv->items[s]);
            h.number(inv->qty[s]);
        }
    }
    if (const auto* v = get<Villager>(e, cVillager)) {
        h.number(Tag_villager);
        h.number(v->villager);
    }
    if (const auto* en = get<Enemy>(e, cEnemy)) {
        h.number(Tag_enemy);
        h.number(en->target);
    }
    if (const auto* b = get<Boss>(e, cBoss)) {
        h.number(Tag_boss);
        for (int v : {b->counter, static_cast<int>(b->spawnPhase), static_cast<int>(b->active),
                      b->vulnerableFrames, b->tentaclesKilled}) {
            h.number(v);
        }
    }
    if (const auto* s = get<StatusEffects>(e, cStatusEffects)) {
        h.number(Tag_status);
        for (int i = 0; i < 4; ++i) {
            h.number(s->effect[i]);
            h.number(s->framesLeft[i]);
        }
    }
    // Hashed for every live entity, even one that has none of the components above.
    h.number(Tag_action);
    h.number(actionState(e));
}

// Unknown item ids read as "?" in the report instead of failing.
const char* itemName(int item) {
    const Item* it = itemGet(item);
    return it ? it->id : "?";
}

}  // namespace

void Fnv1a::bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        // XOR before multiplying by the 64-bit FNV prime is the FNV-1a order; unsigned arithmetic
        // wraps modulo 2^64.
        value ^= p[i];
        value *= 0x100000001b3ull;
    }
}

void Fnv1a::number(int64_t v) {
    uint8_t b[8];
    // Shifting the unsigned value gives two's-complement bytes, lowest first: 258 gives 02 01 00
    // 00 00 00 00 00, and -1 gives eight 0xff bytes.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    bytes(b, sizeof b);
}

void Fnv1a::text(const char* s) {
    size_t n = strlen(s);
    number(static_cast<int64_t>(n));
    bytes(s, n);
}

uint64_t stateHash() {
    Fnv1a h;
    // The screen name goes first, so the same world hashes differently on another screen.
    h.text(stateName().c_str());
    for (int slot = 0; slot < kMaxEntities; ++slot) {
        if (componentStore.alive[slot]) hashEntity(h, slot);
    }
    h.number(Tag_world);
    for (const InventorySlot& s : playerInventory.slots) {
        // What an emptied slot still names is not part of the inventory.
        h.number(s.count);
        // An emptied slot still naming item 5 hashes as 0, -1, 0, exactly like a slot never used.
        h.number(s.count > 0 ? s.item : -1);
        h.number(s.count > 0 ? s.equipped : 0);
    }
    h.number(playerInventory.crowns);
    for (int q = 0; q < quests.count; ++q) {
        const Quest& quest = quests.entries[q];
        h.text(quest.name);
        for (int v : {static_cast<int>(quest.active), static_cast<int>(quest.completed), quest.currentObjective,
                      quest.progress}) {
            h.number(v);
        }
    }
    for (int r = 0; r < recipes.count; ++r) h.number(recipes.entries[r].unlocked);
    for (int stock : gameUi.shopStock) h.number(stock);
    h.number(world.killCount);
    h.number(world.bossDefeated);
    return h.value;
}

std::string stateName() {
    if (app._state2 == MainState_loading) return "loading";
    if (app._state2 == MainState_menu) return "menu";
    if (app._state2 != MainState_game) return "none";
    int s = gameUi.state;
    return s >= 0 && s < GameState_count ? kGameStateNames[s] : "unknown";
}

// Returns false when no quest is marked primary, not only when one is unfinished.
bool primaryQuestsDone() {
    bool any = false;
    for (int q = 0; q < quests.count; ++q) {
        if (!quests.entries[q].primary) continue;
        any = true;
        if (!quests.entries[q].completed) return false;
    }
    return any;
}

std::string stateReport() {
    std::string out;
    char line[256];
    for (int q = 0; q < quests.count; ++q) {
        const Quest& quest = quests.entries[q];
        if (quest.completed) {
            snprintf(line, sizeof line, "  quest %-12s completed", quest.name);
        } else if (quest.active) {
            // currentObjective counts from 0, so the report adds 1: objective index 1 of 3 prints
            // as "objective 2 of 3".
            snprintf(line, sizeof line, "  quest %-12s objective %d of %d, %d counted", quest.name,
                     quest.currentObjective + 1, quest.objCount, quest.progress);
        } else {
            snprintf(line, sizeof line, "  quest %-12s not begun", quest.name);
        }
        out += line;
        out += quest.primary ? " (primary)\n" : "\n";
    }
    snprintf(line, sizeof line, "  crowns %d\n", playerInventory.crowns);
    out += line;
    out += "  inventory";
    bool any = false;
    for (const InventorySlot& s : playerInventory.slots) {
        if (s.count == 0) continue;
        snprintf(line, sizeof line, " %s%s x%d", s.equipped ? "*" : "", itemName(s.item), s.count);
        out += line;
        any = true;
    }
    // The "(* worn)" legend is added only when at least one item was listed.
    out += any ? "  (* worn)\n" : " empty\n";
    EntityId hero = findPlayer();
    // The hero line is written only when an Actor record is found for the player; a missing
    // Position prints -1, -1.
    if (const auto* a = _componentGet<Actor>(hero, cActor)) {
        const auto* p = _componentGet<Position>(hero, cPosition);
        snprintf(line, sizeof line, "  hero hp %d of %d at tile %d, %d; %d killed\n", a->hp, a->maxHp,
                 p ? p->x / 256 : -1, p ? p->y / 256 : -1, world.killCount);
        out += line;
    }
    const Boss* boss = nullptr;
    const Actor* bossActor = nullptr;
    // The columns are bound before _queryBegin. Each _queryNext points boss and bossActor at the
    // next matching entity's records, giving one line per boss found. _queryEnd must close the
    // query.
    _queryColumn(cBoss, &boss);
    _queryColumn(cActor, &bossActor);
    _queryBegin();
    while (_queryNext()) {
        snprintf(line, sizeof line, "  boss hp %d of %d%s\n", bossActor->hp, bossActor->maxHp,
                 boss->active ? ", awake" : "");
        out += line;
    }
    _queryEnd();
    if (world.bossDefeated) out += "  boss defeated\n";
    return out;
}

int heroHp() {
    // Outside a game, -1 is returned before any component is looked up.
    if (app._state2 != MainState_game) return -1;
    const auto* actor = _componentGet<Actor>(findPlayer(), cActor);
    return actor ? actor->hp : -1;
}

bool heroDead() { return app._state2 == MainState_game && gameUi.state == GameState_gameOver; }

}  // namespace vh::replay
