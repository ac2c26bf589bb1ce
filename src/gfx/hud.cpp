#include "gfx/hud.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "entity/components.h"
#include "entity/query.h"
#include "gfx/font.h"
#include "gfx/named.h"
#include "gfx/panel.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "rpg/gameui.h"
#include "rpg/notice.h"
#include "rpg/quests.h"
#include "sim/combat.h"
#include "sim/world_step.h"

namespace vh {

namespace {

// The pieces' corners and limits. Text is measured with textWidth, 6 pixels
// a character, which no glyph of our fonts exceeds, so a box sized by it
// always holds its text.
constexpr int kLineHeight = 10;  // a line of our fonts

constexpr int kHeartX = 9, kHeartY = 9, kHeartStep = 15;
constexpr int kHeartW = 14, kHeartH = 13;
// Twenty hearts at most (two rows of ten, or four of five under the bag);
// past that the hit points are shown as numbers.
constexpr int kMostHearts = 20;
constexpr int heartRows(int perRow) { return (kMostHearts + perRow - 1) / perRow; }
constexpr int kBagLeft = 83;  // the bag window's left edge
constexpr int kNumbersX = kHeartX + kHeartW + 4, kNumbersDown = 2;
constexpr const char* kNumbersFormat = "%d / %d";
constexpr int kStatusX = 8, kStatusY = 32, kStatusStep = 16;

constexpr HudRect kBossBar{165, 5, 108, 27};  // the frame, the fill's right cap and the title

// The tracker hangs in the top-right corner, clear of the boss bar and the
// hero area, in one panel with 4 pixels around its lines.
constexpr int kTrackerRight = 422, kTrackerTop = 4;
constexpr int kTrackerMaxWidth = kTrackerRight - (kHeroArea.x + kHeroArea.w + 3);
constexpr int kTrackerPad = 4;
constexpr int kObjectiveIndent = 8;
constexpr int kTrackerMaxLines = 10;

// The hint grows from the lower-left corner up to this width, then wraps.
constexpr int kHintX = 14, kHintBottom = 216, kHintPad = 6;
constexpr int kHintMaxWidth = kHeroArea.x + kHeroArea.w - kHintX;

// Notices over the world: right-aligned in the lower right, the newest at
// the bottom, below the end panels. Over a window: centred in the band above the window panels,
// between the bag's tab and the purse.
constexpr HudRect kNoticesOverWorld{kHeroArea.x + kHeroArea.w + 3, 162, 140, 64};
constexpr HudRect kNoticesOverWindow{136, 3, 200, 30};
constexpr int kNoticeFadeFrames = 30;

// The status line along the bottom edge, below every window; over the
// console, whose input runs along that edge, the cheats line sits above it
// on the left.
constexpr int kStatusLineX = 6, kStatusLineY = 230, kStatusLineGap = 12;
constexpr int kCheatsOverConsoleY = 216;
constexpr const char* kCheatsText = "CHEATS WERE ENABLED.";

bool notEmpty(const HudRect& r) { return r.w > 0 && r.h > 0; }

const Quest* questAt(int q) { return q >= 0 && q < quests.count ? &quests.entries[q] : nullptr; }
const char* questTitle(int q) { return questAt(q) ? quests.entries[q].title : "<invalid>"; }

// The line under the top quest's title: its current objective.
const char* currentObjectiveText(int q) {
    const Quest* quest = questAt(q);
    return quest ? _questObjectiveText(q, quest->currentObjective) : nullptr;
}

// The quests under way that the tracker has room for: primary ones first,
// then the others that moved most recently; shown with the one that moved
// last on top. Returns how many are under way in all.
int questsUnderWay(int* chosen, int most) {
    int all[kMaxQuests];
    int count = 0;
    for (int q = 0; q < quests.count && q < kMaxQuests; ++q) {
        const Quest& quest = quests.entries[q];
        if (quest.active && !quest.completed) all[count++] = q;
    }
    auto newer = [](int a, int b) { return quests.entries[a].stamp > quests.entries[b].stamp; };
    std::stable_sort(all, all + count, newer);
    int n = 0;
    for (bool primary : {true, false}) {
        for (int k = 0; k < count && n < most; ++k) {
            if (quests.entries[all[k]].primary == primary) chosen[n++] = all[k];
        }
    }
    std::stable_sort(chosen, chosen + n, newer);
    return count;
}

// Hearts fill rows up to the boss bar, or under the bag up to its window's
// left edge (5 a row), where the numbers wrap too.
int vitalsRight() { return gameUi.state == GameState_inventory ? kBagLeft : kBossBar.x; }

void layoutVitals(HudLayout& l, EntityId player) {
    const auto* actor = _componentGet<Actor>(player, cActor);
    int hearts = actor ? std::max(0, actor->maxHp / 2) : 0;
    int perRow = std::max(1, (vitalsRight() - kHeartX - kHeartW) / kHeartStep + 1);
    int rows = 0;
    if (hearts > perRow * heartRows(perRow)) {
        // A heart and "hp / maxHp" beside it.
        l.heartsAsNumbers = true;
        l.heartsPerRow = 0;
        int room = vitalsRight() - kNumbersX;
        int width = std::min(textWidth(kNumbersFormat, actor->hp, actor->maxHp), room);
        l.numbersWidth = width;
        int lines = std::max(1, textBoxLines(bfontNamed("dialog"), width, kNumbersFormat, actor->hp, actor->maxHp));
        l.part[HudPart_hearts] = {kHeartX, kHeartY, kNumbersX + width - kHeartX,
                                  std::max(kHeartH, kNumbersDown + kLineHeight * lines)};
        rows = (l.part[HudPart_hearts].h + 2) / kHeartStep;
    } else if (hearts > 0) {
        l.hearts = hearts;
        l.heartsPerRow = perRow;
        rows = (hearts + perRow - 1) / perRow;
        int columns = std::min(hearts, perRow);
        l.part[HudPart_hearts] = {kHeartX, kHeartY, kHeartStep * (columns - 1) + kHeartW,
                                  kHeartStep * (rows - 1) + kHeartH};
    }
    const auto* fx = _componentGet<StatusEffects>(player, cStatusEffects);
    int running = 0;
    for (int slot = 0; fx && slot < 4; ++slot) running += fx->framesLeft[slot] != 0 && fx->effect[slot] != -1;
    if (running > 0) {
        l.part[HudPart_status] = {kStatusX, kStatusY + kHeartStep * std::max(0, rows - 1), kStatusStep * running,
                                  kStatusStep};
    }
}

bool bossActive() {
    bool active = false;
    Boss* boss = nullptr;
    Actor* actor = nullptr;
    _queryColumn(cBoss, &boss);
    _queryColumn(cActor, &actor);
    _queryBegin();
    while (_queryNext()) active |= boss->active;
    _queryEnd();
    return active;
}

// The widest line decides the panel's width, up to its limit; lines wider
// than that wrap, and the height counts the wrapped lines.
void layoutTracker(HudLayout& l) {
    int chosen[kTrackedQuests];
    int all = questsUnderWay(chosen, kTrackedQuests);
    if (all == 0) return;
    int font = bfontNamed("dialog");
    int width = 0;
    for (int k = 0; k < all && k < kTrackedQuests; ++k) width = std::max(width, textWidth("%s", questTitle(chosen[k])));
    const char* objective = currentObjectiveText(chosen[0]);
    if (objective) width = std::max(width, kObjectiveIndent + textWidth("%s", objective));
    int inner = std::min(width, kTrackerMaxWidth - 2 * kTrackerPad);

    int lines = 0;
    for (int k = 0; k < all && k < kTrackedQuests; ++k) {
        int title = std::max(1, textBoxLines(font, inner, "%s", questTitle(chosen[k])));
        int under = k == 0 && objective ? std::max(1, textBoxLines(font, inner - kObjectiveIndent, "%s", objective)) : 0;
        // Keep a line for "+n more" while quests are left out.
        int reserve = k + 1 < all ? 1 : 0;
        if (k > 0 && lines + title + reserve > kTrackerMaxLines) break;
        l.tracked[k] = chosen[k];
        l.trackedLines[k] = title;
        if (k == 0) l.objectiveLines = under;
        l.trackedCount = k + 1;
        lines += title + under;
    }
    l.more = all - l.trackedCount;
    if (l.more > 0) {
        inner = std::max(inner, std::min(textWidth("+%d more", l.more), kTrackerMaxWidth - 2 * kTrackerPad));
        lines += 1;
    }
    int w = inner + 2 * kTrackerPad;
    l.part[HudPart_tracker] = {kTrackerRight - w, kTrackerTop, w, kLineHeight * lines + 2 * kTrackerPad};
}

void layoutHint(HudLayout& l) {
    if (!world.hintVisible) return;
    int n = std::clamp(world.hintTimer / 2, 0, static_cast<int>(strnlen(world.hintText, kHintTextSize)));
    int width = std::min(textWidth("%.*s", n, world.hintText) + 2 * kHintPad, kHintMaxWidth);
    int lines = std::max(1, textBoxLines(bfontNamed("dialog"), width - 2 * kHintPad, "%.*s", n, world.hintText));
    int height = kLineHeight * (lines - 1) + textHeight("%.*s", n, world.hintText) + 2 * kHintPad;
    l.hintChars = n;
    l.hintLines = lines;
    l.part[HudPart_hint] = {kHintX, kHintBottom - height, width, height};
}

bool windowOpen(int state) {
    return state == GameState_inventory || state == GameState_dialog || state == GameState_craft ||
           state == GameState_chest || state == GameState_shop;
}

bool noticesShown(int state) { return state != GameState_console && state != GameState_endDemo; }

// The newest notices that fit the area, each in as many lines as it wraps
// to; the rectangle is as tall as they are.
void layoutNotices(HudLayout& l) {
    l.noticeFirst = notices.count;
    if (!noticesShown(gameUi.state) || notices.count <= 0) return;
    l.noticesOverWindow = windowOpen(gameUi.state);
    HudRect area = l.noticesOverWindow ? kNoticesOverWindow : kNoticesOverWorld;
    int font = bfontNamed("dialog_extruded");
    int height = 0;
    for (int i = std::min(notices.count, kNotices) - 1; i >= 0; --i) {
        int lines = std::max(1, textBoxLines(font, area.w, "%s", notices.lines[i].text));
        if (height + kLineHeight * lines > area.h) break;
        height += kLineHeight * lines;
        l.noticeFirst = i;
    }
    if (height == 0) return;
    int y = l.noticesOverWindow ? area.y : area.y + area.h - height;
    l.part[HudPart_notices] = {area.x, y, area.w, height};
}

void layoutStatusLine(HudLayout& l) {
    bool console = gameUi.state == GameState_console;
    int width = console ? 0 : textWidth("Time: %.2fs", gameUi.playFrames / 60.0);
    l.cheatsX = kStatusLineX + (console ? 0 : width + kStatusLineGap);
    l.cheatsY = console ? kCheatsOverConsoleY : kStatusLineY;
    if (gameUi.cheatsUsed && !console) width = l.cheatsX - kStatusLineX + textWidth("%s", kCheatsText);
    if (width > 0) l.part[HudPart_statusLine] = {kStatusLineX, kStatusLineY, width, kLineHeight};
}

// --- drawing ---------------------------------------------------------------

void drawHearts(const HudLayout& l, EntityId player) {
    const auto* actor = _componentGet<Actor>(player, cActor);
    if (!actor) return;
    if (l.heartsAsNumbers) {
        drawSprite(spriteNamed(actor->hp > 0 ? "ui/heartfull" : "ui/heartnone"), kHeartX, kHeartY);
        drawTextBox(bfontNamed("dialog"), kNumbersX, kHeartY + kNumbersDown, l.numbersWidth, 0.0f, kNumbersFormat,
                    actor->hp, actor->maxHp);
        return;
    }
    // Each heart is two hit points; an odd last point of maxHp gets no heart.
    for (int h = 0; h < l.hearts; ++h) {
        int low = 2 * h;
        const char* name = "ui/heartnone";
        if (low < actor->hp) name = actor->hp == low + 1 ? "ui/hearthalf" : "ui/heartfull";
        drawSprite(spriteNamed(name), kHeartX + kHeartStep * (h % l.heartsPerRow),
                   kHeartY + kHeartStep * (h / l.heartsPerRow));
    }
}

void drawStatusIcons(const HudLayout& l, EntityId player) {
    const auto* fx = _componentGet<StatusEffects>(player, cStatusEffects);
    if (!fx) return;
    const HudRect& r = l.part[HudPart_status];
    if (!notEmpty(r)) return;
    int x = r.x;
    for (int slot = 0; slot < 4; ++slot) {
        int effect = fx->effect[slot];
        if (fx->framesLeft[slot] == 0 || effect == -1) continue;
        // An effect that is not in the table keeps its place in the row.
        if (effect >= 0 && effect < statusEffects.count) drawIcon(statusEffects.entries[effect].icon, x, r.y);
        x += kStatusStep;
    }
}

// The hint near the hero types itself out in a box that grows with it.
void drawHint(const HudLayout& l) {
    const HudRect& r = l.part[HudPart_hint];
    drawPanel(r.x, r.y, r.w, r.h);
    drawTextBox(bfontNamed("dialog"), r.x + kHintPad, r.y + kHintPad, r.w - 2 * kHintPad, 0.0f, "%.*s", l.hintChars,
                world.hintText);
}

// The top quest with its current objective under it, then the titles of
// the others; "+n more" when some did not fit.
void drawQuestTracker(const HudLayout& l) {
    const HudRect& r = l.part[HudPart_tracker];
    drawPanel(r.x, r.y, r.w, r.h);
    int font = bfontNamed("dialog");
    int x = r.x + kTrackerPad, inner = r.w - 2 * kTrackerPad;
    int y = r.y + kTrackerPad;
    for (int k = 0; k < l.trackedCount; ++k) {
        drawTextBox(font, x, y, inner, 0.0f, "%s", questTitle(l.tracked[k]));
        y += kLineHeight * l.trackedLines[k];
        if (k == 0 && l.objectiveLines > 0) {
            drawTextBox(font, x + kObjectiveIndent, y, inner - kObjectiveIndent, 0.0f, "%s",
                        currentObjectiveText(l.tracked[0]));
            y += kLineHeight * l.objectiveLines;
        }
    }
    if (l.more > 0) drawText(bfontNamed("dialog_gray"), x, y, "+%d more", l.more);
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

bool hudOverlap(const HudRect& a, const HudRect& b) {
    if (!notEmpty(a) || !notEmpty(b)) return false;
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

HudLayout hudLayout() {
    HudLayout l{};
    // Only what the current screen shows: the whole display while playing,
    // the hearts and icons under the bag as well.
    EntityId player = findPlayer();
    bool playing = gameUi.state == GameState_play || gameUi.state == GameState_hitstop;
    if (_entityValid(player) && (playing || gameUi.state == GameState_inventory)) layoutVitals(l, player);
    if (_entityValid(player) && playing) {
        if (bossActive()) l.part[HudPart_boss] = kBossBar;
        layoutTracker(l);
        layoutHint(l);
    }
    layoutNotices(l);
    layoutStatusLine(l);
    return l;
}

void drawIcon(int sprite, int x, int y) {
    if (sprite < 0 || sprite >= sprites.count) return;
    const SpriteDef& s = sprites.entries[sprite];
    drawSprite(sprite, x + s.originX, y + s.originY);
}

void _hudDrawVitals() {
    EntityId player = findPlayer();
    HudLayout l{};
    layoutVitals(l, player);
    drawHearts(l, player);
    drawStatusIcons(l, player);
}

void _hudDraw() {
    EntityId player = findPlayer();
    if (!_entityValid(player)) return;
    // Half a character further each frame, until past the longest hint.
    if (world.hintVisible && world.hintTimer / 2 < kHintTextSize) world.hintTimer += 1;
    HudLayout l = hudLayout();
    drawHearts(l, player);
    drawStatusIcons(l, player);
    if (notEmpty(l.part[HudPart_hint])) drawHint(l);
    if (notEmpty(l.part[HudPart_tracker])) drawQuestTracker(l);
    drawBossBars();
}

void _hudDrawNotices() {
    HudLayout l = hudLayout();
    const HudRect& r = l.part[HudPart_notices];
    if (!notEmpty(r) || !fontAtlas) return;
    int font = bfontNamed("dialog_extruded");
    float align = l.noticesOverWindow ? 0.5f : 1.0f;
    int y = r.y;
    for (int i = l.noticeFirst; i < notices.count && i < kNotices; ++i) {
        const Notice& n = notices.lines[i];
        int frames = std::clamp(n.frames, 0, kNoticeFadeFrames);
        SDL_SetTextureAlphaMod(fontAtlas, static_cast<Uint8>(255 * frames / kNoticeFadeFrames));
        y += kLineHeight * drawTextBox(font, r.x, y, r.w, align, "%s", n.text);
    }
    SDL_SetTextureAlphaMod(fontAtlas, 255);
}

void _hudDrawStatusLine() {
    HudLayout l{};
    layoutStatusLine(l);
    int font = bfontNamed("dialog_extruded");
    if (gameUi.state != GameState_console) {
        drawText(font, kStatusLineX, kStatusLineY, "Time: %.2fs", gameUi.playFrames / 60.0);
    }
    if (gameUi.cheatsUsed) drawText(font, l.cheatsX, l.cheatsY, "%s", kCheatsText);
}

}  // namespace vh
