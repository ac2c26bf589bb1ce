// Fighting: the attack definitions of attacks.ini played out as timed states
// of their owners (lunge, hit frame, combos), the damage they deal with
// critical hits, knock-back, hit stop and deaths; and the status effects of
// statusfx.ini that change a fighter's stats for a while.
#pragma once

#include "data/registry.h"
#include "entity/entity.h"

namespace vh {

// The stats a fighter has; only atk, def and lck take part in a fight.
enum Stat : int { Stat_atk, Stat_def, Stat_mag, Stat_res, Stat_lck, Stat_count };
constexpr const char* kStatNames = "atk;def;mag;res;lck";

struct Attack {
    char name[kNameSize];
    int duration;      // frames; the attack ends when its frame counter passes this
    int hitDelay;      // frame of the hit; the owner moves from the frame after
    int weaponClass;   // kept, unused
    bool friendlyFire; // also hits the owner's own faction (and the owner)
    bool aoe;          // every target in reach instead of the first
    int range;         // subpixels, centre to centre
    int damage;
    float moveFactor;  // owner's movement during the attack, times its moveSpeed
    bool surround;     // all around instead of only in front
    int knockback;     // subpixels: impulse given to a target that survives
    int launch;        // subpixels: impulse given to the owner on frame launchAt
    int launchAt;      // frame of the launch, 1 = the first
    bool heavy;        // gets through armor
    int sound;         // sound index or -1; kept, unused
    int next;          // combo follow-up, attack index or -1
    int hitstop;       // frames the whole game freezes after a damaging hit
    int anim[4];       // animation per facing (left, right, up, down) while it runs; -1 = the owner's own
};

constexpr int kMaxAttacks = 256;
extern Registry<Attack, kMaxAttacks> attacks;

struct StatusEffect {
    char name[kNameSize];
    int stat;    // Stat
    int change;  // added to the stat while the effect runs; may be negative
    int icon;    // sprite index or -1
};

constexpr int kMaxStatusEffects = 64;
extern Registry<StatusEffect, kMaxStatusEffects> statusEffects;

// Every effect, from a potion or the console, runs this many frames.
constexpr int kStatusEffectFrames = 1200;

// assets/attacks.ini; sounds must be loaded first. A "next" may only name an
// attack earlier in the file (or the attack itself).
void loadAttacks();
// assets/statusfx.ini; sprites must be loaded first.
void loadStatusEffects();

// Index or -1, warning "Cannot find attack %s".
int _attackFind(const char* name);
// Index or -1, warning "Cannot find status effect %s".
int _statusEffectFind(const char* name);

// Starts effect fx on e in the first free of its four slots; nothing when all
// four are running.
void statusEffectAdd(EntityId e, int fx);

// After a hurt the hero has a moment of grace, about three quarters of a
// second, in which attacks pass him by, so two enemies striking together
// cannot take several hearts in a row. He blinks through it: every other
// run of kGraceBlinkFrames frames he is not drawn.
constexpr int kHeroGraceFrames = 48;
constexpr int kGraceBlinkFrames = 4;

// Whether e is in its grace and in the hidden half of its blink.
bool graceHidden(EntityId e);

// e's stat as a fight sees it: the base value, what the player wears, and
// every running status effect. Not clamped; 0 for an entity that is not a
// valid actor.
int effectiveStat(EntityId e, int stat);

// The systems, in the order the world step runs them.
void systemAttacks();        // 6: timing, lunge, hits, damage, deaths, combos
void systemStatusEffects();  // 10: effect timers and the hero's grace

}  // namespace vh
