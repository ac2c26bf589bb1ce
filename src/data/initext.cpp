#include "data/initext.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vh {

namespace {

struct Line {
    size_t begin, end;  // the line's text, without its line break
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, const char* b) {
    return a.size() == strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// The section a header line opens, or false when the line is no header.
bool headerName(std::string_view line, std::string_view* name) {
    line = trimmed(line);
    if (line.size() < 2 || line.front() != '[') return false;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    *name = trimmed(line.substr(1, close - 1));
    return true;
}

// The key a property line defines, or false for comments, blanks and headers.
bool propertyKey(std::string_view line, std::string_view* key) {
    std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    *key = trimmed(line.substr(0, equals));
    return true;
}

}  // namespace

void iniTextSet(std::string& text, const char* section, const char* key, const char* value) {
    std::vector<Line> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back({at, end});
        at = end + 1;
    }
    // Keys before the first header belong to the section without a name.
    bool inSection = section[0] == '\0';
    bool sectionSeen = inSection;
    size_t insertAt = std::string::npos;  // after the section's last property or header
    for (const Line& l : lines) {
        std::string_view line(text.data() + l.begin, l.end - l.begin);
        std::string_view name;
        if (headerName(line, &name)) {
            if (inSection && insertAt != std::string::npos) break;  // the section ended
            inSection = sameName(name, section);
            if (inSection) {
                sectionSeen = true;
                insertAt = l.end;
            }
            continue;
        }
        if (!inSection) continue;
        std::string_view k;
        if (!propertyKey(line, &k)) continue;
        if (!sameName(k, key)) {
            insertAt = l.end;
            continue;
        }
        // Replace the value between "= " and the comment or the line's end.
        size_t valueBegin = l.begin + line.find('=') + 1;
        while (valueBegin < l.end && isBlank(text[valueBegin])) ++valueBegin;
        size_t valueEnd = l.end;
        const char* comment = static_cast<const char*>(memchr(text.data() + valueBegin, ';', l.end - valueBegin));
        if (comment) valueEnd = static_cast<size_t>(comment - text.data());
        while (valueEnd > valueBegin && isBlank(text[valueEnd - 1])) --valueEnd;
        std::string replacement = value;
        if (comment && valueEnd == static_cast<size_t>(comment - text.data())) replacement += ' ';
        // An empty value right after "=" gets the blank a written one has.
        bool wasEmpty = valueEnd == valueBegin;
        if (wasEmpty && valueBegin == l.begin + line.find('=') + 1) replacement.insert(0, " ");
        text.replace(valueBegin, valueEnd - valueBegin, replacement);
        return;
    }
    std::string row = std::string(key) + " = " + value;
    if (sectionSeen && insertAt != std::string::npos) {
        text.insert(insertAt, "\n" + row);
        return;
    }
    if (sectionSeen) {  // the unnamed section at the top, empty so far
        text.insert(0, row + "\n");
        return;
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (!text.empty()) text += '\n';
    text += "[" + std::string(section) + "]\n" + row + "\n";
}

bool writeFileAtomic(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int error = n < 0 ? errno : ENOSPC;
            close(fd);
            unlink(temporary.c_str());
            errno = error;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        errno = error;
        return false;
    }
    return true;
}

}  // namespace vh
