/*
 * Runs the options panel over the shared `options` record. optionsOpen resets that record,
 * optionsUpdate is called once a frame, and optionsDraw paints the panel from the record and from
 * `config`. Each frame of optionsUpdate does exactly one of three things: it captures a new key,
 * it waits until every key is up, or it moves between rows and changes values. Value rows write
 * `config` and apply it at once. Key rows bind through actionBind. The `changed` flag makes
 * optionsClose call configSave a single time.
 */
#include "main/options.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "audio/audio.h"
#include "gfx/font.h"
#include "gfx/named.h"
#include "gfx/panel.h"
#include "main/app.h"
#include "main/config.h"
#include "main/input.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace vh {

Options options;

// rowTitle and drawValue turn `row - OptionsRow_firstKey` into an Action, so the number of key
// rows must equal the number of actions.
static_assert(OptionsRow_reset - OptionsRow_firstKey == Action_count);
// keysDown and capture index `held` by raw scancode, so it needs one slot for every scancode.
static_assert(sizeof Options{}.held == SDL_NUM_SCANCODES);

namespace {

constexpr int kDisplayModes = 6;
constexpr int kVolumeStep = 5;
// The draw scrolls a window this many rows tall over the OptionsRow_count rows, which are 22 (4 +
// 16 + 2).
constexpr int kVisibleRows = 11;
constexpr int kPanelX = 63, kPanelY = 20, kPanelW = 300, kPanelH = 200;
constexpr int kRowTop = 44, kRowStep = 14;

// It is read only outside the Emscripten build, where drawValue names the page modes instead.
[[maybe_unused]] constexpr const char* kDisplayNames[kDisplayModes] = {
    "426 x 240", "852 x 480", "1278 x 720", "1704 x 960", "Borderless", "Full screen",
};

void click() { playSound("click3"); }

// Keys down now, into `down`; true when any is.
bool keysDown(bool* down) {
    bool any = false;
    for (int k = 1; k < SDL_NUM_SCANCODES; ++k) {
        down[k] = platform.keyDown(k);
        any = any || down[k];
    }
    return any;
}

void changeValue(int step) {
    switch (options.row) {
        case OptionsRow_display:
#ifdef __EMSCRIPTEN__
            // In a page: the page or the browser's full screen.
            config.displayMode = platformFullScreen(app.window) ? 1 : 5;
#else
            // The double modulo keeps a step back from mode 0 in range: (0 - 1) % 6 = -1, and (-1
            // + 6) % 6 = 5.
            config.displayMode = ((config.displayMode + step) % kDisplayModes + kDisplayModes) % kDisplayModes;
#endif
            platformApplyDisplayMode(app.window, config.displayMode);
            break;
        case OptionsRow_music:
            // Each press moves 5, held within 0..100; for example 100 + 5 stays at 100.
            config.musicVolume = std::clamp(config.musicVolume + step * kVolumeStep, 0, 100);
            audioVolumesApply();
            break;
        case OptionsRow_sound:
            config.soundVolume = std::clamp(config.soundVolume + step * kVolumeStep, 0, 100);
            audioVolumesApply();
            break;
        case OptionsRow_overlay:
            config.showPerf = !config.showPerf;
            break;
        // Key, reset and back rows have no Left/Right value, so nothing is marked changed and no
        // click plays.
        default:
            return;
    }
    options.changed = true;
    click();
}

void choose() {
    if (options.row < OptionsRow_firstKey) {
        // On a value row, choosing acts like Right.
        changeValue(1);
    } else if (options.row < OptionsRow_reset) {
        options.capturing = true;
        // A key held as the row is chosen (Z) is no answer until pressed anew.
        bool unused[SDL_NUM_SCANCODES];
        keysDown(unused);
        // The keys already down go into `held`, so capture counts only keys pressed after this
        // moment.
        memcpy(options.held, unused, sizeof options.held);
        click();
    } else if (options.row == OptionsRow_reset) {
        // Every binding goes back to its default in one copy; config is saved when the screen
        // closes.
        memcpy(actionKeys, kDefaultActionKeys, sizeof actionKeys);
        options.changed = true;
        click();
    } else {
        optionsClose();
    }
}

// The first key pressed since the frame before becomes the action's;
// Escape gives up.
void capture() {
    bool down[SDL_NUM_SCANCODES];
    keysDown(down);
    int pressed = 0;
    // The lowest-numbered scancode that is down now, was not down the frame before and has a
    // non-empty key name wins; keys without a name can never be bound.
    for (int k = 1; k < SDL_NUM_SCANCODES && pressed == 0; ++k) {
        if (down[k] && !options.held[k] && keyName(k)[0] != '\0') pressed = k;
    }
    // `held` is refreshed every frame, even when nothing new is pressed, so a key counts once per
    // press.
    memcpy(options.held, down, sizeof options.held);
    if (pressed == 0) return;
    options.capturing = false;
    // Whether the key binds or is refused, optionsUpdate then ignores input until every key is up.
    options.waitRelease = true;
    // Escape ends the capture without binding anything.
    if (pressed == SDL_SCANCODE_ESCAPE) return;
    actionBind(static_cast<Action>(options.row - OptionsRow_firstKey), pressed);
    options.changed = true;
    click();
}

void drawValue(int row, int y) {
    int font = bfontNamed("dialog");
    constexpr int valueX = kPanelX + 170;
    switch (row) {
        case OptionsRow_display:
#ifdef __EMSCRIPTEN__
            drawText(font, valueX, y, "< %s >", platformFullScreen(app.window) ? "Full screen" : "In the page");
#else
            // The clamp keeps the table index in 0..5 even if the config holds another mode
            // number.
            drawText(font, valueX, y, "< %s >", kDisplayNames[std::clamp(config.displayMode, 0, kDisplayModes - 1)]);
#endif
            break;
        case OptionsRow_music:
            drawText(font, valueX, y, "< %d >", config.musicVolume);
            break;
        case OptionsRow_sound:
            drawText(font, valueX, y, "< %d >", config.soundVolume);
            break;
        case OptionsRow_overlay:
            drawText(font, valueX, y, "< %s >", config.showPerf ? "On" : "Off");
            break;
        default:
            if (row >= OptionsRow_firstKey && row < OptionsRow_reset) {
                Action a = static_cast<Action>(row - OptionsRow_firstKey);
                bool asking = options.capturing && row == options.row;
                drawText(font, valueX, y, "%s", asking ? "Press a key..." : actionKeyName(a));
            }
            break;
    }
}

const char* rowTitle(int row) {
    switch (row) {
        case OptionsRow_display: return "Display";
        case OptionsRow_music: return "Music volume";
        case OptionsRow_sound: return "Sound volume";
        case OptionsRow_overlay: return "Performance overlay";
        case OptionsRow_reset: return "Reset keys to defaults";
        case OptionsRow_back: return "Back";
        // Any other row is taken as a key row; optionsDraw only asks for rows
        // 0..OptionsRow_count-1.
        default: return actionTitle(static_cast<Action>(row - OptionsRow_firstKey));
    }
}

}  // namespace

void optionsOpen() {
    options.open = true;
    options.row = 0;
    options.capturing = false;
    options.waitRelease = false;
    // Starts clean, so leaving without an edit writes nothing.
    options.changed = false;
    // What is held as the screen opens belongs to the screen before.
    inputIgnoreHeldReleases();
}

void optionsClose() {
    if (options.changed) configSave();
    options.open = false;
    options.capturing = false;
    options.changed = false;
    // Keys still held when the screen closes do not act on the screen underneath when they are
    // released.
    inputIgnoreHeldReleases();
}

void optionsUpdate() {
    if (!options.open) return;
    if (options.capturing) {
        capture();
        return;
    }
    if (options.waitRelease) {
        // The captured key, held or let go, must not choose a row as well
        // (it may be Confirm's new key); the frame after all are up is clean.
        bool unused[SDL_NUM_SCANCODES];
        // The flag clears on the first frame with no key down, but that frame still returns, so
        // acting begins on the next frame.
        if (!keysDown(unused)) options.waitRelease = false;
        inputIgnoreHeldReleases();
        return;
    }
    // Back acts on release, while moving and changing values act on press.
    if (actionReleased(Action_back)) {
        optionsClose();
        return;
    }
    if (actionPressed(Action_up)) {
        // Wraps around: Up on row 0 gives (0 + 22 - 1) % 22 = 21, the Back row.
        options.row = (options.row + OptionsRow_count - 1) % OptionsRow_count;
        click();
    }
    if (actionPressed(Action_down)) {
        options.row = (options.row + 1) % OptionsRow_count;
        click();
    }
    if (actionPressed(Action_left)) changeValue(-1);
    if (actionPressed(Action_right)) changeValue(1);
    // Interact also chooses, but only when the last input did not come from a controller.
    if (actionReleased(Action_confirm) || (!inputState.lastInputFromController && actionPressed(Action_interact))) {
        choose();
    }
}

void optionsDraw() {
    int font = bfontNamed("dialog");
    drawPanel(kPanelX, kPanelY, kPanelW, kPanelH);
    drawText(font, kPanelX + 10, kPanelY + 8, "-- Options --");
    // Keeps the selected row near the middle of the window: row 15 gives clamp(10, 0, 11) = 10,
    // and row 21 gives clamp(16, 0, 11) = 11, which shows rows 11..21.
    int first = std::clamp(options.row - kVisibleRows / 2, 0, OptionsRow_count - kVisibleRows);
    for (int i = 0; i < kVisibleRows; ++i) {
        int row = first + i;
        int y = kRowTop + kRowStep * i;
        drawText(font, kPanelX + 10, y, "%s %s", row == options.row ? ">" : " ", rowTitle(row));
        drawValue(row, y);
    }
    // The arrows mark rows hidden above or below the window.
    if (first > 0) drawText(font, kPanelX + kPanelW - 16, kRowTop, "^");
    if (first + kVisibleRows < OptionsRow_count) {
        drawText(font, kPanelX + kPanelW - 16, kRowTop + kRowStep * (kVisibleRows - 1), "v");
    }
    int hintY = kPanelY + kPanelH - 18;
    if (options.capturing) {
        drawTextBox(font, kPanelX + 10, hintY, kPanelW - 20, 0.5f, "Press the new key; Escape keeps the old one");
    } else {
        drawTextBox(font, kPanelX + 10, hintY, kPanelW - 20, 0.5f, "%s/%s change, %s chooses, %s leaves",
                    actionKeyName(Action_left), actionKeyName(Action_right), actionKeyName(Action_confirm),
                    actionKeyName(Action_back));
    }
}

}  // namespace vh
