// The heads-up display over the world while playing: the hero's hearts and
// the icons of the status effects running on them, the hint of what is near,
// the quests under way, the boss's bar, the short notices of what was gained
// or refused, and the status line along the bottom edge.
//
// Every piece has its own corner of the canvas, so none covers another nor
// the middle, where the hero stands and the villagers around them wear their
// quest marks:
//
//     hearts, status icons     boss bar          quest tracker
//                              (hero area)
//     hint                                       notices
//     time, cheats                               (performance overlay)
//
// Over the windows (bag, shop, chest, crafting, dialog) only the notices and
// the status line are drawn: the notices in the band above the windows.
#pragma once

namespace vh {

struct HudRect {
    int x, y, w, h;  // w or h 0: nothing there
};

// Whether two rectangles share a pixel.
bool hudOverlap(const HudRect& a, const HudRect& b);

// The middle of the canvas around the hero, where the nearby villagers'
// quest marks float; no piece of the display goes there.
constexpr HudRect kHeroArea{149, 56, 128, 88};

enum HudPart {
    HudPart_hearts,
    HudPart_status,  // the status icons
    HudPart_boss,
    HudPart_tracker,
    HudPart_hint,
    HudPart_notices,
    HudPart_statusLine,  // the play time and the cheats line
    HudPart_count
};

constexpr int kTrackedQuests = 4;  // the top quest and three more titles

// Where each piece the current screen shows goes this frame and what fits
// there; computed from the game's state without drawing or changing
// anything.
struct HudLayout {
    HudRect part[HudPart_count];
    // Hearts: twenty at most, in rows of ten (of five under the bag); more
    // than that are shown as numbers, wrapped to numbersWidth.
    int hearts;
    int heartsPerRow;
    bool heartsAsNumbers;
    int numbersWidth;
    // The tracker's quests, the most recently moved first, with the lines
    // each takes; `more` quests under way did not fit.
    int tracked[kTrackedQuests];
    int trackedLines[kTrackedQuests];
    int objectiveLines;  // under the top quest's title
    int trackedCount;
    int more;
    // The hint's shown characters and its lines in the box.
    int hintChars;
    int hintLines;
    // The newest notices that fit, from this one on.
    int noticeFirst;
    bool noticesOverWindow;
    // Where the cheats line goes, on the status line or above the console.
    int cheatsX, cheatsY;
};

HudLayout hudLayout();

// Draws an icon with its top-left corner at (x, y) + drawOffset, whatever
// pivot the art gives the sprite for standing in the world. Out-of-range
// sprites draw nothing.
void drawIcon(int sprite, int x, int y);

// Hearts along the top-left corner, each heart two hit points, and below
// them one icon per running status effect. Also drawn under the inventory
// window.
void _hudDrawVitals();

// Everything the display shows over the world; nothing without a player.
// Also types the hint out: each call shows it half a character further.
void _hudDraw();

// The notices, where the current screen has room for them: over the world
// in the lower right, over a window in the band above it. They fade out in
// their last frames.
void _hudDrawNotices();

// The play time (not over the console) and, once cheats were used, the
// cheats line.
void _hudDrawStatusLine();

}  // namespace vh
