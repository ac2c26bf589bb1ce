#include "gfx/dialogwin.h"

#include <cstring>

#include "audio/audio.h"
#include "entity/components.h"
#include "gfx/font.h"
#include "gfx/named.h"
#include "gfx/panel.h"
#include "rpg/dialog.h"
#include "rpg/gameui.h"
#include "rpg/villagers.h"
#include "world/worldview.h"

namespace vh {

namespace {

// The typing counter counts half characters: a character every two frames,
// and this value once the whole line is out.
constexpr int kRevealDone = 256;
// The choices hang above the text box's right end, as tall and as wide as
// they need: rows 15 pixels apart, the panel's bottom edge kept at y 140.
constexpr int kChoiceRowHeight = 15;
constexpr int kChoicesRight = 416, kChoicesBottom = 140;
constexpr int kChoicesMinWidth = 100;
// The name plate grows to the right with a long name.
constexpr int kPlateMinWidth = 100;

void drawChoices(const ConvoLine& line, int font) {
    int count = line.choiceCount < kConvoNexts ? line.choiceCount : kConvoNexts;
    int width = kChoicesMinWidth;
    for (int j = 0; j < count; ++j) {
        int w = 20 + textWidth("%s %s", "  ", line.choices[j]);
        if (w > width) width = w;
    }
    int height = kChoiceRowHeight * count + 10;
    int x = kChoicesRight - width, y = kChoicesBottom - height;
    drawPanel(x, y, width, height);
    // A choice that cannot be taken now (too dear, no room) is grey.
    int gray = bfontNamed("dialog_gray");
    for (int j = 0; j < count; ++j) {
        int f = _convoChoiceRefusal(line, j) ? gray : font;
        drawText(f, x + 10, y + 10 + kChoiceRowHeight * j, "%s %s", j == gameUi.cursor ? ">" : "  ", line.choices[j]);
    }
}

}  // namespace

void _dialogDraw() {
    const Villager* partner = _componentGet<Villager>(gameUi.partner, cVillager);
    const VillagerDef* villager = villagerGet(partner ? partner->villager : -1);

    int shown = gameUi.dialogLine;
    const ConvoLine* line = shown >= 0 && shown < convos.count ? &convos.entries[shown] : nullptr;
    const char* text = nullptr;
    if (shown == -1) {
        // No line applies: the villager's own words.
        text = villager ? villager->dialog : nullptr;
    } else if (!line) {
        text = "Invalid dialog line.";
    } else {
        text = line->message;
    }
    if (!text || text[0] == '\0') text = "Go away.";
    const char* speaker = villager ? villager->title : "Bob";

    if (gameUi.reveal / 2 < kRevealDone / 2) {
        gameUi.reveal += 1;
        if (gameUi.reveal % 6 == 0) playSound("type");  // a tick every third letter
        if (gameUi.reveal / 2 >= static_cast<int>(strlen(text))) gameUi.reveal = kRevealDone;
    }
    int typed = gameUi.reveal > 0 ? gameUi.reveal / 2 : 0;

    worldDraw();
    int font = bfontNamed("dialog");
    drawPanel(10, 150, 406, 80);
    drawTextBox(font, 20, 160, 306, 0, "%.*s", typed, text);

    if (!(line && line->hideName)) {
        int width = textWidth("%s", speaker) + 26;
        drawPanel(35, 132, width > kPlateMinWidth ? width : kPlateMinWidth, 24);
        drawText(font, 48, 140, "%s", speaker);
    }

    if (line && line->choiceCount > 0 && gameUi.reveal == kRevealDone) drawChoices(*line, font);
}

}  // namespace vh
