/*
 * Turns the game into one text file and back. saveText asks each entry of kGamePieces that has a
 * save function to write its section through SaveOut. saveWrite writes that text to save.tmp and
 * flushes it to disk. It then moves the old save to the backup, or aside as save.broken-N.txt if
 * the old save fails its own check, and renames the temporary file over save.txt. Loading reads
 * the whole file, saveParse splits it into sections of decoded words, and loadSections runs the
 * loaders once only to check and then, after gameStart, to apply. The folder, the onDisk flag, the
 * pending request and the frame of the last save are state shared by the whole file, and the
 * folder must be set by saveInit or saveSetDirectory before anything is written.
 */
#include "rpg/save.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "entity/components.h"
#include "entity/query.h"
#include "main/config.h"
#include "main/log.h"
#include "platform/files.h"
#include "rpg/game_state.h"
#include "rpg/gameui.h"
#include "world/region.h"

namespace vh {

// When set and it returns true, saveWrite returns false after save.tmp is flushed and before any
// rename, so save.tmp stays on disk and the old save and backup are untouched.
bool (*saveStopBeforeRename)() = nullptr;
std::string saveToContinue;

namespace {

// The first line must start with this; saveText writes the same words through key(), so the
// version number follows after one space.
constexpr const char* kMagic = "varnholde save";
// A line longer than this is not one the game writes.
constexpr size_t kMaxLine = 1024;
// Counts the key too: a line of 64 words passes, and a 65th word is refused.
constexpr size_t kMaxWords = 64;
// Frames between two saves of the game's own choosing: a second.
constexpr int kSaveGapFrames = 62;

// Ends in '/' when not empty. Empty means saving is off, and saveWrite, saveStep and saveNow
// return at once.
std::string directory;
// Cached answer for saveOnDisk: refreshed when the folder is set, and set true after a successful
// write.
bool onDisk = false;
// Set by saveRequest and cleared by saveNow or a load; saveStep does nothing while it is false.
bool requested = false;
// Starts far below any frame count, so the first requested save is not held back by the gap check.
int lastSaveFrame = -1000000;

// Bytes that SaveOut::name writes as they are: anything above a space except '%' and 127, so bytes
// of 128 and up pass unescaped. Every other byte becomes %XX.
bool plainByte(unsigned char c) { return c > ' ' && c != '%' && c != 127; }

// Accepts either case; -1 marks a character that is not a hex digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes the %XX of a written name; false for a broken escape.
bool decode(const std::string& word, std::string* out) {
    out->clear();
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out->push_back(word[i]);
            continue;
        }
        // Needs two characters after the '%': in "ab%4", i is 2 and i+2 equals the size of 4, so
        // the escape is broken.
        if (i + 2 >= word.size()) return false;
        int hi = hexValue(word[i + 1]);
        int lo = hexValue(word[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // For example, %2F gives 2*16+15 = 47.
        out->push_back(static_cast<char>(hi * 16 + lo));
        // Together with the loop's ++i, this moves past both hex digits.
        i += 2;
    }
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow a symbolic link, so a link whose target is gone still counts as there.
bool fileThere(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Turns each refusal of platformOpenDataFile into one line a player can read, then appends the
// stream in 4096-byte reads.
bool readWhole(const std::string& path, std::string* text, SaveProblem* problem) {
    if (isDirectory(path)) {
        problem->say("the save is a folder, not a file");
        return false;
    }
    DataFile f = platformOpenDataFile(path.c_str(), kSaveMaxBytes);
    if (f.refusal == FileRefusal_missing) {
        // When the open reports the file missing but lstat still finds the path, the problem names
        // an access error instead of there being no save.
        if (fileThere(path)) {
            problem->say("the save cannot be read (%s)", strerror(EACCES));
        } else {
            problem->say("there is no save");
        }
        return false;
    }
    if (f.refusal == FileRefusal_notRegular) {
        problem->say("the save is %s, not a file", f.kind ? f.kind : "something else");
        return false;
    }
    if (f.refusal == FileRefusal_tooLarge) {
        problem->say("the save is larger than a megabyte: not one this game wrote");
        return false;
    }
    text->clear();
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f.file)) > 0) {
        text->append(buffer, n);
        // Stops once the text passes kSaveMaxBytes, so at most one more read lands beyond the
        // limit.
        if (static_cast<long long>(text->size()) > kSaveMaxBytes) break;
    }
    // ferror is read before fclose, which releases the stream.
    bool failed = ferror(f.file) != 0;
    fclose(f.file);
    if (failed) {
        problem->say("the save cannot be read (%s)", strerror(EIO));
        return false;
    }
    return true;
}

// The pieces' lines checked, then, when apply, put into the game.
bool loadSections(const std::vector<SaveSection>& sections, bool apply, SaveProblem* problem) {
    // For each section, the last matching kGamePieces entry that has a loader is used. A name no
    // loader owns fails the whole load, and so does the first loader that returns false.
    for (const SaveSection& s : sections) {
        const GamePiece* piece = nullptr;
        for (int i = 0; i < kGamePieceCount; ++i) {
            if (kGamePieces[i].load && s.name == kGamePieces[i].name) piece = &kGamePieces[i];
        }
        if (!piece) {
            // %.40s caps the name's length so the message fits the 160-byte problem buffer.
            problem->say("line %d: [%.40s] is no part of a game", s.line, s.name.c_str());
            return false;
        }
        if (!piece->load(s, apply, problem)) return false;
    }
    return true;
}

// True when any entity with an Enemy column has a non-zero target. The query is always run to its
// end and closed with _queryEnd.
bool enemyOnHeels() {
    EntityId e;
    Enemy* enemy;
    _queryEntity(&e);
    _queryColumn(cEnemy, &enemy);
    _queryBegin();
    bool chased = false;
    while (_queryNext()) {
        if (enemy->target != 0) chased = true;
    }
    _queryEnd();
    return chased;
}

// False when the player's entity has no Actor component or its hp is zero or below.
bool heroAlive() {
    const auto* actor = _componentGet<Actor>(findPlayer(), cActor);
    return actor && actor->hp > 0;
}

}  // namespace

// A later call replaces the earlier message. vsnprintf cuts longer text to the buffer and ends it
// with a zero byte.
void SaveProblem::say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
}

// Closes an unfinished line first so the header starts a line of its own; key and finish do the
// same.
void SaveOut::section(const char* name) {
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    text_ += '[';
    text_ += name;
    text_ += "]\n";
}

SaveOut& SaveOut::key(const char* key) {
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    text_ += key;
    return *this;
}

// A null or empty name is written as %00 so the word is never empty, which saveParse would refuse.
// %00 decodes to a single zero byte.
SaveOut& SaveOut::name(const char* name) {
    text_ += ' ';
    if (!name || !*name) {
        text_ += "%00";
        return *this;
    }
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (plainByte(c)) {
            text_ += static_cast<char>(c);
        } else {
            char escape[4];
            // A space, for example, becomes %20; escape holds the three characters and the
            // terminating zero.
            snprintf(escape, sizeof escape, "%%%02X", c);
            text_ += escape;
        }
    }
    return *this;
}

SaveOut& SaveOut::number(long long value) {
    text_ += ' ';
    text_ += std::to_string(value);
    return *this;
}

void SaveOut::finish() {
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    text_ += "end\n";
}

bool saveParse(const std::string& text, std::vector<SaveSection>* sections, SaveProblem* problem) {
    sections->clear();
    if (text.empty()) {
        problem->say("the save is empty");
        return false;
    }
    size_t at = 0;
    int number = 0;
    bool ended = false;
    while (at < text.size()) {
        size_t stop = text.find('\n', at);
        if (stop == std::string::npos) stop = text.size();
        // Copies at most kMaxLine + 1 bytes, enough for the length check below to catch an
        // overlong line.
        std::string line = text.substr(at, std::min(stop - at, kMaxLine + 1));
        // After a final newline, at reaches the text's size and the loop ends with no empty line.
        // A last line without a newline is still read.
        at = stop + 1;
        number += 1;
        if (number == 1) {
            int version = 0;
            char tail = 0;
            // The line must begin with kMagic, be at most 40 bytes long, and hold exactly one
            // number. The %c makes sscanf return 2 for "varnholde save 1x", which fails.
            if (line.compare(0, strlen(kMagic), kMagic) != 0 || line.size() > 40 ||
                sscanf(line.c_str() + strlen(kMagic), " %9d%c", &version, &tail) != 1 || version < 1) {
                problem->say("the save is not a Varnholde save");
                return false;
            }
            if (version > kSaveVersion) {
                problem->say("the save comes from a newer version of the game (format %d, this one reads %d)",
                             version, kSaveVersion);
                return false;
            }
            continue;
        }
        if (ended) {
            problem->say("line %d: more follows the end line", number);
            return false;
        }
        if (line.size() > kMaxLine) {
            problem->say("line %d is too long", number);
            return false;
        }
        // This refuses a carriage return too, so a file with CRLF line ends fails here.
        for (unsigned char c : line) {
            if (c < ' ' || c == 127) {
                problem->say("line %d holds a byte that is not text", number);
                return false;
            }
        }
        if (line == "end") {
            ended = true;
            continue;
        }
        // Any bracketed line opens a section named by what lies between the brackets; the key
        // lines that follow join it.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections->push_back(SaveSection{line.substr(1, line.size() - 2), number, {}});
            continue;
        }
        if (sections->empty()) {
            problem->say("line %d comes before any section", number);
            return false;
        }
        SaveLine parsed{number, {}};
        size_t w = 0;
        // w runs up to line.size() inclusive, so a trailing space leaves an empty last word and
        // the line is refused. Two spaces in a row or a leading space are refused the same way.
        while (w <= line.size()) {
            size_t space = line.find(' ', w);
            if (space == std::string::npos) space = line.size();
            std::string word;
            if (space == w || !decode(line.substr(w, space - w), &word)) {
                problem->say("line %d is not one the game writes", number);
                return false;
            }
            if (parsed.words.size() >= kMaxWords) {
                problem->say("line %d has too many words", number);
                return false;
            }
            parsed.words.push_back(std::move(word));
            w = space + 1;
        }
        sections->back().lines.push_back(std::move(parsed));
    }
    if (!ended) {
        problem->say("the save is cut short (it stops at line %d)", number);
        return false;
    }
    return true;
}

// Accepts an optional '-' and then 1 to 12 digits, so strtoll cannot overflow, and then checks the
// range. "+5", "-" and "1e3" fail, and "0013" reads as 13.
bool saveNumber(const SaveLine& line, size_t i, long long lo, long long hi, long long* out, SaveProblem* problem) {
    const std::string& w = line.words[i];
    const char* p = w.c_str();
    size_t start = *p == '-' ? 1 : 0;
    bool digits = w.size() > start && w.size() <= start + 12;
    for (size_t k = start; k < w.size() && digits; ++k) digits = w[k] >= '0' && w[k] <= '9';
    long long v = digits ? strtoll(p, nullptr, 10) : 0;
    if (!digits || v < lo || v > hi) {
        problem->say("line %d: \"%.24s\" is not a number from %lld to %lld", line.number, p, lo, hi);
        return false;
    }
    *out = v;
    return true;
}

// The message counts words after the key: a key and two words checked against n = 4 reads "has 2
// words, not 3".
bool saveWords(const SaveLine& line, size_t n, bool orMore, SaveProblem* problem) {
    if (line.words.size() == n || (orMore && line.words.size() > n)) return true;
    problem->say("line %d: \"%.24s\" has %zu words, not %zu", line.number, line.words[0].c_str(),
                 line.words.size() - 1, n - 1);
    return false;
}

const std::string& saveDirectory() { return directory; }

// The environment variable wins over config.ini, which wins over SDL's per-user folder. With none
// of them, directory is cleared and saving stays off.
void saveInit() {
    const char* env = getenv("VARNHOLDE_SAVE_DIR");
    if (env && *env) {
        saveSetDirectory(env);
    } else if (config.saveDirectory[0] != '\0') {
        saveSetDirectory(config.saveDirectory);
    } else if (char* pref = SDL_GetPrefPath("Varnholde", "Varnholde")) {
        saveSetDirectory(pref);
        // The path is already copied into directory by saveSetDirectory, so SDL's string can be
        // freed here.
        SDL_free(pref);
    } else {
        logWarn("The game cannot be saved: no folder for the user's data (%s)", SDL_GetError());
        directory.clear();
        return;
    }
    // The result is not checked; an existing folder is left as it was.
    mkdir(directory.c_str(), 0755);
    onDisk = saveExists();
}

// Appends '/' so the path functions can join a file name directly; an empty dir stays empty and
// turns saving off.
void saveSetDirectory(const std::string& dir) {
    directory = dir;
    if (!directory.empty() && directory.back() != '/') directory += '/';
    onDisk = saveExists();
}

bool saveOnDisk() { return onDisk; }

std::string savePath() { return directory + "save.txt"; }
std::string saveBackupPath() { return directory + "save.bak"; }

// Anything at save.txt counts, even a folder or a broken file.
bool saveExists() { return !directory.empty() && fileThere(savePath()); }
bool saveBackupExists() { return !directory.empty() && fileThere(saveBackupPath()); }

// Every loader runs with apply false, so the game is left as it was.
bool saveCheckFile(const std::string& path, SaveProblem* problem) {
    std::string text;
    if (!readWhole(path, &text, problem)) return false;
    std::vector<SaveSection> sections;
    return saveParse(text, &sections, problem) && loadSections(sections, false, problem);
}

// Pieces without a save function write no section.
std::string saveText() {
    SaveOut out;
    out.key("varnholde save").number(kSaveVersion);
    for (int i = 0; i < kGamePieceCount; ++i) {
        if (!kGamePieces[i].save) continue;
        out.section(kGamePieces[i].name);
        kGamePieces[i].save(out);
    }
    out.finish();
    return out.text();
}

bool saveWrite() {
    if (directory.empty()) return false;
    std::string text = saveText();
    std::string path = savePath();
    std::string temporary = directory + "save.tmp";
    // O_TRUNC empties a save.tmp left behind by a write that stopped before its rename.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logWarn("Cannot save the game in %s: %s", directory.c_str(), strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        // A write interrupted by a signal is tried again from the same offset.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 is reported as the disk being full.
            logWarn("Cannot save the game in %s: %s", directory.c_str(), strerror(n < 0 ? errno : ENOSPC));
            close(fd);
            unlink(temporary.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Flushing before any rename puts the new save's bytes on disk before it can replace save.txt.
    if (fsync(fd) != 0 || close(fd) != 0) {
        logWarn("Cannot save the game in %s: %s", directory.c_str(), strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    if (saveStopBeforeRename && saveStopBeforeRename()) return false;

    // The save there now becomes the backup, unless it cannot be read: then
    // it is kept aside under a name of its own, and the backup stays.
    if (fileThere(path)) {
        SaveProblem problem;
        // Only an old save that passes saveCheckFile becomes the backup.
        if (saveCheckFile(path, &problem)) {
            std::string backup = saveBackupPath();
            std::string previous = directory + "save.bak.tmp";
#ifdef __EMSCRIPTEN__
            // A browser's file system has no hard links; and nothing of this
            // save reaches the browser's storage before it is all written, so
            // the old save may simply move.
            rename(path.c_str(), backup.c_str());
#else
            // save.bak is replaced by a single rename of a hard link, so save.txt stays in place
            // until the rename below. If link fails, the backup is left as it was.
            unlink(previous.c_str());
            if (link(path.c_str(), previous.c_str()) == 0) rename(previous.c_str(), backup.c_str());
#endif
        } else {
            // Tries save.broken-1.txt upward to 999 and stops at the first name not yet there,
            // whether or not the rename to it succeeds.
            for (int n = 1; n < 1000; ++n) {
                std::string aside = directory + "save.broken-" + std::to_string(n) + ".txt";
                if (fileThere(aside)) continue;
                if (rename(path.c_str(), aside.c_str()) == 0) {
                    logWarn("The save that could not be read (%s) is kept as %s", problem.message, aside.c_str());
                }
                break;
            }
        }
    }
    // The new save appears at save.txt in one step. On failure, the temporary file is removed.
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        logWarn("Cannot save the game in %s: %s", directory.c_str(), strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    onDisk = true;
    // The renames themselves reach the disk with the folder.
    int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
#ifdef __EMSCRIPTEN__
    // In a browser the folder is in memory: the page copies it out to the
    // browser's own storage (tools/web/saves.js), when it knows how.
    EM_ASM({
        if (Module['vhSavesWritten']) Module['vhSavesWritten']();
    });
#endif
    return true;
}

// Checks every section before gameStart, so a save that fails leaves the running game untouched.
// The apply pass reuses the same parsed sections.
bool saveLoadText(const std::string& text, SaveProblem* problem) {
    std::vector<SaveSection> sections;
    if (!saveParse(text, &sections, problem) || !loadSections(sections, false, problem)) return false;
    gameStart();
    loadSections(sections, true, problem);
    // Counts the load as a save, so saveStep waits the full gap after it, and a request made
    // before the load is dropped.
    lastSaveFrame = gameUi.playFrames;
    requested = false;
    return true;
}

bool saveLoadFile(const std::string& path, SaveProblem* problem) {
    std::string text;
    if (!readWhole(path, &text, problem)) return false;
    return saveLoadText(text, problem);
}

void saveRequest() { requested = true; }

void saveStep() {
    if (!requested || directory.empty()) return;
    if (gameUi.state != GameState_play) return;
    // The wait holds only while playFrames is not below lastSaveFrame. With the last save at frame
    // 100, frame 150 waits (50 < 62), but frame 40 saves at once.
    if (gameUi.playFrames - lastSaveFrame < kSaveGapFrames && gameUi.playFrames >= lastSaveFrame) return;
    // While the hero is dead or chased, the request stays pending for a later frame.
    if (!heroAlive() || enemyOnHeels()) return;
    saveNow();
}

void saveNow() {
    // A dead hero is no game to come back to: the last save stays.
    if (directory.empty() || !heroAlive()) return;
    // Cleared before writing, so a failed write is not tried again until another request comes.
    requested = false;
    lastSaveFrame = gameUi.playFrames;
    saveWrite();
}

}  // namespace vh
