// The world view: one frame of the game world on the canvas. The lower tile
// layers first, then everything that stands in the world (entities, edge
// sprites) through the draw queue, sorted by the y of its feet, then the
// upper layer, and the debug views on request.
//
// The view is centred on world.cameraX/Y: for the pass a world pixel (px, py)
// lands on the canvas at (px + 213 - cameraX / 16, py + 120 - cameraY / 16).
#pragma once

#include "entity/components.h"
#include "gfx/sprite.h"

namespace vh {

struct WorldView {
    // The full-queue warning is given once per run.
    bool queueFullWarned;
};
extern WorldView worldView;

// Appends an entry to the draw queue; a full queue drops it (false).
bool pushDrawQueue(const DrawQueueEntry& entry);

// The animation an animator shows now: the list of its state picked by its
// facing; idle, or a list entry of -1, falls back to idle.
int animatorAnimation(const Animator& animator);

// The whole pass. Advances Animator.frame (not during a hit stop) and
// Sprite.bobFrame.
void worldDraw();

}  // namespace vh
