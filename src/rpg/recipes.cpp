#include "rpg/recipes.h"

#include "data/parse.h"
#include "rpg/items.h"

namespace vh {

Registry<Recipe, kMaxRecipes> recipes;

namespace {

void readRecipe(Recipe& r, const char* name) {
    auto get = [name](const char* key) { return iniGet(name, key); };
    r.output = _itemFind(get("output"));
    r.outputQty = parseInt(get("outputQty"), 1);
    for (int& item : r.inputs) item = -1;
    r.inputCount = parseList(get("inputs"), r.inputs, kRecipeInputs, _itemFind);
    int n = parseList(get("quantity"), r.inputQty, kRecipeInputs, parseLeadingInt);
    if (n > 0 && n != r.inputCount) logWarn("Quantity count doesnt match amount of items in %s", name);
    // An input without a quantity of its own takes one.
    for (int i = n; i < r.inputCount; ++i) r.inputQty[i] = 1;
    r.upgrade = _itemFind(get("upgrade"));
    r.unlocked = parseBool(get("unlock"), false);
    textCopy(r.station, get("station"));
}

}  // namespace

void loadRecipes() { registryLoad("recipes.ini", recipes, "Max recipes exceeded", readRecipe); }

int _recipeFind(const char* name) { return registryFind(recipes.entries, recipes.count, name, "recipe"); }

void _recipeUnlock(int recipe) {
    if (recipe >= 0 && recipe < recipes.count) recipes.entries[recipe].unlocked = true;
}

}  // namespace vh
