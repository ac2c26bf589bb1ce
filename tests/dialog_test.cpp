/*
 * Tests conversation data and play: loading lines and triggers from ini files written into a
 * temporary directory, the effects _convoApply gives a line, how the interface steps through lines
 * on key presses, and how _dialogChooseTrigger picks among triggers. The fixture fills items,
 * villagers, objectives, quests and one recipe straight into the global tables and spawns an
 * elder, a smith and a crate. Each test then calls load, and names in the files resolve against
 * those tables. Input comes from scripted held keys: frame sets them and runs inputUpdate and
 * _gameUiUpdate once, and TearDown empties the tables again.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "entity/components.h"
#include "main/input.h"
#include "rpg/dialog.h"
#include "rpg/notice.h"
#include "rpg/gameui.h"
#include "rpg/inventory.h"
#include "rpg/items.h"
#include "rpg/quests.h"
#include "rpg/recipes.h"
#include "rpg/villagers.h"
#include "sim/world_step.h"
#include "support/scripted_platform.h"
#include "support/support.h"

namespace vh {
namespace {

using test::InDirectory;
using test::LogCapture;
using test::scripted;
using test::TempDir;
using Texts = std::vector<std::string>;

// Values equal the table indices filled in SetUp, so loaded fields such as first.give compare
// directly against them.
enum FixtureItem { Berry, Gel, Sword };
enum FixtureVillager { Elder, Smith };
enum FixtureObjective { SeeSmith, Slay, SeeElder };
// forge: talk to the smith, then slay; greet: talk to the elder; hunt: slay.
enum FixtureQuest { Forge, Greet, Hunt };
constexpr int kTemper = 0;  // the one recipe

// A little village: an elder and a smith (and a crate that is nobody), three
// items, three quests and a recipe, filled in directly; conversations come
// from files written per test.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        forget();
        entityStoreStartup();
        _entityResetAll();
        // Types come before items, which name them by index: Berry is food, Gel unknown, Sword a
        // blade.
        itemTypes.count = 3;
        itemTypes.entries[0] = ItemType{"unknown", ItemCategory_misc};
        itemTypes.entries[1] = ItemType{"Food", ItemCategory_food};
        itemTypes.entries[2] = ItemType{"Blade", ItemCategory_weapon};
        items.count = 3;
        item(Berry, "Berry", 1);
        item(Gel, "Gel", 0);
        item(Sword, "Sword", 2);
        villagers.count = 2;
        villagers.entries[Elder] = VillagerDef{"elder", "Maren", "Fine weather."};
        villagers.entries[Smith] = VillagerDef{"smith", "Oskar", "Hot work."};
        questObjectives.count = 3;
        // Objectives name villagers by index, so the villagers are filled first.
        questObjectives.entries[SeeSmith] = QuestObjective{"see_smith", ObjectiveKind_talk, Smith, 1, "", ""};
        questObjectives.entries[Slay] = QuestObjective{"slay", ObjectiveKind_defeat, 0, 3, "", ""};
        questObjectives.entries[SeeElder] = QuestObjective{"see_elder", ObjectiveKind_talk, Elder, 1, "", ""};
        quests.count = 3;
        // Quests list objectives by index, so objectives are filled before them.
        quest(Forge, "forge", {SeeSmith, Slay});
        quest(Greet, "greet", {SeeElder});
        quest(Hunt, "hunt", {Slay});
        recipes.count = 1;
        recipes.entries[kTemper] = Recipe{};
        textCopy(recipes.entries[kTemper].name, "temper");
        playerInventory = PlayerInventory{};
        // Every slot empty and 20 crowns: the starting point of every crown example below, e.g. a
        // plain line that pays one leaves 21.
        for (InventorySlot& slot : playerInventory.slots) slot = {-1, 0, 0};
        playerInventory.crowns = 20;
        world.killCount = 0;
        inputState = InputState{};
        gameUi = GameUi{};
        gameUiEnter();
        noticeReset();
        elder = villagerEntity(Elder);
        smith = villagerEntity(Smith);
        // The crate has a position but no Villager component, so talking to it finds nobody.
        crate = _entityCreate();
        _componentAdd<Position>(crate, cPosition);
    }
    void TearDown() override {
        _entityResetAll();
        forget();
        inputState = InputState{};
        gameUi = GameUi{};
    }
    static void forget() {
        convos.count = 0;
        dialogTriggers.count = 0;
        quests.count = 0;
        questObjectives.count = 0;
        villagers.count = 0;
        recipes.count = 0;
        items.count = 0;
        itemTypes.count = 0;
        playerInventory = PlayerInventory{};
    }
    static void item(int i, const char* id, int type) {
        Item& it = items.entries[i];
        it = Item{};
        textCopy(it.id, id);
        textCopy(it.name, id);
        it.type = type;
        // No icon, price or skills; id and display name are the same text.
        it.icon = -1;
        it.price = -1;
        it.skill[0] = it.skill[1] = it.skill[2] = -1;
    }
    static void quest(int q, const char* name, std::vector<int> objs) {
        Quest& it = quests.entries[q];
        it = Quest{};
        textCopy(it.name, name);
        for (int& o : it.objs) o = -1;
        // Unused objective places stay -1; the vector must not be longer than objs.
        for (size_t i = 0; i < objs.size(); ++i) it.objs[i] = objs[i];
        it.objCount = static_cast<int>(objs.size());
    }
    static EntityId villagerEntity(int v) {
        EntityId e = _entityCreate();
        _componentAdd<Position>(e, cPosition);
        _componentAdd<Villager>(e, cVillager)->villager = v;
        return e;
    }
    // Writes both files (an empty trigger file unless given) and loads them.
    void load(const std::string& lines, const std::string& triggers = "") {
        dir.write("assets/dlgconvos.ini", lines);
        dir.write("assets/dlgtrigger.ini", triggers);
        InDirectory in(dir.path());
        loadDialog();
    }
    // A missing name fails the expectation and returns entry 0, so the test carries on without
    // reading outside the table.
    const ConvoLine& line(const char* name) {
        int i = _convoFind(name);
        EXPECT_GE(i, 0) << name;
        return convos.entries[i < 0 ? 0 : i];
    }
    // One frame of the interface with these keys held.
    void frame(std::set<int> held = {}) {
        // Replaces the held set, so any key left out counts as released on this frame.
        scripted.keys = std::move(held);
        inputUpdate();
        _gameUiUpdate();
    }
    // Held for one frame and released on the next; confirm acts on the release, so the second
    // frame does the work.
    void tap(int key) {
        frame({key});
        frame();
    }
    // Return confirms on its release.
    void confirm() { tap(SDL_SCANCODE_RETURN); }
    int shown() { return gameUi.dialogLine; }

    test::ScriptedPlatform platform_;
    TempDir dir;
    EntityId elder = 0, smith = 0, crate = 0;
};

// ---- Loading ---------------------------------------------------------------

TEST_F(DialogTest, LinesReadEveryKeyAndTheirDefaults) {
    LogCapture log;
    load("[first]\nmessage = Take these.\nnext = later\ngive = Berry\nremove = Gel\nquantity = 3\nquest = forge\n"
         "bump = hunt\ncrowns = -4\nhideName = yes\nendDemo = true\nunlock = temper\n"
         "[bare]\n"
         "[odd]\nmessage =\nnext = nowhere\ngive = Pebble\nquantity = 2x\nquest = nope\ncrowns = lots\n"
         "hideName = 1\nunlock = nothing\n"
         "[later]\nmessage = " + std::string(130, 'w') + "\n");
    // All four sections are kept, even the empty one and the one whose every key is bad.
    ASSERT_EQ(convos.count, 4);

    const ConvoLine& first = convos.entries[0];
    EXPECT_STREQ(first.name, "first");
    EXPECT_STREQ(first.message, "Take these.");
    // later comes after first in the file, yet its index is resolved, so nexts are looked up
    // against every section name in the file.
    EXPECT_EQ(first.next[0], 3);  // a line further down the file
    EXPECT_EQ(first.next[1], -1);
    EXPECT_EQ(first.choiceCount, 0);
    EXPECT_EQ(first.give, Berry);
    EXPECT_EQ(first.remove, Gel);
    EXPECT_EQ(first.quantity, 3);
    EXPECT_EQ(first.quest, Forge);
    EXPECT_EQ(first.bump, Hunt);
    EXPECT_EQ(first.crowns, -4);
    EXPECT_TRUE(first.hideName);
    EXPECT_TRUE(first.endDemo);
    EXPECT_EQ(first.unlock, kTemper);

    // A line with no keys and one whose keys all fail end up with the same defaults.
    for (const char* name : {"bare", "odd"}) {
        SCOPED_TRACE(name);
        const ConvoLine& l = line(name);
        for (int n : l.next) EXPECT_EQ(n, -1);
        EXPECT_EQ(l.choiceCount, 0);
        EXPECT_EQ(l.give, -1);
        EXPECT_EQ(l.remove, -1);
        EXPECT_EQ(l.quantity, 1);
        EXPECT_EQ(l.quest, -1);
        EXPECT_EQ(l.bump, -1);
        // The default is one crown paid, not zero.
        EXPECT_EQ(l.crowns, 1);  // a line that does not say pays one crown
        EXPECT_FALSE(l.hideName);
        EXPECT_FALSE(l.endDemo);
        EXPECT_EQ(l.unlock, -1);
    }
    EXPECT_STREQ(line("bare").message, "No message.");
    // A missing message reads as a fixed text; an empty one stays empty.
    EXPECT_STREQ(line("odd").message, "");
    // A 130-character message keeps its first 127.
    EXPECT_EQ(std::string(line("later").message), std::string(127, 'w'));

    // Warnings follow the keys in file order. The unknown give also refuses the line's deal, while
    // the bad quantity only falls back to 1. hideName = 1 reads as false without a warning: only
    // yes and true were shown to read as true.
    EXPECT_EQ(log.problems(), (Texts{"Cannot find convo nowhere", "Cannot find item Pebble",
                                     "give of odd: names no item; the line gives, takes and pays nothing",
                                     "invalid integer '2x'",
                                     "Cannot find quest nope", "invalid integer 'lots'",
                                     "Cannot find recipe nothing"}));
    log.clear();
    EXPECT_EQ(_convoFind("later"), 3);
    // Lookup is exact and case-sensitive; null gives -1 without a warning, while an unknown name
    // is logged.
    EXPECT_EQ(_convoFind(nullptr), -1);
    EXPECT_EQ(_convoFind("Later"), -1);
    EXPECT_EQ(log.problems(), Texts{"Cannot find convo Later"});
}

TEST_F(DialogTest, ChoicesPairWithTheNexts) {
    struct Case {
        const char* what;
        const char* keys;
        int choiceCount;
        // All four slots, so text left over from an earlier case would show.
        Texts choices;  // all four slots
        Texts warnings;
    };
    const char* mismatch = "Amount of choices does not match nexts";
    // Traced: with three texts for two nexts, choiceCount follows the nexts (2). The texts still
    // fill slots in order, so Maybe lands in slot 2, and slot 3 gets Choice 3. On any mismatch,
    // every slot without a text gets Choice and its index. Five nexts are cut to four with no
    // warning, and a long text is cut to 15 characters.
    const Case cases[] = {
        {"one next, no choices", "next = a", 0, {"", "", "", ""}, {}},
        {"two nexts, no choices: on to the first", "next = a, b", 0, {"", "", "", ""},
         {"Multiple nexts but no choices specified"}},
        {"as many texts as nexts", "next = a, b\nchoices = Yes,No", 2, {"Yes", "No", "", ""}, {}},
        {"texts kept as written", "next = a, b\nchoices = I did., We all did.", 2, {"I did.", " We all did.", "", ""},
         {}},
        {"three texts for two nexts", "next = a, b\nchoices = Yes,No,Maybe", 2, {"Yes", "No", "Maybe", "Choice 3"},
         {mismatch}},
        {"one text for three nexts", "next = a, b, c\nchoices = Fine", 3, {"Fine", "Choice 1", "Choice 2", "Choice 3"},
         {mismatch}},
        {"empty choices", "next = a\nchoices =", 1, {"Choice 0", "Choice 1", "Choice 2", "Choice 3"}, {mismatch}},
        {"five texts for four nexts", "next = a, b, c, d\nchoices = 1,2,3,4,5", 4, {"1", "2", "3", "4"}, {mismatch}},
        {"five nexts: four are kept", "next = a, b, c, d, e\nchoices = 1,2,3,4", 4, {"1", "2", "3", "4"}, {}},
        {"empty pieces count in neither list", "next = a,,b\nchoices = Yes,,No", 2, {"Yes", "No", "", ""}, {}},
        {"a long text is cut", "next = a\nchoices = A very long answer indeed", 1, {"A very long ans", "", "", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        convos.count = 0;
        LogCapture log;
        // Every section a to e exists, so each next resolves.
        load(std::string("[q]\n") + c.keys + "\n[a]\n[b]\n[c]\n[d]\n[e]\n");
        const ConvoLine& q = line("q");
        EXPECT_EQ(q.choiceCount, c.choiceCount);
        EXPECT_EQ(q.next[0], _convoFind("a"));
        Texts choices(std::begin(q.choices), std::end(q.choices));
        EXPECT_EQ(choices, c.choices);
        EXPECT_EQ(log.problems(), c.warnings);
    }
}

TEST_F(DialogTest, TriggersReadTheirKeys) {
    LogCapture log;
    load("[hello]\n",
         "[t_full]\nentry = hello\nnpc = smith\nonlyOnce = yes\nquestNotBegun = forge\nquestAwaiting = greet\n"
         "questCompleted = hunt\nquestInProgress = forge\npriority = -2\ndisplayIcon = 2\n"
         "[t_bare]\n"
         "[t_bad]\nentry = nowhere\nnpc = nobody\nquestCompleted = nope\npriority = high\n");
    // The empty trigger and the one whose every key is bad both get the defaults checked below.
    ASSERT_EQ(dialogTriggers.count, 3);
    const DialogTrigger& full = dialogTriggers.entries[0];
    EXPECT_STREQ(full.name, "t_full");
    EXPECT_EQ(full.entry, 0);
    EXPECT_EQ(full.npc, Smith);
    EXPECT_TRUE(full.onlyOnce);
    EXPECT_EQ(full.questNotBegun, Forge);
    EXPECT_EQ(full.questAwaiting, Greet);
    EXPECT_EQ(full.questCompleted, Hunt);
    EXPECT_EQ(full.questInProgress, Forge);
    EXPECT_EQ(full.priority, -2);
    // The number is stored as that icon value.
    EXPECT_EQ(full.displayIcon, DialogIcon_handIn);
    for (int t : {1, 2}) {
        const DialogTrigger& d = dialogTriggers.entries[t];
        EXPECT_EQ(d.entry, -1);
        EXPECT_EQ(d.npc, -1);
        EXPECT_FALSE(d.onlyOnce);
        EXPECT_EQ(d.questNotBegun, -1);
        EXPECT_EQ(d.questAwaiting, -1);
        EXPECT_EQ(d.questCompleted, -1);
        EXPECT_EQ(d.questInProgress, -1);
        EXPECT_EQ(d.priority, 0);
        EXPECT_EQ(d.displayIcon, DialogIcon_none);
        EXPECT_EQ(d.useCount, 0);
    }
    // Priority high stays 0 after the warning.
    EXPECT_EQ(log.problems(), (Texts{"Cannot find convo nowhere", "Cannot find villager nobody",
                                     "Cannot find quest nope", "invalid integer 'high'"}));
}

TEST_F(DialogTest, FullTablesStopTheLoad) {
    // One place left for lines: the second is refused, and the triggers,
    // which could name lines that never arrived, are not read at all.
    convos.count = kMaxConvos - 1;
    {
        // x takes the last place; y is refused with one warning.
        LogCapture log;
        load("[x]\nmessage = Hi.\ncrowns = 5\nnext = y\n[y]\n", "[t]\nentry = x\n");
        EXPECT_EQ(log.problems(), Texts{"Max dialog convos exceeded"});
    }
    EXPECT_EQ(convos.count, kMaxConvos);
    const ConvoLine& x = convos.entries[kMaxConvos - 1];
    EXPECT_STREQ(x.name, "x");
    // Named, but nothing of it read: it says and does nothing.
    EXPECT_STREQ(x.message, "");
    // x's keys were not read, so it lacks even the default crown of 1; defaults arrive only with
    // reading.
    EXPECT_EQ(x.next[0], -1);
    EXPECT_EQ(x.crowns, 0);
    EXPECT_EQ(dialogTriggers.count, 0);

    convos.count = 0;
    dialogTriggers.count = kMaxDialogTriggers - 1;
    LogCapture log;
    load("[x]\n", "[t1]\nentry = x\n[t2]\nentry = x\n");
    // One place left: t1 fits and t2 is refused, while the single line still loads.
    EXPECT_EQ(log.problems(), Texts{"Max dialog triggers exceeded"});
    EXPECT_EQ(dialogTriggers.count, kMaxDialogTriggers);
    EXPECT_EQ(convos.count, 1);
}

// ---- What a line does ------------------------------------------------------

TEST_F(DialogTest, ALineCarriesOutEveryEffectInOrder) {
    // Gel given, then taken: with the gift first the bag ends empty. The
    // quest begins before the bump, so the bumped one is on top. The end of
    // the demo comes last, with everything else already done.
    load("[gift]\ngive = Gel\nremove = Gel\nquest = forge\nbump = hunt\nunlock = temper\ncrowns = 5\nendDemo = yes\n");
    // Set to dialog first, so the switch to the end-of-demo state is visible.
    gameUi.state = GameState_dialog;
    gameUi.dialogLine = 0;
    _convoApply();
    EXPECT_EQ(_inventoryFindSlot(Gel), -1);
    EXPECT_TRUE(quests.entries[Forge].active);
    EXPECT_FALSE(quests.entries[Hunt].active);
    // Hunt is not active, yet its later stamp shows the bump came after forge began.
    EXPECT_GT(quests.entries[Hunt].stamp, quests.entries[Forge].stamp);
    EXPECT_TRUE(recipes.entries[kTemper].unlocked);
    // 20 + 5 = 25.
    EXPECT_EQ(playerInventory.crowns, 25);
    EXPECT_EQ(gameUi.state, GameState_endDemo);
}

TEST_F(DialogTest, CrownsAndItemsOfALine) {
    load("[plain]\n[free]\ncrowns = 0\n[toll]\ncrowns = -7\n"
         "[berries]\ngive = Berry\nquantity = 3\ncrowns = 0\n"
         "[swords]\ngive = Sword\nquantity = 2\n"  // refused: one sword to a slot
         "[eat]\nremove = Berry\nquantity = 2\ncrowns = 0\n");
    struct Step {
        const char* line;
        int crowns;
        int berries;
        bool sword;
    };
    const Step steps[] = {
        {"plain", 21, 0, false}, {"free", 21, 0, false},  {"toll", 14, 0, false},
        {"berries", 14, 3, false}, {"swords", 15, 3, false}, {"eat", 15, 1, false},
    };
    // Traced: plain pays the default 1 (21), free pays 0, toll takes 7 (14), berries gives 3.
    // swords gives no sword but still pays its default crown (15), and eat takes 2 of the 3
    // berries (1).
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        gameUi.dialogLine = _convoFind(s.line);
        _convoApply();
        EXPECT_EQ(playerInventory.crowns, s.crowns);
        int slot = _inventoryFindSlot(Berry);
        EXPECT_EQ(slot < 0 ? 0 : playerInventory.slots[slot].count, s.berries);
        EXPECT_EQ(_inventoryFindSlot(Sword) >= 0, s.sword);
    }
    // No line shown, or one the table does not have: nothing happens.
    for (int none : {-1, 6, 999}) {
        // -1 is no line, 6 is one past the six loaded, and 999 is far outside; none may pay the
        // crown a line would.
        gameUi.dialogLine = none;
        _convoApply();
    }
    EXPECT_EQ(playerInventory.crowns, 15);
}

// A line that costs crowns is a deal: it is taken only while the purse holds
// the crowns and the bag has room for what it sells, and a purse never goes
// below empty, however the data is written.
TEST_F(DialogTest, ADealNeedsTheCrownsAndTheRoom) {
    load("[stall]\nmessage = Fifteen crowns?\nnext = deal, nodeal\nchoices = Deal.,No thanks.\ncrowns = 0\n"
         "[deal]\nmessage = Pleasure.\ngive = Berry\ncrowns = -15\n"
         "[nodeal]\nmessage = Your loss.\ncrowns = 0\n",
         "[t]\nentry = stall\nnpc = elder\n");
    // Berries held, 0 when no slot holds any.
    auto berries = [] {
        int slot = _inventoryFindSlot(Berry);
        return slot < 0 ? 0 : playerInventory.slots[slot].count;
    };
    auto lastNotice = [] { return std::string(notices.count > 0 ? notices.lines[notices.count - 1].text : ""); };
    // Opening on the elder runs trigger t; the first confirm finishes the typing and the second
    // takes choice 0, since the cursor starts there.
    auto askForTheDeal = [&] {
        _dialogStart(elder);
        confirm();  // the line typed out
        confirm();  // Deal.
    };
    // Up to four confirms until the talk ends; it must then be back in play.
    auto finish = [&] {
        for (int i = 0; i < 4 && gameUi.state == GameState_dialog; ++i) confirm();
        ASSERT_EQ(gameUi.state, GameState_play);
    };

    askForTheDeal();
    EXPECT_EQ(shown(), _convoFind("deal"));
    // 20 - 15 = 5 crowns, one berry, and a notice of the cost.
    EXPECT_EQ(playerInventory.crowns, 5);
    EXPECT_EQ(berries(), 1);
    EXPECT_EQ(lastNotice(), "-15 crowns");
    finish();

    // Five crowns left: the choice is refused and the question stays.
    askForTheDeal();
    // Five crowns cannot pay fifteen: the choice is refused and the talk stays on the question.
    EXPECT_EQ(shown(), _convoFind("stall"));
    EXPECT_EQ(gameUi.state, GameState_dialog);
    EXPECT_EQ(playerInventory.crowns, 5);
    EXPECT_EQ(berries(), 1);
    EXPECT_EQ(lastNotice(), "Not enough crowns");
    const ConvoLine& stall = line("stall");
    // Choice 0 leads to the costly line and gets the reason; choice 1 leads to a free one and gets
    // null.
    EXPECT_STREQ(_convoChoiceRefusal(stall, 0), "Not enough crowns");
    EXPECT_EQ(_convoChoiceRefusal(stall, 1), nullptr);
    // Moves to the second choice, which costs nothing.
    tap(SDL_SCANCODE_DOWN);
    confirm();
    EXPECT_EQ(shown(), _convoFind("nodeal"));
    finish();

    // Reached some other way, the dear line does nothing at all.
    gameUi.dialogLine = _convoFind("deal");
    // Applied directly, the deal line checks the purse itself and neither pays nor gives.
    _convoApply();
    EXPECT_EQ(playerInventory.crowns, 5);
    EXPECT_EQ(berries(), 1);

    // Rich, but with a bag full of swords and no berry stack to add to.
    playerInventory.crowns = 100;
    // Every slot holds a sword and no berry stack exists, so the berry has nowhere to go although
    // the crowns suffice.
    for (InventorySlot& slot : playerInventory.slots) slot = {Sword, 1, 0};
    askForTheDeal();
    EXPECT_EQ(shown(), _convoFind("stall"));
    EXPECT_EQ(lastNotice(), "Bag full");
    EXPECT_EQ(playerInventory.crowns, 100);
}

// ---- The conversation ------------------------------------------------------

constexpr const char* kRoad =
    "[hello]\nmessage = Hello there.\nnext = ask\ncrowns = 0\n"
    "[ask]\nmessage = Left or right?\nnext = left, right\nchoices = Left,Right\ncrowns = 0\n"
    "[left]\nmessage = Left it is.\ncrowns = 2\n"
    "[right]\nmessage = Right it is.\nnext = bye\ncrowns = 3\n"
    "[bye]\nmessage = Bye.\ncrowns = 0\n";

TEST_F(DialogTest, ConfirmFinishesTheTypingThenMovesOn) {
    // The trigger starts the elder on hello.
    load(kRoad, "[t]\nentry = hello\nnpc = elder\n");
    _dialogStart(elder);
    EXPECT_EQ(gameUi.state, GameState_dialog);
    EXPECT_EQ(gameUi.partner, elder);
    EXPECT_EQ(shown(), _convoFind("hello"));
    EXPECT_EQ(gameUi.reveal, 0);

    confirm();
    EXPECT_EQ(shown(), _convoFind("hello"));
    // The first confirm only finishes typing: reveal jumps from 0 to 256 and the line stays.
    EXPECT_EQ(gameUi.reveal, 256);
    // Closing keys do nothing while talking.
    for (int key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_C}) tap(key);
    EXPECT_EQ(gameUi.state, GameState_dialog);
    confirm();
    EXPECT_EQ(shown(), _convoFind("ask"));
    EXPECT_EQ(gameUi.reveal, 0);

    // The cursor keeps to the two choices, also while the line is typed.
    struct Move {
        int key, cursor;
    };
    // Up at the top stays at 0, and Down at the last choice stays at 1, since the question has two
    // choices.
    for (Move m : {Move{SDL_SCANCODE_UP, 0}, Move{SDL_SCANCODE_DOWN, 1}, Move{SDL_SCANCODE_DOWN, 1},
                   Move{SDL_SCANCODE_UP, 0}, Move{SDL_SCANCODE_DOWN, 1}}) {
        tap(m.key);
        EXPECT_EQ(gameUi.cursor, m.cursor);
    }
    // This confirm only finishes the question's typing, so nothing is paid yet.
    confirm();
    EXPECT_EQ(shown(), _convoFind("ask"));
    EXPECT_EQ(playerInventory.crowns, 20);
    confirm();
    EXPECT_EQ(shown(), _convoFind("right"));
    // right pays 3 as it appears: 20 + 3 = 23.
    EXPECT_EQ(playerInventory.crowns, 23);  // its effects as it shows

    // The new line starts on its first row. Had the second row stayed
    // chosen, this line (no choices) would end the talk instead of going on.
    EXPECT_EQ(gameUi.cursor, 0);
    // One confirm finishes typing and the next follows right's only next.
    confirm();
    confirm();
    EXPECT_EQ(shown(), _convoFind("bye"));
    EXPECT_EQ(gameUi.state, GameState_dialog);

    // A line without a next ends it.
    confirm();
    // The first confirm on bye only finishes its typing; the second, with no next, ends the talk
    // and clears the line.
    EXPECT_EQ(gameUi.state, GameState_dialog);
    confirm();
    EXPECT_EQ(gameUi.state, GameState_play);
    EXPECT_EQ(shown(), -1);
    EXPECT_EQ(playerInventory.crowns, 23);
}

TEST_F(DialogTest, TheFirstChoiceAndOtherEnds) {
    load(kRoad, "[t]\nentry = ask\nnpc = elder\n");
    struct Case {
        const char* what;
        EntityId* partner;
        // -2 is needed because -1 already means no line.
        int line;  // forced after the start; -2 keeps the trigger's
        int confirms;
        int crowns;
    };
    const Case cases[] = {
        // Two confirms on the question: "Left", whose line has no next.
        {"the first choice, then its end", &elder, -2, 4, 22},
        {"nobody to talk to: the only text, then the end", &crate, -2, 2, 20},
        {"a line the table does not have", &elder, 999, 2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playerInventory.crowns = 20;
        _dialogStart(*c.partner);
        if (c.line != -2) gameUi.dialogLine = c.line;
        for (int i = 0; i < c.confirms; ++i) {
            EXPECT_EQ(gameUi.state, GameState_dialog) << "confirm " << i;
            confirm();
        }
        EXPECT_EQ(gameUi.state, GameState_play);
        EXPECT_EQ(shown(), -1);
        EXPECT_EQ(playerInventory.crowns, c.crowns);
    }
}

// ---- Which conversation ----------------------------------------------------

enum QuestState { Fresh, Begun, OnSecond, Done };

void setQuest(int q, QuestState s) {
    Quest& it = quests.entries[q];
    // Fresh is inactive; Begun is active on objective 0; OnSecond is on objective 1; Done is
    // completed, with the current objective equal to objCount, e.g. 2 for forge.
    it.active = s != Fresh;
    it.completed = s == Done;
    it.currentObjective = s == OnSecond ? 1 : s == Done ? it.objCount : 0;
}

TEST_F(DialogTest, TriggerConditions) {
    struct Case {
        const char* what;
        const char* keys;
        int forge;  // QuestState of forge
        int villager;
        // Whether trigger 0 is chosen, shown by _dialogChooseTrigger returning 0, or nothing is,
        // shown by -1.
        bool offered;
    };
    const Case cases[] = {
        {"its villager", "npc = smith", Fresh, Smith, true},
        {"another villager", "npc = smith", Fresh, Elder, false},
        {"a villager that did not resolve is nobody", "npc = nobody", Fresh, -1, false},
        {"onlyOnce, not yet used", "npc = smith\nonlyOnce = yes", Fresh, Smith, true},
        {"not begun: fresh", "npc = smith\nquestNotBegun = forge", Fresh, Smith, true},
        {"not begun: begun", "npc = smith\nquestNotBegun = forge", Begun, Smith, false},
        {"not begun: done", "npc = smith\nquestNotBegun = forge", Done, Smith, false},
        {"completed: done", "npc = smith\nquestCompleted = forge", Done, Smith, true},
        {"completed: begun", "npc = smith\nquestCompleted = forge", Begun, Smith, false},
        {"in progress: begun", "npc = smith\nquestInProgress = forge", Begun, Smith, true},
        {"in progress: fresh", "npc = smith\nquestInProgress = forge", Fresh, Smith, false},
        {"in progress: done", "npc = smith\nquestInProgress = forge", Done, Smith, false},
        {"awaiting: before the quest begins", "npc = smith\nquestAwaiting = forge", Fresh, Smith, true},
        {"awaiting: begun", "npc = smith\nquestAwaiting = forge", Begun, Smith, true},
        {"awaiting: the talk is done", "npc = smith\nquestAwaiting = forge", OnSecond, Smith, false},
        {"awaiting: done", "npc = smith\nquestAwaiting = forge", Done, Smith, false},
        {"awaiting: someone else's talk", "npc = elder\nquestAwaiting = forge", Fresh, Elder, false},
        {"every condition at once", "npc = smith\nquestAwaiting = forge\nquestInProgress = forge\nquestNotBegun = hunt",
         Begun, Smith, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are cleared and reloaded per case, so each case starts with a fresh trigger
        // and no uses.
        convos.count = 0;
        dialogTriggers.count = 0;
        load("[hi]\n", std::string("[t]\nentry = hi\n") + c.keys + "\n");
        setQuest(Forge, static_cast<QuestState>(c.forge));
        EXPECT_EQ(_dialogChooseTrigger(c.villager), c.offered ? 0 : -1);
    }
}

TEST_F(DialogTest, ThePriorityDecidesAndTiesAreDrawn) {
    // The shared generator starts 41, 18467, 6334, 26500, 19169, 15724, ...
    // and every choice draws one number per candidate left.
    struct Case {
        const char* what;
        std::vector<int> priorities;
        std::vector<int> chosen;  // on successive calls
        int draws;                // numbers used by those calls
    };
    // Draws per case: one candidate left makes one number per call (3 calls, 3 numbers). Two left
    // makes two per call, so 3 calls use 6 and the five-trigger case's 2 calls with three left
    // also use 6.
    const Case cases[] = {
        {"the highest wins", {0, 0, 5}, {2, 2, 2}, 3},
        {"zero and below count alike", {-3, 0}, {1, 0, 1}, 6},
        {"a tie at the top", {3, 1, 3}, {2, 0, 2}, 6},
        // Those below are dropped by moving the last candidate into their
        // place: 0..4 becomes 4 1 3 before the draw.
        {"the order the others are dropped in", {1, 5, 1, 5, 5}, {3, 1}, 6},
        {"nothing qualifies", {}, {-1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string triggers;
        // Each name takes the text's length so far as its number, which keeps the names distinct;
        // no trigger has an entry.
        for (int p : c.priorities) triggers += "[t" + std::to_string(triggers.size()) + "]\nnpc = elder\npriority = " +
                                                std::to_string(p) + "\n";
        dialogTriggers.count = 0;
        load("", triggers);
        // Resetting makes the draws known. The number after the calls must match the one after
        // exactly draws numbers from a fresh reset, which proves how many were used.
        randReset();
        std::vector<int> chosen;
        for (size_t i = 0; i < c.chosen.size(); ++i) chosen.push_back(_dialogChooseTrigger(Elder));
        EXPECT_EQ(chosen, c.chosen);
        int next = rand();
        randReset();
        for (int i = 0; i < c.draws; ++i) rand();
        EXPECT_EQ(next, rand()) << "numbers drawn";
    }
}

TEST_F(DialogTest, OnlyTheFirst32QualifyingCompete) {
    // The trigger past the 32nd would win on priority, were it looked at.
    std::string triggers;
    // All 40 qualify for the elder; t35, with priority 9, would win if it were looked at.
    for (int t = 0; t < 40; ++t) {
        triggers += "[t" + std::to_string(t) + "]\nnpc = elder\n" + (t == 35 ? "priority = 9\n" : "");
    }
    load("", triggers);
    LogCapture log;
    for (int i = 0; i < 50; ++i) {
        int t = _dialogChooseTrigger(Elder);
        EXPECT_GE(t, 0);
        EXPECT_LT(t, 32);
    }
    // One warning per call, so every one of the 50 calls hit the limit.
    EXPECT_EQ(log.problems(), Texts(50, "Max dialog candidates exceeded"));

    // Exactly 32 fit without a word.
    dialogTriggers.count = 32;
    // With exactly 32 triggers no warning comes: the limit is only reached by a 33rd candidate.
    log.clear();
    EXPECT_GE(_dialogChooseTrigger(Elder), 0);
    EXPECT_EQ(log.problems(), Texts{});
}

TEST_F(DialogTest, OnlyOnceServesOneConversationPerRun) {
    load("[first]\nmessage = Welcome.\n[again]\nmessage = Back again?\n",
         "[t_once]\nentry = first\nnpc = elder\nonlyOnce = yes\npriority = 1\n"
         "[t_again]\nentry = again\nnpc = elder\n");
    // Priority 1 makes the once-only trigger win first; after its use it no longer qualifies.
    _dialogStart(elder);
    EXPECT_EQ(shown(), _convoFind("first"));
    _dialogStart(elder);
    EXPECT_EQ(shown(), _convoFind("again"));
    // A new game resets the quests and the interface, not the use counts.
    gameUiEnter();
    // Quests and the interface reset, but the use counts stay, so the first line never returns.
    _questReset();
    _dialogStart(elder);
    EXPECT_EQ(shown(), _convoFind("again"));
    EXPECT_EQ(dialogTriggers.entries[0].useCount, 1);
    EXPECT_EQ(dialogTriggers.entries[1].useCount, 2);
}

TEST_F(DialogTest, WithoutATriggerTheVillagerSpeaksForItself) {
    load("[hi]\ncrowns = 4\n", "[t]\nentry = hi\nnpc = smith\n");
    gameUi.reveal = 77;
    // Only the smith has a trigger: the elder talks with no line, reveal is reset from 77 to 0,
    // nothing is paid and no trigger is used.
    _dialogStart(elder);
    EXPECT_EQ(gameUi.state, GameState_dialog);
    EXPECT_EQ(gameUi.partner, elder);
    EXPECT_EQ(shown(), -1);
    EXPECT_EQ(gameUi.reveal, 0);
    EXPECT_EQ(playerInventory.crowns, 20);
    EXPECT_EQ(dialogTriggers.entries[0].useCount, 0);
}

TEST_F(DialogTest, TheTalkCountsAfterTheFirstLine) {
    // The smith's first line gives the quest whose first step is to talk to
    // him: this very talk does it. Talking to the elder does nothing for it.
    load("[task]\nquest = forge\ncrowns = 0\n[chat]\ncrowns = 0\n",
         "[t_smith]\nentry = task\nnpc = smith\n[t_elder]\nentry = chat\nnpc = elder\n");
    _dialogStart(elder);
    EXPECT_FALSE(quests.entries[Forge].active);
    // The line starts forge, whose first objective is talking to the smith, and this same talk
    // completes it, moving to objective 1.
    _dialogStart(smith);
    EXPECT_TRUE(quests.entries[Forge].active);
    EXPECT_EQ(quests.entries[Forge].currentObjective, 1);
    // The talk counts however the conversation opened.
    setQuest(Greet, Begun);
    // With no triggers the elder talks without a line, yet the talk still completes greet's only
    // objective.
    dialogTriggers.count = 0;
    _dialogStart(elder);
    EXPECT_TRUE(quests.entries[Greet].completed);
}

}  // namespace
}  // namespace vh
