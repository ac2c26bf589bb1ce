/*
 * Helpers that change process-wide state for one scope and put it back in their destructors. They
 * capture log entries at debug threshold, switch the working directory, make a temporary directory
 * and capture stdout through GoogleTest.
 */
#include "support/support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "main/log.h"

namespace vh::test {

LogCapture::LogCapture() : savedThreshold_(logThreshold) {
    logThreshold = LogLevel_debug;
    logSetListener(&LogCapture::listen, this);
}

LogCapture::~LogCapture() {
    logSetListener(nullptr, nullptr);
    logThreshold = savedThreshold_;
}

// Static so it can be passed as a plain callback. `user` carries the LogCapture registered in the
// constructor.
void LogCapture::listen(int level, const char* text, void* user) {
    static_cast<LogCapture*>(user)->entries_.push_back({level, text});
}

std::vector<std::string> LogCapture::at(int level) const {
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.level == level) out.push_back(e.text);
    }
    return out;
}

// Counts levels numbered at or below LogLevel_warn as problems.
std::vector<std::string> LogCapture::problems() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.level <= LogLevel_warn) out.push_back(e.text);
    }
    return out;
}

InDirectory::InDirectory(const std::string& dir) : saved_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

InDirectory::~InDirectory() { std::filesystem::current_path(saved_); }

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vhtest.XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Creates parent folders and returns the full path of the written file.
std::string TempDir::write(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
    return p.string();
}

StdoutCapture::StdoutCapture() {
    // Flushing first keeps output printed before the capture out of it.
    fflush(stdout);
    testing::internal::CaptureStdout();
}

// The destructor ends the capture even when the test never read it.
StdoutCapture::~StdoutCapture() { text(); }

// The first call ends the capture and keeps the text; later calls return the same text.
std::string StdoutCapture::text() {
    if (!done_) {
        fflush(stdout);
        text_ = testing::internal::GetCapturedStdout();
        done_ = true;
    }
    return text_;
}

}  // namespace vh::test
