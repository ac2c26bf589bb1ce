// Recipes: what a crafting station turns items into. A recipe takes up to
// eight inputs, each with a quantity, and makes an output; an upgrade recipe
// also consumes the item it improves. Only unlocked recipes are offered.
#pragma once

#include "data/registry.h"

namespace vh {

constexpr int kRecipeInputs = 8;

struct Recipe {
    char name[kNameSize];
    int output;  // item index or -1
    int outputQty;
    int inputCount;
    int inputs[kRecipeInputs];  // item indexes, -1 when a name was not found
    int inputQty[kRecipeInputs];
    int upgrade;    // item improved by the recipe, or -1
    bool unlocked;  // offered at crafting stations
    bool unlockedAtStart;  // as the data wrote it: what a new game begins with
    // The prefab of the stations that offer it ("anvil", "cookpot"); empty:
    // every station.
    char station[kNameSize];
    // The data named something that is no item, or a count outside 1..99:
    // the recipe is never offered nor made (see loadRecipes).
    bool refused;
};

constexpr int kMaxRecipes = 256;
extern Registry<Recipe, kMaxRecipes> recipes;

// recipes.ini; after items and loot tables, before prefabs, quests and dialog.
// A recipe the hero could lose by is refused with a warning naming its key:
// an output, input or upgrade that names no item (or no output at all), and
// a count outside 1..99. Crafting takes the inputs before it gives, so such
// a recipe would give where it should take, or give a nameless thing for
// the inputs, or turn the sword it improves into nothing.
void loadRecipes();
// Whether the recipe can never be made: refused when it was loaded, or
// holding what would have been refused (a table filled in by hand).
bool recipeRefused(const Recipe& r);
// Index or -1 warning "Cannot find recipe %s"; nullptr gives -1 quietly.
int _recipeFind(const char* name);
// Offers the recipe at crafting stations from now on (this game).
void _recipeUnlock(int recipe);
// Every recipe known or not as a new game begins.
void _recipesReset();

}  // namespace vh
