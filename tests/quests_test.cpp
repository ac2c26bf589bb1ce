/*
 * Covers the villager, recipe, quest objective and quest tables: loading from five ini files, name
 * resolution and warnings, quest progress through _questEvent and through the game actions that
 * raise events (giving items, slaying fighters), tracker text from _questObjectiveText, and a new
 * game started from a map. QuestLoadTest loads its own files per test, while QuestTest loads one
 * shared set in SetUp. Around each test the globals that quest code reads, such as
 * world.killCount, world.bossDefeated, playerInventory and the entity store, are reset so no count
 * carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "entity/components.h"
#include "entity/query.h"
#include "fixtures/world/world.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "sim/actions.h"
#include "sim/combat.h"
#include "sim/world_step.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::TempDir;

// Every table this module reads or fills, emptied.
void tablesClear() {
    villagers.count = 0;
    itemTypes.count = 0;
    items.count = 0;
    recipes.count = 0;
    questObjectives.count = 0;
    quests.count = 0;
}

// Builds n empty sections named prefix0..prefix(n-1); for example, ("q", 2) gives "[q0]\n[q1]\n".
std::string sections(const char* prefix, int n) {
    std::string ini;
    for (int i = 0; i < n; ++i) ini += "[" + std::string(prefix) + std::to_string(i) + "]\n";
    return ini;
}

// ---------------------------------------------------------------- loading

class QuestLoadTest : public ::testing::Test {
protected:
    void SetUp() override { tablesClear(); }
    void TearDown() override { tablesClear(); }
    // Writes the files given (name, text), the others empty, and loads them
    // in the game's order.
    void load(const std::vector<std::pair<std::string, std::string>>& files) {
        // All five files are written empty first so every loader finds its file; the files passed
        // in then overwrite some of them.
        for (const char* name : {"items.ini", "villagers.ini", "recipes.ini", "quest_objs.ini", "quests.ini"}) {
            dir.write(std::string("assets/") + name, "");
        }
        for (const auto& [name, text] : files) dir.write("assets/" + name, text);
        InDirectory in(dir.path());
        // Items and villagers load before recipes, and recipes before quests, because later tables
        // resolve names against earlier ones. Nothing here loads quest_objs.ini on its own, so
        // loadQuests must fill questObjectives as well.
        loadItems();
        loadVillagers();
        loadRecipes();
        loadQuests();
    }
    TempDir dir;
};

TEST_F(QuestLoadTest, VillagersHaveDefaultsAndAreFoundByExactName) {
    // The long values show truncation to 31 title characters and 63 dialog characters.
    const std::string longTitle(40, 't'), longDialog(70, 'd');
    LogCapture log;
    load({{"villagers.ini", "[Ada]\ntitle = Ada the Smith\ndialog = Mind the forge.\n[Bo]\n[Long]\ntitle = " +
                                longTitle + "\ndialog = " + longDialog + "\n"}});
    ASSERT_EQ(villagers.count, 3);
    EXPECT_STREQ(villagers.entries[0].title, "Ada the Smith");
    EXPECT_STREQ(villagers.entries[0].dialog, "Mind the forge.");
    EXPECT_STREQ(villagers.entries[1].name, "Bo");
    // A section with no keys takes the default title and dialog.
    EXPECT_STREQ(villagers.entries[1].title, "Charlie");
    EXPECT_STREQ(villagers.entries[1].dialog, "uwu whats this?");
    EXPECT_EQ(std::string(villagers.entries[2].title), longTitle.substr(0, 31));
    EXPECT_EQ(std::string(villagers.entries[2].dialog), longDialog.substr(0, 63));
    // Truncation is silent, so the log is still empty here.
    EXPECT_TRUE(log.problems().empty());

    // Lookup is exact and case-sensitive. Unlike prefabFind, a miss on a non-null name logs a
    // warning, while a null name gives -1 quietly.
    EXPECT_EQ(_villagerFind("Bo"), 1);
    EXPECT_EQ(_villagerFind(nullptr), -1);
    EXPECT_EQ(_villagerFind("ada"), -1);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find villager ada"});
    // villagerGet bounds-checks its index and returns nullptr for -1 or for count.
    EXPECT_EQ(villagerGet(1), &villagers.entries[1]);
    EXPECT_EQ(villagerGet(3), nullptr);
    EXPECT_EQ(villagerGet(-1), nullptr);
}

// Each table keeps its first entries in order and warns once when it fills: quests gets two extra
// sections but only one warning.
TEST_F(QuestLoadTest, FullTablesKeepTheirFirstEntries) {
    LogCapture log;
    load({{"villagers.ini", sections("v", kMaxVillagers + 1)},
          {"quest_objs.ini", sections("o", kMaxObjectives + 1)},
          {"quests.ini", sections("q", kMaxQuests + 2)}});
    EXPECT_EQ(villagers.count, kMaxVillagers);
    EXPECT_EQ(questObjectives.count, kMaxObjectives);
    EXPECT_EQ(quests.count, kMaxQuests);
    // The last stored quest is "q63", so kMaxQuests is 64.
    EXPECT_STREQ(quests.entries[kMaxQuests - 1].name, "q63");
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Max villagers exceeded", "Max quest objectives exceeded",
                                                        "Max quests exceeded"}));
}

// Items get indexes Gel 0, Wood 1, Ore 2 and Sword 3. With too few quantities the rest become 1
// and a warning is logged; with none given they all become 1 quietly; extra quantities are dropped
// with a warning. "Gel,Wood" splits without a space, and "x" reads as 0 with no parse warning.
TEST_F(QuestLoadTest, RecipesGiveEveryInputAQuantity) {
    LogCapture log;
    load({{"items.ini", "[Gel]\n[Wood]\n[Ore]\n[Sword]\n"},
          {"recipes.ini",
           "[Sword]\noutput = Sword\noutputQty = 2\ninputs = Wood, Gel\nquantity = 3, 4\nupgrade = Sword\n"
           "unlock = yes\n"
           "[Bare]\n"
           "[Short]\ninputs = Gel, Wood, Ore\nquantity = 5\n"
           "[Unsaid]\ninputs = Gel,Wood\n"
           "[Long]\ninputs = Ore\nquantity = 2, 3\n"
           "[Odd]\noutput = Ghost\noutputQty = many\ninputs = Gel, Ghost\nquantity = x, 2\nunlock = no\n"}});
    // Every section stays in the table, including the ones refused later.
    ASSERT_EQ(recipes.count, 6);
    struct Want {
        int output, outputQty;
        std::vector<int> inputs, qty;
        int upgrade;
        bool unlocked;
    };
    // outputQty defaults to 1 and still does so when "many" fails to parse.
    const Want want[] = {
        {3, 2, {1, 0}, {3, 4}, 3, true},
        {-1, 1, {}, {}, -1, false},
        {-1, 1, {0, 1, 2}, {5, 1, 1}, -1, false},  // too few numbers: the rest take one
        {-1, 1, {0, 1}, {1, 1}, -1, false},        // no numbers at all: one each, quietly
        {-1, 1, {2}, {2}, -1, false},
        {-1, 1, {0, -1}, {0, 2}, -1, false},  // a piece without digits is 0
    };
    for (int r = 0; r < recipes.count; ++r) {
        const Recipe& got = recipes.entries[r];
        SCOPED_TRACE(got.name);
        const Want& w = want[r];
        EXPECT_EQ(got.output, w.output);
        EXPECT_EQ(got.outputQty, w.outputQty);
        ASSERT_EQ(got.inputCount, static_cast<int>(w.inputs.size()));
        EXPECT_EQ(std::vector<int>(got.inputs, got.inputs + got.inputCount), w.inputs);
        EXPECT_EQ(std::vector<int>(got.inputQty, got.inputQty + got.inputCount), w.qty);
        EXPECT_EQ(got.upgrade, w.upgrade);
        EXPECT_EQ(got.unlocked, w.unlocked);
    }
    // Only Sword makes something: the rest are read as written but never offered.
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{"output of Bare: missing; the recipe is not offered",
                                        "output of Short: missing; the recipe is not offered",
                                        "Quantity count doesnt match amount of items in Short",
                                        "output of Unsaid: missing; the recipe is not offered",
                                        "output of Long: missing; the recipe is not offered",
                                        "Quantity count doesnt match amount of items in Long",
                                        "Cannot find item Ghost",
                                        "output of Odd: names no item; the recipe is not offered",
                                        "invalid integer 'many'",
                                        "Cannot find item Ghost",
                                        "inputs of Odd: input 2 names no item; the recipe is not offered",
                                        "quantity of Odd: 0 is out of 1..99; the recipe is not offered"}));
    // recipeRefused is false only for Sword, the one recipe whose output resolves and whose inputs
    // and quantities pass.
    for (int r = 0; r < recipes.count; ++r) EXPECT_EQ(recipeRefused(recipes.entries[r]), r != 0) << r;

    log.clear();
    // Recipe lookup is case-sensitive and warns on a miss; a null name gives -1 without a warning.
    EXPECT_EQ(_recipeFind("Short"), 2);
    EXPECT_EQ(_recipeFind(nullptr), -1);
    EXPECT_EQ(_recipeFind("short"), -1);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find recipe short"});
    // Out-of-range indexes are ignored. Unlocking entry 1 touches neither its neighbours nor the
    // refused flag.
    _recipeUnlock(1);
    _recipeUnlock(-1);
    _recipeUnlock(recipes.count);
    EXPECT_TRUE(recipes.entries[1].unlocked);
    EXPECT_FALSE(recipes.entries[2].unlocked);
}

// Objective indexes follow file order: meetAda 0, meetNobody 1, plain 2, slimes 3, gel 4, ghostGel
// 5, improve 6, improveNot 7, king 8, dance 9.
TEST_F(QuestLoadTest, ObjectivesAndQuestsResolveTheirNames) {
    const std::string longTitle(40, 'T');
    LogCapture log;
    load({{"items.ini", "[Gel]\nname = Slime Gel\n"},
          {"villagers.ini", "[Ada]\ntitle = Ada the Smith\n"},
          {"recipes.ini", "[Woodsy]\noutput = Gel\n"},
          {"quest_objs.ini",
           "[meetAda]\nkind = talk\nnpc = Ada\n"
           "[meetNobody]\nkind = talk\nnpc = Nobody\n"
           "[plain]\n"
           "[slimes]\nkind = defeat\namount = 5\nitem = Gel\n"
           "[gel]\nkind = collect\nitem = Gel\namount = 3\n"
           "[ghostGel]\nkind = collect\nitem = Ghost\n"
           "[improve]\nkind = craft\nrecipe = Woodsy\n"
           "[improveNot]\nkind = craft\nrecipe = Spoon\n"
           "[king]\nkind = defeat_boss\n"
           "[dance]\nkind = dance\namount = lots\nnpc = Ada\n"},
          {"quests.ini",
           "[main]\ntitle = The Main Thing\nprimary = yes\nobjs = meetAda, slimes,gel , king\n"
           "[bare]\n"
           "[typo]\ntitle = " +
               longTitle + "\nobjs = gel, nope, slimes, king, meetAda, plain, improve, gel, king\n"
                           "[strays]\nobjs = meetNobody, ghostGel, improveNot\n"}});
    // An unresolved name keeps the objective with target -1. An unknown kind warns and falls back
    // to talk, an unparsable amount warns and stays 1, and "nope" is the only quest reference that
    // misses.
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{"Cannot find villager Nobody", "Cannot find item Ghost",
                                        "Cannot find recipe Spoon",
                                        "unknown enum value dance, expected talk;defeat;collect;craft;defeat_boss",
                                        "invalid integer 'lots'", "Cannot find objective nope"}));

    struct Want {
        int kind, target, amount;
    };
    const Want objectives[] = {
        {ObjectiveKind_talk, 0, 1},       {ObjectiveKind_talk, -1, 1},    {ObjectiveKind_talk, -1, 1},
        {ObjectiveKind_defeat, 0, 5},     {ObjectiveKind_collect, 0, 3},  {ObjectiveKind_collect, -1, 1},
        {ObjectiveKind_craft, 0, 1},      {ObjectiveKind_craft, -1, 1},   {ObjectiveKind_defeatBoss, 0, 1},
        {ObjectiveKind_talk, 0, 1},  // a kind it does not know is a talk
    };
    ASSERT_EQ(questObjectives.count, 10);
    for (int o = 0; o < questObjectives.count; ++o) {
        const QuestObjective& got = questObjectives.entries[o];
        SCOPED_TRACE(got.name);
        EXPECT_EQ(got.kind, objectives[o].kind);
        EXPECT_EQ(got.target, objectives[o].target);
        EXPECT_EQ(got.amount, objectives[o].amount);
    }

    ASSERT_EQ(quests.count, 4);
    // Spaces around the commas in "meetAda, slimes,gel , king" are trimmed, giving objectives 0,
    // 3, 4 and 8.
    const Quest& main = quests.entries[0];
    EXPECT_STREQ(main.title, "The Main Thing");
    EXPECT_TRUE(main.primary);
    EXPECT_EQ(main.objCount, 4);
    EXPECT_EQ(std::vector<int>(main.objs, main.objs + 4), (std::vector<int>{0, 3, 4, 8}));
    const Quest& bare = quests.entries[1];
    // A quest with no keys gets the title "no title", no objectives, and -1 in its unused slots.
    EXPECT_STREQ(bare.title, "no title");
    EXPECT_FALSE(bare.primary);
    EXPECT_EQ(bare.objCount, 0);
    EXPECT_EQ(bare.objs[0], -1);
    // Eight objectives at most; a name not found keeps its place.
    const Quest& typo = quests.entries[2];
    // Of the nine names, the first eight are kept: "nope" stays in place as -1, and the ninth,
    // "king", is dropped without a warning.
    EXPECT_EQ(std::string(typo.title), longTitle.substr(0, 31));
    EXPECT_EQ(typo.objCount, 8);
    EXPECT_EQ(std::vector<int>(typo.objs, typo.objs + 8), (std::vector<int>{4, -1, 3, 8, 0, 2, 6, 4}));
    // Loaded quests start inactive, at objective 0 with no progress.
    EXPECT_FALSE(main.active || main.completed);
    EXPECT_EQ(main.currentObjective, 0);
    EXPECT_EQ(main.progress, 0);

    // What the tracker makes of names that were not found.
    struct Line {
        int quest, n;
        const char* text;  // nullptr: no line
    };
    // A collect line reads "Collect N <item display name>   progress/N" with three spaces before
    // the count. An unresolved villager or recipe still yields a line with fallback text, and an
    // unresolved item prints "?". A hole or a quest with no objectives gives nullptr.
    const Line lines[] = {
        {2, 0, "Collect 3 Slime Gel   0/3"},
        {2, 1, nullptr},  // the hole left by "nope"
        {2, 2, "Defeat 5 slimes   0/5"},
        {3, 0, "Talk to Bob"},
        {3, 1, "Collect 1 ?   0/1"},
        {3, 2, "Improve Ol' Woodsy"},
        {1, 0, nullptr},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(testing::Message() << quests.entries[l.quest].name << " line " << l.n);
        const char* got = _questObjectiveText(l.quest, l.n);
        if (!l.text) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, l.text);
        }
    }

    log.clear();
    // Quest and objective lookups are both case-sensitive and warn on a miss.
    EXPECT_EQ(_questFind("typo"), 2);
    EXPECT_EQ(_questFind("Typo"), -1);
    EXPECT_EQ(_objectiveFind("king"), 8);
    EXPECT_EQ(_objectiveFind("queen"), -1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find quest Typo", "Cannot find objective queen"}));
}

// ---------------------------------------------------------------- progress

// Two villagers, two items, a recipe, and quests over every kind of
// objective.
constexpr const char* kVillagers = "[Ada]\ntitle = Ada the Smith\n[Bo]\n";
// Gel is item 0 and Wood item 1. Woodsy needs no quantity key because a missing one defaults each
// input to 1.
constexpr const char* kItems = "[Gel]\nname = Slime Gel\n[Wood]\nname = Oak Plank\n";
constexpr const char* kRecipes = "[Woodsy]\noutput = Wood\ninputs = Wood, Gel\n";
constexpr const char* kObjectives =
    "[meetAda]\nkind = talk\nnpc = Ada\n"
    "[meetBo]\nkind = talk\nnpc = Bo\n"
    "[gel2]\nkind = collect\nitem = Gel\namount = 2\n"
    "[gel3]\nkind = collect\nitem = Gel\namount = 3\n"
    "[gel10]\nkind = collect\nitem = Gel\namount = 10\n"
    "[improve]\nkind = craft\nrecipe = Woodsy\n"
    "[slimes5]\nkind = defeat\namount = 5\n"
    "[king]\nkind = defeat_boss\n";
// errand is talk, collect, then craft; sticky chains two collects of the same item; hunt puts
// kills before a talk; kingFirst puts the boss before a talk; empty has no objectives.
constexpr const char* kQuests =
    "[errand]\ntitle = An Errand\nprimary = yes\nobjs = meetAda, gel2, improve\n"
    "[sticky]\nobjs = gel2, gel3\n"
    "[stockpile]\nobjs = gel10\n"
    "[hunt]\nobjs = slimes5, meetBo\n"
    "[regicide]\nobjs = king\n"
    "[kingFirst]\nobjs = king, meetAda\n"
    "[empty]\n";

class QuestTest : public ::testing::Test {
protected:
    // The shared data must load without a single warning. The inventory, kill count, boss flag and
    // entities are then cleared, because _questBegin counts what they already hold.
    void SetUp() override {
        tablesClear();
        dir.write("assets/villagers.ini", kVillagers);
        dir.write("assets/items.ini", kItems);
        dir.write("assets/recipes.ini", kRecipes);
        dir.write("assets/quest_objs.ini", kObjectives);
        dir.write("assets/quests.ini", kQuests);
        {
            InDirectory in(dir.path());
            LogCapture log;
            loadItems();
            loadVillagers();
            loadRecipes();
            loadQuests();
            EXPECT_TRUE(log.problems().empty());
        }
        playerInventory = PlayerInventory{};
        world.killCount = 0;
        world.bossDefeated = false;
        entityStoreStartup();
        _entityResetAll();
    }
    // attacks.count is reset as well because slay registers an attack.
    void TearDown() override {
        _entityResetAll();
        attacks.count = 0;
        world.killCount = 0;
        world.bossDefeated = false;
        playerInventory = PlayerInventory{};
        tablesClear();
    }

    // text maps nullptr to "(none)" so expectations can compare plain strings.
    static int q(const char* name) { return _questFind(name); }
    static const Quest& quest(const char* name) { return quests.entries[q(name)]; }
    static std::string text(const char* name, int n) {
        const char* t = _questObjectiveText(q(name), n);
        return t ? t : "(none)";
    }

    // A fighter at (x, 0) of that faction, with an animator the attack can
    // drive.
    static EntityId fighter(int x, int faction, int hp) {
        // Faction 0 is used for the hero and 1 for victims. Every reference field is set to -1,
        // the none value these tables use.
        EntityId e = _entityCreate();
        _componentAdd<Position>(e, cPosition)->x = x;
        auto* a = _componentAdd<Actor>(e, cActor);
        a->faction = faction;
        a->hp = a->maxHp = hp;
        a->defaultAttack = -1;
        auto* od = _componentAdd<OnDestroy>(e, cOnDestroy);
        od->particlesDie = -1;
        od->lootTable = -1;
        auto* anim = _componentAdd<Animator>(e, cAnimator);
        anim->facing = Facing_right;
        anim->idle = -1;
        for (int f = 0; f < Facing_count; ++f) anim->walk[f] = anim->attack[f] = anim->hurt[f] = -1;
        return e;
    }
    // One blow of the hero that takes a slime's (or the boss's) only hit
    // point, the way a fight ends.
    void slay(bool boss = false) {
        // The attack is registered once, as index 0, with damage 2 against a victim of 1 hp placed
        // 50 subpixels ahead of the hero, well inside its 256 range.
        if (attacks.count == 0) {
            Attack a{};
            a.duration = 4;
            a.hitDelay = 1;
            a.range = 256;
            a.damage = 2;
            a.sound = -1;
            a.next = -1;
            attacks.entries[attacks.count++] = a;
        }
        // The hero is created on the first call and reused on later ones.
        if (!_entityValid(hero)) hero = fighter(0, 0, 10);
        EntityId victim = fighter(50, 1, 1);
        // cBoss on the victim makes this the boss kill.
        if (boss) _componentAdd(victim, cBoss);
        // With the attack at frame 0, a single systemAttacks step has to destroy the victim, as
        // the next check demands.
        auto* atk = static_cast<Attacking*>(enterActionState(hero, ActionState_attacking));
        atk->attack = 0;
        atk->frame = 0;
        systemAttacks();
        EXPECT_FALSE(_entityValid(victim));
        // Putting the hero back to free lets the next call enter the attacking state again.
        enterActionState(hero, ActionState_free);
    }

    TempDir dir;
    EntityId hero = 0;
};

struct Event {
    int kind;
    const char* target;  // villager, item or recipe name; nullptr for fights
};

// A talk target is a villager index, a collect target an item index and a craft target a recipe
// index; fights always pass 0.
int eventTarget(const Event& e) {
    switch (e.kind) {
        case ObjectiveKind_talk:
            return _villagerFind(e.target);
        case ObjectiveKind_collect:
            return _itemFind(e.target);
        case ObjectiveKind_craft:
            return _recipeFind(e.target);
        default:
            return 0;
    }
}

TEST_F(QuestTest, EventsCountTowardsTheCurrentObjectiveOnly) {
    const Event talkAda{ObjectiveKind_talk, "Ada"}, talkBo{ObjectiveKind_talk, "Bo"},
        gel{ObjectiveKind_collect, "Gel"}, wood{ObjectiveKind_collect, "Wood"}, craft{ObjectiveKind_craft, "Woodsy"},
        kill{ObjectiveKind_defeat, nullptr}, boss{ObjectiveKind_defeatBoss, nullptr};
    struct Case {
        const char* quest;
        std::vector<Event> events;
        int current, progress;
        bool completed;
    };
    // An event counts only when it matches the current objective, and it is not banked for later.
    // Each event adds one unit, overflow moves on to the next objective, and a completed quest has
    // currentObjective equal to its objective count. The sixth kill in hunt does nothing toward
    // the talk that follows.
    const Case cases[] = {
        {"errand", {}, 0, 0, false},
        {"errand", {talkBo, kill, boss, craft}, 0, 0, false},
        {"errand", {gel, gel, talkAda}, 1, 0, false},  // gel before its turn does not count
        {"errand", {talkAda, wood, kill}, 1, 0, false},
        {"errand", {talkAda, gel}, 1, 1, false},
        {"errand", {talkAda, gel, gel}, 2, 0, false},
        {"errand", {talkAda, gel, gel, craft}, 3, 0, true},
        {"errand", {talkAda, gel, gel, gel, craft, talkAda, gel}, 3, 0, true},
        {"sticky", {gel, gel, gel, gel}, 1, 2, false},  // two for the first, two towards the second
        {"sticky", {gel, gel, gel, gel, gel}, 2, 0, true},
        {"hunt", {kill, kill, kill, kill}, 0, 4, false},
        {"hunt", {kill, kill, kill, kill, kill, kill}, 1, 0, false},
        {"hunt", {boss, boss, boss, boss, boss}, 0, 0, false},  // the boss is no slime
        {"hunt", {kill, kill, kill, kill, kill, talkBo}, 2, 0, true},
        {"regicide", {kill}, 0, 0, false},
        {"regicide", {boss}, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quest << " after " << c.events.size() << " events");
        // The cases share one quest table, so it is reset before each one.
        _questReset();
        _questBegin(q(c.quest));
        for (const Event& e : c.events) _questEvent(e.kind, eventTarget(e));
        const Quest& got = quest(c.quest);
        EXPECT_EQ(got.currentObjective, c.current);
        EXPECT_EQ(got.progress, c.progress);
        EXPECT_EQ(got.completed, c.completed);
        // A quest stays active after it completes.
        EXPECT_TRUE(got.active);
    }
}

TEST_F(QuestTest, OnlyCountedEventsStampAndOnlyQuestsUnderWayCount) {
    int gelItem = _itemFind("Gel"), ada = _villagerFind("Ada");
    _questBegin(q("errand"));
    _questBegin(q("regicide"));
    // Each _questBegin raises questEventCounter by one and stamps the quest with the new value, so
    // errand holds one less than regicide.
    int begun = questEventCounter;
    EXPECT_EQ(quest("errand").stamp, begun - 1);
    EXPECT_EQ(quest("regicide").stamp, begun);

    // Nothing that errand waits for: no stamp, and the counter stands.
    _questEvent(ObjectiveKind_collect, gelItem);
    _questEvent(ObjectiveKind_talk, _villagerFind("Bo"));
    EXPECT_EQ(questEventCounter, begun);
    EXPECT_EQ(quest("errand").stamp, begun - 1);
    // sticky was never begun.
    EXPECT_FALSE(quest("sticky").active);
    EXPECT_EQ(quest("sticky").progress, 0);

    // A counted event raises the counter and stamps the quest it advanced.
    _questEvent(ObjectiveKind_talk, ada);
    EXPECT_EQ(quest("errand").stamp, begun + 1);
    EXPECT_EQ(questEventCounter, begun + 1);

    // Done quests are deaf.
    _questEvent(ObjectiveKind_defeatBoss, 0);
    ASSERT_TRUE(quest("regicide").completed);
    int stamp = quest("regicide").stamp;
    _questEvent(ObjectiveKind_defeatBoss, 0);
    EXPECT_EQ(quest("regicide").stamp, stamp);
    EXPECT_EQ(quest("regicide").currentObjective, 1);
    EXPECT_EQ(quest("regicide").progress, 0);

    // Bumping only stamps; bad indexes do nothing.
    _questBump(q("sticky"));
    EXPECT_EQ(quest("sticky").stamp, questEventCounter);
    EXPECT_FALSE(quest("sticky").active);
    int counter = questEventCounter;
    _questBump(-1);
    _questBump(quests.count);
    _questBegin(-1);
    _questBegin(quests.count);
    EXPECT_EQ(questEventCounter, counter);
}

TEST_F(QuestTest, EachUnitGivenIsOneCollectEvent) {
    int gelItem = _itemFind("Gel");
    _questBegin(q("sticky"));
    // A gift that does not fit counts nothing.
    EXPECT_FALSE(_inventoryGive(gelItem, kStackLimit + 1));
    EXPECT_EQ(quest("sticky").progress, 0);
    EXPECT_TRUE(_inventoryGive(_itemFind("Wood"), 3));
    EXPECT_EQ(quest("sticky").progress, 0);

    // The four units count one by one: two finish gel2 and two go toward gel3.
    EXPECT_TRUE(_inventoryGive(gelItem, 4));
    EXPECT_EQ(quest("sticky").currentObjective, 1);
    EXPECT_EQ(quest("sticky").progress, 2);
    // A finished objective's line shows its full amount.
    EXPECT_EQ(text("sticky", 0), "Collect 2 Slime Gel   2/2");
    EXPECT_EQ(text("sticky", 1), "Collect 3 Slime Gel   2/3");
    EXPECT_TRUE(_inventoryGive(gelItem, 1));
    EXPECT_TRUE(quest("sticky").completed);
}

// Beginning a quest counts past kills and the boss flag for its leading defeat objectives only.
// Surplus kills do not carry into a talk that follows. The empty quest is not marked completed.
TEST_F(QuestTest, BeginningAQuestCountsWhatWasDoneBefore) {
    struct Case {
        const char* quest;
        int kills;
        bool boss;
        int current, progress;
        bool completed;
    };
    const Case cases[] = {
        {"hunt", 3, false, 0, 3, false},
        {"hunt", 5, false, 1, 0, false},
        {"hunt", 9, false, 1, 0, false},
        {"regicide", 0, true, 1, 0, true},
        {"regicide", 9, false, 0, 0, false},
        {"kingFirst", 0, true, 1, 0, false},
        {"errand", 9, true, 0, 0, false},  // a talk first: nothing to count
        {"empty", 9, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quest << " after " << c.kills << " kills, boss " << c.boss);
        _questReset();
        world.killCount = c.kills;
        world.bossDefeated = c.boss;
        _questBegin(q(c.quest));
        const Quest& got = quest(c.quest);
        EXPECT_TRUE(got.active);
        EXPECT_EQ(got.stamp, questEventCounter);
        EXPECT_EQ(got.currentObjective, c.current);
        EXPECT_EQ(got.progress, c.progress);
        EXPECT_EQ(got.completed, c.completed);
    }

    // Beginning again takes the kills as they are now, not on top.
    _questReset();
    world.killCount = 3;
    _questBegin(q("hunt"));
    _questBegin(q("hunt"));
    EXPECT_EQ(quest("hunt").progress, 3);
}

// Each slay raises world.killCount and sends a defeat event to quests under way.
TEST_F(QuestTest, SlimesSlainBeforeTheHuntCountTowardsIt) {
    for (int i = 0; i < 3; ++i) slay();
    EXPECT_EQ(world.killCount, 3);
    _questBegin(q("hunt"));
    EXPECT_EQ(text("hunt", 0), "Defeat 5 slimes   3/5");
    slay();
    EXPECT_EQ(text("hunt", 0), "Defeat 5 slimes   4/5");
    slay();
    EXPECT_EQ(quest("hunt").currentObjective, 1);
    EXPECT_EQ(text("hunt", 0), "Defeat 5 slimes   5/5");
    EXPECT_EQ(text("hunt", 1), "Talk to Charlie");

    // The boss: one quest waiting for it, one begun after it fell.
    _questBegin(q("regicide"));
    EXPECT_FALSE(quest("regicide").completed);
    slay(true);
    EXPECT_TRUE(world.bossDefeated);
    // The boss kill sets bossDefeated but leaves killCount at 5, and it does not move hunt, which
    // is waiting on a talk.
    EXPECT_EQ(world.killCount, 5);
    EXPECT_TRUE(quest("regicide").completed);
    EXPECT_EQ(quest("hunt").currentObjective, 1);
    _questBegin(q("kingFirst"));
    EXPECT_EQ(quest("kingFirst").currentObjective, 1);
    EXPECT_FALSE(quest("kingFirst").completed);
}

TEST_F(QuestTest, BeginningACollectQuestCountsWhatIsCarried) {
    int gelItem = _itemFind("Gel");
    // Nothing is under way yet, so these count for nothing.
    ASSERT_TRUE(_inventoryGive(gelItem, 4));
    // Beginning a collect quest counts the units already carried: 4.
    _questBegin(q("stockpile"));
    EXPECT_EQ(quest("stockpile").progress, 4);
    // Every unit carried is an event again, for every quest collecting gel.
    _questBegin(q("sticky"));
    EXPECT_EQ(quest("sticky").currentObjective, 1);
    EXPECT_EQ(quest("sticky").progress, 2);
    EXPECT_EQ(quest("stockpile").progress, 8);

    // Carrying none of it counts nothing.
    _questReset();
    playerInventory = PlayerInventory{};
    _questBegin(q("sticky"));
    EXPECT_EQ(quest("sticky").progress, 0);
    EXPECT_TRUE(quest("sticky").active);
}

TEST_F(QuestTest, TrackerLinesShowDoneCurrentAndComingObjectives) {
    struct Case {
        const char* quest;
        int current, progress, n;
        const char* text;
    };
    // Objectives before the current one show their full amount, the current one shows progress
    // capped at its amount (8 shows 5/5), and later ones show 0. A talk line uses the villager's
    // title, which is the default for Bo, and lines outside the quest's objectives give nullptr.
    const Case cases[] = {
        {"errand", 1, 1, 0, "Talk to Ada the Smith"},
        {"errand", 1, 1, 1, "Collect 2 Slime Gel   1/2"},
        {"errand", 1, 1, 2, "Improve Ol' Woodsy"},
        {"errand", 1, 1, 3, "(none)"},
        {"errand", 1, 1, -1, "(none)"},
        {"errand", 0, 1, 1, "Collect 2 Slime Gel   0/2"},  // not reached yet
        {"errand", 2, 0, 1, "Collect 2 Slime Gel   2/2"},  // done
        {"errand", 3, 0, 1, "Collect 2 Slime Gel   2/2"},
        {"hunt", 0, 3, 0, "Defeat 5 slimes   3/5"},
        {"hunt", 0, 8, 0, "Defeat 5 slimes   5/5"},
        {"hunt", 1, 0, 0, "Defeat 5 slimes   5/5"},
        {"hunt", 0, 0, 1, "Talk to Charlie"},
        {"regicide", 0, 0, 0, "Defeat the Slime King"},
        {"empty", 0, 0, 0, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quest << " at " << c.current << " with " << c.progress << ", line "
                                        << c.n);
        Quest& got = quests.entries[q(c.quest)];
        got.currentObjective = c.current;
        got.progress = c.progress;
        EXPECT_EQ(text(c.quest, c.n), c.text);
    }
    // A quest index out of range also gives nullptr.
    EXPECT_EQ(_questObjectiveText(-1, 0), nullptr);
    EXPECT_EQ(_questObjectiveText(quests.count, 0), nullptr);
}

TEST_F(QuestTest, ResetForgetsProgressButNotStamps) {
    _questBegin(q("errand"));
    _questEvent(ObjectiveKind_talk, _villagerFind("Ada"));
    _questEvent(ObjectiveKind_collect, _itemFind("Gel"));
    // With the flag already set, regicide completes the moment it begins.
    world.bossDefeated = true;
    _questBegin(q("regicide"));
    int counter = questEventCounter;
    int errandStamp = quest("errand").stamp, regicideStamp = quest("regicide").stamp;

    // The reset clears activity and progress on every quest but keeps stamps and the counter, so
    // the next begin stamps counter + 1.
    _questReset();
    for (int i = 0; i < quests.count; ++i) {
        const Quest& got = quests.entries[i];
        SCOPED_TRACE(got.name);
        EXPECT_FALSE(got.active);
        EXPECT_FALSE(got.completed);
        EXPECT_EQ(got.currentObjective, 0);
        EXPECT_EQ(got.progress, 0);
    }
    EXPECT_EQ(quest("errand").stamp, errandStamp);
    EXPECT_EQ(quest("regicide").stamp, regicideStamp);
    EXPECT_EQ(questEventCounter, counter);
    _questBegin(q("sticky"));
    EXPECT_EQ(quest("sticky").stamp, counter + 1);
}

// ---------------------------------------------------------------- the map

class QuestMapTest : public test::RegionFixture {
protected:
    // After the base teardown, the villager and quest tables this test fills are emptied too.
    void TearDown() override {
        test::RegionFixture::TearDown();
        tablesClear();
    }
};

TEST_F(QuestMapTest, ANewGameNamesItsVillagersAndForgetsTheQuests) {
    tree.file("villagers.ini", "[Ada]\n[Bo]\n");
    mode(2);
    // Three signs stand 16 pixels apart: the first names Bo, the second names a villager that does
    // not exist, and the third has no npcName property.
    map(test::mapJson(3, 1,
                      {test::tileLayer("ground", {17, 17, 17}),
                       test::objectLayer("things",
                                         test::mapObject("sign", 7, "0", "16", test::stringProperty("npcName", "Bo")) +
                                             "," +
                                             test::mapObject("sign", 7, "16", "16",
                                                             test::stringProperty("npcName", "Nobody")) +
                                             "," + test::mapObject("sign", 7, "32", "16"))}));
    {
        test::InDirectory in(tree.dir.path());
        loadVillagers();
    }
    // A quest is primed in a finished, advanced state so that start() can be seen resetting it.
    quests.count = 1;
    quests.entries[0] = Quest{};
    quests.entries[0].active = quests.entries[0].completed = true;
    quests.entries[0].currentObjective = 2;
    quests.entries[0].progress = 1;
    quests.entries[0].stamp = 7;

    LogCapture log;
    // start() warns only about the name that cannot be found; the sign without npcName raises
    // nothing.
    start();
    EXPECT_EQ(log.problems(), std::vector<std::string>{"Cannot find villager Nobody"});
    // Villager index by x of the sign; none for a sign the map names nobody.
    std::vector<std::pair<int, int>> found;
    EntityId e;
    Position* pos;
    Villager* v;
    _queryEntity(&e);
    _queryColumn(cPosition, &pos);
    _queryColumn(cVillager, &v);
    _queryBegin();
    while (_queryNext()) found.emplace_back(pos->x, v->villager);
    _queryEnd();
    // The sign at 16 pixels sits at x 256 in subpixels and gets villager -1. The sign with no
    // npcName gets no Villager component at all, so it never appears here.
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{0, 1}, {256, -1}}));

    const Quest& got = quests.entries[0];
    EXPECT_FALSE(got.active || got.completed);
    EXPECT_EQ(got.currentObjective, 0);
    EXPECT_EQ(got.progress, 0);
    // As with _questReset, the stamp survives a new game.
    EXPECT_EQ(got.stamp, 7);
}

}  // namespace
}  // namespace vh
