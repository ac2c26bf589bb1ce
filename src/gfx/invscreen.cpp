#include "gfx/invscreen.h"

#include <SDL.h>

#include <cstdio>

#include "entity/query.h"
#include "gfx/font.h"
#include "gfx/hud.h"
#include "gfx/named.h"
#include "gfx/panel.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/input.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "sim/combat.h"
#include "world/worldview.h"

namespace vh {

namespace {

// The window sits this far right of the canvas's left edge.
constexpr int kWindowX = 53;
// Rows of the list, 23 pixels apart from y 62 down.
constexpr int kRowTop = 62;
constexpr int kRowHeight = 23;
// The part of the canvas the list shows through.
constexpr SDL_Rect kListClip{93, 62, 131, 154};
constexpr int kEquippedX = 125;

// Keeps the chosen row inside the visible part of the list, then moves the
// drawn scroll a tenth of the way there (kept in hundredths of a pixel).
void scrollToCursor() {
    int top = kRowHeight * gameUi.cursor;
    if (gameUi.invScroll < top - 100) {
        gameUi.invScroll = top - 100;
    } else if (gameUi.invScroll > top - 30) {
        gameUi.invScroll = top - 30;
    }
    if (gameUi.invScroll < 0) gameUi.invScroll = 0;
    if (gameUi.invScroll != gameUi.invScrollSmooth / 100) {
        gameUi.invScrollSmooth += (100 * gameUi.invScroll - gameUi.invScrollSmooth) / 10;
    }
}

// The chosen row is drawn in its own frame; a mark beside the name would
// cover the name's first letter.
void drawRow(int s) {
    const InventorySlot& slot = playerInventory.slots[s];
    int y = kRowTop + kRowHeight * s;
    const char* frame = s == gameUi.cursor ? "ui/invSlotSel" : slot.count == 0 ? "ui/invEmpty" : "ui/invSlot";
    drawSprite(spriteNamed(frame), 40, y);
    if (slot.count == 0) return;
    // An item index that is not in the table shows as the bare slot frame.
    const Item* item = itemGet(slot.item);
    if (!item) return;
    int font = bfontNamed("dialog_gray");
    drawText(font, 63, y + 5, "%s", item->name);
    drawIcon(item->icon, 42, y + 3);
    if (item->type >= 0 && item->type < itemTypes.count) {
        drawText(font, 64, y + 13, "(%s)", itemTypes.entries[item->type].name);
    } else {
        drawText(font, 64, y + 13, "Unknown (Error2)");
    }
    if (slot.equipped != 0) {
        // Far enough left that the whole word fits the row.
        drawText(font, kEquippedX, y + 13, "Equipped");
    } else {
        drawText(font, 152, y + 13, "*%d", slot.count);
    }
}

void drawList() {
    drawOffset = DrawOffset{kWindowX, -(gameUi.invScrollSmooth / 100)};
    SDL_RenderSetClipRect(app.renderer, &kListClip);
    for (int s = 0; s < kPlayerInventorySlots; ++s) drawRow(s);
    SDL_RenderSetClipRect(app.renderer, nullptr);
    drawOffset = DrawOffset{kWindowX, 0};
}

const char* attackName(int a) { return a >= 0 && a < attacks.count ? attacks.entries[a].name : nullptr; }

// What the item does, in a line or two under its icon: a weapon's attack
// and skills, armour's defence and luck, what food heals, what a tonic does.
void drawStats(const Item& item, int category) {
    char text[96] = "";
    switch (category) {
        case ItemCategory_weapon: {
            int n = snprintf(text, sizeof text, "Attack +%d", item.value);
            const char* sep = "\nSkills: ";
            for (int k = 0; k < 3 && n > 0 && n < static_cast<int>(sizeof text); ++k) {
                const char* name = attackName(item.skill[k]);
                if (!name) continue;
                n += snprintf(text + n, sizeof text - n, "%s%s", sep, name);
                sep = ", ";
            }
            break;
        }
        case ItemCategory_armor:
            if (item.lck != 0) {
                snprintf(text, sizeof text, "Defence +%d\nLuck +%d", item.value, item.lck);
            } else {
                snprintf(text, sizeof text, "Defence +%d", item.value);
            }
            break;
        case ItemCategory_food:
            snprintf(text, sizeof text, "Heals %d", item.value);
            break;
        case ItemCategory_potion:
            if (item.value >= 0 && item.value < statusEffects.count) {
                const StatusEffect& fx = statusEffects.entries[item.value];
                static const char* const kStats[Stat_count] = {"Attack", "Defence", "Magic", "Resistance", "Luck"};
                const char* stat = fx.stat >= 0 && fx.stat < Stat_count ? kStats[fx.stat] : "A stat";
                snprintf(text, sizeof text, "%s %+d for a while", stat, fx.change);
            }
            break;
        default:
            snprintf(text, sizeof text, "For crafting");
            break;
    }
    if (text[0] != '\0') drawTextBox(bfontNamed("dialog"), 187, 118, 93, 0.5f, "%s", text);
}

void drawDetails() {
    int s = gameUi.cursor;
    if (s < 0 || s >= kPlayerInventorySlots) return;
    const InventorySlot& slot = playerInventory.slots[s];
    if (slot.count == 0) return;
    const Item* item = itemGet(slot.item);
    if (!item) return;
    drawTextBox(bfontNamed("dialog_extruded"), 187, 48, 93, 0.5f, "%s", item->name);
    drawIcon(item->icon, 226, 90);
    drawStats(*item, itemCategory(slot.item));
    drawTextBox(bfontNamed("dialog"), 187, 162, 93, 0.5f, "%s", item->desc);
}

// The question before a row is thrown away, over the list.
void drawDiscardQuestion() {
    const InventorySlot& slot = playerInventory.slots[gameUi.cursor];
    const Item* item = itemGet(slot.item);
    drawPanel(98, 100, 230, 40);
    drawTextBox(bfontNamed("dialog"), 106, 106, 214, 0.5f, "Throw away %d %s?\n%s: yes    %s: keep it",
                slot.count, item ? item->name : "?", actionKeyName(Action_attack), actionKeyName(Action_back));
}

}  // namespace

void _inventoryUpdate() {
    if (gameUi.invDiscardAsked) {
        // Only yes or no while the question is up.
        if (actionReleased(Action_back) || actionReleased(Action_inventory)) {
            gameUi.invDiscardAsked = false;
        } else if (windowConfirm()) {
            _inventoryDiscard(gameUi.cursor);
            gameUi.invDiscardAsked = false;
        }
        return;
    }
    if (actionReleased(Action_back) || actionReleased(Action_inventory)) {
        // Nothing else happens in the frame the window closes.
        _gameStateSet(GameState_play);
        return;
    }
    if (actionPressed(Action_up) && gameUi.cursor > 0) gameUi.cursor -= 1;
    if (actionPressed(Action_down) && gameUi.cursor < kPlayerInventorySlots - 1) gameUi.cursor += 1;
    if (windowConfirm()) _inventoryActivate(gameUi.cursor);
    // Tab (a pad's Back) asks to throw the chosen row away.
    if (actionPressed(Action_spare)) {
        const InventorySlot& slot = playerInventory.slots[gameUi.cursor];
        if (slot.count > 0 && slot.equipped != EquipSlot_none) {
            _inventoryDiscard(gameUi.cursor);  // says to take it off first
        } else if (slot.count > 0) {
            gameUi.invDiscardAsked = true;
        }
    }
    scrollToCursor();
}

void _inventoryDraw() {
    worldDraw();
    if (!_entityValid(findPlayer())) return;
    _hudDrawVitals();

    drawOffset = DrawOffset{kWindowX, 0};
    drawSprite(spriteNamed("ui/invPanel"), 30, 39);
    drawSprite(spriteNamed("ui/invPanelBack"), 39, 165);
    drawSprite(spriteNamed("ui/invTabs"), 30, 15);
    drawList();
    drawDetails();

    drawOffset = DrawOffset{0, 0};
    drawPanel(346, 4, 72, 16);
    drawText(bfontNamed("dialog"), 350, 8, "%4d crowns", playerInventory.crowns);
    if (gameUi.invDiscardAsked) drawDiscardQuestion();
}

}  // namespace vh
