// INI files read and written by the Windows profile rules: names match without
// regard to case, blanks around names and "=" are trimmed, the first copy of a
// section or key wins, and a write touches only the line it sets.
#include "platform/inifile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/runtime.h"

namespace {

// One physical line of the file, with the terminator it had ("" on the last
// line when the file does not end with one).
struct Line {
    std::string text;
    std::string eol;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

std::vector<Line> SplitLines(const std::string& data) {
    std::vector<Line> lines;
    std::size_t i = 0;
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    std::string cur;
    while (i < data.size()) {
        char c = data[i];
        if (c == '\r' || c == '\n') {
            // The line's own ending, one or two characters long.
            std::size_t eolSize = c == '\r' && i + 1 < data.size() && data[i + 1] == '\n' ? 2 : 1;
            lines.push_back({cur, data.substr(i, eolSize)});
            i += eolSize - 1;
            cur.clear();
        } else {
            cur += c;
        }
        ++i;
    }
    if (!cur.empty()) lines.push_back({cur, ""});
    return lines;
}

// The section name of a header line, or false when the line is no header.
bool HeaderName(const std::string& text, std::string& name) {
    std::string t = Trim(text);
    if (t.empty() || t[0] != '[') return false;
    std::size_t close = t.rfind(']');
    if (close == std::string::npos || close == 0) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// The key and raw value of a key line, or false (comment, no "=").
bool KeyLine(const std::string& text, std::string& key, std::string& value) {
    std::string t = Trim(text);
    if (t.empty() || t[0] == ';') return false;
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Where a section's lines are: the header's index and one past its last key
// line. header is -1 when the section does not exist.
struct SectionSpan {
    long header = -1;
    long lastKey = -1;  // index of the last key line, or the header
};

SectionSpan FindSection(const std::vector<Line>& lines, const std::string& section) {
    SectionSpan span;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name, key, value;
        if (HeaderName(lines[i].text, name)) {
            if (span.header >= 0) break;  // only the first copy counts
            if (SameName(name, section)) span.header = span.lastKey = long(i);
        } else if (span.header >= 0 && KeyLine(lines[i].text, key, value)) {
            span.lastKey = long(i);
        }
    }
    return span;
}

// Index of the first line that sets key inside the section, or -1.
long FindKey(const std::vector<Line>& lines, const SectionSpan& span, const std::string& key) {
    if (span.header < 0) return -1;
    for (long i = span.header + 1; i <= span.lastKey; ++i) {
        std::string k, v;
        if (KeyLine(lines[i].text, k, v) && SameName(k, key)) return i;
    }
    return -1;
}

std::string StripQuotes(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
    throw EIniFileError(what + " " + path + ": " + std::strerror(err));
}

// Creates every missing folder on the way to dir.
void MakeFolders(const std::string& dir) {
    if (dir.empty()) return;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return;
    std::size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0) MakeFolders(dir.substr(0, slash));
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) Fail("Cannot create the folder", dir, errno);
}

// Writes data to a temporary file beside path, flushes it to disk and renames
// it over path, so a reader never sees half a file.
void ReplaceFile(const std::string& path, const std::string& data) {
    std::size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    MakeFolders(dir);

    std::string tmp = path + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) Fail("Cannot write", path, errno);
    tmp = name.data();

    struct stat st;
    mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    fchmod(fd, mode);

    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            close(fd);
            unlink(tmp.c_str());
            Fail("Cannot write", path, err);
        }
        p += n;
        left -= std::size_t(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        int err = errno;
        unlink(tmp.c_str());
        Fail("Cannot write", path, err);
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        unlink(tmp.c_str());
        Fail("Cannot write", path, err);
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    std::string data;
    if (!ReadWholeFile(path_, data)) return def;
    std::vector<Line> lines = SplitLines(data);
    long at = FindKey(lines, FindSection(lines, section), key);
    if (at < 0) return def;
    std::string k, v;
    KeyLine(lines[at].text, k, v);
    v = StripQuotes(v);
    return v.empty() ? def : v;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    int value;
    return ParseIniInteger(ReadString(section, key, ""), value) ? value : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    std::string data;
    ReadWholeFile(path_, data);
    std::vector<Line> lines = SplitLines(data);
    std::string eol = lines.empty() || lines.front().eol.empty() ? "\n" : lines.front().eol;

    SectionSpan span = FindSection(lines, section);
    long at = FindKey(lines, span, key);
    if (at >= 0) {
        // Keep the key's own spelling; only the value changes.
        std::string k, v;
        KeyLine(lines[at].text, k, v);
        lines[at].text = k + "=" + value;
    } else if (span.header >= 0) {
        Line added{key + "=" + value, eol};
        if (lines[span.lastKey].eol.empty()) lines[span.lastKey].eol = eol;
        lines.insert(lines.begin() + span.lastKey + 1, added);
    } else {
        if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = eol;
        if (!lines.empty() && !Trim(lines.back().text).empty()) lines.push_back({"", eol});
        lines.push_back({"[" + section + "]", eol});
        lines.push_back({key + "=" + value, eol});
    }

    std::string out;
    for (const Line& l : lines) out += l.text + l.eol;
    ReplaceFile(path_, out);
    TraceEvent("settings.write", {F("file", path_), F("key", key)});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string SettingsFilePath(const std::string& fileName) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string dir;
    if (config && config[0] == '/') {
        dir = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            struct passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        dir = std::string(home) + "/.config";
    }
    return dir + "/" + fileName;
}
