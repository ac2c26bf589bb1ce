#include "rpg/recipes.h"

#include "data/keys.h"
#include "rpg/items.h"

namespace vh {

Registry<Recipe, kMaxRecipes> recipes;

namespace {

// A count outside its key's range, told while that key is read.
bool countRefused(const char* key, const char* name, int n) {
    const KeyDesc& k = dataKey(DataFile_recipes, key);
    if (n >= k.lo && n <= k.hi) return false;
    logWarn("%s of %s: %d is out of %lld..%lld; the recipe is not offered", key, name, n, k.lo, k.hi);
    return true;
}

// Each fault is told where it was read, so the warning names its key.
void readRecipe(Recipe& r, const char* name) {
    constexpr int f = DataFile_recipes;
    const char* written = dataValue(f, name, "output");
    r.output = dataName(f, name, "output");
    if (!written) {
        logWarn("output of %s: missing; the recipe is not offered", name);
        r.refused = true;
    } else if (!itemGet(r.output)) {
        logWarn("output of %s: names no item; the recipe is not offered", name);
        r.refused = true;
    }
    r.outputQty = dataInt(f, name, "outputQty");
    if (countRefused("outputQty", name, r.outputQty)) r.refused = true;
    for (int& item : r.inputs) item = -1;
    r.inputCount = dataNames(f, name, "inputs", r.inputs, kRecipeInputs);
    for (int i = 0; i < r.inputCount; ++i) {
        if (itemGet(r.inputs[i])) continue;
        logWarn("inputs of %s: input %d names no item; the recipe is not offered", name, i + 1);
        r.refused = true;
    }
    int n = dataInts(f, name, "quantity", r.inputQty, kRecipeInputs);
    if (n > 0 && n != r.inputCount) logWarn("Quantity count doesnt match amount of items in %s", name);
    // An input without a quantity of its own takes one.
    for (int i = n; i < r.inputCount; ++i) r.inputQty[i] = 1;
    // A number past the inputs counts for nothing, so it harms nothing.
    for (int i = 0; i < n && i < r.inputCount; ++i) {
        if (countRefused("quantity", name, r.inputQty[i])) r.refused = true;
    }
    written = dataValue(f, name, "upgrade");
    r.upgrade = dataName(f, name, "upgrade");
    // Misspelt, the upgrade would be dropped and the recipe made from its
    // inputs alone.
    if (written && !itemGet(r.upgrade)) {
        logWarn("upgrade of %s: names no item; the recipe is not offered", name);
        r.refused = true;
    }
    r.unlocked = r.unlockedAtStart = dataBool(f, name, "unlock");
    dataText(f, name, "station", r.station);
}

}  // namespace

void loadRecipes() {
    dataReadingFile(DataFile_recipes);
    registryLoad("recipes.ini", recipes, "Max recipes exceeded", readRecipe);
}

bool recipeRefused(const Recipe& r) {
    if (r.refused || !itemGet(r.output) || r.outputQty < 1 || r.outputQty > kStackLimit) return true;
    if (r.inputCount < 0 || r.inputCount > kRecipeInputs) return true;
    for (int i = 0; i < r.inputCount; ++i) {
        if (!itemGet(r.inputs[i]) || r.inputQty[i] < 1 || r.inputQty[i] > kStackLimit) return true;
    }
    return r.upgrade != -1 && !itemGet(r.upgrade);
}

int _recipeFind(const char* name) { return registryFind(recipes.entries, recipes.count, name, "recipe"); }

void _recipeUnlock(int recipe) {
    if (recipe >= 0 && recipe < recipes.count) recipes.entries[recipe].unlocked = true;
}

void _recipesReset() {
    for (int r = 0; r < recipes.count; ++r) recipes.entries[r].unlocked = recipes.entries[r].unlockedAtStart;
}

}  // namespace vh
