/*
 * Particle-system definitions are loaded from particles.ini into a registry, and bursts run in a
 * fixed emitter pool. particleStart claims a free emitter, turns the subpixel place into pixels
 * and seeds each particle from the module's own generator. particlesUpdate then ages and moves the
 * particles once per world step, and particlesQueue turns each live particle into a sprite draw
 * entry. Update and queue both skip an emitter whose system index is outside the loaded table, and
 * update also frees it.
 */
#include "sim/particles.h"

#include <climits>

#include "data/keys.h"
#include "gfx/sprite.h"
#include "world/worldview.h"

namespace vh {

Registry<ParticleSystem, kMaxParticleSystems> particleSystems;
Emitters emitters;
// The generator starts from the fixed pair, and every particleRandomNext call advances it, so the
// order in which bursts start decides their patterns.
ParticleRandom particleRandom = kParticleRandomStart;

namespace {

constexpr int kSubpixels = 16;  // per pixel

struct FloatKey {
    const char* key;
    float ParticleSystem::*field;
};
// Maps ini keys to member pointers so readParticleSystem fills all seven float fields in one loop;
// a new float field needs an entry here.
constexpr FloatKey kFloatKeys[] = {
    {"minVelX", &ParticleSystem::minVelX}, {"maxVelX", &ParticleSystem::maxVelX},
    {"minVelY", &ParticleSystem::minVelY}, {"maxVelY", &ParticleSystem::maxVelY},
    {"accX", &ParticleSystem::accX},       {"accY", &ParticleSystem::accY},
    {"drag", &ParticleSystem::drag},
};

void readParticleSystem(ParticleSystem& s, const char* name) {
    constexpr int f = DataFile_particles;
    s.spriteCount = dataNames(f, name, "sprites", s.sprites, kParticleSystemSprites);
    s.animated = dataBool(f, name, "animated");
    s.duration = dataInt(f, name, "duration");
    s.amount = dataInt(f, name, "amount");
    s.spawnRadius = dataInt(f, name, "spawnRadius");
    for (const FloatKey& k : kFloatKeys) s.*k.field = dataFloat(f, name, k.key);
}

// Compares against the loaded count, not the capacity, so a -1 from a failed find is rejected.
bool systemValid(int system) { return system >= 0 && system < particleSystems.count; }

// Truncates toward zero; data may send a particle to any float, so the far
// ones (and not-a-number) are held at the int range instead of overflowing.
int toPixel(float v) {
    // Not-a-number is the only value unequal to itself, and it maps to 0.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so anything at or above it would overflow the
    // cast.
    if (v >= 2147483520.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

float particleRandomNext() {
    ParticleRandom& r = particleRandom;
    // Rotates s1 by 16 bits and adds s2, then feeds the new s1 into s2; the unsigned arithmetic
    // wraps mod 2^32.
    r.s1 = ((r.s1 << 16) | (r.s1 >> 16)) + r.s2;
    r.s2 += r.s1;
    // Scales s1 by 2^-32; the float conversion rounds, so the largest s1 values can come out as
    // exactly 1.
    return static_cast<float>(r.s1) * (1.0f / 4294967296.0f);
}

void loadParticles() {
    dataReadingFile(DataFile_particles);
    registryLoad("particles.ini", particleSystems, "Max particle systems exceeded", readParticleSystem);
}

int _particleSystemFind(const char* name) {
    return registryFind(particleSystems.entries, particleSystems.count, name, "particle system");
}

void particleStart(int system, int x, int y, int z) {
    if (!systemValid(system)) return;
    Emitter* em = nullptr;
    for (Emitter& candidate : emitters.pool) {
        if (!candidate.active) {
            em = &candidate;
            break;
        }
    }
    // A full pool drops the burst: nobody misses one puff of dust.
    if (!em) return;
    const ParticleSystem& s = particleSystems.entries[system];
    em->active = true;
    em->system = system;
    em->age = 0;
    // Integer division truncates toward zero: x = 35 gives pixel 2, and x = -20 gives -1.
    em->x = x / kSubpixels;
    em->y = y / kSubpixels;
    em->z = z;
    // Clamps to the arrays' size; a zero or negative amount is caught just below.
    em->count = s.amount > kEmitterParticles ? kEmitterParticles : s.amount;
    // Without particles the emitter still lives out its duration.
    if (em->count < 1) {
        em->count = 0;
        return;
    }
    // Offsets are uniform across [-o, o): with spawnRadius 10, o = 5, and a draw of 0.3 gives
    // 0.3*10-5 = -2 pixels.
    float o = s.spawnRadius * 0.5f;
    for (int i = 0; i < em->count; ++i) {
        // Each particle takes four draws in a fixed order: offX, offY, velX, velY.
        em->offX[i] = particleRandomNext() * 2 * o - o;
        em->offY[i] = particleRandomNext() * 2 * o - o;
        em->velX[i] = particleRandomNext() * (s.maxVelX - s.minVelX) + s.minVelX;
        em->velY[i] = particleRandomNext() * (s.maxVelY - s.minVelY) + s.minVelY;
    }
}

void particlesUpdate() {
    for (Emitter& em : emitters.pool) {
        if (!em.active) continue;
        if (!systemValid(em.system)) {
            em.active = false;
            continue;
        }
        const ParticleSystem& s = particleSystems.entries[em.system];
        // An emitter moves on `duration` updates and is freed on the next.
        if (em.age >= s.duration) {
            em.active = false;
            continue;
        }
        em.age += 1;
        float keep = 1.0f - s.drag;
        for (int i = 0; i < em.count; ++i) {
            // Position moves by the old velocity; only afterwards is acceleration added and drag
            // applied. For example, velocity 2, acc 1 and drag 0.5 move the particle 2 and leave
            // the velocity at (2+1)*0.5 = 1.5.
            em.offX[i] += em.velX[i];
            em.offY[i] += em.velY[i];
            em.velX[i] = (em.velX[i] + s.accX) * keep;
            em.velY[i] = (em.velY[i] + s.accY) * keep;
        }
    }
}

void particlesQueue() {
    for (const Emitter& em : emitters.pool) {
        if (!em.active || !systemValid(em.system)) continue;
        const ParticleSystem& s = particleSystems.entries[em.system];
        if (s.spriteCount < 1) continue;
        for (int i = 0; i < em.count; ++i) {
            // A particle that isn't animated keeps sprite i mod spriteCount, so the sprites cycle
            // across the particles.
            int k = i % s.spriteCount;
            if (s.animated) {
                // The sprites share the life evenly; the last frame of life
                // stays on the last sprite.
                k = s.duration > 0 ? static_cast<int>(static_cast<long long>(s.spriteCount) * em.age / s.duration)
                                   : s.spriteCount - 1;
                // With 4 sprites and duration 8, age 5 gives 4*5/8 = 2. Age 8 would give 4, which
                // this clamps to 3.
                if (k >= s.spriteCount) k = s.spriteCount - 1;
                if (k < 0) k = 0;
            }
            DrawQueueEntry entry{};
            entry.kind = DrawKind_sprite;
            // The float offset is added before truncation, so a particle at 2.9 pixels from x
            // lands on x+2.
            entry.x = toPixel(em.x + em.offX[i]);
            entry.y = em.y;  // every particle sorts with the emitter's point
            // The y coordinate stays the emitter's, so vertical spread is shown through height: a
            // positive offY lowers the drawn z.
            entry.z = toPixel(em.z - em.offY[i]);
            entry.index = s.sprites[k];
            pushDrawQueue(entry);
        }
    }
}

}  // namespace vh
