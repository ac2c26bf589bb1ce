#include "world/navareas.h"

#include <cstring>

namespace vh {

NavAreas navAreas;

namespace {

constexpr int N = kNavGridSize;

int queue[kNavCells];

bool inside(int x, int y) { return x >= 0 && y >= 0 && x < N && y < N; }

// From the numbers as they stand, which may be out of date.
bool apartByNumbers(int start, int gx, int gy) {
    int a = navAreas.area[start];
    if (a == 0) return false;  // numbered before the start was freed: do not trust
    int goal = gx * N + gy;
    if (navAreas.area[goal] != 0) return navAreas.area[goal] != a;
    for (int x = gx - 1; x <= gx + 1; x++) {
        for (int y = gy - 1; y <= gy + 1; y++) {
            if (inside(x, y) && navAreas.area[x * N + y] == a) return false;
        }
    }
    return true;
}

}  // namespace

void navAreasBuild() {
    // The numbers depend on the grid alone: a region loaded again (every new
    // game) keeps them.
    if (navAreas.built && memcmp(navAreas.numbered, region.navGrid, sizeof navAreas.numbered) == 0) return;
    memcpy(navAreas.numbered, region.navGrid, sizeof navAreas.numbered);
    memset(navAreas.area, 0, sizeof navAreas.area);
    uint16_t next = 0;
    for (int seed = 0; seed < kNavCells; seed++) {
        if (navAreas.numbered[seed] || navAreas.area[seed]) continue;
        next += 1;
        int head = 0, tail = 0;
        navAreas.area[seed] = next;
        queue[tail++] = seed;
        while (head < tail) {
            int c = queue[head++];
            int cx = c / N, cy = c % N;
            for (int x = cx - 1; x <= cx + 1; x++) {
                for (int y = cy - 1; y <= cy + 1; y++) {
                    if (!inside(x, y)) continue;
                    int n = x * N + y;
                    if (navAreas.numbered[n] || navAreas.area[n]) continue;
                    navAreas.area[n] = next;
                    queue[tail++] = n;
                }
            }
        }
    }
    navAreas.built = true;
}

bool navAreasApart(int sx, int sy, int gx, int gy) {
    if (!navAreas.built) navAreasBuild();
    int start = sx * N + sy;
    if (!apartByNumbers(start, gx, gy)) return false;
    // Only a "never" is acted on, so only a "never" needs fresh numbers.
    if (memcmp(navAreas.numbered, region.navGrid, sizeof navAreas.numbered) == 0) return true;
    navAreasBuild();
    return apartByNumbers(start, gx, gy);
}

}  // namespace vh
