#include "rpg/recipes.h"

#include "data/keys.h"
#include "rpg/items.h"

namespace vh {

Registry<Recipe, kMaxRecipes> recipes;

namespace {

void readRecipe(Recipe& r, const char* name) {
    constexpr int f = DataFile_recipes;
    r.output = dataName(f, name, "output");
    r.outputQty = dataInt(f, name, "outputQty");
    for (int& item : r.inputs) item = -1;
    r.inputCount = dataNames(f, name, "inputs", r.inputs, kRecipeInputs);
    int n = dataInts(f, name, "quantity", r.inputQty, kRecipeInputs);
    if (n > 0 && n != r.inputCount) logWarn("Quantity count doesnt match amount of items in %s", name);
    // An input without a quantity of its own takes one.
    for (int i = n; i < r.inputCount; ++i) r.inputQty[i] = 1;
    r.upgrade = dataName(f, name, "upgrade");
    r.unlocked = r.unlockedAtStart = dataBool(f, name, "unlock");
    dataText(f, name, "station", r.station);
}

}  // namespace

void loadRecipes() {
    dataReadingFile(DataFile_recipes);
    registryLoad("recipes.ini", recipes, "Max recipes exceeded", readRecipe);
}

int _recipeFind(const char* name) { return registryFind(recipes.entries, recipes.count, name, "recipe"); }

void _recipeUnlock(int recipe) {
    if (recipe >= 0 && recipe < recipes.count) recipes.entries[recipe].unlocked = true;
}

void _recipesReset() {
    for (int r = 0; r < recipes.count; ++r) recipes.entries[r].unlocked = recipes.entries[r].unlockedAtStart;
}

}  // namespace vh
