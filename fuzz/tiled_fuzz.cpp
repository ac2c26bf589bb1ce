// Feeds arbitrary bytes to the map reader and checks what it hands back: a
// map it accepts must be safe for the region loader to walk without checks of
// its own.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "world/zz_tiled.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<vh::TiledMap> map = vh::tiledLoadFromMemory(data, size);
    if (!map) return 0;
    if (map->width < 1 || map->width > vh::kTiledMaxSide || map->height < 1 || map->height > vh::kTiledMaxSide) {
        __builtin_trap();
    }
    size_t cells = static_cast<size_t>(map->width) * static_cast<size_t>(map->height);
    for (const vh::TiledLayer& layer : map->layers) {
        if (layer.type == "tilelayer" && layer.data.size() != cells) __builtin_trap();
        if (layer.type == "group") __builtin_trap();
        for (const vh::TiledObject& obj : layer.objects) {
            if (!(std::fabs(obj.x) <= vh::kTiledMaxCoord) || !(std::fabs(obj.y) <= vh::kTiledMaxCoord)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
