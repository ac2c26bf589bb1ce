// The boss: a stationary fight in phases. While the hero is near it is
// invulnerable and alternates between summoning slimes and tentacles; each
// tentacle killed opens a short window in which it can be hit and costs it
// one point of health. It never walls itself in: a summons of tentacles
// only tops them up to three, and waits while three are up, and a wave
// of slimes stops at four slimes about it.
#pragma once

namespace vh {

// Squared subpixel distances that switch the encounter on and off.
constexpr long long kBossActivateSq = 1500LL * 1500;
constexpr long long kBossDeactivateSq = 3000LL * 3000;
constexpr int kBossSlimePhase = 200;
constexpr int kBossTentaclePhase = 100;
constexpr int kBossTentacleCounter = 10;  // the step of the tentacle phase that summons
constexpr int kBossTentacles = 3;      // per summons, and the most up at once
constexpr int kBossSlimesUp = 4;       // slimes about it at which a wave stops
constexpr long long kBossArenaSq = kBossDeactivateSq;  // what counts as about it
constexpr int kBossWindow = 90;        // steps of vulnerability per tentacle
constexpr int kBossThirdWindow = 250;  // for the third tentacle of one stretch

// System 4 of the world step: every boss with Position, Animator and Cheats.
void systemBoss();
// A tentacle died: every boss with an Actor opens up and loses a point.
void bossTentacleKilled();

}  // namespace vh
