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

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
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

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    int value;
    return ParseIniInteger(ReadString(section, key, ""), value) ? value : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    MakeFoldersFor(path_);
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str()))
        throw EIniFileError("Cannot write " + path_ + ": " + LastErrorText());
    TraceEvent("settings.write", {F("file", path_), F("key", key)});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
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
