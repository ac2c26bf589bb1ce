#include "sim/boss.h"

#include "audio/audio.h"
#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "gfx/named.h"
#include "gfx/sprite.h"
#include "main/log.h"
#include "sim/world_step.h"

namespace vh {

namespace {

int prefabOrWarn(const char* name) {
    int p = prefabFind(name);
    if (p < 0) logWarn("Cannot find prefab %s", name);
    return p;
}

// Summons fall 200 to 1199 subpixels below the boss and up to 500 to either
// side; collision moves them out of walls later. The offsets are drawn even
// when the prefab is missing, so the random sequence does not depend on it.
void summon(const Position& at, int prefab) {
    int dx = rand() % 1000 - 500;
    int dy = rand() % 1000 + 200;
    if (prefab < 0) return;
    spawnPrefab(at.x + dx, at.y + dy, prefab);
}

// Slimes per slime phase grow as the boss weakens.
int waveSize(const Actor* actor) {
    if (!actor) return 1;
    if (actor->hp >= 75) return 1;
    if (actor->hp >= 50) return 2;
    if (actor->hp >= 25) return 3;
    return 4;
}

// Its tentacles and the other enemies about it that still stand.
struct Summoned {
    int tentacles;
    int slimes;
};

Summoned summonedAbout(const Position& at) {
    Summoned n{0, 0};
    EntityId e = 0;
    Actor* actor = nullptr;
    OnDestroy* od = nullptr;
    Position* pos = nullptr;
    _queryEntity(&e);
    _queryColumn(cActor, &actor);
    _queryColumn(cOnDestroy, &od);
    _queryColumn(cPosition, &pos);
    _queryBegin();
    while (_queryNext()) {
        long long dx = static_cast<long long>(pos->x) - at.x;
        long long dy = static_cast<long long>(pos->y) - at.y;
        if (actor->hp <= 0 || dx * dx + dy * dy >= kBossArenaSq) continue;
        if (od->tentacle) {
            n.tentacles += 1;
        } else if (_componentGet(e, cEnemy)) {
            n.slimes += 1;
        }
    }
    _queryEnd();
    return n;
}

void bossStep(EntityId e, Boss& boss, const Position& pos, Animator& anim, Cheats& cheats,
              const Position& player) {
    // Shut while it cannot be hurt, open while it can.
    int idleShut = animationNamed("boss_idle2");
    int idleOpen = animationNamed("boss_idle");
    long long dx = static_cast<long long>(pos.x) - player.x;
    long long dy = static_cast<long long>(pos.y) - player.y;
    long long d2 = dx * dx + dy * dy;

    if (!boss.active) {
        if (d2 >= kBossActivateSq) return;
        logDebug("ACTIVATE");
        boss.active = true;
        playSound("boss_wake");
        playMusic("boss");
    } else if (d2 > kBossDeactivateSq) {
        logDebug("DEACTIV");
        boss.active = false;
        regionMusicFollow();  // the hero ran: the place's own piece again
        return;
    }

    if (boss.vulnerableFrames > 0) {
        boss.vulnerableFrames -= 1;
        // Its open look begins with a flash, and glows again with every
        // breath while it lasts.
        if (anim.idle != idleOpen) anim.frame = 0;
        anim.idle = idleOpen;
        cheats.god = false;
        return;
    }
    cheats.god = true;
    anim.idle = idleShut;
    boss.counter += 1;
    if (boss.spawnPhase) {
        boss.tentaclesKilled = 0;
        if (boss.counter == kBossTentacleCounter) {
            // Topped up to three; with three up, the summons waits.
            int missing = kBossTentacles - summonedAbout(pos).tentacles;
            if (missing <= 0) {
                boss.counter -= 1;
            } else {
                int prefab = prefabOrWarn("boss_spawn");
                for (int i = 0; i < missing; ++i) summon(pos, prefab);
                playSound("tentacle_rise");
            }
        }
        if (boss.counter > kBossTentaclePhase) {
            boss.spawnPhase = false;
            boss.counter = 0;
        }
    } else {
        int n = waveSize(_componentGet<Actor>(e, cActor));
        if (boss.counter < n * 10 && boss.counter % 10 == 9 && summonedAbout(pos).slimes < kBossSlimesUp) {
            summon(pos, prefabOrWarn("slime"));
        }
        if (boss.counter > kBossSlimePhase) {
            boss.spawnPhase = true;
            boss.counter = 0;
        }
    }
}

}  // namespace

void systemBoss() {
    EntityId player = findPlayer();
    if (!_entityValid(player)) return;
    const auto* ppos = _componentGet<Position>(player, cPosition);
    if (!ppos) return;
    Position at = *ppos;

    EntityId e = 0;
    Boss* boss = nullptr;
    Position* pos = nullptr;
    Animator* anim = nullptr;
    Cheats* cheats = nullptr;
    _queryEntity(&e);
    _queryColumn(cBoss, &boss);
    _queryColumn(cPosition, &pos);
    _queryColumn(cAnimator, &anim);
    _queryColumn(cCheats, &cheats);
    _queryBegin();
    while (_queryNext()) bossStep(e, *boss, *pos, *anim, *cheats, at);
    _queryEnd();
}

void bossTentacleKilled() {
    Boss* boss = nullptr;
    Actor* actor = nullptr;
    _queryColumn(cBoss, &boss);
    _queryColumn(cActor, &actor);
    _queryBegin();
    while (_queryNext()) {
        playSound("boss_open");
        boss->tentaclesKilled += 1;
        boss->vulnerableFrames += boss->tentaclesKilled == kBossTentacles ? kBossThirdWindow : kBossWindow;
        actor->hp = actor->hp > 1 ? actor->hp - 1 : 1;
    }
    _queryEnd();
}

}  // namespace vh
