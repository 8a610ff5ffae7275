// INI files read and written by the Windows profile rules.
//
// IniDocument is the text alone: parse a buffer, look keys up, set them, and
// get the file's bytes back. TMemIniFile and TIniFile are the files: read once
// when opened, written back in one atomic replacement.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct EIniFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A settings file is a few hundred bytes. A bigger file than this is refused
// unread, so a stray huge file can neither stall the start nor fill memory.
constexpr std::size_t kIniFileLimit = 1024 * 1024;

// The text of an INI file in memory, by the profile rules: names match without
// regard to case, blanks (and a DOS end-of-file Ctrl-Z) around names and values
// are trimmed, a NUL ends a name or value, the first copy of a section or key
// wins, a line without "=" is a key with an empty value, and keys before the
// first header belong to the section with the empty name. A write changes only
// the line of its key, so every other byte stays as it was, the byte order mark
// and the UTF-16 encoding included.
class IniDocument {
public:
    enum class Encoding { Plain, Utf8Bom, Utf16LE };

    IniDocument() = default;
    explicit IniDocument(std::string_view fileBytes);  // parses the buffer

    // The file's bytes, in the encoding they came in.
    std::string Bytes() const;
    Encoding FileEncoding() const { return encoding_; }

    // The key's value with one layer of quotes stripped; false when the key is
    // missing or its value is empty.
    bool Find(std::string_view section, std::string_view key, std::string& value) const;

    // Sets the key's line, or adds the key at the end of its section, or the
    // section at the end of the text. A value that would not read back as it
    // stands (blanks at its ends, or wrapped in quotes) is written in quotes.
    // Throws EIniFileError for a line break or NUL in a name or value.
    void Set(std::string_view section, std::string_view key, std::string_view value);

private:
    // A header or key line; offsets into text_. A header has no value.
    struct Entry {
        std::uint32_t lineBegin, lineEnd, eolEnd;
        std::uint32_t nameBegin, nameEnd;  // trimmed, and cut at a NUL
        std::uint32_t spelledEnd;          // where the name as written ends
        std::uint32_t valueBegin, valueEnd;
        bool header;
    };
    // Where a section's key lines are in entries_: [first, end).
    struct Span {
        bool found = false;
        std::size_t first = 0, end = 0;
    };

    void Index();
    Span FindSection(std::string_view section) const;
    long FindKey(const Span& span, std::string_view key) const;
    std::string_view Name(const Entry& e) const;

    Encoding encoding_ = Encoding::Plain;
    std::string text_;  // UTF-8 when the file is UTF-16
    std::string tail_;  // the odd last byte of a UTF-16 file, kept as it was
    std::string eol_ = "\n";  // the file's own line ending, for added lines
    std::vector<Entry> entries_;
};

// An INI file, read once when opened: only a regular file of at most
// kIniFileLimit bytes is read. Anything else (a FIFO, a device, a folder, a
// huge file, an unreadable one) reads as empty and ReadProblem() says why; a
// missing file simply reads as empty. Writes change the text in memory;
// UpdateFile() puts it on disk.
class TMemIniFile {
public:
    explicit TMemIniFile(std::string path);
    virtual ~TMemIniFile() = default;

    const std::string& FileName() const { return path_; }
    // Why the file that is there was not read; empty when it was, or is missing.
    const std::string& ReadProblem() const { return problem_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, or hexadecimal with "0x", "0X" or "$"; anything else is def.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Replaces the file with the text in one atomic step, in the folder of the
    // file a symbolic link names (the link stays). Throws EIniFileError and
    // leaves the file that was there whole when it cannot: the file was not
    // read, it is read-only (by its mode bits, whoever we are), or the disk
    // refuses. Removes the temporary files an interrupted save of ours left.
    void UpdateFile();

private:
    struct Write {
        std::string section, key, value;
    };
    // The names of the pending writes' keys, for the trace: "Type,Color1".
    std::string PendingKeys() const;
    std::string path_;
    std::string problem_;
    IniDocument doc_;             // the text, where our own reader holds it
    std::vector<Write> pending_;  // the writes since the last UpdateFile, in order
};

// An INI file whose every write goes straight to the disk.
class TIniFile : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
};

// The program's integer rule: decimal, or hexadecimal with "0x", "0X" or "$",
// fitting 32 bits. False for anything else ("12abc", "3 ; note", "").
bool ParseIniInteger(const std::string& text, int& value);

// $XDG_CONFIG_HOME/ZendrikSS.ini, or ~/.config/ZendrikSS.ini.
std::string SettingsFilePath(const std::string& fileName);
