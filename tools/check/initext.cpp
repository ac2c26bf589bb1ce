// The INI files line by line, with the game reader's rules for what a line
// is, so that a message can name the line it is about. The values the
// checker judges are those the game's own reader stores; this only says
// where they were written.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "check.h"
#include "data/ini.h"
#include "platform/files.h"

namespace vh {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string trimmed(const std::string& s) {
    size_t a = 0;
    size_t b = s.size();
    while (a < b && isBlank(s[a])) ++a;
    while (b > a && isBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// The include path as the reader forms it: beside the including file.
std::string includePath(const std::string& from, const std::string& argument) {
    size_t slash = from.rfind('/');
    return slash == std::string::npos ? argument : from.substr(0, slash) + "/" + argument;
}

// What one load may still read, as the game's reader counts it.
struct Budget {
    long long bytesLeft = kIniMaxLoadBytes;
    int filesLeft = kIniMaxLoadFiles;
    std::vector<std::string> reading;  // the files open now, the top one first
};

// The file as the game's reader gets it: a regular file of at most
// kIniMaxFileBytes, read no further than the load's budget.
bool readText(const std::string& path, Budget& budget, std::string& text) {
    if (budget.filesLeft <= 0 || budget.bytesLeft <= 0) return false;
    budget.filesLeft -= 1;
    vh::DataFile f = vh::platformOpenDataFile(path.c_str(), kIniMaxFileBytes);
    if (f.refusal != vh::FileRefusal_none) return false;
    char chunk[65536];
    long long left = std::min<long long>(kIniMaxFileBytes + 1LL, budget.bytesLeft);
    size_t n;
    while (left > 0 && (n = fread(chunk, 1, static_cast<size_t>(std::min<long long>(left, sizeof chunk)), f.file)) > 0) {
        text.append(chunk, n);
        left -= static_cast<long long>(n);
    }
    bool ok = !ferror(f.file) && text.size() <= static_cast<size_t>(kIniMaxFileBytes);
    fclose(f.file);
    budget.bytesLeft -= static_cast<long long>(text.size());
    return ok;
}

// Paths compare as the files they name: "assets/./a.ini" is "assets/a.ini".
std::string samePath(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

void readFile(const std::string& path, int depth, Budget& budget, IniText& out) {
    std::string text;
    if (depth > kIniMaxIncludeDepth || !readText(path, budget, text)) {
        out.unreadable.push_back(path);
        return;
    }
    budget.reading.push_back(path);
    int current = -1;  // every file has a current section of its own
    std::istringstream lines(text);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        IniLine line;
        line.file = path;
        line.line = number;
        size_t at = 0;
        while (at < raw.size() && isBlank(raw[at])) ++at;
        if (at == raw.size() || raw[at] == ';') continue;
        std::string rest = raw.substr(at);
        if (rest[0] == '[') {
            size_t close = rest.find(']');
            if (close == std::string::npos) {
                line.kind = IniLine_ignored;
                line.value = rest;
                out.lines.push_back(line);
                continue;
            }
            line.kind = IniLine_section;
            line.key = rest.substr(1, close - 1);
            current = static_cast<int>(out.sections.size());
            line.section = current;
            out.sections.push_back({line.key, path, number});
            out.lines.push_back(line);
        } else if (rest[0] == '@') {
            size_t space = rest.find(' ');
            line.kind = IniLine_directive;
            line.section = current;
            line.key = rest.substr(1, space == std::string::npos ? std::string::npos : space - 1);
            line.value = space == std::string::npos ? "" : trimmed(rest.substr(space + 1));
            if (line.key == "include") line.include = includePath(path, line.value.substr(0, kIniNameSize * 2 - 1));
            out.lines.push_back(line);
            if (line.key != "include" || line.value.empty()) continue;
            auto back = std::find_if(budget.reading.begin(), budget.reading.end(), [&](const std::string& open) {
                return samePath(open) == samePath(line.include);
            });
            if (back != budget.reading.end()) {
                IniCycle cycle{path, number, std::vector<std::string>(back, budget.reading.end())};
                cycle.chain.push_back(line.include);
                out.cycles.push_back(cycle);
                continue;
            }
            readFile(line.include, depth + 1, budget, out);
        } else if (size_t equals = rest.find('='); equals != std::string::npos) {
            if (current < 0) {
                current = static_cast<int>(out.sections.size());
                out.sections.push_back({"", path, number});
            }
            line.kind = IniLine_property;
            line.section = current;
            line.key = trimmed(rest.substr(0, equals));
            std::string value = rest.substr(equals + 1);
            size_t comment = value.find(';');
            line.value = trimmed(comment == std::string::npos ? value : value.substr(0, comment));
            out.lines.push_back(line);
        } else {
            line.kind = IniLine_ignored;
            line.value = rest;
            out.lines.push_back(line);
        }
    }
    budget.reading.pop_back();
}

const IniLine* findIn(const IniText& text, int section, const std::string& key, int depth) {
    if (section < 0 || depth > 8) return nullptr;
    // The most recent line of the section wins, and an extend stands for
    // the keys it copied at its place.
    for (auto it = text.lines.rbegin(); it != text.lines.rend(); ++it) {
        if (it->section != section) continue;
        if (it->kind == IniLine_property && it->key == key) return &*it;
        if (it->kind == IniLine_directive && it->key == "extend") {
            for (size_t s = 0; s < text.sections.size(); ++s) {
                if (text.sections[s].name != it->value) continue;
                if (const IniLine* found = findIn(text, static_cast<int>(s), key, depth + 1)) return found;
                break;
            }
        }
    }
    return nullptr;
}

}  // namespace

IniText iniTextRead(const std::string& path) {
    IniText text;
    Budget budget;
    readFile(path, 0, budget, text);
    return text;
}

const IniLine* iniTextFind(const IniText& text, const std::string& section, const std::string& key) {
    for (size_t s = 0; s < text.sections.size(); ++s) {
        if (text.sections[s].name.substr(0, kIniNameSize - 1) == section) return findIn(text, static_cast<int>(s), key, 0);
    }
    return nullptr;
}

std::string nearestName(const std::string& word, const std::vector<std::string>& names) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Edits between the two, letter case not counted, a swap of neighbours
    // counted once.
    auto distance = [&](const std::string& a0, const std::string& b0) {
        std::string a = lower(a0);
        std::string b = lower(b0);
        std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
        for (size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
        for (size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
        for (size_t i = 1; i <= a.size(); ++i) {
            for (size_t j = 1; j <= b.size(); ++j) {
                int cost = a[i - 1] == b[j - 1] ? 0 : 1;
                d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
                }
            }
        }
        return d[a.size()][b.size()];
    };
    std::string best;
    int bestDistance = 0;
    for (const std::string& n : names) {
        if (n.empty() || n == word) continue;
        int dist = distance(word, n);
        if (best.empty() || dist < bestDistance) {
            best = n;
            bestDistance = dist;
        }
    }
    // A slip changes a letter or two, a few more in a long word.
    int allowed = std::max<int>(2, static_cast<int>(word.size()) / 4);
    return !best.empty() && bestDistance <= allowed ? best : std::string();
}

}  // namespace vh
