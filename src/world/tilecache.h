// The region's tile layers drawn from a picture made of them instead of tile
// by tile. The ground (bg with bg2 over it) and the roofs (fg) each have a
// picture of 32 x 32 tiles that wraps around the map like a ring: tile
// (column, row) lives at (column % 32, row % 32). Each frame the tiles in
// view are checked against what their place in the picture was made from,
// the few that differ are made again, and the view is copied out of the
// picture in a handful of rectangles: plain copies where every pixel is
// opaque, blended copies where some are black, nothing where all are.
//
// Black is the transparent colour of every image, so a tileset pixel is
// either opaque or not drawn at all, and a tile over a tile leaves exactly
// the pixel of the upper one where it has colour: the picture holds what the
// layers leave, and one copy of it leaves what drawing the tiles leaves. The
// canvas is opaque all over (the main loop clears it to opaque black), so a
// plain copy of an opaque run leaves the same bytes as blending it.
//
// Nothing has to tell the cache that the region changed: a reloaded or
// edited map shows in the cells it checks, a new tileset or a new renderer
// is recognised by its texture. Memory is fixed whatever the map's size: two
// textures of 512 x 512 pixels, made once per renderer.
#pragma once

namespace vh {

enum TileCacheLayers : int {
    TileCache_ground,  // bg, then bg2 over it
    TileCache_roofs,   // fg
    TileCache_count
};

// Draws those layers of the region at drawOffset into the renderer's view.
// False when it drew nothing and the caller is to draw the tiles one by one:
// while plainScans.on, without a tileset, or when the tileset is one the
// picture cannot stand in for (a side that is no multiple of 16, see-through
// pixels that are not fully transparent, a tint on it).
bool tileCacheDraw(int layers);

// Cleared, tileCacheDraw leaves every frame's tiles to the caller, so that a
// benchmark can time the frame both ways in one run.
extern bool tileCacheOn;

// Makes the pictures and reads the region's tileset ahead of the first
// frame that draws them, so that frame costs no more than the next: the
// loading screen calls it once the map is read.
void tileCachePrepare();

// Everything made so far is forgotten, the textures destroyed if their
// renderer is alive. Only needed before the renderer is destroyed while the
// same app.canvas texture lives on, which the game never does.
void tileCacheForget();

}  // namespace vh
