// Names are found through indexes (each registry's names, each data file's
// keys), which must answer exactly as a walk through the table would: the
// first entry of a name, every time, through loads, copies and tables
// changed by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/keys.h"
#include "data/registry.h"
#include "support/support.h"

namespace vh {
namespace {

struct Card {
    char name[kNameSize];
};
Registry<Card, 64> cards;
Registry<Card, 64> spare;  // a second table of the same type

struct Coin {
    char name[kNameSize];
};
Registry<Coin, 16> coins;

int findCard(const char* name) { return registryFind(cards.entries, cards.count, name, "card"); }
int findSpare(const char* name) { return registryFind(spare.entries, spare.count, name, "card"); }

// Sections named by `names`, one after the other, loaded into `reg`.
template <typename T, int N>
void load(const test::TempDir& dir, Registry<T, N>& reg, const char* file, const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += "[" + n + "]\n";
    dir.write(std::string("assets/") + file, text);
    reg.count = 0;
    registryLoad(file, reg, "Max exceeded", [](T&, const char*) {});
}

void rename(Card& card, const char* name) { textCopy(card.name, name); }

// The shipped deck: enough names that they are found through the index, one
// name twice, two that differ only in case, one longer than a name can be.
const std::vector<std::string> kDeck = {
    "ace", "two", "oak", "three", "four", "five", "Oak", "six", "seven", "oak", "eight",
    std::string(40, 'k'), "nine", "ten", "jack", "queen", "king", "joker", "elm",
};

TEST(RegistryIndex, AnswersTheFirstEntryOfEachNameAndWarnsForUnknownOnes) {
    test::TempDir dir;
    test::InDirectory in(dir.path());
    test::LogCapture log;
    load(dir, cards, "cards.ini", kDeck);
    ASSERT_EQ(cards.count, 19);
    const std::string cut(31, 'k'), whole(40, 'k');

    struct Case {
        const char* name;
        int want;
        bool warns;
    };
    const Case cases[] = {
        {"ace", 0, false},  {"oak", 2, false},   {"Oak", 6, false},     {"OAK", -1, true},
        {"elm", 18, false}, {cut.c_str(), 11, false}, {whole.c_str(), -1, true}, {"", -1, true},
        {"ac", -1, true},   {"aces", -1, true},  {nullptr, -1, false},
    };
    // Twice: the second round asks an index that is already built.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            log.clear();
            EXPECT_EQ(findCard(c.name), c.want) << (c.name ? c.name : "(none)");
            std::vector<std::string> warns;
            if (c.warns) warns.push_back(std::string("Cannot find card ") + c.name);
            EXPECT_EQ(log.problems(), warns) << (c.name ? c.name : "(none)");
        }
    }
}

TEST(RegistryIndex, FollowsItsOwnReloadsButNotTheLoadsOfOthers) {
    test::TempDir dir;
    test::InDirectory in(dir.path());
    test::LogCapture log;
    load(dir, cards, "cards.ini", kDeck);
    ASSERT_EQ(findCard("oak"), 2);

    // Another registry loaded: the answers stand.
    load(dir, coins, "coins.ini", {"penny", "dime", "oak"});
    EXPECT_EQ(findCard("oak"), 2);
    EXPECT_EQ(findCard("jack"), 14);

    // Reloaded with as many entries, "oak" still third but now also first:
    // the first wins, which an index of the deck before would not know.
    std::vector<std::string> reordered = kDeck;
    reordered[0] = "oak";
    load(dir, cards, "cards.ini", reordered);
    EXPECT_EQ(findCard("oak"), 0);
    EXPECT_EQ(findCard("ace"), -1);

    // Emptied and filled by hand, as the game forgets its data and tests
    // make tables of their own: the same count, other names.
    cards.count = 0;
    registryGeneration += 1;
    for (const char* n : {"ash", "birch", "oak", "cedar", "oak", "fir"}) rename(cards.entries[cards.count++], n);
    EXPECT_EQ(findCard("oak"), 2);
    EXPECT_EQ(findCard("jack"), -1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find card ace", "Cannot find card jack"}));
}

TEST(RegistryIndex, TablesChangedByHandAnswerFromWhatTheyHoldNow) {
    test::TempDir dir;
    test::InDirectory in(dir.path());
    test::LogCapture log;
    load(dir, cards, "cards.ini", kDeck);
    ASSERT_EQ(findCard("oak"), 2);

    // Renamed in place, no entry more or less: the old name is found where
    // it is left, a new one where it was written.
    rename(cards.entries[2], "pine");
    rename(cards.entries[7], "yew");
    EXPECT_EQ(findCard("oak"), 9);
    EXPECT_EQ(findCard("pine"), 2);
    EXPECT_EQ(findCard("yew"), 7);
    EXPECT_EQ(findCard("six"), -1);

    // Entries appended one by one, and some taken away again.
    rename(cards.entries[cards.count++], "rowan");
    EXPECT_EQ(findCard("rowan"), 19);
    rename(cards.entries[cards.count++], "yew");
    EXPECT_EQ(findCard("yew"), 7);
    cards.count = 8;
    EXPECT_EQ(findCard("oak"), -1);
    EXPECT_EQ(findCard("rowan"), -1);
    EXPECT_EQ(findCard("yew"), 7);
    cards.count = 0;
    EXPECT_EQ(findCard("ace"), -1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find card six", "Cannot find card oak",
                                                        "Cannot find card rowan", "Cannot find card ace"}));
}

TEST(RegistryIndex, ACopyAnswersFromItsOwnEntries) {
    test::TempDir dir;
    test::InDirectory in(dir.path());
    test::LogCapture log;
    load(dir, cards, "cards.ini", kDeck);
    ASSERT_EQ(findCard("jack"), 14);

    // Copied whole, as a reload keeps the tables before; each answers from
    // its own entries after the other changed.
    spare = cards;
    EXPECT_EQ(findSpare("jack"), 14);
    rename(spare.entries[0], "jester");
    EXPECT_EQ(findSpare("jester"), 0);
    EXPECT_EQ(findCard("jester"), -1);
    EXPECT_EQ(findCard("jack"), 14);

    // Put back whole, as a reload that fails puts the tables before back:
    // "jack" now also second, and the first wins.
    rename(spare.entries[1], "jack");
    cards = spare;
    registryGeneration += 1;
    EXPECT_EQ(findCard("jack"), 1);
    EXPECT_EQ(findCard("two"), -1);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find card jester", "Cannot find card two"}));
}

// Every key of every data file is found at its first row for its section:
// rows of fixed sections share keys, and a row without a section stands in
// any.
TEST(KeyIndex, EveryRowIsFoundByItsKeyAndSection) {
    auto walk = [](const DataFileDesc& f, const char* key, const char* section) -> const KeyDesc* {
        for (int i = 0; i < f.keyCount; ++i) {
            const KeyDesc& k = f.keys[i];
            if (strcmp(k.key, key) != 0) continue;
            if (section && k.section && strcmp(k.section, section) != 0) continue;
            return &k;
        }
        return nullptr;
    };
    int shared = 0;
    for (int file = 0; file < DataFile_count; ++file) {
        const DataFileDesc& f = dataFiles[file];
        for (int i = 0; i < f.keyCount; ++i) {
            const KeyDesc& k = f.keys[i];
            // The key read from a buffer of its own, as the checker reads it.
            std::string key = k.key;
            EXPECT_EQ(dataKeyFind(file, key.c_str(), k.section), walk(f, k.key, k.section)) << f.path << " " << k.key;
            EXPECT_EQ(dataKeyFind(file, key.c_str()), walk(f, k.key, nullptr)) << f.path << " " << k.key;
            EXPECT_EQ(dataKeyFind(file, key.c_str(), "no such section"), walk(f, k.key, "no such section"));
            if (walk(f, k.key, k.section) != &k) shared += 1;
        }
        EXPECT_EQ(dataKeyFind(file, "no such key"), nullptr);
        EXPECT_EQ(dataKeyFind(file, ""), nullptr);
        EXPECT_EQ(dataKeyFind(file, nullptr), nullptr);
    }
    EXPECT_EQ(dataKeyFind(-1, "name"), nullptr);
    EXPECT_EQ(dataKeyFind(DataFile_count, "name"), nullptr);
    EXPECT_EQ(shared, 0);  // no row is hidden behind an earlier one of its key and section
}

}  // namespace
}  // namespace vh
