// Sprites, animations and fonts by name for the code that draws or steps
// every frame: the same answers as their finders, remembered between frames
// (see registryRecall) instead of compared against every name each time.
#pragma once

#include "data/registry.h"
#include "gfx/font.h"
#include "gfx/sprite.h"

namespace vh {

inline int spriteNamed(const char* name) { return registryRecall(sprites, name, _spriteFind); }
inline int animationNamed(const char* name) { return registryRecall(animations, name, _animationFind); }
inline int bfontNamed(const char* name) { return registryRecall(bfonts, name, _bfontFind); }

}  // namespace vh
