// An INI file read and written by the Windows profile rules.
#pragma once
#include <stdexcept>
#include <string>

struct EIniFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    explicit TIniFile(std::string path);  // a missing file reads as empty
    const std::string& FileName() const { return path_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, or hexadecimal with "0x", "0X" or "$"; anything else is def.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    // Each write replaces the file atomically; throws EIniFileError on failure
    // and leaves the file that was there whole.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

private:
    std::string path_;
};

// The program's integer rule: decimal, or hexadecimal with "0x", "0X" or "$",
// fitting 32 bits. False for anything else ("12abc", "3 ; note", "").
bool ParseIniInteger(const std::string& text, int& value);

// $XDG_CONFIG_HOME/ZendrikSS.ini, or ~/.config/ZendrikSS.ini.
std::string SettingsFilePath(const std::string& fileName);
