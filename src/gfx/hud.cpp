#include "gfx/hud.h"

#include <algorithm>
#include <cstring>

#include "entity/components.h"
#include "entity/query.h"
#include "gfx/font.h"
#include "gfx/named.h"
#include "gfx/panel.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "rpg/quests.h"
#include "sim/combat.h"
#include "sim/world_step.h"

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
    // Hearts past the canvas's right edge are not drawn at all.
    int hearts = actor->maxHp / 2;
    for (int h = 0; h < hearts && 9 + 15 * h < kCanvasWidth; ++h) {
        int low = 2 * h;
        const char* name = "ui/heartnone";
        if (low < actor->hp) name = actor->hp == low + 1 ? "ui/hearthalf" : "ui/heartfull";
        drawSprite(spriteNamed(name), 9 + 15 * h, 9);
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

// The hint near the hero types itself out, one character every two frames,
// in a box that grows with it.
void drawHint() {
    if (world.hintTimer / 2 < kHintTextSize) world.hintTimer += 1;
    int n = std::clamp(world.hintTimer / 2, 0, static_cast<int>(strnlen(world.hintText, kHintTextSize)));
    int width = static_cast<int>(0.85f * static_cast<float>(textWidth("%.*s", n, world.hintText))) + 12;
    drawPanel(14, 194, width, textHeight("%.*s", n, world.hintText) + 12);
    drawText(bfontNamed("dialog"), 20, 200, "%.*s", n, world.hintText);
}

constexpr int kTrackedQuests = 8;
constexpr int kTrackedObjectives = 4;  // lines under the top quest

// How many objective lines the top quest shows: those done and the current
// one. Widens the panel to the longest.
int objectiveLines(int q, int& width) {
    int lines = 0;
    for (int m = 0; lines < kTrackedObjectives; ++m) {
        const char* text = _questObjectiveText(q, m);
        if (!text) break;
        width = std::max(width, textWidth("%s", text));
        lines += 1;
        if (m >= quests.entries[q].currentObjective) break;
    }
    return lines;
}

// Up to eight quests under way (primary ones win a place first), the most
// recently changed on top; only the top one lists its objectives.
void drawQuestTracker() {
    int chosen[kTrackedQuests];
    int count = 0;
    for (bool primary : {true, false}) {
        for (int q = 0; q < quests.count && count < kTrackedQuests; ++q) {
            const Quest& quest = quests.entries[q];
            if (quest.primary == primary && quest.active && !quest.completed) chosen[count++] = q;
        }
    }
    std::stable_sort(chosen, chosen + count,
                     [](int a, int b) { return quests.entries[a].stamp > quests.entries[b].stamp; });
    int line = 0;
    for (int k = 0; k < count; ++k) {
        int q = chosen[k];
        const Quest& quest = quests.entries[q];
        int width = textWidth("%s", quest.title);
        int lines = k == 0 ? objectiveLines(q, width) : 0;
        int height = 12 + 12 * lines;
        drawPanel(16, 12 * line + 36, width + 4, height + 4);
        drawText(bfontNamed("dialog"), 20, 12 * line + 40, "%s", quest.title);
        for (int m = 0; m < lines; ++m) {
            const char* font = m < quest.currentObjective ? "dialog_gray" : "dialog";
            drawText(bfontNamed(font), 40, 12 * line + 12 * m + 52, "%s", _questObjectiveText(q, m));
        }
        line += 1 + lines + 1;
    }
}

// The bar is 92 pixels for 100 hit points, whatever the boss's maxHp; a few
// hit points show only the empty frame.
void drawBossBar(const Actor& actor) {
    drawSprite(spriteNamed("ui/bhp_frame_cap"), 165, 16);
    drawSprite(spriteNamed("ui/bhp_frame_mid"), 181, 16, 64, 16);
    drawSprite(spriteNamed("ui/bhp_frame_capr"), 245, 16);
    int fill = static_cast<int>(static_cast<long long>(actor.hp) * 92 / 100);
    if (fill > 3) drawSprite(spriteNamed("ui/bhp_fill_mid"), 169, 16, fill - 2, 16);
    if (fill > 90) {
        drawSprite(spriteNamed("ui/bhp_fill_capr"), 257, 16);
        drawSprite(spriteNamed("ui/bhp_fill_cap"), 165, 16);
    } else if (fill > 2) {
        drawSprite(spriteNamed("ui/bhp_fill_cap"), 165, 16);
    }
    drawSprite(spriteNamed("ui/bhp_title"), 184, 5);
}

// Several active bosses draw their bars over one another.
void drawBossBars() {
    Boss* boss = nullptr;
    Actor* actor = nullptr;
    _queryColumn(cBoss, &boss);
    _queryColumn(cActor, &actor);
    _queryBegin();
    while (_queryNext()) {
        if (boss->active) drawBossBar(*actor);
    }
    _queryEnd();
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
    if (world.hintVisible) drawHint();
    drawQuestTracker();
    drawBossBars();
}

}  // namespace vh
