// The map's objects with the line each is written on and its id, which the
// game's map reader has no use for but a modder searching Tiled needs. The
// layers are walked as the game's reader walks them: group layers give way
// to the layers they hold, depth first, in file order.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "check.h"
#include "maptext.h"
#include "platform/files.h"
#include "world/zz_tiled.h"

namespace vh {

namespace {

// A parsed value together with the line on which it starts. Object members keep file order, and a
// duplicate key keeps both entries, but get returns the first one.
struct Json {
    enum Kind { null, boolean, number, string, array, object } kind = null;
    int line = 0;
    double num = 0;
    std::string text;  // strings; numbers and booleans as written
    std::vector<std::pair<std::string, std::unique_ptr<Json>>> members;
    std::vector<std::unique_ptr<Json>> items;

    const Json* get(const std::string& key) const {
        for (const auto& [k, v] : members) {
            if (k == key) return v.get();
        }
        return nullptr;
    }
    // Gives the text for strings, numbers and booleans. It gives an empty string for a missing
    // key, null, an array or an object, so a numeric "type" comes back as its digits.
    std::string str(const std::string& key) const {
        const Json* v = get(key);
        return v && (v->kind == string || v->kind == number || v->kind == boolean) ? v->text : "";
    }
    // Gives 0 when the key is missing or its value is not a number, so an id written as a string
    // reads as 0.
    double numberAt(const std::string& key) const {
        const Json* v = get(key);
        return v && v->kind == number ? v->num : 0;
    }
};

// Just enough JSON for a map Tiled wrote: no validation beyond not running
// off the end (the game's reader says what is wrong with a broken map).
class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    // Nesting deeper than 64, or running out of input, sets the sticky failed_ flag and returns a
    // null value instead of recursing further.
    std::unique_ptr<Json> value(int depth) {
        skip();
        auto v = std::make_unique<Json>();
        v->line = line_;
        if (at_ >= s_.size() || depth > 64) {
            failed_ = true;
            return v;
        }
        char c = s_[at_];
        if (c == '{') {
            v->kind = Json::object;
            ++at_;
            // A key that is not quoted fails in stringText and ends the loop. A missing colon or
            // comma is passed over, so {"a" 1 "b" 2} still gives two members.
            for (skip(); !failed_ && at_ < s_.size() && s_[at_] != '}';) {
                skip();
                std::string key = stringText();
                skip();
                if (at_ < s_.size() && s_[at_] == ':') ++at_;
                v->members.emplace_back(key, value(depth + 1));
                skip();
                if (at_ < s_.size() && s_[at_] == ',') ++at_;
                skip();
            }
            ++at_;
        } else if (c == '[') {
            v->kind = Json::array;
            ++at_;
            for (skip(); !failed_ && at_ < s_.size() && s_[at_] != ']';) {
                v->items.push_back(value(depth + 1));
                skip();
                if (at_ < s_.size() && s_[at_] == ',') ++at_;
                skip();
            }
            ++at_;
        } else if (c == '"') {
            v->kind = Json::string;
            v->text = stringText();
        } else {
            // A bare token runs to the next delimiter. Anything other than true, false or null
            // goes to strtod, so a misspelt "nul" becomes the number 0.
            size_t start = at_;
            while (at_ < s_.size() && !strchr(",]} \t\r\n", s_[at_])) ++at_;
            v->text = s_.substr(start, at_ - start);
            if (v->text == "true" || v->text == "false") {
                v->kind = Json::boolean;
            } else if (v->text == "null") {
                v->kind = Json::null;
            } else {
                v->kind = Json::number;
                v->num = strtod(v->text.c_str(), nullptr);
            }
            // An empty token means a value was expected but a delimiter came first, as in [1,,2].
            if (start == at_) failed_ = true;
        }
        return v;
    }
    bool failed() const { return failed_; }

private:
    void skip() {
        // Newlines are counted here, and in stringText, so line_ always matches the position at_.
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) {
            if (s_[at_] == '\n') ++line_;
            ++at_;
        }
    }
    std::string stringText() {
        std::string out;
        if (at_ >= s_.size() || s_[at_] != '"') {
            failed_ = true;
            return out;
        }
        for (++at_; at_ < s_.size() && s_[at_] != '"'; ++at_) {
            if (s_[at_] == '\\' && at_ + 1 < s_.size()) {
                char e = s_[++at_];
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                if (s_[at_] == '\n') ++line_;
                out += s_[at_];
            }
        }
        ++at_;
        return out;
    }

    // Held by reference, so the string passed in must outlive the parser.
    const std::string& s_;
    size_t at_ = 0;
    int line_ = 1;
    bool failed_ = false;
};

// Groups more than 8 levels deep are skipped without notice. Every other layer is listed, but
// objects are read only from objectgroup layers.
void walkLayers(const Json* layers, int depth, MapText& out) {
    if (!layers || layers->kind != Json::array || depth > 8) return;
    for (const auto& layer : layers->items) {
        std::string type = layer->str("type");
        std::string name = layer->str("name");
        if (type == "group") {
            walkLayers(layer->get("layers"), depth + 1, out);
            continue;
        }
        out.layers.push_back({name, type, layer->line});
        const Json* objects = layer->get("objects");
        if (type != "objectgroup" || !objects || objects->kind != Json::array) continue;
        for (const auto& o : objects->items) {
            MapObjectAt at;
            at.layer = name;
            // The line of its id, which Tiled shows for the object.
            const Json* id = o->get("id");
            at.line = id ? id->line : o->line;
            // Fractional values are truncated by the casts.
            at.id = static_cast<int>(o->numberAt("id"));
            at.gid = static_cast<uint32_t>(o->numberAt("gid"));
            // Tiled 1.9 and later save the type as "class".
            at.type = o->str("type");
            if (at.type.empty()) at.type = o->str("class");
            at.x = o->numberAt("x");
            at.y = o->numberAt("y");
            if (const Json* props = o->get("properties"); props && props->kind == Json::array) {
                for (const auto& p : props->items) {
                    const Json* name = p->get("name");
                    // Each property gets the line of its "name" key, or its brace's line when it
                    // has no name.
                    at.properties.push_back({p->str("name"), p->str("type"), p->str("value"), name ? name->line : p->line});
                }
            }
            out.objects.push_back(std::move(at));
        }
    }
}

}  // namespace

MapText mapTextRead(const std::string& path) {
    MapText out;
    DataFile f = platformOpenDataFile(path.c_str(), kTiledMaxFileBytes);
    if (f.refusal == FileRefusal_notRegular) out.refused = f.kind;
    if (f.refusal == FileRefusal_tooLarge) {
        out.refused = "more than " + std::to_string(kTiledMaxFileBytes) + " bytes";
    }
    if (f.refusal != FileRefusal_none) return out;
    std::string text;
    char chunk[65536];
    size_t n;
    // The loop stops once the text exceeds the limit, so at most one chunk past it is ever read. A
    // file that grew after it was opened is still refused below.
    while (text.size() <= static_cast<size_t>(kTiledMaxFileBytes) && (n = fread(chunk, 1, sizeof chunk, f.file)) > 0) {
        text.append(chunk, n);
    }
    fclose(f.file);
    if (text.size() > static_cast<size_t>(kTiledMaxFileBytes)) {
        out.refused = "more than " + std::to_string(kTiledMaxFileBytes) + " bytes";
        return out;
    }
    Parser parser(text);
    std::unique_ptr<Json> root = parser.value(0);
    // A parse failure or a non-object root leaves read false and refused empty, which tells a
    // broken map apart from a refused file.
    if (parser.failed() || root->kind != Json::object) return out;
    out.read = true;
    out.width = static_cast<int>(root->numberAt("width"));
    out.height = static_cast<int>(root->numberAt("height"));
    // The line fields stay 0 when the key is absent.
    if (const Json* w = root->get("width")) out.widthLine = w->line;
    if (const Json* h = root->get("height")) out.heightLine = h->line;
    walkLayers(root->get("layers"), 0, out);
    return out;
}

}  // namespace vh
