#include "main/reload.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/audio.h"
#include "data/fatal.h"
#include "data/ini.h"
#include "data/keys.h"
#include "data/registry.h"
#include "entity/components.h"
#include "entity/prefab.h"
#include "entity/query.h"
#include "entity/spawn.h"
#include "gfx/font.h"
#include "gfx/sprite.h"
#include "main/app.h"
#include "main/config.h"
#include "main/dataload.h"
#include "main/input.h"
#include "main/log.h"
#include "main/problems.h"
#include "platform/files.h"
#include "platform/watch.h"
#include "rpg/dialog.h"
#include "rpg/game_state.h"
#include "rpg/gameui.h"
#include "rpg/items.h"
#include "rpg/loot.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/save.h"
#include "rpg/villagers.h"
#include "sim/combat.h"
#include "sim/particles.h"
#include "world/region.h"
#include "world/zz_tiled.h"

namespace vh {

namespace {

namespace fs = std::filesystem;

const char kMapPath[] = "assets/regions/region02.json";
const char kRegionIniPath[] = "assets/regions/region02.ini";
constexpr int kSubpixelsPerTile = 16 * kTilePixels;
// A data tree larger than this is not watched past its first files.
constexpr size_t kWatchMaxFiles = 4096;
// Frames between two looks at the files: a quarter of a second.
constexpr int kWatchEveryFrames = 15;

// Every table a load fills, copied whole: the data before a reload, to put
// back when the new data cannot be used and to find what an old index
// named. The tables are flat, so a copy is a copy.
using SpritesT = decltype(sprites);
using SpriteImagesT = decltype(spriteImages);
using AnimationsT = decltype(animations);
using BfontsT = decltype(bfonts);
using MusicT = decltype(music);
using SoundsT = decltype(sounds);
using ParticleSystemsT = decltype(particleSystems);
using AttacksT = decltype(attacks);
using StatusEffectsT = decltype(statusEffects);
using ItemTypesT = decltype(itemTypes);
using ItemsT = decltype(items);
using LootTablesT = decltype(lootTables);
using RecipesT = decltype(recipes);
using PrefabsT = decltype(prefabs);
using VillagersT = decltype(villagers);
using QuestObjectivesT = decltype(questObjectives);
using QuestsT = decltype(quests);
using ConvosT = decltype(convos);
using DialogTriggersT = decltype(dialogTriggers);

struct Tables {
    SpritesT sprites;
    SpriteImagesT spriteImages;
    AnimationsT animations;
    BfontsT bfonts;
    SDL_Texture* fontAtlas;
    MusicT music;
    SoundsT sounds;
    ParticleSystemsT particleSystems;
    AttacksT attacks;
    StatusEffectsT statusEffects;
    ItemTypesT itemTypes;
    ItemsT items;
    LootTablesT lootTables;
    RecipesT recipes;
    PrefabsT prefabs;
    VillagersT villagers;
    QuestObjectivesT questObjectives;
    QuestsT quests;
    ConvosT convos;
    DialogTriggersT dialogTriggers;

    void take() {
        sprites = vh::sprites;
        spriteImages = vh::spriteImages;
        animations = vh::animations;
        bfonts = vh::bfonts;
        fontAtlas = vh::fontAtlas;
        music = vh::music;
        sounds = vh::sounds;
        particleSystems = vh::particleSystems;
        attacks = vh::attacks;
        statusEffects = vh::statusEffects;
        itemTypes = vh::itemTypes;
        items = vh::items;
        lootTables = vh::lootTables;
        recipes = vh::recipes;
        prefabs = vh::prefabs;
        villagers = vh::villagers;
        questObjectives = vh::questObjectives;
        quests = vh::quests;
        convos = vh::convos;
        dialogTriggers = vh::dialogTriggers;
    }
    void put() const {
        vh::sprites = sprites;
        vh::spriteImages = spriteImages;
        vh::animations = animations;
        vh::bfonts = bfonts;
        vh::fontAtlas = fontAtlas;
        vh::music = music;
        vh::sounds = sounds;
        vh::particleSystems = particleSystems;
        vh::attacks = attacks;
        vh::statusEffects = statusEffects;
        vh::itemTypes = itemTypes;
        vh::items = items;
        vh::lootTables = lootTables;
        vh::recipes = recipes;
        vh::prefabs = prefabs;
        vh::villagers = villagers;
        vh::questObjectives = questObjectives;
        vh::quests = quests;
        vh::convos = convos;
        vh::dialogTriggers = dialogTriggers;
        registryGeneration += 1;
    }
};
// A few megabytes: made once, kept for the next reload.
Tables& before() {
    static auto* tables = new Tables;
    return *tables;
}

bool holdsTexture(const SpriteImagesT& images, SDL_Texture* fontTexture, const SDL_Texture* texture) {
    if (texture == fontTexture) return true;
    for (int i = 0; i < images.count; ++i) {
        if (images.entries[i].texture == texture) return true;
    }
    return false;
}

// The pictures one set of tables holds that the other does not.
void destroyTexturesNotIn(const SpriteImagesT& gone, SDL_Texture* goneFont,
                          const SpriteImagesT& kept, SDL_Texture* keptFont) {
    for (int i = 0; i < gone.count; ++i) {
        SDL_Texture* t = gone.entries[i].texture;
        if (t && !holdsTexture(kept, keptFont, t)) imageDestroy(t);
    }
    if (goneFont && !holdsTexture(kept, keptFont, goneFont)) imageDestroy(goneFont);
}

// --- the files' contents, to tell whether the map must be placed again -----

// A map is a few hundred kilobytes; the digest reads no more than the
// reader would.
constexpr long long kDigestMaxBytes = 64LL << 20;

// 0 for a file that is not there, not a regular file, or too large: the
// loaders refuse those alike.
uint64_t fileDigest(const char* path) {
    uint64_t h = 0xcbf29ce484222325ull;
    DataFile data = platformOpenDataFile(path, kDigestMaxBytes);
    if (data.refusal != FileRefusal_none) return 0;
    FILE* f = data.file;
    char buffer[1 << 15];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(buffer[i])) * 0x100000001b3ull;
    }
    fclose(f);
    return h;
}

struct MapDigest {
    uint64_t map = 0, ini = 0, tileset = 0;
    bool operator==(const MapDigest&) const = default;
};
MapDigest mapDigestNow() {
    MapDigest d;
    d.map = fileDigest(kMapPath);
    d.ini = fileDigest(kRegionIniPath);
    const char* tileset = region.tilesetPath;
    d.tileset = tileset ? fileDigest(tileset) : 0;
    return d;
}
MapDigest mapPlaced;  // as the map was when it was placed last

// --- by name, from the tables before to the tables now ----------------------

// Which entry of the tables now bears the name of each entry of the tables
// before, and the other way round (-1: none; the first of a name wins, as
// in every lookup). Made once per registry and reload: a reload asks for
// thousands of them.
struct Renames {
    std::vector<int> oldToNew, newToOld;
};

template <typename T, int N>
const Renames& renames(const Registry<T, N>& old, const Registry<T, N>& now) {
    static Renames r;
    static uint32_t madeAt = 0;
    static int madeOld = -1, madeNow = -1;
    if (madeAt == registryGeneration && madeOld == old.count && madeNow == now.count) return r;
    std::unordered_map<std::string_view, int> byName;
    for (int i = now.count - 1; i >= 0; --i) byName[registryKey(now.entries[i])] = i;
    r.oldToNew.assign(old.count, -1);
    r.newToOld.assign(now.count, -1);
    for (int j = 0; j < old.count; ++j) {
        auto found = byName.find(registryKey(old.entries[j]));
        if (found == byName.end()) continue;
        r.oldToNew[j] = found->second;
        if (r.newToOld[found->second] < 0) r.newToOld[found->second] = j;
    }
    madeAt = registryGeneration;
    madeOld = old.count;
    madeNow = now.count;
    return r;
}

template <typename T, int N>
int renamed(int index, const Registry<T, N>& old, const Registry<T, N>& now) {
    if (index < 0 || index >= old.count) return -1;
    return renames(old, now).oldToNew[index];
}

template <typename T, int N, int M>
void renamedAll(int (&indexes)[M], const Registry<T, N>& old, const Registry<T, N>& now) {
    for (int& i : indexes) i = renamed(i, old, now);
}

// A prefab of the tables before, its references turned into indexes of the
// tables now, so that it compares field by field with the new one.
Prefab prefabRenamed(const Prefab& p, const Tables& old) {
    Prefab r = p;
    r.defaultAttack = renamed(p.defaultAttack, old.attacks, attacks);
    r.item = renamed(p.item, old.items, items);
    r.lootTable = renamed(p.lootTable, old.lootTables, lootTables);
    r.soundDie = renamed(p.soundDie, old.sounds, sounds);
    r.particlesDie = renamed(p.particlesDie, old.particleSystems, particleSystems);
    r.harvestedSprite = renamed(p.harvestedSprite, old.sprites, sprites);
    renamedAll(r.invItems, old.items, items);
    r.sprite = renamed(p.sprite, old.sprites, sprites);
    r.animIdle = renamed(p.animIdle, old.animations, animations);
    renamedAll(r.animWalk, old.animations, animations);
    renamedAll(r.animStand, old.animations, animations);
    renamedAll(r.animAttack, old.animations, animations);
    renamedAll(r.animHurt, old.animations, animations);
    renamedAll(r.animRoll, old.animations, animations);
    renamedAll(r.animAlert, old.animations, animations);
    return r;
}

// The prefab an entity was made from: its name up to the last dot.
int prefabOf(EntityId e) {
    const auto* n = _componentGet<Name>(e, cName);
    if (!n) return -1;
    std::string name = n->name;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return prefabFind(name.c_str());
}

// What the entity's prefab says now, where it says something else than it
// did: the entity's own state (where it is, what it is doing, what it has
// lost) stays.
void retune(EntityId e, const Prefab& was, const Prefab& p) {
    if (auto* a = _componentGet<Actor>(e, cActor)) {
        if (was.hp != p.hp) {
            bool whole = a->hp >= a->maxHp;
            a->maxHp = p.hp;
            a->hp = whole ? p.hp : std::max(1, std::min(a->hp, p.hp));
        }
        if (was.atk != p.atk) a->atk = p.atk;
        if (was.def != p.def) a->def = p.def;
        if (was.faction != p.faction) a->faction = p.faction;
        if (was.defaultAttack != p.defaultAttack) a->defaultAttack = p.defaultAttack;
        if (was.moveSpeed != p.moveSpeed) a->moveSpeed = p.moveSpeed;
    }
    if (auto* en = _componentGet<Enemy>(e, cEnemy)) {
        if (was.alertRadius != p.alertRadius) en->alertRadius = p.alertRadius;
        if (was.pathfinding != p.pathfinding) en->pathfinding = p.pathfinding;
        if (was.fleeBelow != p.fleeBelow) en->fleeBelow = p.fleeBelow;
        if (was.keepDistance != p.keepDistance) en->keepDistance = p.keepDistance;
        if (was.armor != p.armor) en->armor = p.armor;
    }
    if (auto* t = _componentGet<ActionTimings>(e, cActionTimings)) {
        if (was.rollSpeed != p.rollSpeed) t->rollSpeed = p.rollSpeed;
        if (was.rollDuration != p.rollDuration) t->rollDuration = p.rollDuration;
        if (was.hurtDuration != p.hurtDuration) t->hurtDuration = p.hurtDuration;
    }
    if (auto* s = _componentGet<Solid>(e, cSolid)) {
        if (was.radius != p.radius) s->radius = std::clamp(p.radius, 0, kSolidRadiusLimit);
        if (was.weight != p.weight) s->weight = p.weight;
        if (was.pushable != p.pushable) s->pushable = p.pushable;
    }
    if (auto* s = _componentGet<Sprite>(e, cSprite)) {
        if (was.sprite != p.sprite) s->sprite = p.sprite;
        if (was.spritex != p.spritex) s->offsetX = p.spritex;
        if (was.spritey != p.spritey) s->offsetY = p.spritey;
        if (was.spritez != p.spritez) s->z = p.spritez;
        if (was.spriteBob != p.spriteBob) s->bob = p.spriteBob;
        if (was.bobDuration != p.bobDuration) s->bobDuration = p.bobDuration;
    }
    if (auto* a = _componentGet<Animator>(e, cAnimator)) {
        if (was.animIdle != p.animIdle) a->idle = p.animIdle;
        auto same = [](const int(&x)[Facing_count], const int(&y)[Facing_count]) {
            return memcmp(x, y, sizeof x) == 0;
        };
        if (!same(was.animWalk, p.animWalk)) memcpy(a->walk, p.animWalk, sizeof a->walk);
        if (!same(was.animStand, p.animStand)) memcpy(a->stand, p.animStand, sizeof a->stand);
        if (!same(was.animAttack, p.animAttack)) memcpy(a->attack, p.animAttack, sizeof a->attack);
        if (!same(was.animHurt, p.animHurt)) memcpy(a->hurt, p.animHurt, sizeof a->hurt);
        if (!same(was.animRoll, p.animRoll)) memcpy(a->roll, p.animRoll, sizeof a->roll);
        if (!same(was.animAlert, p.animAlert)) memcpy(a->alert, p.animAlert, sizeof a->alert);
    }
    if (auto* b = _componentGet<Breakable>(e, cBreakable)) {
        if (was.breakHits != p.breakHits) b->hitsLeft = std::max(1, b->hitsLeft + p.breakHits - was.breakHits);
    }
    if (auto* c = _componentGet<Collectible>(e, cCollectible)) {
        if (was.item != p.item) c->item = p.item;
        if (was.collectGold != p.collectGold) c->gold = p.collectGold;
    }
    if (auto* d = _componentGet<OnDestroy>(e, cOnDestroy)) {
        if (was.lootTable != p.lootTable) d->lootTable = p.lootTable;
        if (was.soundDie != p.soundDie) d->soundDie = p.soundDie;
        if (was.particlesDie != p.particlesDie) d->particlesDie = p.particlesDie;
        if (was.harvestedSprite != p.harvestedSprite) d->harvestedSprite = p.harvestedSprite;
        if (was.tentacle != p.tentacle) d->tentacle = p.tentacle;
    }
    if (auto* h = _componentGet<Hint>(e, cHint)) {
        if (strcmp(was.hintText, p.hintText) != 0) memcpy(h->text, p.hintText, sizeof h->text);
        if (was.hintRadius != p.hintRadius) h->radius = p.hintRadius;
    }
}

// Every live entity's references to the data, looked up again by name; an
// entity whose prefab is gone from the data goes with it (never the hero).
void entitiesRenamed(const Tables& old) {
    EntityId hero = findPlayer();
    for (int slot = 0; slot < kMaxEntities; ++slot) {
        if (!componentStore.alive[slot]) continue;
        EntityId e = _entityMake(slot, componentStore.generation[slot]);
        if (auto* s = _componentGet<Sprite>(e, cSprite)) s->sprite = renamed(s->sprite, old.sprites, sprites);
        if (auto* a = _componentGet<Animator>(e, cAnimator)) {
            a->idle = renamed(a->idle, old.animations, animations);
            renamedAll(a->walk, old.animations, animations);
            renamedAll(a->attack, old.animations, animations);
            renamedAll(a->hurt, old.animations, animations);
            renamedAll(a->roll, old.animations, animations);
            renamedAll(a->alert, old.animations, animations);
            renamedAll(a->stand, old.animations, animations);
        }
        if (auto* c = _componentGet<Collectible>(e, cCollectible)) c->item = renamed(c->item, old.items, items);
        if (auto* v = _componentGet<Villager>(e, cVillager)) v->villager = renamed(v->villager, old.villagers, villagers);
        if (auto* fx = _componentGet<StatusEffects>(e, cStatusEffects)) {
            for (int i = 0; i < 4; ++i) {
                if (fx->effect[i] < 0) continue;
                fx->effect[i] = renamed(fx->effect[i], old.statusEffects, statusEffects);
                if (fx->effect[i] < 0) fx->framesLeft[i] = 0;
            }
        }
        if (auto* at = _componentGet<Attacking>(e, cAttacking)) {
            at->attack = renamed(at->attack, old.attacks, attacks);
            at->nextAttack = renamed(at->nextAttack, old.attacks, attacks);
            // An attack gone from the data ends now.
            if (at->attack < 0) _componentRemove(e, cAttacking);
        }
        if (auto* a = _componentGet<Actor>(e, cActor)) a->defaultAttack = renamed(a->defaultAttack, old.attacks, attacks);
        if (auto* d = _componentGet<OnDestroy>(e, cOnDestroy)) {
            d->lootTable = renamed(d->lootTable, old.lootTables, lootTables);
            d->soundDie = renamed(d->soundDie, old.sounds, sounds);
            d->particlesDie = renamed(d->particlesDie, old.particleSystems, particleSystems);
            d->harvestedSprite = renamed(d->harvestedSprite, old.sprites, sprites);
        }
        if (auto* inv = _componentGet<Inventory>(e, cInventory)) {
            for (int i = 0; i < kInventorySlots; ++i) {
                if (inv->items[i] < 0) continue;  // an empty slot
                inv->items[i] = renamed(inv->items[i], old.items, items);
                if (inv->items[i] < 0) inv->qty[i] = 0;
            }
        }

        const auto* n = _componentGet<Name>(e, cName);
        int now = prefabOf(e);
        if (now < 0) {
            if (e != hero) {
                logWarn("%s is no longer in the data, so it is gone", n ? n->name : "an entity");
                _entityDestroy(e);
            }
            continue;
        }
        int was = renames(old.prefabs, prefabs).newToOld[now];
        if (was >= 0) retune(e, prefabRenamed(old.prefabs.entries[was], old), prefabs.entries[now]);
    }
    // Names of entities made from now on go on counting where they were.
    const Renames& prefabNames = renames(old.prefabs, prefabs);
    for (int i = 0; i < prefabs.count; ++i) {
        int was = prefabNames.newToOld[i];
        if (was >= 0) prefabs.entries[i].instanceCount = old.prefabs.entries[was].instanceCount;
    }
    for (Emitter& em : emitters.pool) {
        if (!em.active) continue;
        em.system = renamed(em.system, old.particleSystems, particleSystems);
        if (em.system < 0) em.active = false;
    }
    regionMusic.track = renamed(regionMusic.track, old.music, music);
    for (int& t : regionMusic.zoneTracks) t = renamed(t, old.music, music);
    regionMusicFollow();
}

// The pieces of the game a save keeps by name that live in the data's own
// tables or index them (the bag, the shop, quests, recipes, conversations,
// counters), put back from the save's text into the new tables.
void piecesByName(const std::vector<SaveSection>& sections) {
    SaveProblem problem;
    for (int i = 0; i < kGamePieceCount; ++i) {
        const GamePiece& piece = kGamePieces[i];
        // The entities and the hero stayed where they are; notices stay
        // on screen.
        if (!piece.load || strcmp(piece.name, "entities") == 0 || strcmp(piece.name, "hero") == 0) continue;
        piece.reset();
        for (const SaveSection& s : sections) {
            if (s.name == piece.name) piece.load(s, true, &problem);
        }
    }
}

bool tileSolid(int tx, int ty) {
    if (tx < 0 || ty < 0 || tx >= region.width || ty >= region.height) return true;
    return region.col && region.col[static_cast<long>(ty) * region.width + tx] != 0;
}

// A wall where the hero stood: the nearest open tile's centre, searched
// ring by ring outwards.
void heroToFreePlace() {
    auto* p = _componentGet<Position>(findPlayer(), cPosition);
    if (!p || region.width <= 0) return;
    int tx = p->x / kSubpixelsPerTile;
    int ty = p->y / kSubpixelsPerTile;
    if (!tileSolid(tx, ty)) return;
    int reach = std::max(region.width, region.height);
    for (int r = 1; r <= reach; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r || tileSolid(tx + dx, ty + dy)) continue;
                p->x = p->prevX = (tx + dx) * kSubpixelsPerTile + kSubpixelsPerTile / 2;
                p->y = p->prevY = (ty + dy) * kSubpixelsPerTile + kSubpixelsPerTile / 2;
                return;
            }
        }
    }
}

// --- what the reload changed, for the log ----------------------------------

// "prefab player, conversation line elder_wait": the entries the new data
// adds, changes or drops, compared whole by name.
class Changes {
public:
    template <typename T, int N>
    void compare(const char* kind, const Registry<T, N>& old, const Registry<T, N>& now) {
        const Renames& r = renames(old, now);
        for (int i = 0; i < now.count; ++i) {
            int j = r.newToOld[i];
            if (j < 0) {
                add(kind, registryKey(now.entries[i]), " (new)");
            } else if (memcmp(&old.entries[j], &now.entries[i], sizeof(T)) != 0) {
                add(kind, registryKey(now.entries[i]), "");
            }
        }
        for (int j = 0; j < old.count; ++j) {
            if (r.oldToNew[j] < 0) add(kind, registryKey(old.entries[j]), " (gone)");
        }
    }
    std::string text() const {
        if (count_ == 0) return "no entry changed";
        std::string t = "changed " + listed_;
        if (count_ > kListed) t += " and " + std::to_string(count_ - kListed) + " more";
        return t;
    }

private:
    static constexpr int kListed = 8;
    void add(const char* kind, const char* name, const char* how) {
        if (count_++ >= kListed) return;
        if (!listed_.empty()) listed_ += ", ";
        listed_ += std::string(kind) + " " + name + how;
    }
    int count_ = 0;
    std::string listed_;
};

std::string changesSince(const Tables& old) {
    Changes c;
    c.compare("sprite", old.sprites, sprites);
    c.compare("animation", old.animations, animations);
    c.compare("font", old.bfonts, bfonts);
    c.compare("music", old.music, music);
    c.compare("sound", old.sounds, sounds);
    c.compare("particle system", old.particleSystems, particleSystems);
    c.compare("attack", old.attacks, attacks);
    c.compare("status effect", old.statusEffects, statusEffects);
    c.compare("item type", old.itemTypes, itemTypes);
    c.compare("item", old.items, items);
    c.compare("loot table", old.lootTables, lootTables);
    c.compare("recipe", old.recipes, recipes);
    c.compare("prefab", old.prefabs, prefabs);
    c.compare("villager", old.villagers, villagers);
    c.compare("quest objective", old.questObjectives, questObjectives);
    c.compare("quest", old.quests, quests);
    c.compare("conversation line", old.convos, convos);
    c.compare("dialog trigger", old.dialogTriggers, dialogTriggers);
    return c.text();
}

// --- watching the files -----------------------------------------------------

struct FileSeen {
    std::string path;
    long long size;
    long long mtime;  // nanoseconds
};
std::vector<FileSeen> filesSeen;

std::vector<FileSeen> filesNow() {
    std::vector<FileSeen> files;
    std::error_code ec;
    fs::recursive_directory_iterator it("assets", fs::directory_options::none, ec), end;
    for (; !ec && it != end && files.size() < kWatchMaxFiles; it.increment(ec)) {
        struct stat st;
        std::string path = it->path().string();
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) platformWatchFolder(path.c_str());
        if (!S_ISREG(st.st_mode)) continue;
        files.push_back({path, static_cast<long long>(st.st_size),
                         static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec});
    }
    std::sort(files.begin(), files.end(), [](const FileSeen& a, const FileSeen& b) { return a.path < b.path; });
    return files;
}

bool sameFiles(const std::vector<FileSeen>& a, const std::vector<FileSeen>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || a[i].size != b[i].size || a[i].mtime != b[i].mtime) return false;
    }
    return true;
}

bool reloadAsked = false;
int watchFrames = 0;

}  // namespace

bool dataFilesChanged() { return !sameFiles(filesSeen, filesNow()); }

void dataFilesNoted() {
    // Only the watch compares the files; a game that does not watch (the
    // headless runs, the fuzzers) does not walk the folder.
    if (!config.watchData) return;
    // Where the kernel tells of saves, the folder is walked again only
    // after one; what it told before this walk is in the walk.
    if (!platformWatching()) platformWatchStart("assets");
    if (platformWatching()) platformWatchChanged();
    filesSeen = filesNow();
}

void dataMapNoted() { mapPlaced = mapDigestNow(); }

ReloadResult dataReload() {
    auto start = std::chrono::steady_clock::now();
    ReloadResult result;
    dataFilesNoted();
    // A game whose map could not be placed has no hero yet: the map that
    // now reads is placed like any other change.
    bool inGame = app._state2 == MainState_game;
    MapDigest mapNow = mapDigestNow();
    bool mapChanged = inGame && (!(mapNow == mapPlaced) || region.width == 0 || findPlayer() <= 0);

    // The map is read first, apart: a map that cannot be read leaves
    // everything as it was.
    if (mapChanged && !tiledLoadFile(kMapPath)) {
        result.error = std::string(kMapPath) + ": the map cannot be read, so the one before stays";
        logError("%s", result.error.c_str());
        return result;
    }

    std::string state = inGame ? saveText() : std::string();
    Tables& old = before();
    old.take();
    dataFatalThrows = true;
    try {
        dataForgetRegistries();
        dataLoadAll();
    } catch (const DataFatal& fatal) {
        dataFatalThrows = false;
        // The loader was left in the middle of its file.
        iniClear();
        dataReadingFile(-1);
        // What the failed load made is dropped, and the tables before come
        // back whole: their pictures were never released.
        destroyTexturesNotIn(spriteImages, fontAtlas, old.spriteImages, old.fontAtlas);
        old.put();
        result.error = fatal.message + ", so the data before stays";
        logError("%s", result.error.c_str());
        if (inGame) regionMusicFollow();
        return result;
    }
    dataFatalThrows = false;
    destroyTexturesNotIn(old.spriteImages, old.fontAtlas, spriteImages, fontAtlas);

    if (inGame) {
        std::vector<SaveSection> sections;
        SaveProblem problem;
        if (mapChanged) {
            // Placed again, from what the save keeps by name.
            if (!saveLoadText(state, &problem)) logWarn("The game after the reload: %s", problem.message);
            heroToFreePlace();
            mapPlaced = mapDigestNow();
            result.mapPlaced = true;
        } else if (saveParse(state, &sections, &problem)) {
            piecesByName(sections);
            entitiesRenamed(old);
        }
    }
    result.ok = true;
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.changes = changesSince(old);
    logInfo("Data reloaded in %.1f ms: %s%s", result.ms, result.changes.c_str(),
            result.mapPlaced ? "; the map placed again" : "");
    return result;
}

void dataReloadAsk() { reloadAsked = true; }

void dataWatchStep() {
    if (app._state2 == MainState_loading) return;
    if (config.watchData && ++watchFrames >= kWatchEveryFrames) {
        watchFrames = 0;
        bool look = !platformWatching() || platformWatchChanged();
        if (!reloadAsked && look && dataFilesChanged()) reloadAsked = true;
    }
    if (!reloadAsked) return;
    // A conversation, a window or a fight's pause is no moment to change
    // the data under the hero's feet: the reload waits for play.
    bool inGame = app._state2 == MainState_game;
    if (inGame && gameUi.state != GameState_play) return;
    reloadAsked = false;
    ReloadResult r = dataReload();
    std::vector<std::string> lines;
    if (!r.ok) lines.push_back(r.error);
    problemsBegin(lines);
}

}  // namespace vh
