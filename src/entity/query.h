// Component queries: visit every entity that has all of up to four components,
// handing over its handle and a pointer to each of its records.
//
//     EntityId e; Position* pos; Solid* solid;
//     _queryEntity(&e);
//     _queryColumn(cPosition, &pos);
//     _queryColumn(cSolid, &solid);
//     _queryBegin();
//     while (_queryNext()) { ... }
//     _queryEnd();
//
// Queries nest up to eight deep (a system may scan targets inside its own
// loop). Each open query walks a snapshot of its matches taken at
// _queryBegin: entities created during the loop are not visited, entities
// destroyed during it are still visited with their stale handle (check
// _entityValid where it matters), and removing a component does not drop an
// entity from the list. Every _queryBegin needs its _queryEnd in the same
// frame, also after breaking out of the loop early.
#pragma once

#include "entity/entity.h"

namespace vh {

constexpr int kQueryMaxDepth = 8;
constexpr int kQueryMaxColumns = 4;

// Writes a record address into the caller's pointer variable of its own type.
using QueryColumnWrite = void (*)(void* out, void* record);

struct Query {
    EntityId* entityOut;                       // may be null
    ComponentId columns[kQueryMaxColumns];     // required, in the order given
    void* columnOut[kQueryMaxColumns];         // the caller's record pointers
    QueryColumnWrite columnWrite[kQueryMaxColumns];
    int columnCount;
    EntityId matches[kMaxEntities];            // snapshot taken at _queryBegin
    int matchCount;
    int cursor;                                // next match to hand out
};

// Level `depth` is the query under construction; depth - 1 the innermost open one.
struct QueryStack {
    Query levels[kQueryMaxDepth];
    int depth;
};
extern QueryStack queryStack;

void _queryEntity(EntityId* out);
// Appends a required component; `out` receives each match's record of it.
void _queryColumnWith(ComponentId component, void* out, QueryColumnWrite write);
void _queryColumn(ComponentId component, void** out);
template <class T>
void _queryColumn(ComponentId component, T** out) {
    _queryColumnWith(component, out, [](void* o, void* record) { *static_cast<T**>(o) = static_cast<T*>(record); });
}
void _queryBegin();
// Hands out the next match of the innermost open query; false when done.
bool _queryNext();
void _queryEnd();
// The innermost open query's whole snapshot in visiting order (its cursor is
// left alone), for a system that walks the matches more than once; null and
// 0 with no open query.
const EntityId* _queryMatches(int* count);

// Run at the start of every world step: a query left open by earlier code is
// reported and the stack emptied.
void _queryFrameCheck();

// The first entity with Player, or -1.
EntityId findPlayer();
// The entity that offers an interaction within 16 pixels of e and in front
// of it, the one e faces most directly (then the nearer); one e stands on
// counts as faced. -1 when none does or e has no position; e itself never
// counts.
EntityId findInteractionTarget(EntityId e);

}  // namespace vh
