// The settings file through the system's profile functions, on Windows.
// Names, quotes, comments and duplicates follow their rules; integers still
// follow ours (ParseIniInteger).
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/inifile.h"
#include "platform/runtime.h"
#include "platform/win32/win32.h"

namespace {

std::string LastErrorText() {
    const DWORD code = GetLastError();
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                   nullptr);
    std::string s(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "error " + std::to_string(code) : s;
}

// Creates every missing folder on the way to the file, as the profile
// functions write only into folders that exist.
void MakeFoldersFor(const std::string& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/' && path[i] != '\\') continue;
        if (path[i - 1] == ':' || path[i - 1] == '/' || path[i - 1] == '\\') continue;
        CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    }
}

}  // namespace

// The profile functions read the file each time they are asked, so there is
// nothing to read when it opens, and nothing it refuses.
TMemIniFile::TMemIniFile(std::string path) : path_(std::move(path)) {}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
    // A write not yet on disk is what the file will hold.
    for (auto w = pending_.rbegin(); w != pending_.rend(); ++w)
        if (lstrcmpiA(w->section.c_str(), section.c_str()) == 0 && lstrcmpiA(w->key.c_str(), key.c_str()) == 0)
            return w->value.empty() ? def : w->value;
    std::vector<char> buffer(256);
    for (;;) {
        const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                                 DWORD(buffer.size()), path_.c_str());
        if (n + 1 < buffer.size()) {
            const std::string value(buffer.data(), n);
            return value.empty() ? def : value;  // an empty value counts as missing
        }
        buffer.resize(buffer.size() * 4);  // cut short: ask again with room
    }
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    pending_.push_back({section, key, value});
}

// The profile functions write one key at a time; a failure stops there.
void TMemIniFile::UpdateFile() {
    MakeFoldersFor(path_);
    const std::string keys = PendingKeys();
    for (const Write& w : pending_) {
        if (!WritePrivateProfileStringA(w.section.c_str(), w.key.c_str(), w.value.c_str(), path_.c_str())) {
            const std::string error = "Cannot write " + path_ + ": " + LastErrorText();
            TraceEvent("settings.write", {F("file", path_), F("keys", keys), F("ok", false), F("error", error)});
            throw EIniFileError(error);
        }
    }
    TraceEvent("settings.write", {F("file", path_), F("keys", keys), F("ok", true)});
    pending_.clear();
}

// The settings live in the Windows directory, as the profile functions keep
// a bare file name. XDG_CONFIG_HOME, when set, names another folder, as on
// Linux: the tests keep their settings apart that way.
std::string SettingsFilePath(const std::string& fileName) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0]) return std::string(config) + "/" + fileName;
    char dir[MAX_PATH] = "";
    const UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return fileName;
    std::string path(dir, n);
    if (path.back() != '\\') path += '\\';
    return path + fileName;
}
