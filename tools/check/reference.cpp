// docs/data.md, written from the game's description of its data: every
// file, what one section defines, and every key.
#include <cstring>
#include <string>

#include "check.h"
#include "data/keys.h"
#include "entity/entity.h"
#include "world/region.h"

namespace vh {

namespace {

std::string listed(const char* options) {
    std::string out;
    for (const char* p = options; *p;) {
        const char* end = strchr(p, ';');
        std::string piece = end ? std::string(p, static_cast<size_t>(end - p)) : std::string(p);
        if (!piece.empty()) out += (out.empty() ? "`" : ", `") + piece + "`";
        if (!end) break;
        p = end + 1;
    }
    return out;
}

// "an item", "items": what a name of that registry names.
std::string entryWord(const char* kind, bool plural) {
    const RegistryDesc* r = registryDesc(kind);
    std::string entry = r ? dataFiles[r->file].entry : kind;
    if (plural) return entry + "s";
    return (strchr("aeiou", entry[0]) ? "an " : "a ") + entry;
}

std::string typeText(const KeyDesc& k) {
    std::string t = keyTypeName(k.type);
    switch (k.type) {
        case KeyType_int:
        case KeyType_leadingInt:
            if (k.flags & KeyFlag_pixels) t += ", pixels";
            break;
        case KeyType_enum:
            t += " " + listed(k.names);
            break;
        case KeyType_text:
            t += ", at most " + std::to_string(k.count) + " characters";
            if (k.names) t += ", the name of " + entryWord(k.names, false);
            break;
        case KeyType_name:
            t += " of " + entryWord(k.names, false);
            break;
        case KeyType_directional:
            t += " of " + entryWord(k.names, true);
            break;
        case KeyType_nameList:
            t += " of " + entryWord(k.names, true) + ", at most " + std::to_string(k.count);
            break;
        case KeyType_intList:
        case KeyType_codepoints:
        case KeyType_glyphList:
            t += ", at most " + std::to_string(k.count);
            break;
        case KeyType_textList:
            t += ", at most 4, each at most " + std::to_string(k.count) + " characters";
            break;
        default:
            break;
    }
    return t;
}

std::string rangeText(const KeyDesc& k) {
    bool numeric = k.type == KeyType_int || k.type == KeyType_leadingInt || k.type == KeyType_float ||
                   k.type == KeyType_leadingFloat || k.type == KeyType_intList || k.type == KeyType_pair ||
                   k.type == KeyType_glyphList;
    if (!numeric) return "";
    std::string r;
    if (k.lo != kAnyLow && k.hi != kAnyHigh) {
        r = std::to_string(k.lo) + " .. " + std::to_string(k.hi);
    } else if (k.lo != kAnyLow) {
        r = "at least " + std::to_string(k.lo);
    } else if (k.hi != kAnyHigh) {
        r = "at most " + std::to_string(k.hi);
    }
    if (!r.empty() && (k.flags & KeyFlag_held)) r += ", held there";
    return r;
}

std::string defaultText(const KeyDesc& k) {
    if (!k.def) return k.type == KeyType_name ? "none" : "";
    if (k.def[0] == '(') return std::string(k.def).substr(1, strlen(k.def) - 2);
    if (k.def[0] == '\0') return "empty";
    return std::string("`") + k.def + "`";
}

std::string keyRow(const KeyDesc& k, bool withSection) {
    std::string row = "| ";
    if (withSection) row += std::string(k.section && *k.section ? k.section : "(top)") + " | ";
    row += "`" + std::string(k.key) + "` | " + typeText(k) + " | " + defaultText(k) + " | " + rangeText(k) + " | " +
           k.meaning + " |\n";
    return row;
}

}  // namespace

std::string dataReference() {
    std::string md;
    md += "# The data files\n\n";
    md += "<!-- Written by tools/check from the game's own description of its data (src/data/keys.cpp),\n"
          "     which the game reads its files through. Do not edit; after changing the description run\n"
          "     cmake --build build --target datadoc -->\n\n";
    md += "Everything that can be tuned is one of the files below. The game reads them in this order when it "
          "starts (the region's files when a game starts), and a file may name entries of the files read before "
          "it. Check your changes with the data checker, which reports every problem as "
          "`file:line: section: key: message`:\n\n"
          "```sh\ncmake --build build --target varnholde_check && ./build/tools/check/varnholde_check\n```\n\n";

    md += "## How a file is written\n\n"
          "A line `[name]` starts a section; in most files every section defines one entry, named by it. Lines "
          "`key = value` set its keys; a key that is missing takes its default. `;` starts a comment, also after "
          "a value, so a value never holds a `;`. Names are compared exactly, letter case included. A key written "
          "twice counts as written last. Lines starting with `@` are directives:\n\n"
          "| Directive | Does |\n|---|---|\n";
    for (int i = 0; i < directiveDescCount; ++i) {
        const DirectiveDesc& d = directiveDescs[i];
        md += std::string("| `@") + d.word + " " + d.argument + "` | " + d.meaning + " |\n";
    }
    md += "\nValues:\n\n| Type | Written as |\n|---|---|\n"
          "| integer | a whole number (`12`, `-3`); anything else is warned about (\"invalid integer\") and the "
          "default used; an empty value is 0 |\n"
          "| number | the number the value starts with; the game never warns about it |\n"
          "| decimal | a number such as `0.5` (\"invalid float\" otherwise) |\n"
          "| yes/no | `yes` or `true`; any other text is no; an empty value keeps the default |\n"
          "| one of | one of the names listed, exactly (\"unknown enum value\" otherwise) |\n"
          "| name | the section name of an entry of another file (\"Cannot find ...\" when none has it) |\n"
          "| names, numbers, texts | a comma-separated list of those |\n"
          "| names by facing | one name for every facing, two (left and right, then up and down) or four "
          "(left, right, up, down) |\n"
          "| two numbers | `x, y` |\n"
          "| picture | a BMP file below `assets/images/`; pure black (0, 0, 0) is transparent |\n"
          "| characters | numbers and quoted characters (`65 66 'C'`); `;` is written `59` |\n\n"
          "A range \"held there\" is one the game holds the value to, with a warning; other ranges are what makes "
          "sense, and the checker reports values outside them.\n";

    for (int file = 0; file < DataFile_count; ++file) {
        const DataFileDesc& f = dataFiles[file];
        md += std::string("\n## ") + f.path + "\n\n" + f.about + "\n";
        if (file == DataFile_mapObjects) {
            md += std::string("\nOnly tile objects (inserted from a tile set) place anything; each object "
                              "placed takes one of the entity store's ") +
                  std::to_string(kMaxEntities) +
                  " slots, shared with what the game spawns while it is played. Enemies find their way over "
                  "the first " +
                  std::to_string(kNavGridSize) + " x " + std::to_string(kNavGridSize) + " cells of the map.\n";
        } else if (f.entry) {
            md += std::string("\nEach section is one ") + f.entry + "; at most " + std::to_string(f.capacity) + ".\n";
        }
        bool fixed = f.entry == nullptr;
        const char* key = file == DataFile_mapObjects ? "Property" : "Key";
        md += fixed ? "\n| Section | Key | Type | Default | Range | Meaning |\n|---|---|---|---|---|---|\n"
                    : std::string("\n| ") + key + " | Type | Default | Range | Meaning |\n|---|---|---|---|---|\n";
        for (int i = 0; i < f.keyCount; ++i) md += keyRow(f.keys[i], fixed);
    }

    md += "\n## Names the game asks for\n\n"
          "The game's code asks for these entries by name; each must be defined in its file.\n\n"
          "| Name | Kind | File | For |\n|---|---|---|---|\n";
    for (int i = 0; i < codeNameCount; ++i) {
        const CodeName& c = codeNames[i];
        const RegistryDesc* r = registryDesc(c.kind);
        md += std::string("| `") + c.name + "` | " + c.kind + " | " + (r ? dataFiles[r->file].path : "") + " | " +
              c.use + " |\n";
    }
    return md;
}

}  // namespace vh
