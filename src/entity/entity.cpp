/*
 * Keeps every entity's components in one pool per component id: a record for every slot plus a
 * presence flag, with each entity owning the slot its handle names. A handle is valid only while
 * its slot is alive and its generation matches the slot's, so a handle kept after a destroy no
 * longer reaches the slot's next owner. Get, add, ensure and remove check the component id, then
 * the handle, before touching the slot. Removing or destroying clears flags but leaves record
 * bytes, which add and ensure zero before use.
 */
#include "entity/entity.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "entity/query.h"
#include "main/check.h"
#include "main/log.h"

namespace vh {

ComponentStore componentStore;
static_assert(std::is_trivially_copyable_v<ComponentStore>);

namespace {

// The pool of c; a component id that was never registered is a programming error.
ComponentPool& poolOf(ComponentId c) {
    VH_CHECK(c >= 0 && c < componentStore.poolCount);
    return componentStore.pools[c];
}

// The offset is computed in size_t so that slot times size cannot overflow int; slot 3 of a pool
// of 8-byte records starts at byte 24.
void* recordOf(ComponentPool& pool, int slot) { return pool.records + (size_t)slot * (size_t)pool.size; }

}  // namespace

// Ids are handed out in registration order from 0 and cannot be unregistered; the new pool's
// records all start zeroed by calloc, and no slot holds one yet.
ComponentId _componentRegister(int size) {
    VH_CHECK(componentStore.poolCount < kMaxComponents);
    VH_CHECK(size > 0);
    ComponentId id = componentStore.poolCount;
    ComponentPool& pool = componentStore.pools[id];
    pool.size = size;
    // Allocated once and never freed: pools live as long as the program.
    pool.records = static_cast<uint8_t*>(calloc(kMaxEntities, (size_t)size));
    VH_CHECK(pool.records != nullptr);
    memset(pool.present, 0, sizeof pool.present);
    componentStore.poolCount = id + 1;
    return id;
}

bool _entityValid(EntityId e) {
    // 0 is rejected before it is decoded, which lets 0 stand for no entity.
    if (e == 0) return false;
    int slot = _entitySlot(e);
    if (slot >= kMaxEntities) return false;
    return componentStore.alive[slot] && _entityGeneration(e) == componentStore.generation[slot];
}

EntityId _entityCreate() {
    // Takes the lowest slot that is not alive, so a slot freed by a destroy is reused by the next
    // create.
    for (int slot = 0; slot < kMaxEntities; slot++) {
        if (componentStore.alive[slot]) continue;
        uint16_t generation = (uint16_t)(componentStore.generation[slot] + 1);
        // Advancing the generation on each reuse makes handles to the slot's earlier owner stop
        // matching; a wrap from 65535 to 0 is skipped, so 0 only marks a slot unused since the
        // last reset.
        if (generation == 0) generation = 1;
        componentStore.generation[slot] = generation;
        componentStore.alive[slot] = true;
        return _entityMake(slot, generation);
    }
    // Every slot is alive: the caller gets 0, which _entityValid rejects.
    return 0;
}

void _entityDestroy(EntityId e) {
    if (!_entityValid(e)) return;
    int slot = _entitySlot(e);
    // Clearing every pool's flag lets the slot's next owner start with no components; the records
    // keep their bytes and the generation stays, so the next create advances it.
    for (int c = 0; c < componentStore.poolCount; c++) componentStore.pools[c].present[slot] = false;
    componentStore.alive[slot] = false;
}

void _entityResetAll() {
    // Pools stay registered and keep their ids; only presence, liveness and generations start
    // over, so slots are handed out again from generation 1.
    for (int c = 0; c < componentStore.poolCount; c++)
        memset(componentStore.pools[c].present, 0, sizeof componentStore.pools[c].present);
    memset(componentStore.alive, 0, sizeof componentStore.alive);
    memset(componentStore.generation, 0, sizeof componentStore.generation);
}

void* _componentGet(EntityId e, ComponentId c) {
    // The component id is checked before the handle, so an unregistered id fails even for a dead
    // entity.
    ComponentPool& pool = poolOf(c);
    if (!_entityValid(e)) return nullptr;
    int slot = _entitySlot(e);
    if (!pool.present[slot]) return nullptr;
    return recordOf(pool, slot);
}

void* _componentAdd(EntityId e, ComponentId c) {
    ComponentPool& pool = poolOf(c);
    if (!_entityValid(e)) return nullptr;
    int slot = _entitySlot(e);
    void* record = recordOf(pool, slot);
    // Zeroed even when the component was already present, so adding it again wipes its data;
    // _componentEnsure keeps it.
    memset(record, 0, (size_t)pool.size);
    pool.present[slot] = true;
    return record;
}

void* _componentEnsure(EntityId e, ComponentId c) {
    ComponentPool& pool = poolOf(c);
    if (!_entityValid(e)) return nullptr;
    int slot = _entitySlot(e);
    void* record = recordOf(pool, slot);
    if (!pool.present[slot]) {
        memset(record, 0, (size_t)pool.size);
        pool.present[slot] = true;
    }
    return record;
}

void _componentRemove(EntityId e, ComponentId c) {
    ComponentPool& pool = poolOf(c);
    if (!_entityValid(e)) return;
    // Only the flag goes; the record keeps its bytes until the next add zeroes them.
    pool.present[_entitySlot(e)] = false;
}

namespace {
struct V2 {
    int x, y;
};
}  // namespace

// The checks are written so that a failure prints exactly the condition that
// broke; the test components are never queried by any game system.
void _entitySelfCheck() {
    // The store must still be empty here so that the two test components receive ids 0 and 1,
    // which is why start-up calls this before registering the game's components.
    ComponentId c1 = _componentRegister(sizeof(int));
    VH_CHECK(c1 == 0);
    ComponentId c2 = _componentRegister(sizeof(struct V2));
    VH_CHECK(c2 == 1);

    EntityId e1 = _entityCreate();
    logDebug("e1 = %08x", (unsigned)e1);
    VH_CHECK(_entityValid(e1));

    EntityId e2 = _entityCreate();
    logDebug("e2 = %08x", (unsigned)e2);
    VH_CHECK(_entityValid(e2));

    _entityDestroy(e1);
    VH_CHECK(!_entityValid(e1));

    // e3 takes e1's slot with the next generation, so e1 must stay dead.
    EntityId e3 = _entityCreate();
    logDebug("e3 = %08x", (unsigned)e3);
    VH_CHECK(_entityValid(e3));
    VH_CHECK(!_entityValid(e1));

    VH_CHECK(!_componentGet(e1, c1));
    VH_CHECK(!_componentGet(e1, c2));
    VH_CHECK(!_componentGet(e2, c1));
    VH_CHECK(!_componentGet(e2, c2));
    VH_CHECK(!_componentGet(e3, c1));
    VH_CHECK(!_componentGet(e3, c2));

    // Adding to a dead handle must not reach e3, which now owns the slot.
    _componentAdd(e1, c1);
    VH_CHECK(!_componentGet(e1, c1));
    VH_CHECK(!_componentGet(e1, c2));
    VH_CHECK(!_componentGet(e2, c1));
    VH_CHECK(!_componentGet(e2, c2));
    VH_CHECK(!_componentGet(e3, c1));
    VH_CHECK(!_componentGet(e3, c2));

    int* e2_c1 = static_cast<int*>(_componentAdd(e2, c1));
    VH_CHECK(e2_c1);
    V2* e3_c2 = static_cast<V2*>(_componentAdd(e3, c2));
    VH_CHECK(e3_c2);
    *e2_c1 = 32;
    e3_c2->x = 12;
    e3_c2->y = 24;

    VH_CHECK(!_componentGet(e1, c1));
    VH_CHECK(!_componentGet(e1, c2));
    VH_CHECK(_componentGet(e2, c1) == e2_c1);
    VH_CHECK(!_componentGet(e2, c2));
    VH_CHECK(!_componentGet(e3, c1));
    VH_CHECK(_componentGet(e3, c2) == e3_c2);

    VH_CHECK(*(int*)_componentGet(e2, c1) == 32);
    VH_CHECK(((struct V2*)_componentGet(e3, c2))->x == 12);
    VH_CHECK(((struct V2*)_componentGet(e3, c2))->y == 24);

    // e2 and e3 now both hold c2, in different slots, so their records must differ and writing one
    // must leave the other alone.
    V2* e2_c2 = static_cast<V2*>(_componentAdd(e2, c2));
    logDebug("%08x -- %08x", (unsigned)(uintptr_t)e3_c2, (unsigned)(uintptr_t)e2_c2);
    VH_CHECK(e2_c2);
    VH_CHECK(e2_c2 != e3_c2);
    e2_c2->x = 13;
    e2_c2->y = 25;

    VH_CHECK(_componentGet(e2, c2) == e2_c2);
    VH_CHECK(((struct V2*)_componentGet(e3, c2))->x == 12);
    VH_CHECK(((struct V2*)_componentGet(e3, c2))->y == 24);
    VH_CHECK(((struct V2*)_componentGet(e2, c2))->x == 13);
    VH_CHECK(((struct V2*)_componentGet(e2, c2))->y == 25);

    {
        // ent and v are handed to the query before _queryBegin and read after each _queryNext that
        // returns true; at this point e2 and e3 both hold c2.
        EntityId ent = 0;
        V2* v = nullptr;
        _queryEntity(&ent);
        _queryColumn(c2, &v);
        _queryBegin();
        for (int i = 0; _queryNext(); i++) logDebug("q0[%d] (ent %08x) { %d, %d }", i, (unsigned)ent, v->x, v->y);
        _queryEnd();
    }
    {
        V2* v = nullptr;
        int* n = nullptr;
        _queryColumn(c2, &v);
        _queryColumn(c1, &n);
        _queryBegin();
        for (int i = 0; _queryNext(); i++) logDebug("q1[%d] (c1 %d) { %d, %d }", i, *n, v->x, v->y);
        _queryEnd();
    }

    // Removal touches one pool and one slot: e2 keeps c1 and e3 keeps c2.
    _componentRemove(e2, c2);
    VH_CHECK(!_componentGet(e1, c1));
    VH_CHECK(!_componentGet(e1, c2));
    VH_CHECK(_componentGet(e2, c1));
    VH_CHECK(!_componentGet(e2, c2));
    VH_CHECK(!_componentGet(e3, c1));
    VH_CHECK(_componentGet(e3, c2));

    // The record still holds 13 and 25; adding it again must clear them.
    _componentAdd(e2, c2);
    VH_CHECK(((struct V2*)_componentGet(e2, c2))->x == 0);
    VH_CHECK(((struct V2*)_componentGet(e2, c2))->y == 0);
}

}  // namespace vh
