#include "sim/combat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "audio/audio.h"
#include "data/keys.h"
#include "entity/components.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "gfx/sprite.h"
#include "main/log.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "rpg/quests.h"
#include "sim/actions.h"
#include "sim/boss.h"
#include "sim/movement.h"
#include "sim/particles.h"
#include "sim/pickups.h"
#include "sim/world_step.h"

namespace vh {

Registry<Attack, kMaxAttacks> attacks;
Registry<StatusEffect, kMaxStatusEffects> statusEffects;

namespace {

constexpr float kRadToDeg = 57.2958f;
constexpr int kXpPerLevel = 50;
constexpr int kParticleHeight = 4;  // pixels above the ground for hit and death bursts
constexpr int kShakeFrames = 16;

void readAttack(Attack& a, const char* name) {
    constexpr int f = DataFile_attacks;
    a.duration = dataInt(f, name, "duration");
    a.hitDelay = dataInt(f, name, "hitDelay");
    a.weaponClass = dataInt(f, name, "weaponClass");
    a.friendlyFire = dataBool(f, name, "friendlyFire");
    a.aoe = dataBool(f, name, "aoe");
    a.range = dataInt(f, name, "range");
    a.damage = dataInt(f, name, "damage");
    a.moveFactor = dataFloat(f, name, "moveFactor");
    a.surround = dataBool(f, name, "surround");
    a.knockback = dataInt(f, name, "knockback");
    a.launch = dataInt(f, name, "launch");
    a.launchAt = dataInt(f, name, "launchAt");
    a.heavy = dataBool(f, name, "heavy");
    a.sound = dataName(f, name, "sound");
    // The attack is already counted, so it may name itself; later ones are unknown yet.
    a.next = dataName(f, name, "next");
    a.hitstop = dataInt(f, name, "hitstop");
    // Optional moves of its own, one name for every facing or one per facing.
    dataDirectional(f, name, "anim", a.anim);
}

void readStatusEffect(StatusEffect& fx, const char* name) {
    constexpr int f = DataFile_statusfx;
    fx.stat = dataEnum(f, name, "stat");
    fx.change = dataInt(f, name, "change");
    fx.icon = dataName(f, name, "icon");
}

// Squared distance between two places anywhere in the int range: the
// differences are taken in 64 bits and the sum held at its largest value.
uint64_t distanceSq(const Position& a, const Position& b) {
    int64_t dx = static_cast<int64_t>(a.x) - b.x;
    int64_t dy = static_cast<int64_t>(a.y) - b.y;
    uint64_t ax = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    uint64_t ay = static_cast<uint64_t>(dy < 0 ? -dy : dy);
    ax *= ax;  // below 2^64: each difference is below 2^32
    ay *= ay;
    return ax > UINT64_MAX - ay ? UINT64_MAX : ax + ay;
}

// Whole degrees, truncated, in 0..359 for the usual screen directions
// (y grows downwards, so callers pass the y difference upside down).
int degrees(float y, float x) {
    int a = static_cast<int>(std::atan2(y, x) * kRadToDeg);
    return a < 0 ? a + 360 : a;
}

// An entity without an animator looks to the right.
int facingAngle(EntityId e) {
    const auto* anim = _componentGet<Animator>(e, cAnimator);
    if (!anim || anim->facing < 0 || anim->facing >= Facing_count) return 0;
    return kFacingAngle[anim->facing];
}

// The lunge goes where the owner is steering, partial stick deflections and
// an enemy's unit direction to its target included. Standing still, it goes
// where the owner faces.
int lungeAngle(EntityId owner) {
    const auto* cmd = _componentGet<Command>(owner, cCommand);
    if (cmd && (cmd->dirX != 0.0f || cmd->dirY != 0.0f)) return degrees(-cmd->dirY, cmd->dirX);
    return facingAngle(owner);
}

void gainExperience(EntityId owner, int targetLevel) {
    auto* actor = _componentGet<Actor>(owner, cActor);
    if (!actor) return;
    int gain = targetLevel - actor->level + 1;
    if (gain <= 0) return;
    actor->xp += gain;
    while (actor->xp > kXpPerLevel) {
        actor->level += 1;
        actor->xp -= kXpPerLevel;
        logDebug("LEvel up! Now %d", actor->level);
    }
}

void killTarget(EntityId owner, EntityId target, const Position& at) {
    if (auto* od = _componentGet<OnDestroy>(target, cOnDestroy)) {
        _lootRoll(od->lootTable, at.x, at.y);
        particleStart(od->particlesDie, at.x, at.y, kParticleHeight);
        _soundPlay(od->soundDie);
        if (_componentGet(target, cBoss)) {
            logDebug("BOSS DEFEAT");
            regionMusicFollow();
            world.bossDefeated = true;
            _questEvent(ObjectiveKind_defeatBoss, 0);
        } else if (!od->tentacle) {
            world.killCount += 1;
            _questEvent(ObjectiveKind_defeat, 0);
        }
        if (od->tentacle) {
            bossTentacleKilled();
        } else {
            spawnCrowns(at.x, at.y, rand() % 5 + 1);
        }
    }
    dropCarriedItems(target, at.x, at.y);
    if (_componentGet(target, cPlayer)) _gameStateSet(GameState_gameOver);
    auto* actor = _componentGet<Actor>(target, cActor);
    actor->hp = 0;
    int level = actor->level;
    _entityDestroy(target);
    gainExperience(owner, level);
}

// A blow the target's armor turns aside: anything but a heavy attack, and
// with armor only in front, only a blow from its front half. `angle` is
// the blow's direction, from the attacker to the target; it comes from
// behind when it points the way the target faces.
bool turnedByArmor(const Attack& a, EntityId target, int angle) {
    const auto* enemy = _componentGet<Enemy>(target, cEnemy);
    if (!enemy || enemy->armor == Armor_none || a.heavy) return false;
    if (enemy->armor != Armor_front) return true;
    int diff = ((angle - facingAngle(target)) % 360 + 360) % 360;
    bool fromBehind = diff < 90 || diff > 270;
    return !fromBehind;
}

// One target that got past faction, reach, immunity and direction. False
// when it does not use up a single-target attack: an actor left unharmed.
bool strike(EntityId owner, const Attack& a, EntityId target, const Position& at, int angle) {
    if (auto* b = _componentGet<Breakable>(target, cBreakable)) {
        b->hitsLeft -= 1;
        if (b->hitsLeft > 0) {
            _componentAdd<Shake>(target, cShake)->framesLeft = kShakeFrames;
        } else {
            breakObject(target);
        }
        return true;
    }
    auto* actor = _componentGet<Actor>(target, cActor);
    if (!actor) return false;
    if (turnedByArmor(a, target, angle)) {
        playSound("clink");
        particleStart(_particleSystemFind("pt_clink"), at.x, at.y, kParticleHeight);
        return true;
    }
    int dmg = a.damage + effectiveStat(owner, Stat_atk) - effectiveStat(target, Stat_def);
    // lck 4 is a one-in-ten chance.
    if (rand() % 100 < effectiveStat(owner, Stat_lck) * 25 / 10) {
        playSound("crit");
        particleStart(_particleSystemFind("pt_crit"), at.x, at.y, kParticleHeight);
        dmg *= 2;
    }
    if (dmg < 1) return false;
    if (a.hitstop > 0) _hitstopStart(a.hitstop);
    // Health drops by half the damage, rounded up.
    actor->hp -= (dmg + 1) / 2;
    if (actor->hp > 0) {
        playSound("hit1");
        // The boss holds its altar: blows hurt it but never push it away,
        // or a fight at sword's reach would drive it across the cave.
        if (!_componentGet(target, cBoss)) {
            auto* push = _componentAdd<Impulse>(target, cImpulse);
            push->strength = a.knockback;
            push->angle = angle;
        }
        enterActionState(target, ActionState_hurt);
        if (_componentGet(target, cPlayer)) {
            playSound("hero_hurt");
            if (auto* cheats = _componentEnsure<Cheats>(target, cCheats)) cheats->graceFrames = kHeroGraceFrames;
        }
    } else {
        killTarget(owner, target, at);
    }
    return true;
}

void hitScan(EntityId owner, const Position& from, const Attack& a) {
    const auto* ownerActor = _componentGet<Actor>(owner, cActor);
    int ownerFaction = ownerActor ? ownerActor->faction : 0;
    int facing = facingAngle(owner);
    uint64_t range = static_cast<uint64_t>(std::llabs(a.range));
    EntityId t;
    Position* pos;
    _queryEntity(&t);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        if (!_entityValid(t)) continue;  // killed earlier in this scan
        const auto* actor = _componentGet<Actor>(t, cActor);
        if (actor && actor->faction == ownerFaction && !a.friendlyFire) continue;
        if (distanceSq(*pos, from) > range * range) continue;
        if (_componentGet(t, cRolling)) continue;
        const auto* cheats = _componentGet<Cheats>(t, cCheats);
        if (cheats && (cheats->god || cheats->graceFrames > 0)) continue;
        int angle = degrees(static_cast<float>(static_cast<int64_t>(from.y) - pos->y),
                            static_cast<float>(static_cast<int64_t>(pos->x) - from.x));
        if (!a.surround) {
            int diff = ((angle - facing) % 360 + 360) % 360;
            if (diff >= 91 && diff <= 269) continue;  // behind the owner
        }
        Position at = *pos;
        if (strike(owner, a, t, at, angle) && !a.aoe) break;
    }
    _queryEnd();
}

}  // namespace

void loadAttacks() {
    dataReadingFile(DataFile_attacks);
    registryLoad("attacks.ini", attacks, "Max attacks exceeded", readAttack);
}

void loadStatusEffects() {
    dataReadingFile(DataFile_statusfx);
    registryLoad("statusfx.ini", statusEffects, "Max status effects exceeded", readStatusEffect);
}

int _attackFind(const char* name) { return registryFind(attacks.entries, attacks.count, name, "attack"); }

int _statusEffectFind(const char* name) {
    return registryFind(statusEffects.entries, statusEffects.count, name, "status effect");
}

void statusEffectAdd(EntityId e, int fx) {
    auto* s = _componentEnsure<StatusEffects>(e, cStatusEffects);
    if (!s) return;
    for (int i = 0; i < 4; ++i) {
        if (s->framesLeft[i] == 0) {
            s->effect[i] = fx;
            s->framesLeft[i] = kStatusEffectFrames;
            return;
        }
    }
}

namespace {

// The value of the item worn in that place when it is of the category; 0
// otherwise.
int wornValue(int slotKind, int category) {
    int item = _inventoryEquippedItem(slotKind);
    return itemCategory(item) == category ? items.entries[item].value : 0;
}

// What the player's worn items add to a stat: the weapon's attack, the
// head and body armour's defence, the accessory's luck.
int equipmentBonus(int stat) {
    switch (stat) {
        case Stat_atk:
            return wornValue(EquipSlot_weapon, ItemCategory_weapon);
        case Stat_def:
            return wornValue(EquipSlot_head, ItemCategory_armor) + wornValue(EquipSlot_body, ItemCategory_armor);
        case Stat_lck: {
            const Item* accessory = itemGet(_inventoryEquippedItem(EquipSlot_accessory));
            return accessory ? accessory->lck : 0;
        }
        default:
            return 0;
    }
}

}  // namespace

int effectiveStat(EntityId e, int stat) {
    const auto* actor = _componentGet<Actor>(e, cActor);
    if (!actor) return 0;
    int value = stat == Stat_atk ? actor->atk : stat == Stat_def ? actor->def : 0;
    if (_componentGet(e, cPlayer)) value += equipmentBonus(stat);
    if (const auto* s = _componentGet<StatusEffects>(e, cStatusEffects)) {
        for (int i = 0; i < 4; ++i) {
            int fx = s->effect[i];
            if (s->framesLeft[i] == 0 || fx < 0 || fx >= statusEffects.count) continue;
            if (statusEffects.entries[fx].stat == stat) value += statusEffects.entries[fx].change;
        }
    }
    return value;
}

void systemAttacks() {
    EntityId e;
    Actor* actor;
    Position* pos;
    Attacking* unused;
    _queryEntity(&e);
    _queryColumn(cActor, &actor);
    _queryColumn(cPosition, &pos);
    _queryColumn(cAttacking, &unused);
    _queryBegin();
    while (_queryNext()) {
        // An earlier owner's hit may have ended this attack or killed its owner.
        auto* atk = _componentGet<Attacking>(e, cAttacking);
        if (!atk || atk->attack < 0 || atk->attack >= attacks.count) continue;
        const Attack& a = attacks.entries[atk->attack];
        int f = ++atk->frame;
        const auto* cmd = _componentGet<Command>(e, cCommand);
        if (f > a.hitDelay && cmd) {
            float speed = static_cast<float>(actor->moveSpeed);
            _displacementAdd(e, static_cast<int>(speed * cmd->dirX * a.moveFactor),
                             static_cast<int>(speed * cmd->dirY * a.moveFactor));
        }
        if (f == 1) _soundPlay(a.sound);
        if (f == a.launchAt) {
            auto* lunge = _componentEnsure<Impulse>(e, cImpulse);
            lunge->strength = a.launch;
            lunge->angle = lungeAngle(e);
        }
        if (f == a.hitDelay) {
            Position from = *pos;
            hitScan(e, from, a);
            // With friendly fire the owner may have hurt or killed itself.
            atk = _componentGet<Attacking>(e, cAttacking);
            if (!atk) continue;
        }
        if (f > a.duration) {
            if (atk->nextAttack != -1) {
                atk->attack = atk->nextAttack;
                atk->nextAttack = -1;
                atk->frame = 0;
            } else {
                enterActionState(e, ActionState_free);
            }
        }
    }
    _queryEnd();
}

bool graceHidden(EntityId e) {
    const auto* cheats = _componentGet<Cheats>(e, cCheats);
    return cheats && cheats->graceFrames > 0 && (cheats->graceFrames - 1) / kGraceBlinkFrames % 2 == 0;
}

void systemStatusEffects() {
    StatusEffects* s;
    _queryColumn(cStatusEffects, &s);
    _queryBegin();
    while (_queryNext()) {
        for (int i = 0; i < 4; ++i) {
            if (s->framesLeft[i] != 0) s->framesLeft[i] -= 1;
        }
    }
    _queryEnd();
    Cheats* cheats;
    _queryColumn(cCheats, &cheats);
    _queryBegin();
    while (_queryNext()) {
        if (cheats->graceFrames > 0) cheats->graceFrames -= 1;
    }
    _queryEnd();
}

}  // namespace vh
