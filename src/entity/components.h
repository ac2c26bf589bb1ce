// The 29 game components: the vocabulary every system reads and writes.
//
// Units: positions, radii and speeds in subpixels (16 per pixel, 256 per
// tile); heights (z) and sprite offsets in whole pixels; angles in degrees
// 0..359, 0 pointing right and 90 up the screen; durations in frames.
// References to other tables (sprites, animations, items, attacks, ...) are
// indexes into their registries, -1 meaning none. A freshly added record is
// all zeros, so every field not filled on purpose starts at 0 / false.
//
// The ids are registered once at start-up, in the order of the records below,
// right after the store's two test components: cImpulse is 2, cBoss is 30.
#pragma once

#include "data/registry.h"
#include "entity/entity.h"

namespace vh {

// Who steers an entity; prefabs only, no component stores it.
enum Controller : int { Controller_none, Controller_player, Controller_enemy, Controller_boss, Controller_count };
constexpr const char* kControllerNames = "none;player;enemy;boss";
// Which blows an enemy's shell turns aside: none, all but those from behind
// it, or all; a heavy attack always gets through.
enum Armor : int { Armor_none, Armor_front, Armor_whole, Armor_count };
constexpr const char* kArmorNames = "none;front;whole";

enum InteractionKind : int {
    InteractionKind_none,
    InteractionKind_debug,
    InteractionKind_lift,
    InteractionKind_talk,
    InteractionKind_craft,
    InteractionKind_chest,
    InteractionKind_harvest,
    InteractionKind_shop,
    InteractionKind_count
};
constexpr const char* kInteractionKindNames = "none;debug;lift;talk;craft;chest;harvest;shop";

enum CommandKind : int {
    CommandKind_none,
    CommandKind_move,
    CommandKind_attack,
    CommandKind_interact,
    CommandKind_roll,
    CommandKind_count
};

enum AnimState : int {
    AnimState_idle,
    AnimState_walk,
    AnimState_attack,
    AnimState_hurt,
    AnimState_roll,
    AnimState_alert,
    AnimState_count
};

// Also the index of the per-direction animation lists.
enum Facing : int { Facing_left, Facing_right, Facing_up, Facing_down, Facing_count };
constexpr int kFacingAngle[Facing_count] = {180, 0, 90, 270};

// Decaying push (knock-back of a hit target, lunge of an attacker): each
// frame moves ceil(strength * 0.2) along angle and spends that much.
struct Impulse {
    int strength;  // subpixels left
    int angle;     // degrees
};

// Movement gathered during this frame; applied to Position once, then removed.
struct Displacement {
    int dx, dy;  // subpixels
};

struct Collectible {
    int item;   // item given on pickup, or -1
    bool gold;  // one crown instead of an item
};

// A collectible flying to whoever picked it up.
struct Pickup {
    EntityId collector;
    int frames;  // since the pickup began
};

struct Sprite {
    int sprite;            // sprite index
    int offsetX, offsetY;  // pixels added to the entity's position
    int z;                 // pixels added to Position.z
    int bob;               // amplitude of the vertical bob in pixels; 0 = none
    int bobDuration;       // frames per bob period
    int bobFrame;          // bob phase, advanced while drawing
};

// Animation lists are indexed by Facing; idle, or a list entry of -1, falls
// back to idle.
struct Animator {
    int idle;
    int walk[Facing_count];
    int attack[Facing_count];
    int hurt[Facing_count];
    int roll[Facing_count];
    int alert[Facing_count];
    int frame;      // frames shown of the current animation; 0 again when state changes
    int facing;     // Facing
    int state;      // AnimState
    int prevState;  // AnimState at the last drawing
    int stand[Facing_count];  // standing still, by facing; -1: idle
};

struct Villager {
    int villager;  // villager index or -1
};

// A slot is active while its count is non-zero.
struct StatusEffects {
    int effect[4];      // status-effect index
    int framesLeft[4];
};

struct Interaction {
    int kind;  // InteractionKind; harvesting removes the component
};

// Copied into Rolling and Hurt when those states begin.
struct ActionTimings {
    int rollSpeed;     // subpixels per frame
    int rollDuration;  // frames
    int hurtDuration;  // frames; -1 = the length of the hurt animation
};

// The four action states below are exclusive: an entity holds at most one.
struct Attacking {
    int frame;       // since the attack began
    int attack;      // attack index
    int nextAttack;  // combo follow-up, or -1
};

struct Hurt {
    int frame;
    int duration;  // frames; -1 = the length of the current animation
};

struct Rolling {
    int speed;     // subpixels per frame
    int duration;  // frames
    int frame;
    int dx, dy;    // subpixels added to Displacement every frame of the roll
};

struct Alerted {
    int frame;
};

struct Actor {
    int level, xp;      // both start at 0
    int faction;        // attacks spare their own faction unless friendly fire
    int maxHp, atk, def;
    int defaultAttack;  // attack index or -1
    int hp;             // starts at maxHp
    int moveSpeed;      // subpixels per frame
};

// Marks the one player-controlled entity.
struct Player {};

struct Enemy {
    int alertRadius;   // subpixels at which the player is noticed
    bool pathfinding;  // chases around walls along a Path
    EntityId target;   // the player once noticed, 0 = none
    int fleeBelow;     // percent of its health at or below which it runs from its target; 0 = never
    int keepDistance;  // subpixels it attacks from and keeps away from its target; 0 = closes in
    int armor;         // Armor
};

// What the entity wants to do this frame; written by input or enemy behaviour.
struct Command {
    int command;      // CommandKind
    float dirX, dirY; // normalised for roll and chase, raw axes for player movement
    EntityId target;  // entity to interact with, -1 = none
    int attackSlot;   // 0 = defaultAttack, 1..3 = the worn weapon's skills
};

struct Cheats {
    bool god;         // attacks skip the entity (also the boss's invulnerable phases)
    bool noclip;      // takes part in no collision
    int graceFrames;  // the hero after a hurt: attacks skip him this many frames more
};

struct Breakable {
    int hitsLeft;
};

struct Solid {
    int radius;  // subpixels
    int weight;  // share of the push-apart between two pushable solids
    bool pushable;
};

struct Position {
    int x, y;          // subpixels
    int z;             // pixels above the ground
    int prevX, prevY;  // subpixels, before this frame's Displacement
};

// How far from the origin a place can be, either way: 16 million pixels,
// far beyond any map. Whatever moves an entity holds it there, so the
// difference of two places always fits an int and the sum of two such
// differences squared fits 64 bits, however long a no-clip walk lasts.
constexpr int kPositionLimit = 1 << 28;  // subpixels
inline int positionHold(long long v) {
    return static_cast<int>(v < -kPositionLimit ? -kPositionLimit : v > kPositionLimit ? kPositionLimit : v);
}

struct Name {
    char name[kNameSize];  // "prefab.instance", zero-terminated
};

constexpr int kPathMaxSteps = 16;
struct Path {
    int goalX, goalY;           // subpixels
    int tileX[kPathMaxSteps];   // waypoints in tiles, aimed at the tile centre
    int tileY[kPathMaxSteps];
    int count;                  // waypoints, 0..16
    int next;                   // waypoint being approached
    int speed;                  // -1 = steer through Command; else subpixels per frame
    bool truncated;             // the search needed more than 16 steps
};

// What happens when the entity dies, breaks or is harvested.
struct OnDestroy {
    int lootTable;        // loot-table index or -1
    int soundDie;         // sound index or -1
    int particlesDie;     // particle-system index or -1
    int harvestedSprite;  // sprite index or -1
    bool tentacle;        // advances the boss instead of dropping crowns
};

constexpr int kInventorySlots = 16;
struct Inventory {
    int items[kInventorySlots];  // item index, -1 = empty slot
    int qty[kInventorySlots];
    bool dropOnDestroy;
};

struct Shake {
    int framesLeft;
};

constexpr int kHintTextSize = 128;
struct Hint {
    char text[kHintTextSize];
    int radius;  // subpixels
};

struct Boss {
    int counter;  // frames in the current phase
    bool spawnPhase;
    bool active;
    int vulnerableFrames;
    int tentaclesKilled;
};

// Component ids, -1 until registered.
extern ComponentId cImpulse, cDisplacement, cCollectible, cPickup, cSprite, cAnimator, cVillager,
    cStatusEffects, cInteraction, cActionTimings, cAttacking, cHurt, cRolling, cAlerted, cActor,
    cPlayer, cEnemy, cCommand, cCheats, cBreakable, cSolid, cPosition, cName, cPath, cOnDestroy,
    cInventory, cShake, cHint, cBoss;

constexpr int kComponentCount = 29;

// Registers the 29 components in the order above.
void componentsRegister();

// The store's self-check, then the catalogue; once per program, later calls
// do nothing.
void entityStoreStartup();

}  // namespace vh
