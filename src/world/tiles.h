// Drawing the region's tile layers, and queueing the edge sprites of its
// edge tiles. Both work in world pixels and rely on drawOffset, which the
// world view sets from the camera.
#pragma once

#include "world/region.h"

namespace vh {

// Layer 0 = bg, 1 = bg2, 2 = fg; any other value, or an absent layer, draws
// nothing. Only the tiles that can reach into the renderer's view are handed
// to it; the pixels are those of drawing every tile.
void tileLayerDraw(int layer);
// Hands every tile of the layer to the renderer, which clips to the canvas.
void tileLayerDrawAll(int layer);

// Two sprites per edge tile, a back half at the tile's middle and a front
// half at its bottom edge, so that an entity standing in the tile sorts
// between them. The sprites ("tgBackMid", "tgFrontLeft", ...) are looked up
// by name on every call; a missing one warns and is not drawn.
void edgeTilesQueue();

}  // namespace vh
