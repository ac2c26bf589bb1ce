// Particle systems: short bursts of decoration (dust under a roll, sparks of
// a critical hit, the puff of something destroyed). A system is a named
// definition from particles.ini; particleStart takes an emitter from a fixed
// pool, releases all of its particles at once with random offsets and
// velocities, and the world step moves them for the system's duration. Only
// the world view reads emitters. They are not entities, and they outlive
// regions and games: each one runs out by itself.
#pragma once

#include <cstdint>

#include "data/registry.h"

namespace vh {

constexpr int kMaxParticleSystems = 64;
constexpr int kParticleSystemSprites = 8;
struct ParticleSystem {
    char name[kNameSize];
    int spriteCount;                      // entries of sprites in use
    int sprites[kParticleSystemSprites];  // sprite indexes, -1 for a name not found
    bool animated;    // true: every particle steps through the sprites over the life
    int duration;     // frames
    int amount;       // particles per emitter, at most kEmitterParticles are used
    int spawnRadius;  // pixels: side of the square the particles start in
    float minVelX, maxVelX;  // pixels per frame
    float minVelY, maxVelY;
    float accX, accY;  // pixels per frame per frame
    float drag;        // fraction of the velocity lost per frame
};
extern Registry<ParticleSystem, kMaxParticleSystems> particleSystems;

constexpr int kMaxEmitters = 64;
constexpr int kEmitterParticles = 32;
struct Emitter {
    bool active;
    int system;  // particle-system index
    int age;     // frames
    int count;   // particles in use, 0..kEmitterParticles
    int x, y;    // pixels
    int z;       // pixels above the ground the particles are drawn at
    float offX[kEmitterParticles], offY[kEmitterParticles];  // pixels from (x, y)
    float velX[kEmitterParticles], velY[kEmitterParticles];  // pixels per frame
};
struct Emitters {
    Emitter pool[kMaxEmitters];
};
extern Emitters emitters;

// The particles' own random generator, apart from the game's rand(): it
// starts from the same two words every run and is never reseeded, so the
// first burst of a run always has the same pattern.
struct ParticleRandom {
    uint32_t s1, s2;
};
constexpr ParticleRandom kParticleRandomStart{774148217u, 1732640315u};
extern ParticleRandom particleRandom;
// The next fraction in 0..1.
float particleRandomNext();

// assets/particles.ini; sprites must be loaded first.
void loadParticles();
// Index or -1, warning "Cannot find particle system %s".
int _particleSystemFind(const char* name);

// Starts a burst of `system` at (x, y) in subpixels, z pixels above the
// ground. Nothing for system -1 (or any index outside the table), nor when
// every emitter is busy.
void particleStart(int system, int x, int y, int z);

// Ages and moves every emitter by one frame; an emitter past its duration
// is freed. Runs inside the world step, so bursts freeze with the world.
void particlesUpdate();

// Pushes one sprite entry per visible particle into the draw queue.
void particlesQueue();

}  // namespace vh
