// A square collision layer shaped like a real dungeon region: border walls,
// walled rooms 40 tiles apart with a doorway in every wall, and scattered
// single blocks from a fixed generator (80 on the full 128 x 128 map, as
// many per area on smaller ones), so every run measures the same map.
#pragma once

#include <cstdint>
#include <vector>

namespace vh::bench {

constexpr int kDungeonSize = 128;

inline std::vector<uint16_t> dungeonMap(int n = kDungeonSize) {
    std::vector<uint16_t> col((size_t)n * n, 0);
    auto solid = [&](int x, int y) { col[(size_t)y * n + x] = 1; };
    for (int i = 0; i < n; i++) {
        solid(i, 0);
        solid(i, n - 1);
        solid(0, i);
        solid(n - 1, i);
    }
    for (int ry = 12; ry + 14 < n; ry += 40) {
        for (int rx = 12; rx + 20 < n; rx += 40) {
            for (int x = rx; x <= rx + 20; x++) {
                if (x == rx + 10) continue;
                solid(x, ry);
                solid(x, ry + 14);
            }
            for (int y = ry; y <= ry + 14; y++) {
                if (y == ry + 7) continue;
                solid(rx, y);
                solid(rx + 20, y);
            }
        }
    }
    uint32_t state = 1;
    int blocks = 80 * n * n / (kDungeonSize * kDungeonSize);
    for (int i = 0; i < blocks; i++) {
        state = state * 214013u + 2531011u;
        int x = 1 + (int)((state >> 16) % (n - 2));
        state = state * 214013u + 2531011u;
        int y = 1 + (int)((state >> 16) % (n - 2));
        solid(x, y);
    }
    return col;
}

}  // namespace vh::bench
