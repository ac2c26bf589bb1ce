#include "console/console.h"

#include <SDL.h>

#include <cstring>

#include "data/parse.h"
#include "entity/components.h"
#include "entity/entity.h"
#include "entity/query.h"
#include "gfx/font.h"
#include "gfx/named.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/log.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "sim/combat.h"
#include "world/region.h"

namespace vh {

Console console;

ConsoleVar* varFind(const char* name) {
    for (ConsoleVar& v : console.vars) {
        if (v.used && strncmp(v.name, name, kConsoleVarNameSize) == 0) return &v;
    }
    return nullptr;
}

bool varSet(const char* name, const char* value) {
    ConsoleVar* v = varFind(name);
    if (!v) {
        for (ConsoleVar& free : console.vars) {
            if (!free.used) {
                v = &free;
                break;
            }
        }
        if (!v) return false;
        v->used = true;
        textCopy(v->name, name);
        v->name[kConsoleVarNameSize] = '\0';
    }
    textCopy(v->value, value);
    return true;
}

namespace {

constexpr int kExecBufferSize = 512;
constexpr int kMaxTokens = kExecBufferSize / 2;

// The `on`/`off` switch of god and noclip on the player's Cheats: no
// argument toggles.
void cheatSwitch(char** args, int argc, bool Cheats::*flag, const char* usage) {
    int mode = -1;  // -1 toggle, 0 off, 1 on
    if (argc == 1) {
        if (strcmp(args[0], "on") == 0) {
            mode = 1;
        } else if (strcmp(args[0], "off") == 0) {
            mode = 0;
        } else {
            argc = 2;
        }
    }
    if (argc > 1) {
        logError("%s", usage);
        return;
    }
    EntityId player = findPlayer();
    if (player == -1) return;
    Cheats* cheats = _componentEnsure<Cheats>(player, cCheats);
    if (!cheats) return;
    cheats->*flag = mode == -1 ? !(cheats->*flag) : mode == 1;
}

void commandSet(char** args, int argc) {
    if (argc < 2) {
        logError("usage: set <name> <value>");
        return;
    }
    if (!varSet(args[0], args[1])) {
        logError("too many variables set");
        return;
    }
    ConsoleVar* v = varFind(args[0]);
    for (int i = 2; i < argc; ++i) {
        size_t used = strlen(v->value);
        snprintf(v->value + used, sizeof v->value - used, " %s", args[i]);
    }
}

void commandGive(char** args, int argc) {
    if (argc < 1 || argc > 2) {
        logError("usage: give <item> [amount]");
        return;
    }
    int amount = parseInt(argc == 2 ? args[1] : nullptr, 1);
    int item = _itemFind(args[0]);
    // An unknown item gives nothing: _inventoryGive(-1, 1) would fill a slot
    // with an invalid item, and the refusal for more is not a full inventory.
    if (item == -1) return;
    if (!_inventoryGive(item, amount)) logWarn("inventory full");
}

void commandHelp() {
    logInfo("reload                 - reloads the current region");
    logInfo("god [on|off]           - toggles god mode");
    logInfo("noclip [on|off]        - toggles noclip");
    logInfo("sethp <amount>         - sets player hp");
    logInfo("give <item> [quantity] - give player an item");
    logInfo("help                   - lists commands");
}

}  // namespace

void consoleExecute() {
    char buffer[kExecBufferSize];
    textCopy(buffer, console.line);
    char* tokens[kMaxTokens];
    int count = 0;
    for (char* p = buffer; *p && count < kMaxTokens;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        tokens[count++] = p;
        while (*p && *p != ' ') ++p;
        if (*p) *p++ = '\0';
    }
    if (count == 0) return;
    const char* command = tokens[0];
    char** args = tokens + 1;
    int argc = count - 1;

    if (strcmp(command, "set") == 0) {
        commandSet(args, argc);
    } else if (strcmp(command, "get") == 0) {
        if (argc == 0) logError("usage: get <names...>");
        for (int i = 0; i < argc; ++i) {
            const ConsoleVar* v = varFind(args[i]);
            if (v) {
                logDebug("%s = %s", args[i], v->value);
            } else {
                logDebug("%s undefined", args[i]);
            }
        }
    } else if (strcmp(command, "del") == 0) {
        if (argc == 0) logError("usage: del <names...>");
        for (int i = 0; i < argc; ++i) {
            ConsoleVar* v = varFind(args[i]);
            if (v) v->used = false;
        }
    } else if (strcmp(command, "reload") == 0) {
        gameStart();
    } else if (strcmp(command, "god") == 0) {
        cheatSwitch(args, argc, &Cheats::god, "usage: god [on|off]");
    } else if (strcmp(command, "noclip") == 0) {
        cheatSwitch(args, argc, &Cheats::noclip, "usage: noclip [on|off]");
    } else if (strcmp(command, "sethp") == 0) {
        if (argc != 1) {
            logError("usage: sethp <amount>");
            return;
        }
        EntityId player = findPlayer();
        Actor* actor = player == -1 ? nullptr : _componentGet<Actor>(player, cActor);
        // Held like the hit points of a prefab, so hits and meals never
        // overflow them.
        if (actor) actor->hp = holdInRange(parseLeadingInt(args[0]), -1000000, 1000000, "sethp", "amount");
    } else if (strcmp(command, "give") == 0) {
        commandGive(args, argc);
    } else if (strcmp(command, "statusfx") == 0) {
        if (argc != 1) {
            logError("usage: statusfx <name>");
            return;
        }
        int fx = _statusEffectFind(args[0]);
        EntityId player = findPlayer();
        if (fx != -1 && player != -1) statusEffectAdd(player, fx);
    } else if (strcmp(command, "quest") == 0) {
        if (argc != 1) {
            logError("usage: quest <name>");
            return;
        }
        _questBegin(_questFind(args[0]));
    } else if (strcmp(command, "help") == 0) {
        if (argc != 0) {
            logError("usage: help");
            return;
        }
        commandHelp();
    } else {
        logError("unknown command %s", command);
    }
}

namespace {

// The log's messages fill the cream panel over the world's lower right, the
// input line the black strip along the bottom edge.
constexpr SDL_Rect kMessages{213, 120, 213, 107};
constexpr SDL_Rect kInputStrip{0, 227, 426, 100};  // reaches below the canvas
constexpr int kMessageX = 217, kMessageTop = 123, kMessageWidth = 205, kLineHeight = 10;
constexpr int kInputX = 4, kInputY = 230, kInputWidth = 422;

// The oldest message shown: the newest ones that fit the panel, so wrapped
// messages never run into the input strip.
int firstMessageShown(int font) {
    int room = (kMessages.y + kMessages.h - kMessageTop) / kLineHeight;
    int first = logRing.count;
    for (int i = logRing.count - 1; i >= 0; --i) {
        room -= textBoxLines(font, kMessageWidth, "%s", logRingLine(i));
        if (room < 0) break;
        first = i;
    }
    return first;
}

// The end of a line too long for the strip, so what is being typed shows:
// at most this many characters (textWidth's 6 pixels each, which no glyph
// exceeds, so it never wraps).
const char* inputTail(int& skipped) {
    int most = kInputWidth / 6 - 2;  // the prompt and the mark of the cut
    int n = static_cast<int>(strnlen(console.line, kConsoleLineSize));
    skipped = n > most ? n - most : 0;
    return console.line + skipped;
}

}  // namespace

void consoleDraw() {
    drawOffset = DrawOffset{0, 0};
    SDL_SetRenderDrawColor(app.renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(app.renderer, &kInputStrip);
    SDL_SetRenderDrawColor(app.renderer, 241, 252, 214, 255);
    SDL_RenderFillRect(app.renderer, &kMessages);

    // A single word wider than the panel is never broken; the clip keeps it
    // off the world.
    int gray = bfontNamed("dialog_gray");
    SDL_RenderSetClipRect(app.renderer, &kMessages);
    int y = kMessageTop;
    for (int i = firstMessageShown(gray); i < logRing.count; ++i) {
        y += kLineHeight * drawTextBox(gray, kMessageX, y, kMessageWidth, 1.0f, "%s", logRingLine(i));
    }
    SDL_RenderSetClipRect(app.renderer, nullptr);

    int skipped = 0;
    const char* tail = inputTail(skipped);
    drawTextBox(bfontNamed("dialog"), kInputX, kInputY, kInputWidth, 0.0f, ">%s%s", skipped > 0 ? "<" : "", tail);
}

}  // namespace vh
