// The Windows profile rules of the INI reader and writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/inifile.h"
#include "platform/runtime.h"
#include "temp_dir.h"

namespace {

const char* const S = "Tilvane Screen Saver";

TEST(IniRead, FollowsTheProfileRules) {
    struct Case {
        const char* file;
        const char* key;
        const char* want;  // "<def>" when the key counts as missing
    } cases[] = {
        {"[Tilvane Screen Saver]\nType=2\n", "Type", "2"},
        {"[tilvane screen saver]\ntype=2\n", "TYPE", "2"},                 // names ignore case
        {"  [ Tilvane Screen Saver ]  \n  Type  =  2  \n", "Type", "2"},  // blanks trimmed
        {"[Tilvane Screen Saver]\r\nType=2\r\nMusic=0\r\n", "Music", "0"},
        {"[Tilvane Screen Saver]\rType=2\rMusic=0\r", "Music", "0"},       // lone CR ends a line
        {"[Tilvane Screen Saver]\nMat-Speed=a b c\n", "Mat-Speed", "a b c"},
        {"[Tilvane Screen Saver]\nA=\"x y\"\n", "A", "x y"},               // one layer of quotes
        {"[Tilvane Screen Saver]\nA='\"x\"'\n", "A", "\"x\""},
        {"[Tilvane Screen Saver]\nA=\"x'\n", "A", "\"x'"},                 // unbalanced stays
        {"[Tilvane Screen Saver]\nA=3 ; note\n", "A", "3 ; note"},         // no trailing comments
        {"[Tilvane Screen Saver]\n;A=3\n", "A", "<def>"},                  // a comment line
        {"[Tilvane Screen Saver]\n#A=3\n", "#A", "3"},                     // # is nothing special
        {"[Tilvane Screen Saver]\nA=1\na=2\n", "A", "1"},                  // first key wins
        {"[Tilvane Screen Saver]\nB=1\n[Tilvane Screen Saver]\nA=2\n", "A", "<def>"},  // first section only
        {"[Tilvane Screen Saver]\nA\n", "A", "<def>"},                     // no "=": no key
        {"[Tilvane Screen Saver]\nA=\n", "A", "<def>"},                    // empty value: missing
        {"[Tilvane Screen Saver]\nA=   \n", "A", "<def>"},
        {"[Other]\nA=1\n[Tilvane Screen Saver\nA=2\n", "A", "<def>"},     // header without ]
        {"\xEF\xBB\xBF[Tilvane Screen Saver]\nA=5\n", "A", "5"},           // byte order mark
        {"A=5\n[Tilvane Screen Saver]\n", "A", "<def>"},                   // before any section
        {"[Tilvane Screen Saver]\nA=5", "A", "5"},                         // no final line end
        {"[Other]\nA=5\n", "A", "<def>"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("t.ini"), c.file);
        TIniFile ini(dir.File("t.ini"));
        EXPECT_EQ(ini.ReadString(S, c.key, "<def>"), c.want) << "file: " << c.file;
    }
}

// The value the document holds, or "<def>" when the key counts as missing.
std::string Value(const IniDocument& doc, const char* section, const char* key) {
    std::string v = "<def>";
    doc.Find(section, key, v);
    return v;
}

// Odd bytes read as the profile functions read them: a NUL ends a value, the
// DOS end-of-file mark is a blank, a bare name is a key with an empty value,
// and keys before any header are the section with the empty name.
TEST(IniRead, OddBytesReadAsTheProfileFunctionsReadThem) {
    using namespace std::string_literals;
    struct Case {
        std::string file;
        const char* section;
        const char* key;
        const char* want;  // "<def>" when the key counts as missing
    } cases[] = {
        {"[Tilvane Screen Saver]\nType=2\x1A", S, "Type", "2"},  // a trailing Ctrl-Z
        {"[Tilvane Screen Saver]\r\nType=2\r\n\x1A", S, "Type", "2"},
        {"[Tilvane Screen Saver]\nType=2\x1A\x1A\nMusic=0\n", S, "Music", "0"},
        {"[Tilvane Screen Saver]\nType=2\0junk\n"s, S, "Type", "2"},  // a NUL ends the value
        {"[Tilvane Screen Saver]\nType=\0\n"s, S, "Type", "<def>"},
        {"[Tilvane Screen Saver]\nA=\"x\0y\"\n"s, S, "A", "\"x"},  // cut first, quotes after
        {"[Tilvane Screen Saver]\nTy\0pe=2\n"s, S, "Ty", "2"},       // and a name
        {"[Tilvane Screen Saver]\nType\nType=2\n", S, "Type", "<def>"},  // a bare key hides the later one
        {"[Tilvane Screen Saver]\n  Type  \nType=2\n", S, "Type", "<def>"},
        {"[Tilvane Screen Saver]\nType=\nType=2\n", S, "Type", "<def>"},  // so does an empty value
        {"A=5\n[Tilvane Screen Saver]\n", "", "A", "5"},                  // before any header
        {"\xEF\xBB\xBF" "A=5\n", "", "A", "5"},
    };
    for (const Case& c : cases) {
        IniDocument doc(c.file);
        EXPECT_EQ(Value(doc, c.section, c.key), c.want) << "file: " << c.file;
        EXPECT_EQ(doc.Bytes(), c.file);  // reading alone changes nothing
    }
}

// The UTF-16 files the profile functions read: decoded for reading, and
// written back in UTF-16 with every other unit as it was.
std::string Utf16(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t u : text) {
        out += char(u & 0xFF);
        out += char(u >> 8);
    }
    return out;
}

TEST(IniUtf16, ReadsAndWritesBackInUtf16) {
    using namespace std::string_literals;
    struct Case {
        std::u16string before;
        const char* key;
        const char* want;
        std::u16string after;  // once key is set to 9
    } cases[] = {
        {u"[Tilvane Screen Saver]\r\nType=2\r\n", "Type", "2", u"[Tilvane Screen Saver]\r\nType=9\r\n"},
        {u"; \u00e9t\u00e9 \U0001F600\r\n[Tilvane Screen Saver]\r\nMusic=0\r\n", "Music", "0",
         u"; \u00e9t\u00e9 \U0001F600\r\n[Tilvane Screen Saver]\r\nMusic=9\r\n"},
        {u"[Tilvane Screen Saver]\nA=1\n", "Type", "<def>", u"[Tilvane Screen Saver]\nA=1\nType=9\n"},
        {u"[Other]\n", "Type", "<def>", u"[Other]\n\n[Tilvane Screen Saver]\nType=9\n"},
        // A lone surrogate is no character, yet it is kept.
        {std::u16string(u"\xD800;x\n[Tilvane Screen Saver]\nType=1\n"), "Type", "1",
         std::u16string(u"\xD800;x\n[Tilvane Screen Saver]\nType=9\n")},
        {u"[Tilvane Screen Saver]\nType=2\0\n"s, "Type", "2", u"[Tilvane Screen Saver]\nType=9\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc(Utf16(c.before));
        EXPECT_EQ(doc.FileEncoding(), IniDocument::Encoding::Utf16LE);
        EXPECT_EQ(Value(doc, S, c.key), c.want);
        doc.Set(S, c.key, "9");
        EXPECT_EQ(doc.Bytes(), Utf16(c.after)) << c.key;
    }
    // An odd last byte is no unit; it stays too.
    IniDocument odd(Utf16(u"[Tilvane Screen Saver]\n") + "x");
    odd.Set(S, "Type", "9");
    EXPECT_EQ(odd.Bytes(), Utf16(u"[Tilvane Screen Saver]\nType=9\n") + "x");
}

TEST(IniRead, MissingOrUnreadableFileReadsAsEmpty) {
    TempDir dir;
    EXPECT_EQ(TIniFile(dir.File("none.ini")).ReadInteger(S, "Type", 4), 4);
    EXPECT_EQ(TIniFile(dir.path.string()).ReadInteger(S, "Type", 4), 4);  // a folder, not a file
}

TEST(IniInteger, DecimalOrPrefixedHexadecimalOnly) {
    struct Case {
        const char* text;
        bool ok;
        int want;
    } cases[] = {
        {"0", true, 0},
        {"25", true, 25},
        {"-7", true, -7},
        {"+7", true, 7},
        {"0x0000FF", true, 255},
        {"0XfF", true, 255},
        {"$800000", true, 8388608},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"00000000000000000030", true, 30},  // leading zeros do not overflow
        {"2147483648", false, 0},
        {"12345678901234567890", false, 0},  // 20 digits
        {"0x100000000", false, 0},
        {"12abc", false, 0},
        {"3 ; note", false, 0},
        {"1.5", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"FF", false, 0},
        {" 5", false, 0},
    };
    for (const Case& c : cases) {
        int v = 12345;
        EXPECT_EQ(ParseIniInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.want) << c.text;
        }
    }
}

TEST(IniInteger, BadTextYieldsTheDefaultAndBooleansAreNonZero) {
    TempDir dir;
    WriteText(dir.File("t.ini"), "[Tilvane Screen Saver]\nA=12abc\nB=7\nC=0\nD=0x10\nE=yes\n");
    TIniFile ini(dir.File("t.ini"));
    EXPECT_EQ(ini.ReadInteger(S, "A", 9), 9);
    EXPECT_EQ(ini.ReadInteger(S, "D", 9), 16);
    EXPECT_TRUE(ini.ReadBool(S, "B", false));
    EXPECT_FALSE(ini.ReadBool(S, "C", true));
    EXPECT_TRUE(ini.ReadBool(S, "E", true));    // not a number: the default
    EXPECT_FALSE(ini.ReadBool(S, "E", false));
}

TEST(IniWrite, ChangesOnlyTheLineOfItsKey) {
    struct Case {
        const char* before;
        const char* key;
        const char* after;
    } cases[] = {
        // The key's line is replaced; comments, blanks and other keys stay.
        {"; mine\n[Tilvane Screen Saver]\n  type = 2 \n\nOther=x\n", "Type",
         "; mine\n[Tilvane Screen Saver]\ntype=9\n\nOther=x\n"},
        // Only the first of two copies changes.
        {"[Tilvane Screen Saver]\nType=1\nType=2\n", "Type", "[Tilvane Screen Saver]\nType=9\nType=2\n"},
        // A missing key goes after the last key of its section.
        {"[Tilvane Screen Saver]\nA=1\n\n[Next]\nB=2\n", "Type",
         "[Tilvane Screen Saver]\nA=1\nType=9\n\n[Next]\nB=2\n"},
        // CRLF files stay CRLF.
        {"[Tilvane Screen Saver]\r\nA=1\r\n", "Type", "[Tilvane Screen Saver]\r\nA=1\r\nType=9\r\n"},
        // A missing section is added at the end of the file.
        {"[Other]\nA=1", "Type", "[Other]\nA=1\n\n[Tilvane Screen Saver]\nType=9\n"},
        {"", "Type", "[Tilvane Screen Saver]\nType=9\n"},
        // The byte order mark stays.
        {"\xEF\xBB\xBF[Tilvane Screen Saver]\r\nType=2\r\n", "Type", "\xEF\xBB\xBF[Tilvane Screen Saver]\r\nType=9\r\n"},
        {"\xEF\xBB\xBF; only a note\n", "Type", "\xEF\xBB\xBF; only a note\n\n[Tilvane Screen Saver]\nType=9\n"},
        // A bare key line is the key: its line takes the value.
        {"[Tilvane Screen Saver]\n  Type \nType=2\n", "Type", "[Tilvane Screen Saver]\nType=9\nType=2\n"},
        // After the last key line, a bare one included, before the comments that follow.
        {"[Tilvane Screen Saver]\nA=1\nodd line\n; note\n", "Type",
         "[Tilvane Screen Saver]\nA=1\nodd line\nType=9\n; note\n"},
        // A section with no keys: right after its header, even at the end of the file.
        {"[Tilvane Screen Saver]\n[Next]\n", "Type", "[Tilvane Screen Saver]\nType=9\n[Next]\n"},
        {"[Tilvane Screen Saver]", "Type", "[Tilvane Screen Saver]\nType=9\n"},
        {"[Tilvane Screen Saver]\nType=2\x1A", "Type", "[Tilvane Screen Saver]\nType=9"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("t.ini"), c.before);
        TIniFile(dir.File("t.ini")).WriteInteger(S, c.key, 9);
        EXPECT_EQ(ReadText(dir.File("t.ini")), c.after) << "before: " << c.before;
    }
}

// Values that would not read back as they stand go in quotes; a line break
// would make lines of its own, so it is refused.
TEST(IniWrite, ValuesReadBackAsTheyWereWritten) {
    const char* values[] = {"plain", "/home/me/My Pictures/a b.png", " lead", "trail ", "\"quoted\"", "'q'",
                            "\"", "a=b", "; not a comment", "", "x\x1A"};
    for (const char* v : values) {
        IniDocument doc;
        doc.Set(S, "DesktopPicture", v);
        std::string back = "<missing>";
        doc.Find(S, "DesktopPicture", back);
        EXPECT_EQ(back, *v ? v : "<missing>") << doc.Bytes();
        EXPECT_EQ(IniDocument(doc.Bytes()).Bytes(), doc.Bytes());
    }
    IniDocument doc("[Tilvane Screen Saver]\nType=2\n");
    for (const std::string& bad : {std::string("a\nType=0"), std::string("a\rb"), std::string("a\0b", 3)})
        EXPECT_THROW(doc.Set(S, "DesktopPicture", bad), EIniFileError);
    EXPECT_EQ(doc.Bytes(), "[Tilvane Screen Saver]\nType=2\n");
}

TEST(IniWrite, CreatesMissingFoldersAndTracesTheWrite) {
    TempDir dir;
    std::string file = dir.File("a/b/ZendrikSS.ini");
    ClearTraceLog();
    TIniFile(file).WriteBool(S, "Music", true);
    EXPECT_EQ(ReadText(file), "[Tilvane Screen Saver]\nMusic=1\n");
    bool traced = false;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == "settings.write" && r.Get("file") == "\"" + file + "\"" && r.Get("keys") == "\"Music\"") traced = true;
    EXPECT_TRUE(traced);
}

TEST(IniWrite, FailureNamesThePathAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteText(dir.File("plain"), "not a folder");
    std::string file = dir.File("plain/ZendrikSS.ini");
    try {
        TIniFile(file).WriteInteger(S, "Type", 1);
        FAIL() << "no error";
    } catch (const EIniFileError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("plain")), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
    }
}

// A folder the writer may not change: the file already there stays whole.
TEST(IniWrite, ReadOnlyFolderKeepsTheOldFile) {
    TempDir dir;
    std::string file = dir.File("ZendrikSS.ini");
    const std::string old = "; keep me\n[Tilvane Screen Saver]\nType=2\n";
    WriteText(file, old);
    chmod(file.c_str(), 0644);
    chmod(dir.path.c_str(), 0555);
    // Root ignores permissions; write as nobody for the duration.
    bool dropped = geteuid() == 0;
    if (dropped && seteuid(65534) != 0) GTEST_SKIP() << "cannot drop privileges";
    bool threw = false;
    try {
        TIniFile(file).WriteInteger(S, "Type", 1);
    } catch (const EIniFileError&) {
        threw = true;
    }
    if (dropped) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadText(file), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(SettingsFilePath, FollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    std::string keep = saved ? saved : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(SettingsFilePath("ZendrikSS.ini"), "/tmp/cfg/ZendrikSS.ini");
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(SettingsFilePath("ZendrikSS.ini"), "/home/someone/.config/ZendrikSS.ini");
    setenv("HOME", home.c_str(), 1);
    if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
