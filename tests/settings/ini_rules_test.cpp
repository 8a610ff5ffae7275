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
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("t.ini"), c.before);
        TIniFile(dir.File("t.ini")).WriteInteger(S, c.key, 9);
        EXPECT_EQ(ReadText(dir.File("t.ini")), c.after) << "before: " << c.before;
    }
}

TEST(IniWrite, CreatesMissingFoldersAndTracesTheWrite) {
    TempDir dir;
    std::string file = dir.File("a/b/ZendrikSS.ini");
    ClearTraceLog();
    TIniFile(file).WriteBool(S, "Music", true);
    EXPECT_EQ(ReadText(file), "[Tilvane Screen Saver]\nMusic=1\n");
    bool traced = false;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == "settings.write" && r.Get("file") == "\"" + file + "\"") traced = true;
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
