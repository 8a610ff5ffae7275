// What both INI file implementations share: the program's own integer rule
// for settings values (the profile functions' own integer reader is not
// used), and the reads and writes built on the file's strings.
#include <string>

#include "platform/inifile.h"

bool ParseIniInteger(const std::string& text, int& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == '$') {
        base = 16;
        i += 1;
    }
    if (i >= text.size()) return false;
    unsigned long long n = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        n = n * base + d;
        if (n > 0xFFFFFFFFull) return false;
    }
    if (base == 10) {
        // Decimal must fit a signed 32-bit value.
        if (negative ? n > 2147483648ull : n > 2147483647ull) return false;
        value = negative ? int(-(long long)n) : int(n);
    } else {
        // Hexadecimal takes all 32 bits, so "$FFFFFFFF" is -1.
        int bits = int(static_cast<unsigned>(n));
        value = negative ? int(0u - static_cast<unsigned>(bits)) : bits;
    }
    return true;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    int value;
    return ParseIniInteger(ReadString(section, key, ""), value) ? value : def;
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    TMemIniFile::WriteString(section, key, value);
    UpdateFile();
}

std::string TMemIniFile::PendingKeys() const {
    std::string keys;
    for (const Write& w : pending_) keys += (keys.empty() ? "" : ",") + w.key;
    return keys;
}
