/*
 * Gives the game's component records their ids in the entity store and keeps those ids in globals.
 * entityStoreStartup first runs the store's self-check, which registers two test components of its
 * own. It then runs componentsRegister, which hands each record type to _componentRegister in a
 * fixed sequence. Each id is the store's pool count at the moment of registering, so that sequence
 * decides every id.
 */
#include "entity/components.h"

#include <type_traits>

namespace vh {

// Each id stays -1 until componentsRegister runs, and poolOf rejects -1, so touching a component
// before start-up stops at a check.
ComponentId cImpulse = -1, cDisplacement = -1, cCollectible = -1, cPickup = -1, cSprite = -1, cAnimator = -1,
            cVillager = -1, cStatusEffects = -1, cInteraction = -1, cActionTimings = -1, cAttacking = -1,
            cHurt = -1, cRolling = -1, cAlerted = -1, cActor = -1, cPlayer = -1, cEnemy = -1, cCommand = -1,
            cCheats = -1, cBreakable = -1, cSolid = -1, cPosition = -1, cName = -1, cPath = -1,
            cOnDestroy = -1, cInventory = -1, cShake = -1, cHint = -1, cBoss = -1;

namespace {

// The store zero-fills and copies records byte for byte.
template <class T>
void registerAs(ComponentId& id) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);
    id = _componentRegister((int)sizeof(T));
}

}  // namespace

void componentsRegister() {
    registerAs<Impulse>(cImpulse);
    registerAs<Displacement>(cDisplacement);
    registerAs<Collectible>(cCollectible);
    registerAs<Pickup>(cPickup);
    registerAs<Sprite>(cSprite);
    registerAs<Animator>(cAnimator);
    registerAs<Villager>(cVillager);
    registerAs<StatusEffects>(cStatusEffects);
    registerAs<Interaction>(cInteraction);
    registerAs<ActionTimings>(cActionTimings);
    registerAs<Attacking>(cAttacking);
    registerAs<Hurt>(cHurt);
    registerAs<Rolling>(cRolling);
    registerAs<Alerted>(cAlerted);
    registerAs<Actor>(cActor);
    registerAs<Player>(cPlayer);
    registerAs<Enemy>(cEnemy);
    registerAs<Command>(cCommand);
    registerAs<Cheats>(cCheats);
    registerAs<Breakable>(cBreakable);
    registerAs<Solid>(cSolid);
    registerAs<Position>(cPosition);
    registerAs<Name>(cName);
    registerAs<Path>(cPath);
    registerAs<OnDestroy>(cOnDestroy);
    registerAs<Inventory>(cInventory);
    registerAs<Shake>(cShake);
    registerAs<Hint>(cHint);
    registerAs<Boss>(cBoss);
}

void entityStoreStartup() {
    // A second run would register everything again under new ids, and the self-check's demand for
    // ids 0 and 1 would fail, since nothing resets the pool count.
    static bool done = false;
    if (done) return;
    done = true;
    _entitySelfCheck();
    componentsRegister();
}

}  // namespace vh
