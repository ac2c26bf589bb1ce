// The map reader. The JSON text is parsed whole into a document tree, then
// walked once into the plain records of zz_tiled.h. Every field the game uses
// is checked for its kind of value before it is read, so a map that breaks
// any expectation is refused with one line naming the field, never read
// half-way. These lines go to standard output, like the other messages about
// the map.
#include "world/zz_tiled.h"

#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace vh {

namespace {

using Json = nlohmann::json;

// Names from the file are quoted in the messages, and so is the parser's
// reason for a syntax error. This keeps a message on one line and of
// reasonable length whatever the file holds.
constexpr int kTiledNameQuote = 64;
constexpr int kTiledReasonQuote = 200;
constexpr int kTiledContextSize = 256;

template <int N>
struct TiledQuote {
    char text[N];
};

template <int N = kTiledNameQuote>
TiledQuote<N> _tiledQuote(std::string_view s) {
    TiledQuote<N> q;
    size_t n = s.size();
    if (n > N - 1) {
        n = N - 1;
        // do not cut a UTF-8 sequence in two
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    }
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        q.text[i] = (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    q.text[n] = '\0';
    return q;
}

int tiledSaid = 0;  // lines said so far

void _tiledSay(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void _tiledSay(const char* fmt, ...) {
    tiledSaid += 1;
    char line[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    printf("tiled: %s\n", line);
    fflush(stdout);
}

// Where a message is about: "layer 'bg'", "layer 'things', object id 3", ...
// Cut to fit when the names are long.
struct TiledContext {
    char text[kTiledContextSize];
};

TiledContext _tiledContext(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
TiledContext _tiledContext(const char* fmt, ...) {
    TiledContext c;
    va_list args;
    va_start(args, fmt);
    vsnprintf(c.text, sizeof c.text, fmt, args);
    va_end(args);
    return c;
}

enum TiledKind : int {
    TiledKind_string,
    TiledKind_integer,
    TiledKind_number,
    TiledKind_boolean,
    TiledKind_array,
    TiledKind_object,
};

const char* const kTiledKindNames[] = {
    "a string", "an integer", "a number", "true or false", "an array", "an object",
};

bool _tiledIsKind(const Json& v, TiledKind kind) {
    switch (kind) {
        case TiledKind_string: return v.is_string();
        case TiledKind_integer: return v.is_number_integer();
        case TiledKind_number: return v.is_number();
        case TiledKind_boolean: return v.is_boolean();
        case TiledKind_array: return v.is_array();
        case TiledKind_object: return v.is_object();
    }
    return false;
}

// Finds field `key` of object `o` and checks its kind. A missing optional
// field gives true and *out == nullptr; a missing required one or a value of
// another kind is reported (with ctx saying where) and gives false.
bool _tiledField(const Json& o, const char* key, TiledKind kind, bool required, const char* ctx,
                 const Json** out) {
    *out = nullptr;
    auto it = o.find(key);
    if (it == o.end()) {
        if (required) _tiledSay("%s: '%s' is missing", ctx, key);
        return !required;
    }
    if (!_tiledIsKind(*it, kind)) {
        _tiledSay("%s: '%s' must be %s", ctx, key, kTiledKindNames[kind]);
        return false;
    }
    *out = &*it;
    return true;
}

// An integer JSON value within lo..hi.
bool _tiledIntIn(const Json& v, int64_t lo, int64_t hi, int64_t* out) {
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return false;
        *out = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        *out = v.get<int64_t>();
    } else {
        return false;
    }
    return *out >= lo && *out <= hi;
}

// nlohmann's parser recurses once per array or object, so the depth is
// checked on the raw text first. Up to the first syntax fault this scan sees
// strings exactly where the parser does, and the parser stops at that fault.
bool _tiledNestingOk(const unsigned char* p, size_t size) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        unsigned char c = p[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kTiledMaxNesting) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

void _tiledSyntaxError(const Json::exception& e, size_t byte, const unsigned char* p, size_t size) {
    // byte is the 1-based position of the last character the parser read
    size_t line = 1;
    size_t lineStart = 0;
    size_t end = byte > 0 ? byte - 1 : 0;
    if (end > size) end = size;
    for (size_t i = 0; i < end; ++i) {
        if (p[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    size_t column = end - lineStart + 1;
    const char* what = e.what();
    const char* reason = strstr(what, "syntax error");
    if (!reason) reason = what;
    TiledQuote<kTiledReasonQuote> q = _tiledQuote<kTiledReasonQuote>(reason);
    _tiledSay("JSON syntax error at line %zu, column %zu: %s", line, column, q.text);
}

bool _tiledReadProperty(const Json& p, const char* objCtx, size_t index, TiledObject* obj) {
    TiledContext where = _tiledContext("%s, property %zu", objCtx, index);
    const char* ctx = where.text;
    if (!p.is_object()) {
        _tiledSay("%s must be an object", ctx);
        return false;
    }
    const Json* name;
    const Json* type;
    if (!_tiledField(p, "name", TiledKind_string, true, ctx, &name)) return false;
    where = _tiledContext("%s, property '%s'", objCtx, _tiledQuote(name->get_ref<const std::string&>()).text);
    if (!_tiledField(p, "type", TiledKind_string, false, ctx, &type)) return false;
    auto valueIt = p.find("value");
    if (valueIt == p.end()) {
        _tiledSay("%s: 'value' is missing", ctx);
        return false;
    }
    const Json& value = *valueIt;
    std::string typeName = type ? type->get<std::string>() : "string";

    TiledProperty prop{name->get<std::string>(), TiledPropertyType_other, std::string(), 0};
    if (typeName == "string") {
        if (!value.is_string()) {
            _tiledSay("%s: 'value' must be a string", ctx);
            return false;
        }
        prop.type = TiledPropertyType_string;
        prop.text = value.get<std::string>();
    } else if (typeName == "int") {
        int64_t v;
        if (!_tiledIntIn(value, INT32_MIN, INT32_MAX, &v)) {
            _tiledSay("%s: 'value' must be an integer from %d to %d", ctx, INT32_MIN, INT32_MAX);
            return false;
        }
        prop.type = TiledPropertyType_int;
        prop.value = static_cast<int>(v);
        prop.text = std::to_string(prop.value);
    } else if (value.is_string()) {
        prop.text = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
        prop.text = value.dump();
    } else {
        return true;  // a class property: nothing the game reads
    }
    obj->properties.push_back(std::move(prop));
    return true;
}

bool _tiledReadObject(const Json& o, const char* layerCtx, size_t index, TiledLayer* layer) {
    // Tiled shows objects by id, so the messages do too where there is one.
    TiledContext where;
    int64_t id = -1;
    auto idIt = o.is_object() ? o.find("id") : o.end();
    bool hasId = idIt != o.end() && _tiledIntIn(*idIt, INT64_MIN, INT64_MAX, &id);
    if (hasId) {
        where = _tiledContext("%s, object id %" PRId64, layerCtx, id);
    } else {
        where = _tiledContext("%s, object %zu", layerCtx, index);
    }
    const char* ctx = where.text;
    if (!o.is_object()) {
        _tiledSay("%s must be an object", ctx);
        return false;
    }
    TiledObject obj{0, std::string(), 0.0, 0.0, {}, hasId ? id : -1};
    const Json *gid, *type, *cls, *x, *y, *props;
    if (!_tiledField(o, "gid", TiledKind_integer, false, ctx, &gid)) return false;
    if (!_tiledField(o, "type", TiledKind_string, false, ctx, &type)) return false;
    if (!_tiledField(o, "class", TiledKind_string, false, ctx, &cls)) return false;
    if (!_tiledField(o, "x", TiledKind_number, true, ctx, &x)) return false;
    if (!_tiledField(o, "y", TiledKind_number, true, ctx, &y)) return false;
    if (!_tiledField(o, "properties", TiledKind_array, false, ctx, &props)) return false;

    if (gid) {
        int64_t v;
        if (!_tiledIntIn(*gid, 0, UINT32_MAX, &v)) {
            _tiledSay("%s: 'gid' must be a tile id from 0 to 4294967295", ctx);
            return false;
        }
        obj.gid = static_cast<uint32_t>(v);
    }
    if (type) obj.type = type->get<std::string>();
    if (obj.type.empty() && cls) obj.type = cls->get<std::string>();
    obj.x = x->get<double>();
    obj.y = y->get<double>();
    if (!(std::fabs(obj.x) <= kTiledMaxCoord) || !(std::fabs(obj.y) <= kTiledMaxCoord)) {
        _tiledSay("%s: position is beyond %.0f pixels", ctx, kTiledMaxCoord);
        return false;
    }
    if (props) {
        for (size_t i = 0; i < props->size(); ++i) {
            if (!_tiledReadProperty((*props)[i], ctx, i, &obj)) return false;
        }
    }
    layer->objects.push_back(std::move(obj));
    return true;
}

bool _tiledReadTiles(const Json& l, const char* ctx, const char* name, const TiledMap& map,
                     TiledLayer* layer) {
    const Json *encoding, *compression, *data;
    if (l.contains("chunks")) {
        _tiledSay("tile layer '%s' is stored in chunks; infinite maps are not supported, turn off "
                  "Infinite in the map properties",
                  name);
        return false;
    }
    if (!_tiledField(l, "encoding", TiledKind_string, false, ctx, &encoding)) return false;
    if (!_tiledField(l, "compression", TiledKind_string, false, ctx, &compression)) return false;
    if (compression && !compression->get_ref<const std::string&>().empty()) {
        _tiledSay("tile layer '%s' uses %s compression; save the map with the CSV tile layer format", name,
                  _tiledQuote(compression->get_ref<const std::string&>()).text);
        return false;
    }
    if (encoding && encoding->get_ref<const std::string&>() != "csv") {
        _tiledSay("tile layer '%s' uses %s encoding; save the map with the CSV tile layer format", name,
                  _tiledQuote(encoding->get_ref<const std::string&>()).text);
        return false;
    }
    if (!_tiledField(l, "data", TiledKind_array, true, ctx, &data)) return false;
    size_t want = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
    if (data->size() != want) {
        _tiledSay("tile layer '%s' holds %zu tiles; a %d x %d map needs %zu", name, data->size(), map.width,
                  map.height, want);
        return false;
    }
    layer->data.resize(want);
    for (size_t i = 0; i < want; ++i) {
        int64_t v;
        if (!_tiledIntIn((*data)[i], 0, UINT32_MAX, &v)) {
            _tiledSay("tile layer '%s': tile %zu is not a tile id from 0 to 4294967295", name, i);
            return false;
        }
        layer->data[i] = static_cast<uint32_t>(v);
    }
    return true;
}

bool _tiledReadLayers(const Json& layers, int groupDepth, TiledMap* map) {
    for (size_t i = 0; i < layers.size(); ++i) {
        const Json& l = layers[i];
        TiledContext where = _tiledContext("layer %zu", i);
        const char* ctx = where.text;
        if (!l.is_object()) {
            _tiledSay("%s must be an object", ctx);
            return false;
        }
        const Json *name, *type;
        if (!_tiledField(l, "name", TiledKind_string, true, ctx, &name)) return false;
        TiledQuote<kTiledNameQuote> quoted = _tiledQuote(name->get_ref<const std::string&>());
        where = _tiledContext("layer '%s'", quoted.text);
        if (!_tiledField(l, "type", TiledKind_string, true, ctx, &type)) return false;
        const std::string& typeName = type->get_ref<const std::string&>();

        if (typeName == "group") {
            const Json* inner;
            if (groupDepth + 1 > kTiledMaxGroupDepth) {
                _tiledSay("group layer '%s' is nested deeper than %d groups", quoted.text, kTiledMaxGroupDepth);
                return false;
            }
            if (!_tiledField(l, "layers", TiledKind_array, true, ctx, &inner)) return false;
            if (!_tiledReadLayers(*inner, groupDepth + 1, map)) return false;
            continue;
        }

        TiledLayer layer{name->get<std::string>(), typeName, {}, {}};
        if (typeName == "tilelayer") {
            if (!_tiledReadTiles(l, ctx, quoted.text, *map, &layer)) return false;
        } else if (typeName == "objectgroup") {
            const Json* objects;
            if (!_tiledField(l, "objects", TiledKind_array, true, ctx, &objects)) return false;
            for (size_t k = 0; k < objects->size(); ++k) {
                if (!_tiledReadObject((*objects)[k], ctx, k, &layer)) return false;
            }
        }
        map->layers.push_back(std::move(layer));
    }
    return true;
}

bool _tiledReadMap(const Json& root, TiledMap* map) {
    if (!root.is_object()) {
        _tiledSay("the map must be a JSON object");
        return false;
    }
    const Json *infinite, *width, *height, *layers;
    if (!_tiledField(root, "infinite", TiledKind_boolean, false, "map", &infinite)) return false;
    if (infinite && infinite->get<bool>()) {
        _tiledSay("infinite maps are not supported; turn off Infinite in the map properties");
        return false;
    }
    if (!_tiledField(root, "width", TiledKind_integer, true, "map", &width)) return false;
    if (!_tiledField(root, "height", TiledKind_integer, true, "map", &height)) return false;
    int64_t w, h;
    bool wOk = _tiledIntIn(*width, 1, kTiledMaxSide, &w);
    bool hOk = _tiledIntIn(*height, 1, kTiledMaxSide, &h);
    if (!wOk || !hOk) {
        TiledQuote<kTiledNameQuote> ws = _tiledQuote(width->dump());
        TiledQuote<kTiledNameQuote> hs = _tiledQuote(height->dump());
        _tiledSay("map size %s x %s is outside 1 x 1 to %d x %d tiles", ws.text, hs.text, kTiledMaxSide,
                  kTiledMaxSide);
        return false;
    }
    map->width = static_cast<int>(w);
    map->height = static_cast<int>(h);
    if (!_tiledField(root, "layers", TiledKind_array, true, "map", &layers)) return false;
    return _tiledReadLayers(*layers, 0, map);
}

}  // namespace

std::optional<TiledMap> tiledLoadFromMemory(const void* data, size_t size) {
    static const unsigned char kEmpty[1] = {0};
    const unsigned char* p = data ? static_cast<const unsigned char*>(data) : kEmpty;
    if (!data) size = 0;
    if (!_tiledNestingOk(p, size)) {
        _tiledSay("JSON nested deeper than %d levels", kTiledMaxNesting);
        return std::nullopt;
    }
    Json root;
    try {
        root = Json::parse(p, p + size);
    } catch (const Json::parse_error& e) {
        _tiledSyntaxError(e, e.byte, p, size);
        return std::nullopt;
    } catch (const Json::exception& e) {
        // numbers beyond a double, and the like: no position to tell
        const char* what = e.what();
        const char* tag = strstr(what, "] ");
        TiledQuote<kTiledReasonQuote> q = _tiledQuote<kTiledReasonQuote>(tag ? tag + 2 : what);
        _tiledSay("JSON cannot be read: %s", q.text);
        return std::nullopt;
    }
    std::optional<TiledMap> map(TiledMap{0, 0, {}});
    if (!_tiledReadMap(root, &*map)) map.reset();
    return map;
}

namespace {

// The last map file read without a word said about it, its bytes and the map
// they made: every new game reads its region's map again, and the same bytes
// make the same map.
struct TiledLastFile {
    bool held = false;
    std::vector<unsigned char> bytes;
    TiledMap map;
};
TiledLastFile lastFile;

}  // namespace

std::optional<TiledMap> tiledLoadFile(const char* path) {
    std::vector<unsigned char> bytes;
    // Only a regular file of a sane size: a pipe or a device as the map could
    // keep the reader waiting or filling memory for ever. Anything else is
    // reported like a missing file.
    DataFile file = platformOpenDataFile(path, kTiledMaxFileBytes);
    FILE* f = file.file;
    bool ok = f != nullptr;
    while (ok) {
        unsigned char chunk[65536];
        size_t n = fread(chunk, 1, sizeof chunk, f);
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > static_cast<size_t>(kTiledMaxFileBytes)) {
            _tiledSay("%s grew past %lld bytes while it was read", path, kTiledMaxFileBytes);
            ok = false;
            break;
        }
        if (n < sizeof chunk) {
            ok = !ferror(f);
            break;
        }
    }
    if (f) fclose(f);
    if (file.refusal == FileRefusal_tooLarge) {
        _tiledSay("%s has %lld bytes, more than the %lld a map may have", path, file.size, kTiledMaxFileBytes);
    }
    if (!ok) {
        _tiledSay("Unable to find map file.");
        return std::nullopt;
    }
    if (lastFile.held && bytes == lastFile.bytes) return lastFile.map;
    int said = tiledSaid;
    std::optional<TiledMap> map = tiledLoadFromMemory(bytes.data(), bytes.size());
    lastFile.held = map && tiledSaid == said;
    if (lastFile.held) {
        lastFile.bytes = std::move(bytes);
        lastFile.map = *map;
    }
    return map;
}

}  // namespace vh
