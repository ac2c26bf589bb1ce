// The game's description of its data: every file with the keys it reads,
// the registries names resolve in, and the names the code asks for. The
// loaders read through it, the checker checks against it, and the data
// reference (docs/data.md) is written from it. It lives with the
// application, which knows every module; the data layer only reads it.
#include "data/keys.h"

#include <iterator>

#include "audio/audio.h"
#include "data/ini.h"
#include "entity/prefab.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "main/check.h"
#include "main/config.h"
#include "main/log.h"
#include "rpg/dialog.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "sim/combat.h"
#include "sim/particles.h"

namespace vh {



namespace {

// Each row reads: key, type, default text (null where the key has none), least and greatest value,
// then the most characters of a text or entries of a list (2 for a pair, Facing_count for a
// directional key). Then come flags, and the registry its names resolve in or an enum's values
// separated by semicolons. Last come the description and, for config.ini and the region file, the
// section. kLo fills the lower bound where a row sets none.
constexpr long long kLo = kAnyLow;
// The upper bound for rows that set none; rows pair it with kLo, or with a real lower limit, as an
// attack's duration runs from 0 to kHi.
constexpr long long kHi = kAnyHigh;
// The flags are bits and combine with |, as in kHeld | kPixels on the pixel distances.
constexpr unsigned kHeld = KeyFlag_held;
// Marks distances given in pixels: attack range, knock-back, lunge, spawn offsets, radii.
constexpr unsigned kPixels = KeyFlag_pixels;
// Sits on most config.ini rows, whose unreadable values keep their defaults without a warning, as
// loadConfig relies on.
constexpr unsigned kQuiet = KeyFlag_quiet;
// Marks the keys whose descriptions say nothing reads them yet: assetDirectory, weaponClass,
// throwable and thrownAtk.
constexpr unsigned kUnused = KeyFlag_unused;

// The limits the game holds numbers to: far beyond anything a fight, a map
// or a picture needs, and near enough that no sum of them overflows.
constexpr long long kStatLimit = 1000000;  // hit points, attack, defence, damage, item values
// Bounds moveSpeed and rollSpeed in both directions, from -4096 to 4096 subpixels per frame.
constexpr long long kSpeedLimit = 4096;    // subpixels per frame
// Bounds a prefab's spawn offsets and its sprite's draw offsets, in both directions.
constexpr long long kOffsetLimit = 4096;   // pixels
// Bounds attack range and keepDistance from 0 upwards, and knock-back and lunge in both
// directions.
constexpr long long kReachLimit = 4096;    // pixels of range, knock-back and lunge
// At 60 game frames a second, 600 frames of hitstop freeze the game for at most ten seconds.
constexpr long long kHitstopLimit = 600;   // frames
// Bounds a sprite's offset and origin in both directions, its size from 0, and the glyph positions
// in the font picture.
constexpr long long kImageSide = 8192;     // pixels of an image
// Bounds a glyph's width and the font's height from 0, and its character gap, line spacing and
// space width in both directions.
constexpr long long kFontSizeLimit = 1024;
// The most game frames that one entry of an animation's durations may ask for.
constexpr long long kFrameLimit = 1000000;  // frames one animation frame may last
// Caps loot quantities and both invqty rows from above, while their lower bound stays open.
constexpr long long kCarried = kMaxEntities;  // units of one item: each may drop as an entity

// --- config.ini -------------------------------------------------------------

const KeyDesc kConfigKeys[] = {
    {"assetDirectory", KeyType_text, "", kLo, kHi, kAssetDirectorySize - 1, kQuiet | kUnused, nullptr,
     "kept for tools; data is always read from assets/", "Assets"},
    {"displayMode", KeyType_leadingInt, "1", 0, 5, 0, kQuiet, nullptr,
     "0: 426 x 240, 1: 852 x 480, 2: 1278 x 720, 3: 1704 x 960, 4: borderless over the display, "
     "5: desktop full screen; other values as 1",
     "Display"},
    {"muteMusic", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "no music plays", "Audio"},
    {"muteSounds", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "no sound effect plays", "Audio"},
    {"musicVolume", KeyType_leadingInt, "45", 0, 100, 0, kQuiet, nullptr,
     "loudness of the music, 0 (silent) to 100; other values are held there", "Audio"},
    {"soundVolume", KeyType_leadingInt, "70", 0, 100, 0, kQuiet, nullptr,
     "loudness of the sound effects, 0 (silent) to 100; other values are held there", "Audio"},
    {"disableAudio", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr,
     "opens no audio device, so the game is silent; logs \"Audio is disabled\" while loading", "Audio"},
    {"showPerf", KeyType_bool, "true", kLo, kHi, 0, 0, nullptr, "performance overlay from the start (F3 toggles it)",
     "Debug"},
    {"showCollision", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "draw collision shapes over the world",
     "Debug"},
    {"showNavGrid", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "draw the enemies' navigation grid", "Debug"},
    {"logLevel", KeyType_enum, "info", kLo, kHi, 0, kQuiet, "error;warn;info;debug",
     "the least important messages written to standard error", "Debug"},
    {"deadzoneX", KeyType_leadingFloat, "0.05", 0, 1, 0, kQuiet, nullptr, "dead zone of the left stick's x axis",
     "Input"},
    {"deadzoneY", KeyType_leadingFloat, "0.05", 0, 1, 0, kQuiet, nullptr, "dead zone of the left stick's y axis",
     "Input"},
    {"watchData", KeyType_bool, "true", kLo, kHi, 0, 0, nullptr,
     "reload the data and the map within a second of a file below assets/ being saved (F5 reloads at any "
     "time), and show the data's problems in a panel",
     "Modding"},
    {"saveDirectory", KeyType_text, "", kLo, kHi, kSaveDirectorySize - 1, kQuiet, nullptr,
     "the folder the game is saved in (save.txt, and save.bak before it); empty: the user's data folder "
     "(on Linux ~/.local/share/Varnholde/Varnholde/)",
     "Save"},
    // Key names as SDL spells them ("Return", "Left", "X", "F5"), Semicolon
    // for ";". A name that is no key warns and keeps the default; the
    // options screen writes these rows.
    {"confirm", KeyType_text, "Return", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of confirm: choose in menus and windows", "Keys"},
    {"back", KeyType_text, "Escape", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of back: leave a window or screen", "Keys"},
    {"interact", KeyType_text, "Z", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of interact: talk, open, use; also chooses in menus and windows", "Keys"},
    {"roll", KeyType_text, "Space", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of dodge roll", "Keys"},
    {"inventory", KeyType_text, "C", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of open and close the bag", "Keys"},
    {"attack", KeyType_text, "X", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of swing the weapon; also chooses in windows", "Keys"},
    {"pause", KeyType_text, "Escape", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of pause the game", "Keys"},
    {"throwAway", KeyType_text, "Tab", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of throw the chosen row of the bag away (asks first)", "Keys"},
    {"skill1", KeyType_text, "1", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of the worn weapon's first skill", "Keys"},
    {"skill2", KeyType_text, "2", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of the worn weapon's second skill", "Keys"},
    {"skill3", KeyType_text, "3", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of the worn weapon's third skill", "Keys"},
    {"console", KeyType_text, "`", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of open the debug console", "Keys"},
    {"left", KeyType_text, "Left", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of walk left", "Keys"},
    {"right", KeyType_text, "Right", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of walk right", "Keys"},
    {"up", KeyType_text, "Up", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of walk up", "Keys"},
    {"down", KeyType_text, "Down", kLo, kHi, kKeyNameSize - 1, 0, nullptr, "key of walk down", "Keys"},
};

// --- sprites and animations -------------------------------------------------

const KeyDesc kSpriteKeys[] = {
    {"image", KeyType_image, nullptr, kLo, kHi, kSpriteImageNameSize - 1, 0, nullptr,
     "the picture below assets/images/ the sprite is cut from; the game ends when it cannot load it"},
    {"offset", KeyType_pair, "0, 0", -kImageSide, kImageSide, 2, kHeld, nullptr,
     "x, y of the sprite's top-left corner in the picture"},
    {"size", KeyType_pair, "16, 16", 0, kImageSide, 2, kHeld, nullptr, "width, height of the sprite"},
    {"origin", KeyType_pair, "0, 0", -kImageSide, kImageSide, 2, kHeld, nullptr,
     "the point inside the sprite drawn at the position it is drawn at (a standing thing's feet)"},
    {"flip", KeyType_enum, "none", kLo, kHi, 0, 0, "none;x;y;xy", "mirrored across, upside down, or both"},
};

// sprites and durations go by position: frame i shows sprite i for durations[i] game frames. Each
// list holds at most kAnimationFrames entries, and a frame without a duration shows for 1.
// pingpong plays the frames forward and then back.
const KeyDesc kAnimationKeys[] = {
    {"sprites", KeyType_nameList, nullptr, kLo, kHi, kAnimationFrames, 0, "sprite", "the frames, in order"},
    {"durations", KeyType_intList, "1", 0, kFrameLimit, kAnimationFrames, kHeld, nullptr,
     "frames of the game (1/60 s) each frame shows, in order; frames without one show for 1"},
    {"pingpong", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr,
     "play forward, then back, without repeating the end frames"},
};

// --- fonts ------------------------------------------------------------------

const KeyDesc kBFontKeys[] = {
    {"codepoints", KeyType_codepoints, nullptr, kLo, kHi, kBFontGlyphs, 0, nullptr,
     "the characters the font has, as numbers or quoted ('A'); ';' is written 59"},
    {"posX", KeyType_glyphList, nullptr, 0, kImageSide, kBFontGlyphs, kHeld, nullptr,
     "x of each character's glyph in images/bfonts.bmp, in the order of codepoints"},
    {"posY", KeyType_glyphList, nullptr, 0, kImageSide, kBFontGlyphs, kHeld, nullptr,
     "y of each character's glyph, in the order of codepoints"},
    {"widths", KeyType_glyphList, nullptr, 0, kFontSizeLimit, kBFontGlyphs, kHeld, nullptr,
     "width of each character's glyph and how far the pen moves, in the order of codepoints"},
    {"forceUpper", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "a to z are drawn with the glyphs of A to Z"},
    {"height", KeyType_int, "8", 0, kFontSizeLimit, 0, kHeld, nullptr, "height of every glyph"},
    {"charGap", KeyType_int, "1", -kFontSizeLimit, kFontSizeLimit, 0, kHeld, nullptr,
     "pixels between two glyphs (not around a space)"},
    {"lineSpacing", KeyType_int, "1", -kFontSizeLimit, kFontSizeLimit, 0, kHeld, nullptr,
     "pixels between lines; a line is height + lineSpacing"},
    {"spaceWidth", KeyType_int, "5", -kFontSizeLimit, kFontSizeLimit, 0, kHeld, nullptr,
     "how far a space moves the pen"},
};

// --- music and sounds -------------------------------------------------------

const KeyDesc kMusicKeys[] = {
    {"source", KeyType_text, nullptr, kLo, kHi, kIniValueSize - 1, 0, nullptr,
     "the file below assets/music/, Ogg Vorbis or WAV, read and decoded while loading; required (\"Missing "
     "source for ...\"). A file that cannot be played is a warning, and the entry plays nothing"},
};
// Mirrors kMusicKeys with another folder: a single source key with no default, read as text of up
// to kIniValueSize - 1 characters.
const KeyDesc kSoundKeys[] = {
    {"source", KeyType_text, nullptr, kLo, kHi, kIniValueSize - 1, 0, nullptr,
     "the file below assets/sounds/, WAV or Ogg Vorbis, read and decoded while loading; required (\"Missing "
     "source for ...\"). A file that cannot be played is a warning, and the entry plays nothing"},
};

// --- particles --------------------------------------------------------------

const KeyDesc kParticleKeys[] = {
    {"sprites", KeyType_nameList, nullptr, kLo, kHi, kParticleSystemSprites, 0, "sprite",
     "the particles' pictures"},
    {"animated", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr,
     "every particle shows the sprites in turn over the burst's life (otherwise particle i keeps sprite i)"},
    {"duration", KeyType_int, "60", 0, kHi, 0, 0, nullptr, "frames a burst lasts"},
    {"amount", KeyType_int, "10", 0, kEmitterParticles, 0, 0, nullptr, "particles in one burst"},
    {"spawnRadius", KeyType_int, "0", 0, kHi, 0, 0, nullptr,
     "side in pixels of the square the particles start in, around the burst's point"},
    {"minVelX", KeyType_float, "0", kLo, kHi, 0, 0, nullptr, "least starting speed across, pixels per frame"},
    {"maxVelX", KeyType_float, "0", kLo, kHi, 0, 0, nullptr, "greatest starting speed across, pixels per frame"},
    {"minVelY", KeyType_float, "0", kLo, kHi, 0, 0, nullptr, "least starting speed down, pixels per frame"},
    {"maxVelY", KeyType_float, "0", kLo, kHi, 0, 0, nullptr, "greatest starting speed down, pixels per frame"},
    {"accX", KeyType_float, "0", kLo, kHi, 0, 0, nullptr, "acceleration across, pixels per frame per frame"},
    {"accY", KeyType_float, "0", kLo, kHi, 0, 0, nullptr, "acceleration down (gravity), pixels per frame per frame"},
    {"drag", KeyType_float, "0", 0, 1, 0, 0, nullptr, "share of the speed lost every frame"},
};

// --- attacks and status effects ---------------------------------------------

const KeyDesc kAttackKeys[] = {
    {"duration", KeyType_int, "24", 0, kHi, 0, 0, nullptr, "frames the attack lasts"},
    {"hitDelay", KeyType_int, "9", 0, kHi, 0, 0, nullptr,
     "frame on which it hits; the attacker moves again after it"},
    {"weaponClass", KeyType_int, "0", kLo, kHi, 0, kUnused, nullptr, "kept; nothing reads it yet"},
    {"friendlyFire", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "also hits the attacker's own faction"},
    {"aoe", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "hits every target in reach, not only the first"},
    {"range", KeyType_int, "16", 0, kReachLimit, 0, kHeld | kPixels, nullptr,
     "reach in pixels, centre to centre"},
    {"damage", KeyType_int, "0", -kStatLimit, kStatLimit, 0, kHeld, nullptr,
     "base damage, added to the attacker's attack"},
    {"moveFactor", KeyType_float, "0", -16, 16, 0, kHeld, nullptr,
     "the attacker's speed after the hit frame, as a share of its moveSpeed"},
    {"surround", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "hits all around, not only in front"},
    {"knockback", KeyType_int, "0", -kReachLimit, kReachLimit, 0, kHeld | kPixels, nullptr,
     "push given to a target that survives, in pixels"},
    {"launch", KeyType_int, "0", -kReachLimit, kReachLimit, 0, kHeld | kPixels, nullptr,
     "lunge of the attacker, in pixels, on frame launchAt"},
    {"launchAt", KeyType_int, "1", 1, kHi, 0, kHeld, nullptr,
     "frame of the lunge: 1 when the attack starts, later after a wind-up"},
    {"heavy", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "gets through an enemy's armor"},
    {"sound", KeyType_name, nullptr, kLo, kHi, 0, 0, "sound", "played when the attack starts"},
    {"next", KeyType_name, nullptr, kLo, kHi, 0, 0, "attack",
     "the follow-up of a combo; only the attack itself and earlier ones can be named"},
    {"hitstop", KeyType_int, "0", 0, kHitstopLimit, 0, kHeld, nullptr, "frames the whole game freezes on a hit"},
    {"anim", KeyType_directional, nullptr, kLo, kHi, Facing_count, 0, "animation",
     "the attacker's animation during the attack instead of its prefab's animAttack"},
};

// stat picks one of kStatNames and is atk by default. change is a signed amount, bounded by
// kStatLimit in both directions. icon names a sprite.
const KeyDesc kStatusEffectKeys[] = {
    {"stat", KeyType_enum, "atk", kLo, kHi, 0, 0, kStatNames, "the stat changed (mag and res change nothing yet)"},
    {"change", KeyType_int, "0", -kStatLimit, kStatLimit, 0, kHeld, nullptr,
     "added to the stat while the effect lasts (1200 frames)"},
    {"icon", KeyType_name, nullptr, kLo, kHi, 0, 0, "sprite", "shown in the corner and in the bag while it lasts"},
};

// --- items and loot ---------------------------------------------------------

const KeyDesc kItemTypeKeys[] = {
    {"category", KeyType_enum, "misc", kLo, kHi, 0, 0, kItemCategoryNames,
     "what items of the type do: weapons and armor are worn, food heals, potions start an effect"},
};

// price takes -1 as both its least value and its default, meaning not for sale; the shop window
// greys such an item and writes "not for sale" beside it. The weapon, armor, food and potion keys
// exist on every item; the category of the item's type decides which of them count.
const KeyDesc kItemKeys[] = {
    {"name", KeyType_text, "(the section name)", kLo, kHi, kNameSize - 1, 0, nullptr, "the name every window shows"},
    {"desc", KeyType_text, "No description.", kLo, kHi, kItemDescSize - 1, 0, nullptr, "shown in the bag"},
    {"type", KeyType_name, nullptr, kLo, kHi, 0, 0, "item type",
     "its item type; the type's category decides which keys below count"},
    {"icon", KeyType_name, nullptr, kLo, kHi, 0, 0, "sprite", "its picture in windows and on the ground"},
    {"price", KeyType_int, "-1", -1, kStatLimit, 0, 0, nullptr, "crowns at the stall; -1 when not for sale"},
    {"atk", KeyType_int, "5", -kStatLimit, kStatLimit, 0, kHeld, nullptr, "weapons: attack added while worn"},
    {"skill1", KeyType_name, nullptr, kLo, kHi, 0, 0, "attack", "weapons: the attack of weapon skill 1 (key 1)"},
    {"skill2", KeyType_name, nullptr, kLo, kHi, 0, 0, "attack", "weapons: the attack of weapon skill 2 (key 2)"},
    {"skill3", KeyType_name, nullptr, kLo, kHi, 0, 0, "attack", "weapons: the attack of weapon skill 3 (key 3)"},
    {"def", KeyType_int, "5", -kStatLimit, kStatLimit, 0, kHeld, nullptr, "armor: defence added while worn"},
    {"equip", KeyType_enum, "none", kLo, kHi, 0, 0, kEquipSlotNames, "armor: where it is worn; none: not at all"},
    {"lck", KeyType_int, "0", -kStatLimit, kStatLimit, 0, kHeld, nullptr, "armor: luck added while worn"},
    {"hp", KeyType_int, "5", -kStatLimit, kStatLimit, 0, kHeld, nullptr, "food: health restored when eaten"},
    {"effect", KeyType_name, nullptr, kLo, kHi, 0, 0, "status effect", "potions: the effect started when drunk"},
};

// The three lists go by position: entry i drops items[i] with chance[i] percent, quantity[i] at a
// time. Each list holds at most kLootEntries entries. A missing chance is 100, and a missing
// quantity is 1.
const KeyDesc kLootKeys[] = {
    {"items", KeyType_nameList, nullptr, kLo, kHi, kLootEntries, 0, "item", "what may drop, one entry each"},
    {"chance", KeyType_intList, "100", 0, 100, kLootEntries, 0, nullptr, "percent chance of each entry"},
    {"quantity", KeyType_intList, "1", kLo, kCarried, kLootEntries, kHeld, nullptr,
     "how many of each entry drop; below 1 drops nothing"},
};

// inputs and quantity go by position, at most kRecipeInputs of each; the crafting window lists
// inputs up to the first empty item or zero quantity. As the descriptions say, a number out of
// range or a name that matches no item keeps the recipe from being offered. station is text
// matched against prefab names, and an empty station offers the recipe at every station.
const KeyDesc kRecipeKeys[] = {
    {"output", KeyType_name, nullptr, kLo, kHi, 0, 0, "item",
     "what it makes; a recipe without one, or naming no item, is not offered"},
    {"outputQty", KeyType_int, "1", 1, kStackLimit, 0, 0, nullptr,
     "how many it makes; a recipe asking for a number out of range is not offered"},
    {"inputs", KeyType_nameList, nullptr, kLo, kHi, kRecipeInputs, 0, "item",
     "what it takes; a recipe with an input naming no item is not offered"},
    {"quantity", KeyType_intList, "1", 1, kStackLimit, kRecipeInputs, 0, nullptr,
     "how many of each input; a recipe asking for a number out of range is not offered"},
    {"upgrade", KeyType_name, nullptr, kLo, kHi, 0, 0, "item",
     "the item it improves: taken too, and replaced where it was worn (an output that stacks joins the stack "
     "already held); a recipe whose upgrade names no item is not offered"},
    {"unlock", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr,
     "offered from the start; otherwise a conversation line unlocks it"},
    {"station", KeyType_text, "", kLo, kHi, kNameSize - 1, 0, "prefab",
     "the prefab of the stations that offer it (anvil, cookpot); empty: every station"},
};

// --- prefabs ----------------------------------------------------------------

const KeyDesc kPrefabKeys[] = {
    {"actor", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "moves, fights and has health"},
    {"solid", KeyType_bool, "true", kLo, kHi, 0, 0, nullptr, "blocks others and walls block it"},
    {"pushable", KeyType_bool, "(as actor)", kLo, kHi, 0, 0, nullptr, "solids push it aside"},
    {"weight", KeyType_int, "10", kLo, kHi, 0, kHeld, nullptr, "its share of a push between two pushable solids"},
    {"moveSpeed", KeyType_int, "20", -kSpeedLimit, kSpeedLimit, 0, kHeld, nullptr, "walking speed, subpixels per frame"},
    {"spawnXOffs", KeyType_int, "0", -kOffsetLimit, kOffsetLimit, 0, kHeld | kPixels, nullptr,
     "moves it right of where it is placed, in pixels"},
    {"spawnYOffs", KeyType_int, "0", -kOffsetLimit, kOffsetLimit, 0, kHeld | kPixels, nullptr,
     "moves it down from where it is placed, in pixels"},
    {"controller", KeyType_enum, "none", kLo, kHi, 0, 0, kControllerNames, "who steers it"},
    {"radius", KeyType_int, "8", kLo, kHi, 0, kHeld | kPixels, nullptr, "its size as a solid, in pixels"},
    {"faction", KeyType_int, "0", kLo, kHi, 0, kHeld, nullptr, "attacks spare their own faction"},
    {"hp", KeyType_int, "10", 0, kStatLimit, 0, kHeld, nullptr, "health"},
    {"atk", KeyType_int, "0", -kStatLimit, kStatLimit, 0, kHeld, nullptr, "attack, added to its attacks' damage"},
    {"def", KeyType_int, "0", -kStatLimit, kStatLimit, 0, kHeld, nullptr, "defence, taken from damage it suffers"},
    {"defaultAttack", KeyType_name, nullptr, kLo, kHi, 0, 0, "attack", "what an attack (X) does"},
    {"hurtDuration", KeyType_int, "-1", kLo, kHi, 0, kHeld, nullptr,
     "frames it staggers when hit; -1: as long as its hurt animation"},
    {"alertRadius", KeyType_int, "0", kLo, kHi, 0, kHeld | kPixels, nullptr,
     "enemies: how near the hero must come, in pixels, before it notices him"},
    {"pathfinding", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "enemies: finds its way round walls"},
    {"fleeBelow", KeyType_int, "0", 0, 100, 0, kHeld, nullptr,
     "enemies: at or below this percent of its health it runs from the hero and never attacks; 0: never"},
    {"keepDistance", KeyType_int, "0", 0, kReachLimit, 0, kHeld | kPixels, nullptr,
     "enemies: starts its default attack from up to this many pixels away and backs off from a hero nearer "
     "than a tile less; 0: closes in to the attack's range"},
    {"armor", KeyType_enum, "none", kLo, kHi, 0, 0, kArmorNames,
     "enemies: blows it shrugs off unless the attack is heavy: none, front (all but those from behind it), "
     "whole"},
    {"interaction", KeyType_enum, "none", kLo, kHi, 0, 0, kInteractionKindNames, "what Z does next to it"},
    {"breakable", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "breaks after breakHits hits"},
    {"breakHits", KeyType_int, "1", 0, kStatLimit, 0, kHeld, nullptr, "hits it takes to break"},
    {"throwable", KeyType_bool, "false", kLo, kHi, 0, kUnused, nullptr, "kept; nothing throws yet"},
    {"thrownAtk", KeyType_int, "1", kLo, kHi, 0, kHeld | kUnused, nullptr, "kept; nothing throws yet"},
    {"rollSpeed", KeyType_int, "1", -kSpeedLimit, kSpeedLimit, 0, kHeld, nullptr,
     "speed of a dodge roll, subpixels per frame"},
    {"rollDuration", KeyType_int, "1", kLo, kHi, 0, kHeld, nullptr, "frames a dodge roll lasts"},
    {"collectible", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "the hero picks it up by walking over it"},
    {"item", KeyType_name, nullptr, kLo, kHi, 0, 0, "item", "collectibles: the item picked up"},
    {"collectGold", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "collectibles: picked up as one crown"},
    {"lootTable", KeyType_name, nullptr, kLo, kHi, 0, 0, "loot table", "what it drops when killed or broken"},
    {"soundDie", KeyType_name, nullptr, kLo, kHi, 0, 0, "sound", "played when it dies or breaks"},
    {"particlesDie", KeyType_name, nullptr, kLo, kHi, 0, 0, "particle system", "the burst when it dies"},
    {"harvestedSprite", KeyType_name, nullptr, kLo, kHi, 0, 0, "sprite",
     "harvest: the picture once harvested"},
    {"tentacle", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "one of the boss's tentacles"},
    {"invitems", KeyType_nameList, nullptr, kLo, kHi, kInventorySlots, 0, "item",
     "what it carries (a chest's contents)"},
    {"invqty", KeyType_intList, "1", kLo, kCarried, kInventorySlots, kHeld, nullptr,
     "how many of each carried item; read only with invitems"},
    {"dropInvOnDestroy", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "drops what it carries when it dies"},
    {"hintText", KeyType_text, "", kLo, kHi, kHintTextSize - 1, 0, nullptr, "a hint shown while the hero is near"},
    {"hintRadius", KeyType_int, "0", kLo, kHi, 0, kHeld | kPixels, nullptr, "how near is near for the hint, in pixels"},
    {"sprite", KeyType_name, nullptr, kLo, kHi, 0, 0, "sprite", "its picture when it has no animation"},
    {"spritex", KeyType_int, "0", -kOffsetLimit, kOffsetLimit, 0, kHeld, nullptr,
     "draws the sprite this many pixels right"},
    {"spritey", KeyType_int, "0", -kOffsetLimit, kOffsetLimit, 0, kHeld, nullptr,
     "draws the sprite this many pixels down"},
    {"spritez", KeyType_int, "0", -kOffsetLimit, kOffsetLimit, 0, kHeld, nullptr,
     "draws the sprite this many pixels above the ground"},
    {"spriteBob", KeyType_int, "0", -kOffsetLimit, kOffsetLimit, 0, kHeld, nullptr,
     "the sprite bobs up and down by this many pixels"},
    {"bobDuration", KeyType_int, "120", kLo, kHi, 0, kHeld, nullptr, "frames of one bob"},
    {"animIdle", KeyType_name, nullptr, kLo, kHi, 0, 0, "animation", "standing still; gives it animations at all"},
    {"animWalk", KeyType_directional, nullptr, kLo, kHi, Facing_count, 0, "animation", "walking"},
    {"animAttack", KeyType_directional, nullptr, kLo, kHi, Facing_count, 0, "animation", "attacking"},
    {"animHurt", KeyType_directional, nullptr, kLo, kHi, Facing_count, 0, "animation", "hurt"},
    {"animRoll", KeyType_directional, nullptr, kLo, kHi, Facing_count, 0, "animation", "dodge-rolling"},
    {"animAlert", KeyType_directional, nullptr, kLo, kHi, Facing_count, 0, "animation", "noticing the hero"},
    {"animStand", KeyType_directional, nullptr, kLo, kHi, Facing_count, 0, "animation",
     "standing still, facing each way, so a player sees where he faces; where none is given, animIdle"},
};

// --- villagers, quests, conversations ---------------------------------------

const KeyDesc kVillagerKeys[] = {
    {"title", KeyType_text, "Charlie", kLo, kHi, kNameSize - 1, 0, nullptr,
     "the name on the dialog box and in \"Talk to ...\""},
    {"dialog", KeyType_text, "uwu whats this?", kLo, kHi, sizeof(VillagerDef::dialog) - 1, 0, nullptr,
     "said when no conversation applies"},
};

// kind chooses which of npc, item and recipe applies. amount starts at 1, so every objective needs
// at least one count to finish.
const KeyDesc kObjectiveKeys[] = {
    {"kind", KeyType_enum, "talk", kLo, kHi, 0, 0, kObjectiveKindNames, "what counts towards it"},
    {"npc", KeyType_name, nullptr, kLo, kHi, 0, 0, "villager", "talk: whom to talk to"},
    {"item", KeyType_name, nullptr, kLo, kHi, 0, 0, "item", "collect: what to collect"},
    {"recipe", KeyType_name, nullptr, kLo, kHi, 0, 0, "recipe", "craft: what to craft"},
    {"amount", KeyType_int, "1", 1, kHi, 0, 0, nullptr, "how many times"},
    {"text", KeyType_text, "", kLo, kHi, kObjectiveTextSize - 1, 0, nullptr,
     "the quest tracker's line for it (a count such as 2/3 follows for defeat and collect); empty: "
     "made from the kind (\"Talk to ...\", \"Collect 3 ...\")"},
};

// objs names up to kQuestObjectives objectives, in the order the quest goes through them.
const KeyDesc kQuestKeys[] = {
    {"title", KeyType_text, "no title", kLo, kHi, kNameSize - 1, 0, nullptr, "shown in the quest tracker"},
    {"primary", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "part of the main story"},
    {"objs", KeyType_nameList, nullptr, kLo, kHi, kQuestObjectives, 0, "objective", "its objectives, in order"},
};

// next and choices go by position: choice i leads to next[i], and a line without choices has a
// single next. give, remove and quantity work together: an item name that matches nothing, or a
// quantity below 1, makes the line give, take and pay nothing, crowns included. crowns defaults to
// 1, so a line that should pay nothing must say 0.
const KeyDesc kConvoKeys[] = {
    {"message", KeyType_text, "No message.", kLo, kHi, kConvoMessageSize - 1, 0, nullptr, "what is said"},
    {"next", KeyType_nameList, nullptr, kLo, kHi, kConvoNexts, 0, "convo",
     "the line that follows; one per choice when there are choices"},
    {"choices", KeyType_textList, nullptr, kLo, kHi, kConvoChoiceSize - 1, 0, nullptr,
     "the answers offered, in the order of next"},
    {"give", KeyType_name, nullptr, kLo, kHi, 0, 0, "item",
     "item given when the line is shown; naming no item, the line gives, takes and pays nothing"},
    {"remove", KeyType_name, nullptr, kLo, kHi, 0, 0, "item",
     "item taken when the line is shown; naming no item, the line gives, takes and pays nothing"},
    {"quantity", KeyType_int, "1", 1, kHi, 0, 0, nullptr,
     "how many to give and to take; below 1 on a line that gives or takes, the line gives, takes and pays "
     "nothing"},
    {"quest", KeyType_name, nullptr, kLo, kHi, 0, 0, "quest", "quest begun when the line is shown"},
    {"bump", KeyType_name, nullptr, kLo, kHi, 0, 0, "quest", "quest moved to the top of the tracker"},
    {"crowns", KeyType_int, "1", kLo, kHi, 0, 0, nullptr,
     "crowns given when the line is shown (1 when the key is missing; write 0 for none)"},
    {"hideName", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "no name plate on the dialog box"},
    {"endDemo", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "the demo ends after this line"},
    {"unlock", KeyType_name, nullptr, kLo, kHi, 0, 0, "recipe", "recipe offered at stations from now on"},
};

// Each quest condition limits when the trigger applies. Among the triggers that apply, the highest
// positive priority wins, and ties are drawn at random. displayIcon's range ends at
// DialogIcon_count - 1, so a new icon kind widens it.
const KeyDesc kTriggerKeys[] = {
    {"entry", KeyType_name, nullptr, kLo, kHi, 0, 0, "convo", "the conversation's first line"},
    {"npc", KeyType_name, nullptr, kLo, kHi, 0, 0, "villager", "the villager who says it"},
    {"onlyOnce", KeyType_bool, "false", kLo, kHi, 0, 0, nullptr, "serves one conversation per run"},
    {"questNotBegun", KeyType_name, nullptr, kLo, kHi, 0, 0, "quest", "only while that quest has not begun"},
    {"questAwaiting", KeyType_name, nullptr, kLo, kHi, 0, 0, "quest",
     "only while that quest waits for a talk with this villager"},
    {"questCompleted", KeyType_name, nullptr, kLo, kHi, 0, 0, "quest", "only once that quest is done"},
    {"questInProgress", KeyType_name, nullptr, kLo, kHi, 0, 0, "quest",
     "only while that quest has begun and is not done"},
    {"priority", KeyType_int, "0", kLo, kHi, 0, 0, nullptr,
     "of the triggers that apply, the highest positive one wins; ties are drawn at random"},
    {"displayIcon", KeyType_int, "0", 0, DialogIcon_count - 1, 0, 0, nullptr,
     "the mark over the villager: 0 none, 1 white (something new), 2 green (something to hand in), 3 gray"},
};

// --- the region -------------------------------------------------------------

const KeyDesc kRegionKeys[] = {
    {"mode", KeyType_int, "1", 1, 3, 0, 0, nullptr,
     "how the map's layers are read: 1 by name with the dungeon tile set, 2 one ground layer, "
     "3 ground, bg, bg2 and fg over the village tile set",
     ""},
    {"track", KeyType_name, nullptr, kLo, kHi, 0, 0, "music", "the piece that plays on the map outside every zone",
     "Music"},
    {"zones", KeyType_intList, nullptr, kLo, kHi, kMusicZones * 4, 0, nullptr,
     "rectangles where another piece plays, four numbers each: x and y of the top-left tile, width and height in "
     "tiles; the first that holds the hero wins",
     "Music"},
    {"zoneTracks", KeyType_nameList, nullptr, kLo, kHi, kMusicZones, 0, "music",
     "the piece of each rectangle of zones, in their order", "Music"},
};

// Read from the custom properties of the Tiled objects rather than from an ini section, so these
// rows give no section. invitems replaces the prefab's list, and in hintText an underscore stands
// for a space.
const KeyDesc kMapObjectKeys[] = {
    {"npcName", KeyType_name, nullptr, kLo, kHi, 0, 0, "villager", "the villager this person is"},
    {"invitems", KeyType_nameList, nullptr, kLo, kHi, kInventorySlots, 0, "item",
     "what it carries, instead of its prefab's invitems"},
    {"invqty", KeyType_intList, "1", kLo, kCarried, kInventorySlots, kHeld, nullptr,
     "how many of each carried item"},
    {"hintText", KeyType_text, "", kLo, kHi, kHintTextSize - 1, 0, nullptr,
     "a hint shown while the hero is near; _ stands for a space"},
    {"hintRadius", KeyType_int, "0", kLo, kHi, 0, kPixels, nullptr, "how near is near for the hint, in pixels"},
};

// The length of a key table, taken from the array's type at compile time: countOf(kLootKeys) is 3.
template <size_t N>
constexpr int countOf(const KeyDesc (&)[N]) {
    // N is a size_t; the key tables are far too short for the cast to int to lose anything.
    return static_cast<int>(N);
}

// Expands to a table and its length as two arguments, so a row added to a table is counted without
// any change to dataFiles.
#define VH_KEYS(table) table, countOf(table)

// Names lookups for the registries whose loaders say nothing themselves.
int prefabFindOrWarn(const char* name) {
    // The lookup the prefab registry row uses, so that an unknown prefab name is reported in the
    // log.
    int p = prefabFind(name);
    // A null name is looked up without a warning; only a given name that matches nothing warns.
    if (name && p < 0) logWarn("Cannot find prefab %s", name);
    // The index, or a negative value when nothing matched, as the check above reads it.
    return p;
}

// Works for any registry with count and entries. An index outside 0..count-1 gives an empty name
// instead of reading past the table: nameIn(items, items.count) is "".
template <typename Reg>
const char* nameIn(const Reg& reg, int i) {
    return i >= 0 && i < reg.count ? registryKey(reg.entries[i]) : "";
}

}  // namespace

// Indexed by DataFile_, so the rows must stay in the enum's order; config.cpp reads config.ini's
// keys through DataFile_config. Each row gives the file's path, the word for one of its sections,
// how many sections fit, the paragraph for the data reference, and the key table. The section word
// and count are null and 0 for config.ini and the region's ini, which have no named sections.
const DataFileDesc dataFiles[DataFile_count] = {
    {"config.ini", nullptr, 0,
     "The player's settings, read from the working directory first thing at start. Every key is optional, and "
     "no value is ever warned about: one that cannot be read keeps its default.",
     VH_KEYS(kConfigKeys)},
    {"assets/sprites.ini", "sprite", kMaxSprites,
     "Rectangles cut from the pictures in assets/images/. The shipped sprites are written by tools/artbuild into "
     "sprites_NAME.ini files that this one includes.",
     VH_KEYS(kSpriteKeys)},
    {"assets/animations.ini", "animation", kMaxAnimations, "Sprites shown one after another.", VH_KEYS(kAnimationKeys)},
    {"assets/bfonts.ini", "bitmap font", kMaxBFonts,
     "The text fonts, cut from assets/images/bfonts.bmp (written by tools/artbuild).", VH_KEYS(kBFontKeys)},
    {"assets/music.ini", "piece of music", kMaxMusic, "Music by name; a piece loops until another replaces it with a short fade.", VH_KEYS(kMusicKeys)},
    {"assets/sounds.ini", "sound", kMaxSounds, "Sound effects by name.", VH_KEYS(kSoundKeys)},
    {"assets/particles.ini", "particle system", kMaxParticleSystems, "Bursts of particles: dust, sparks, puffs.",
     VH_KEYS(kParticleKeys)},
    {"assets/attacks.ini", "attack", kMaxAttacks, "What a swing, a bite or a weapon skill does.", VH_KEYS(kAttackKeys)},
    {"assets/statusfx.ini", "status effect", kMaxStatusEffects, "Effects a potion starts on the hero for 1200 frames.",
     VH_KEYS(kStatusEffectKeys)},
    {"assets/itemtypes.ini", "item type", kMaxItemTypes,
     "Kinds of items. A built-in type \"unknown\" (misc) comes before the file's.", VH_KEYS(kItemTypeKeys)},
    {"assets/items.ini", "item", kMaxItems,
     "Everything the hero can carry. The section name is the item's id, by which every other file names it.",
     VH_KEYS(kItemKeys)},
    {"assets/loottables.ini", "loot table", kMaxLootTables, "What falls out of what is killed, broken or harvested.",
     VH_KEYS(kLootKeys)},
    {"assets/recipes.ini", "recipe", kMaxRecipes, "What the crafting stations make.", VH_KEYS(kRecipeKeys)},
    {"assets/prefabs.ini", "prefab", kMaxPrefabs,
     "Templates of everything placed on the map or spawned by the game. A map object's Type names one.",
     VH_KEYS(kPrefabKeys)},
    {"assets/villagers.ini", "villager", kMaxVillagers, "The people; the map's npcName names one.", VH_KEYS(kVillagerKeys)},
    {"assets/quest_objs.ini", "objective", kMaxObjectives, "Steps of quests.", VH_KEYS(kObjectiveKeys)},
    {"assets/quests.ini", "quest", kMaxQuests, "Quests, shown in the tracker once begun.", VH_KEYS(kQuestKeys)},
    {"assets/dlgconvos.ini", "conversation line", kMaxConvos,
     "Every line spoken, with what showing it gives, takes, begins or ends. A line may name lines further down.",
     VH_KEYS(kConvoKeys)},
    {"assets/dlgtrigger.ini", "dialog trigger", kMaxDialogTriggers, "Which line a villager's conversation starts with.",
     VH_KEYS(kTriggerKeys)},
    {"assets/regions/region02.ini", nullptr, 0,
     "How the map beside it is read (mode, before any section header) and which music plays where on it "
     "(section Music).", VH_KEYS(kRegionKeys)},
    {"assets/regions/region02.json", "map object", kMaxEntities,
     "Custom properties of the map's objects, set in Tiled. An object's Type (class) names its prefab.",
     VH_KEYS(kMapObjectKeys)},
};

// Has one row for each registry that a key's names can resolve in. The names here are the ones
// KeyDesc rows give as their registry, such as "music" and "convo", which differ from the words in
// dataFiles ("piece of music", "conversation line"). Each row gives the file, the lookup, and two
// captureless lambdas that read the count and an entry's name when called, so entries added by a
// later load are seen. Prefabs use prefabFindOrWarn as their lookup.
const RegistryDesc registryDescs[] = {
    {"sprite", DataFile_sprites, _spriteFind, [] { return sprites.count; },
     [](int i) { return nameIn(sprites, i); }},
    {"animation", DataFile_animations, _animationFind, [] { return animations.count; },
     [](int i) { return nameIn(animations, i); }},
    {"bfont", DataFile_bfonts, _bfontFind, [] { return bfonts.count; },
     [](int i) { return nameIn(bfonts, i); }},
    {"music", DataFile_music, _musicFind, [] { return music.count; },
     [](int i) { return nameIn(music, i); }},
    {"sound", DataFile_sounds, _soundFind, [] { return sounds.count; },
     [](int i) { return nameIn(sounds, i); }},
    {"particle system", DataFile_particles, _particleSystemFind,
     [] { return particleSystems.count; }, [](int i) { return nameIn(particleSystems, i); }},
    {"attack", DataFile_attacks, _attackFind, [] { return attacks.count; },
     [](int i) { return nameIn(attacks, i); }},
    {"status effect", DataFile_statusfx, _statusEffectFind, [] { return statusEffects.count; },
     [](int i) { return nameIn(statusEffects, i); }},
    {"item type", DataFile_itemtypes, _itemTypeFind, [] { return itemTypes.count; },
     [](int i) { return nameIn(itemTypes, i); }},
    {"item", DataFile_items, _itemFind, [] { return items.count; },
     [](int i) { return nameIn(items, i); }},
    {"loot table", DataFile_loottables, _lootTableFind, [] { return lootTables.count; },
     [](int i) { return nameIn(lootTables, i); }},
    {"recipe", DataFile_recipes, _recipeFind, [] { return recipes.count; },
     [](int i) { return nameIn(recipes, i); }},
    {"prefab", DataFile_prefabs, prefabFindOrWarn, [] { return prefabs.count; },
     [](int i) { return nameIn(prefabs, i); }},
    {"villager", DataFile_villagers, _villagerFind, [] { return villagers.count; },
     [](int i) { return nameIn(villagers, i); }},
    {"objective", DataFile_questObjs, _objectiveFind, [] { return questObjectives.count; },
     [](int i) { return nameIn(questObjectives, i); }},
    {"quest", DataFile_quests, _questFind, [] { return quests.count; },
     [](int i) { return nameIn(quests, i); }},
    {"convo", DataFile_dlgconvos, _convoFind, [] { return convos.count; },
     [](int i) { return nameIn(convos, i); }},
};
// Counted from the array, so a row added above needs no change here.
const int registryDescCount = static_cast<int>(std::size(registryDescs));

// Lists the names the code looks up by string, each with its registry and what it serves, for the
// checker to compare with the data. The fonts "dialog" and "dialog_gray" that the trade windows
// draw with are here. A name that new code asks for belongs in this list too. The eight frame
// sprites that follow menu/9ptl are found by their order.
const CodeName codeNames[] = {
    {"sprite", "menu/bgtiles", "the main menu's background"},
    {"sprite", "menu/title", "the main menu's title"},
    {"sprite", "menu/btn", "the main menu's buttons"},
    {"sprite", "menu/btnActive", "the main menu's chosen button"},
    {"sprite", "menu/hand", "the main menu's pointer"},
    {"sprite", "menu/txt_play", "the main menu's Play label"},
    {"sprite", "menu/txt_credits", "the main menu's Credits label"},
    {"sprite", "menu/txt_quit", "the main menu's Quit label"},
    {"sprite", "menu/9ptl", "every window's frame: the top-left piece; the eight sprites after it are the rest"},
    {"sprite", "ui/heartfull", "the hearts of the hero's health"},
    {"sprite", "ui/hearthalf", "the hearts of the hero's health"},
    {"sprite", "ui/heartnone", "the hearts of the hero's health"},
    {"sprite", "ui/bhp_frame_cap", "the boss's health bar"},
    {"sprite", "ui/bhp_frame_mid", "the boss's health bar"},
    {"sprite", "ui/bhp_frame_capr", "the boss's health bar"},
    {"sprite", "ui/bhp_fill_cap", "the boss's health bar"},
    {"sprite", "ui/bhp_fill_mid", "the boss's health bar"},
    {"sprite", "ui/bhp_fill_capr", "the boss's health bar"},
    {"sprite", "ui/bhp_title", "the boss's health bar"},
    {"sprite", "ui/intrTalk", "the mark over someone the hero can talk to"},
    {"sprite", "ui/intrItem", "the mark over a chest the hero can open"},
    {"sprite", "ui/qmwhite", "the quest mark of displayIcon 1"},
    {"sprite", "ui/qmgreen", "the quest mark of displayIcon 2"},
    {"sprite", "ui/qmgray", "the quest mark of displayIcon 3"},
    {"sprite", "ui/invPanel", "the bag"},
    {"sprite", "ui/invPanelBack", "the bag"},
    {"sprite", "ui/invTabs", "the bag"},
    {"sprite", "ui/invSlot", "the bag's rows"},
    {"sprite", "ui/invSlotSel", "the bag's chosen row"},
    {"sprite", "ui/invEmpty", "the bag's empty rows"},
    {"sprite", "tgBackMid", "the tall grass of map cells 18, behind the characters"},
    {"sprite", "tgBackLeft", "the tall grass of map cells 18, behind the characters"},
    {"sprite", "tgBackRight", "the tall grass of map cells 18, behind the characters"},
    {"sprite", "tgBackSingle", "the tall grass of map cells 18, behind the characters"},
    {"sprite", "tgFrontMid", "the tall grass of map cells 18, before the characters"},
    {"sprite", "tgFrontLeft", "the tall grass of map cells 18, before the characters"},
    {"sprite", "tgFrontRight", "the tall grass of map cells 18, before the characters"},
    {"sprite", "tgFrontSingle", "the tall grass of map cells 18, before the characters"},
    {"animation", "boss_idle", "the boss while it can be hit"},
    {"animation", "boss_idle2", "the boss while its coils are shut"},
    {"bfont", "dialog", "most text"},
    {"bfont", "dialog_gray", "text of what cannot be had or done"},
    {"bfont", "dialog_extruded", "the menu's footer, the bag's item names, the timer"},
    {"sound", "titleok", "choosing Play in the main menu"},
    {"sound", "click3", "moving through the main menu"},
    {"sound", "crit", "a critical hit"},
    {"sound", "hit1", "a hit"},
    {"sound", "clink", "a blow turned aside by armor"},
    {"music", "title", "the main menu"},
    {"music", "boss", "the Coiled One wakes"},
    {"music", "end", "the story is over"},
    {"particle system", "pt_crit", "a critical hit"},
    {"particle system", "pt_clink", "a blow turned aside by armor"},
    {"particle system", "pt_dirtRoll", "a dodge roll"},
    {"item", "WoodSword", "worn by the hero at the start"},
    {"item", "Clothes", "worn by the hero at the start"},
    {"item", "Potato", "the stall's stock"},
    {"item", "Bread", "the stall's stock"},
    {"item", "Log", "the stall's stock"},
    {"item", "Berry", "the stall's stock"},
    {"item", "PotionAtkUp", "the stall's stock"},
    {"item", "PotionDefUp", "the stall's stock"},
    {"item", "IronHelmet", "the stall's stock"},
    {"item", "ChainmailArmor", "the stall's stock"},
    {"prefab", "item_drop", "every item that drops"},
    {"prefab", "crown_drop", "every crown that drops"},
    {"prefab", "slime", "the slimes the boss summons"},
    {"prefab", "boss_spawn", "the tentacles the boss summons"},
};
// Counted from the array, like registryDescCount.
const int codeNameCount = static_cast<int>(std::size(codeNames));

}  // namespace vh
