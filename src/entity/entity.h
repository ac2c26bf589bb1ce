// The entity store: every game object is a slot in a table of 256, named by a
// handle that carries the slot's generation, with typed components attached.
//
// A handle is slot | generation << 16. Generations start at 0 and are advanced
// each time a slot is handed out, skipping 0, so 0 is never a live handle (the
// null handle) and neither is -1 (its slot bits are 65535).
//
// Component pools are registered once at start-up and hold a record for every
// slot at all times; a component is attached exactly when its presence flag is
// set. Records never move, so a pointer from the store stays good for the
// frame. Operations on a handle that is not valid do nothing and give null.
#pragma once

#include <cstdint>

namespace vh {

using EntityId = int32_t;
using ComponentId = int;

constexpr int kMaxEntities = 256;
constexpr int kMaxComponents = 64;
static_assert(kMaxEntities <= 65536, "slot index must fit the low 16 bits of a handle");

struct ComponentPool {
    int size;                     // bytes of one record
    uint8_t* records;             // kMaxEntities records, slot i at i * size
    bool present[kMaxEntities];   // slot i has this component
};

struct ComponentStore {
    bool alive[kMaxEntities];
    uint16_t generation[kMaxEntities];  // 0 only for a slot never handed out since the last reset
    ComponentPool pools[kMaxComponents];
    int poolCount;
};
extern ComponentStore componentStore;

inline int _entitySlot(EntityId e) { return (int)((uint32_t)e & 0xFFFFu); }
inline int _entityGeneration(EntityId e) { return (int)((uint32_t)e >> 16); }
inline EntityId _entityMake(int slot, int generation) {
    return (EntityId)((uint32_t)slot | (uint32_t)generation << 16);
}

// Takes the next pool; records and flags start zeroed. No unregistration.
ComponentId _componentRegister(int size);

bool _entityValid(EntityId e);
// Lowest free slot with its next generation; 0 when all slots are in use.
EntityId _entityCreate();
// Drops every component of e and frees its slot; the generation moves on only
// when the slot is handed out again.
void _entityDestroy(EntityId e);
// Frees every slot and restarts every generation at 0: handles from before
// may name new entities afterwards, so nothing may keep them across it.
void _entityResetAll();

// The record of e's component c, or null when e is not valid or lacks it.
void* _componentGet(EntityId e, ComponentId c);
// Attaches c to e with a zeroed record, also when e already had it.
void* _componentAdd(EntityId e, ComponentId c);
// The record of c, attached zeroed first when e lacked it; for components that
// accumulate over a frame, such as a displacement.
void* _componentEnsure(EntityId e, ComponentId c);
// Detaches c from e; the record's bytes stay as they were.
void _componentRemove(EntityId e, ComponentId c);

template <class T>
T* _componentGet(EntityId e, ComponentId c) { return static_cast<T*>(_componentGet(e, c)); }
template <class T>
T* _componentAdd(EntityId e, ComponentId c) { return static_cast<T*>(_componentAdd(e, c)); }
template <class T>
T* _componentEnsure(EntityId e, ComponentId c) { return static_cast<T*>(_componentEnsure(e, c)); }

// Exercises the store and the queries with two test components of its own,
// which therefore become components 0 and 1. Runs once per program, before
// any other registration; a failed check stops the program. Leaves two test
// entities alive until the next reset.
void _entitySelfCheck();

}  // namespace vh
