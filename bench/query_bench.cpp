// What one two-column query costs over a full store, the common shape of a
// world-step system (Position with Solid here), against a plain loop over the
// presence flags that does the same work without the snapshot.
#include <benchmark/benchmark.h>

#include "entity/components.h"
#include "entity/entity.h"
#include "entity/query.h"

namespace vh {
namespace {

// Every slot alive with Position; every other slot also with Solid, so the
// second column drops half the matches.
void fillStore() {
    entityStoreStartup();
    _entityResetAll();
    for (int i = 0; i < kMaxEntities; i++) {
        EntityId e = _entityCreate();
        _componentAdd<Position>(e, cPosition)->x = i;
        if (i % 2 == 0) _componentAdd<Solid>(e, cSolid)->radius = i;
    }
}

void BM_QueryTwoColumnsFullStore(benchmark::State& state) {
    fillStore();
    for (auto _ : state) {
        EntityId e;
        Position* pos;
        Solid* solid;
        long sum = 0;
        _queryEntity(&e);
        _queryColumn(cPosition, &pos);
        _queryColumn(cSolid, &solid);
        _queryBegin();
        while (_queryNext()) sum += pos->x + solid->radius + e;
        _queryEnd();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMaxEntities);
}
BENCHMARK(BM_QueryTwoColumnsFullStore);

void BM_DirectFlagLoopFullStore(benchmark::State& state) {
    fillStore();
    for (auto _ : state) {
        const ComponentPool& posPool = componentStore.pools[cPosition];
        const ComponentPool& solidPool = componentStore.pools[cSolid];
        long sum = 0;
        for (int slot = 0; slot < kMaxEntities; slot++) {
            if (!posPool.present[slot] || !solidPool.present[slot]) continue;
            const Position* pos = reinterpret_cast<const Position*>(posPool.records + slot * posPool.size);
            const Solid* solid = reinterpret_cast<const Solid*>(solidPool.records + slot * solidPool.size);
            sum += pos->x + solid->radius + _entityMake(slot, componentStore.generation[slot]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMaxEntities);
}
BENCHMARK(BM_DirectFlagLoopFullStore);

}  // namespace
}  // namespace vh
