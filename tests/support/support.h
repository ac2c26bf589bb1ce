// Helpers shared by the test suites.
#pragma once

#include <string>
#include <vector>

namespace vh::test {

struct LogEntry {
    int level;
    std::string text;
};

// Records every log message while alive, with the threshold at debug so
// nothing is filtered (the previous threshold comes back afterwards).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    // Messages of exactly this level, in order.
    std::vector<std::string> at(int level) const;
    // Messages of warn level or more severe, in order.
    std::vector<std::string> problems() const;
    void clear() { entries_.clear(); }

private:
    static void listen(int level, const char* text, void* user);
    std::vector<LogEntry> entries_;
    int savedThreshold_;
};

// Changes the working directory for the lifetime of the object, since the
// game reads assets/ relative to it.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::string saved_;
};

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file below the directory (creating folders), returns its path.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};

// Captures what the code under test prints on standard output.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string text();  // stops capturing on first call

private:
    bool done_ = false;
    std::string text_;
};

}  // namespace vh::test
