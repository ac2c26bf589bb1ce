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
};

constexpr int kMaxRecipes = 256;
extern Registry<Recipe, kMaxRecipes> recipes;

// recipes.ini; after items and loot tables, before prefabs, quests and dialog.
void loadRecipes();
// Index or -1 warning "Cannot find recipe %s"; nullptr gives -1 quietly.
int _recipeFind(const char* name);
// Offers the recipe at crafting stations from now on (this game).
void _recipeUnlock(int recipe);
// Every recipe known or not as a new game begins.
void _recipesReset();

}  // namespace vh
