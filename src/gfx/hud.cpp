#include "gfx/hud.h"

#include "entity/components.h"
#include "entity/query.h"
#include "gfx/sprite.h"
#include "sim/combat.h"

namespace vh {

void drawIcon(int sprite, int x, int y) {
    if (sprite < 0 || sprite >= sprites.count) return;
    const SpriteDef& s = sprites.entries[sprite];
    drawSprite(sprite, x + s.originX, y + s.originY);
}

namespace {

void drawHearts(EntityId player) {
    const auto* actor = _componentGet<Actor>(player, cActor);
    if (!actor) return;
    // Each heart is two hit points; an odd last point of maxHp gets no heart.
    int hearts = actor->maxHp / 2;
    for (int h = 0; h < hearts; ++h) {
        int low = 2 * h;
        const char* name = "ui/heartnone";
        if (low < actor->hp) name = actor->hp == low + 1 ? "ui/hearthalf" : "ui/heartfull";
        drawSprite(_spriteFind(name), 9 + 15 * h, 9);
    }
}

void drawStatusIcons(EntityId player) {
    const auto* fx = _componentGet<StatusEffects>(player, cStatusEffects);
    if (!fx) return;
    int x = 8;
    for (int slot = 0; slot < 4; ++slot) {
        int effect = fx->effect[slot];
        if (fx->framesLeft[slot] == 0 || effect == -1) continue;
        // An effect that is not in the table keeps its place in the row.
        if (effect >= 0 && effect < statusEffects.count) drawIcon(statusEffects.entries[effect].icon, x, 32);
        x += 16;
    }
}

}  // namespace

void _hudDrawVitals() {
    EntityId player = findPlayer();
    drawHearts(player);
    drawStatusIcons(player);
}

void _hudDraw() {
    if (!_entityValid(findPlayer())) return;
    _hudDrawVitals();
    // The hint box, quest tracker and boss bar join here with their systems.
}

}  // namespace vh
