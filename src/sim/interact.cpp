/*
 * Carries out an entity's use of a world object by the object's Interaction kind, handing each
 * kind to its dialog, crafting, chest, harvest or shop handler, and once a step picks the nearest
 * hint marker around the player to show. Harvesting rolls the object's loot table just below it,
 * takes away its Interaction and swaps in its harvested sprite when it has one.
 */
#include "sim/interact.h"

#include <cstdint>
#include <cstring>

#include "audio/audio.h"
#include "entity/components.h"
#include "entity/query.h"
#include "main/log.h"
#include "rpg/dialog.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "rpg/trade.h"
#include "sim/world_step.h"

namespace vh {

namespace {

constexpr int kHarvestDrop = 64;  // subpixels: the loot falls 4 pixels below the plant

// Logs each filled slot of the chest, skipping slots that hold -1; an item index itemGet does not
// know is logged with an empty name.
void logChest(EntityId target) {
    logDebug("CHEST CONTENT:");
    const auto* inv = _componentGet<Inventory>(target, cInventory);
    if (!inv) return;
    for (int s = 0; s < kInventorySlots; ++s) {
        if (inv->items[s] == -1) continue;
        const Item* item = itemGet(inv->items[s]);
        logDebug("  - %s (%dx)", item ? item->name : "", inv->qty[s]);
    }
}

void harvest(EntityId target) {
    const auto* od = _componentGet<OnDestroy>(target, cOnDestroy);
    const auto* pos = _componentGet<Position>(target, cPosition);
    // Every spawned entity has both; without them there is nothing to pick.
    if (!od || !pos) return;
    _lootRoll(od->lootTable, pos->x, pos->y + kHarvestDrop);
    // Without its Interaction the plant cannot be used again, so a second use of it finds nothing
    // in _interact.
    _componentRemove(target, cInteraction);
    auto* sprite = _componentGet<Sprite>(target, cSprite);
    if (sprite && od->harvestedSprite != -1) sprite->sprite = od->harvestedSprite;
}

}  // namespace

// The user is not looked at: only the target's Interaction decides, and a kind not listed does
// nothing.
void _interact(EntityId /*e*/, EntityId target) {
    const auto* interaction = _componentGet<Interaction>(target, cInteraction);
    if (!interaction) return;
    switch (interaction->kind) {
        case InteractionKind_debug: {
            const auto* name = _componentGet<Name>(target, cName);
            logDebug("interact with %s", name ? name->name : "<unnamed>");
            break;
        }
        case InteractionKind_talk:
            _dialogStart(target);
            break;
        case InteractionKind_craft:
            _craftOpen(target);
            break;
        case InteractionKind_chest:
            logChest(target);
            playSound("chest_open");
            _chestOpen(target);
            break;
        case InteractionKind_harvest:
            harvest(target);
            break;
        case InteractionKind_shop:
            _shopOpen();
            break;
        default:
            break;
    }
}

void systemHints() {
    EntityId player = findPlayer();
    const auto* at = _componentGet<Position>(player, cPosition);
    if (!at) return;
    // The nearest marker whose radius covers the player wins; one exactly at its radius does not
    // count, and on equal distances the first in query order stays.
    const Hint* best = nullptr;
    int64_t bestD2 = 0;
    Hint* hint;
    Position* pos;
    _queryColumn(cHint, &hint);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        // Squares in 64 bits: on a large map a 32-bit square wraps, and a
        // marker across the map would seem to stand next to the hero.
        int64_t dx = static_cast<int64_t>(at->x) - pos->x;
        int64_t dy = static_cast<int64_t>(at->y) - pos->y;
        int64_t d2 = dx * dx + dy * dy;
        int64_t r = hint->radius;
        if (d2 < r * r && (!best || d2 < bestD2)) {
            best = hint;
            bestD2 = d2;
        }
    }
    _queryEnd();
    world.hintVisible = best != nullptr;
    // The timer restarts only when the shown text changes, so standing by one marker keeps it
    // running; leaving every marker hides the hint but keeps the old text.
    if (best && memcmp(best->text, world.hintText, kHintTextSize) != 0) {
        memcpy(world.hintText, best->text, kHintTextSize);
        world.hintTimer = 0;
    }
}

}  // namespace vh
