// The settings file on disk with our own reader and writer: what is read,
// and how a save replaces the file (or refuses to) so that the old file is
// always left whole. The profile functions do this part on Windows.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include "config_fixture.h"
#include "platform/inifile.h"
#include "platform/runtime.h"
#include "temp_dir.h"
#include "tests/app/process.h"

namespace {

namespace fs = std::filesystem;
const char* const S = "Tilvane Screen Saver";
const std::string kOld = "; keep me\n[Tilvane Screen Saver]\nType=2\n";

// A read that blocks would hang the whole run: end it with an alarm instead.
struct HangGuard {
    HangGuard() { alarm(20); }
    ~HangGuard() { alarm(0); }
};

void Link(const std::string& to, const std::string& at) { ASSERT_EQ(symlink(to.c_str(), at.c_str()), 0) << at; }

// The files of a folder, temporary ones included.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Things at the settings path that are no settings file to read or replace.
TEST(IniFileRead, RefusesWhatIsNoRegularFileOrTooBigAndNeverBlocks) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* why;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "FIFO"},
        {"a link to a FIFO",
         [](const std::string& p) {
             mkfifo((p + ".fifo").c_str(), 0644);
             Link(p + ".fifo", p);
         },
         "FIFO"},
        {"an endless device", [](const std::string& p) { Link("/dev/zero", p); }, "device"},
        {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0755); }, "folder"},
        {"a socket",
         [](const std::string& p) {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
             EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             close(fd);
         },
         "socket"},
        {"a huge file",
         [](const std::string& p) { WriteText(p, "[Tilvane Screen Saver]\nType=2\n" + std::string(kIniFileLimit, '\n')); },
         "more than the 1048576"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.File("ZendrikSS.ini");
        c.make(path);
        struct stat before;
        ASSERT_EQ(lstat(path.c_str(), &before), 0) << c.what;
        HangGuard guard;
        TMemIniFile ini(path);
        EXPECT_NE(ini.ReadProblem().find(c.why), std::string::npos) << c.what << ": " << ini.ReadProblem();
        EXPECT_EQ(ini.ReadInteger(S, "Type", 4), 4) << c.what;
        // A save cannot keep what it could not read: it leaves the thing alone.
        ini.WriteInteger(S, "Type", 1);
        try {
            ini.UpdateFile();
            ADD_FAILURE() << c.what << " was replaced";
        } catch (const EIniFileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0) << c.what;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    }
}

TEST(IniFileRead, AFileUpToTheLimitIsRead) {
    TempDir dir;
    std::string head = "[Tilvane Screen Saver]\nType=2\n";
    WriteText(dir.File("t.ini"), head + std::string(kIniFileLimit - head.size(), '\n'));
    TMemIniFile ini(dir.File("t.ini"));
    EXPECT_EQ(ini.ReadProblem(), "");
    EXPECT_EQ(ini.ReadInteger(S, "Type", 4), 2);
}

// A save through a symbolic link writes the file it names, beside it, and the
// link stays a link.
TEST(IniFileWrite, WritesThroughSymbolicLinksToTheirTarget) {
    struct Case {
        const char* what;
        const char* link;    // the settings path, in config/
        const char* points;  // what the link holds
        const char* target;  // the file that must get the new text
    } cases[] = {
        {"absolute", "config/ZendrikSS.ini", "@/dotfiles/ZendrikSS.ini", "dotfiles/ZendrikSS.ini"},
        {"relative", "config/ZendrikSS.ini", "../dotfiles/ZendrikSS.ini", "dotfiles/ZendrikSS.ini"},
        {"a chain", "config/ZendrikSS.ini", "../dotfiles/hop.ini", "dotfiles/ZendrikSS.ini"},
        {"dangling", "config/ZendrikSS.ini", "../dotfiles/new.ini", "dotfiles/new.ini"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir.path / "config");
        fs::create_directories(dir.path / "dotfiles");
        std::string points = c.points[0] == '@' ? dir.File(c.points + 2) : c.points;
        Link(points, dir.File(c.link));
        if (std::string(c.what) == "a chain") Link("ZendrikSS.ini", dir.File("dotfiles/hop.ini"));
        if (std::string(c.what) != "dangling") WriteText(dir.File(c.target), kOld);

        TIniFile ini(dir.File(c.link));
        EXPECT_EQ(ini.ReadInteger(S, "Type", 4), std::string(c.what) == "dangling" ? 4 : 2) << c.what;
        ini.WriteInteger(S, "Type", 1);

        EXPECT_TRUE(fs::is_symlink(dir.File(c.link))) << c.what;
        EXPECT_EQ(fs::read_symlink(dir.File(c.link)).string(), points) << c.what;
        std::string want = std::string(c.what) == "dangling" ? "[Tilvane Screen Saver]\nType=1\n"
                                                             : "; keep me\n[Tilvane Screen Saver]\nType=1\n";
        EXPECT_EQ(ReadText(dir.File(c.target)), want) << c.what;
        EXPECT_EQ(Names(dir.path / "config"), std::vector<std::string>{"ZendrikSS.ini"}) << c.what;
    }
}

// A file without write permission is a failed save, for root too (who could
// replace it): the error names it, and it stays as it was.
TEST(IniFileWrite, AReadOnlyFileIsAFailedSave) {
    for (mode_t mode : {0444, 0400, 0440}) {
        TempDir dir;
        std::string path = dir.File("ZendrikSS.ini");
        WriteText(path, kOld);
        chmod(path.c_str(), mode);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger(S, "Type", 4), 2);
        try {
            ini.WriteInteger(S, "Type", 1);
            ADD_FAILURE() << "a file of mode " << std::oct << mode << " was replaced";
        } catch (const EIniFileError& e) {
            EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadText(path), kOld);
        struct stat st;
        stat(path.c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(Names(dir.path), std::vector<std::string>{"ZendrikSS.ini"});
    }
}

TEST(IniFileWrite, KeepsTheModeOfTheFileItReplaces) {
    TempDir dir;
    std::string path = dir.File("ZendrikSS.ini");
    WriteText(path, kOld);
    chmod(path.c_str(), 0600);
    TIniFile(path).WriteInteger(S, "Type", 1);
    struct stat st;
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// What a save killed half-way leaves: "ZendrikSS.ini.XXXXXX". The next save
// removes such files of ours, and nothing else.
TEST(IniFileWrite, RemovesTheTemporaryFilesOfInterruptedSaves) {
    struct Case {
        const char* name;
        bool removed;
        std::function<void(const std::string& path)> make;
    };
    std::vector<int> held;  // files a live writer has locked
    auto plain = [](const std::string& p) { WriteText(p, "[Tilvane Screen Saver]\nType="); };
    std::vector<Case> cases = {
        {"ZendrikSS.ini.Ab12Cd", true, plain},
        {"ZendrikSS.ini.000000", true, plain},
        {"ZendrikSS.ini.Xy9Zq1", false,
         [&](const std::string& p) {  // a save in progress
             plain(p);
             int fd = open(p.c_str(), O_RDONLY);
             flock(fd, LOCK_EX);
             held.push_back(fd);
         }},
        {"ZendrikSS.ini.bak", false, plain},
        {"ZendrikSS.ini.Ab12C", false, plain},
        {"ZendrikSS.ini.Ab12Cde", false, plain},
        {"ZendrikSS.ini.Ab-2Cd", false, plain},
        {"Other.ini.Ab12Cd", false, plain},
        {"ZendrikSS.ini.Dir123", false, [](const std::string& p) { mkdir(p.c_str(), 0755); }},
        {"ZendrikSS.ini.Lnk123", false, [](const std::string& p) { Link("ZendrikSS.ini", p); }},
    };
    if (geteuid() == 0)  // someone else's is not ours to remove
        cases.push_back({"ZendrikSS.ini.Usr123", false, [&](const std::string& p) {
                             plain(p);
                             EXPECT_EQ(chown(p.c_str(), 65534, 65534), 0);
                         }});
    TempDir dir;
    WriteText(dir.File("ZendrikSS.ini"), kOld);
    for (const Case& c : cases) c.make(dir.File(c.name));
    TIniFile(dir.File("ZendrikSS.ini")).WriteInteger(S, "Type", 1);
    for (const Case& c : cases) EXPECT_EQ(!fs::exists(fs::symlink_status(dir.path / c.name)), c.removed) << c.name;
    EXPECT_EQ(ReadText(dir.File("ZendrikSS.ini")), "; keep me\n[Tilvane Screen Saver]\nType=1\n");
    for (int fd : held) close(fd);
}

// A real kill in the middle of saves: the file is always one whole version,
// and the next save clears what the killed one left.
TEST(IniFileWrite, SavesKilledPartWayLeaveAWholeFileAndTheNextSaveClearsUp) {
    TempDir dir;
    const std::string path = dir.File("ZendrikSS.ini");
    auto version = [](char c) { return "[Tilvane Screen Saver]\nDesktopPicture=" + std::string(300000, c) + "\n"; };
    WriteText(path, version('a'));
    bool orphaned = false;
    for (int attempt = 0; attempt < 60 && !orphaned; ++attempt) {
        pid_t child = fork();
        if (child == 0) {
            try {
                for (char c = 'b';; c = c == 'z' ? 'b' : char(c + 1))
                    TIniFile(path).WriteString(S, "DesktopPicture", std::string(300000, c));
            } catch (...) {
            }
            _exit(1);  // never back into the test runner
        }
        usleep(20000 + 3000 * (attempt % 10));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string now = ReadText(path);
        ASSERT_TRUE(now == version(now.size() > 40 ? now[40] : '?')) << "a torn file after a kill";
        orphaned = Names(dir.path).size() > 1;
    }
    ASSERT_TRUE(orphaned) << "no kill fell inside a save";
    TIniFile(path).WriteInteger(S, "Type", 1);
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"ZendrikSS.ini"});
}

// The disk fills up during the save: on a real full file system where we may
// mount one, and always at a file size limit (the kernel's refusal part-way).
void SaveOnAFullDisk(const TempDir& dir, const std::string& expectError) {
    std::string path = dir.File("ZendrikSS.ini");
    TMemIniFile ini(path);
    ini.WriteInteger(S, "Type", 1);
    ini.WriteString(S, "DesktopPicture", std::string(200, 'p'));
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "the save claimed success";
    } catch (const EIniFileError& e) {
        EXPECT_NE(std::string(e.what()).find(expectError), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

void ExpectOldFileWhole(const TempDir& dir) {
    EXPECT_EQ(ReadText(dir.File("ZendrikSS.ini")), kOld);
    for (const std::string& n : Names(dir.path)) EXPECT_EQ(n.rfind("ZendrikSS.ini.", 0), std::string::npos) << n;
}

TEST(IniFileWrite, AFullFileSystemLeavesTheOldFileWhole) {
    TempDir dir;
    // A private mount, so nobody else sees it.
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the file size limit case stands in";
    WriteText(dir.File("ZendrikSS.ini"), kOld);
    {
        // Fill every page the old file left.
        std::ofstream fill(dir.File("filler"), std::ios::binary);
        std::string block(1024, 'x');
        for (int i = 0; i < 64 && fill.write(block.data(), block.size()); ++i) fill.flush();
    }
    SaveOnAFullDisk(dir, "No space left on device");
    fs::remove(dir.path / "filler");
    ExpectOldFileWhole(dir);
    umount2(dir.path.c_str(), MNT_DETACH);
}

TEST(IniFileWrite, AWriteStoppedPartWayLeavesTheOldFileWhole) {
    TempDir dir;
    WriteText(dir.File("ZendrikSS.ini"), kOld);
    signal(SIGXFSZ, SIG_IGN);
    rlimit was;
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit tight{16, was.rlim_max};  // the kernel takes 16 bytes, then refuses
    setrlimit(RLIMIT_FSIZE, &tight);
    SaveOnAFullDisk(dir, "File too large");
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, SIG_DFL);
    ExpectOldFileWhole(dir);
}

// The trace shows each replacement of the file once, with the keys it set.
TEST(IniFileWrite, ASaveIsOneReplacementAndTracedOnce) {
    TempDir dir;
    std::string path = dir.File("ZendrikSS.ini");
    WriteText(path, kOld);
    struct stat before;
    stat(path.c_str(), &before);
    ClearTraceLog();
    TMemIniFile ini(path);
    ini.WriteInteger(S, "Type", 1);
    ini.WriteBool(S, "Music", false);
    EXPECT_EQ(ReadText(path), kOld);  // nothing on disk before UpdateFile
    ini.UpdateFile();
    EXPECT_EQ(ReadText(path), "; keep me\n[Tilvane Screen Saver]\nType=1\nMusic=0\n");
    std::vector<std::string> writes;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == "settings.write") writes.push_back(r.Get("keys") + " " + r.Get("ok"));
    EXPECT_EQ(writes, std::vector<std::string>{"\"Type,Music\" true"});
}

// The settings store over such files.

// The disk refuses part-way through the save: no key is new, the old file
// is whole.
TEST_F(ConfigTest, ASaveThatFailsPartWayLeavesTheOldFileWhole) {
    const std::string old = WithText("Oskel=0\n");
    TConfigFrm* f = Load(old.c_str());
    f->Oskel->ItemIndex = 2;
    f->Type1->ItemIndex = 1;
    signal(SIGXFSZ, SIG_IGN);
    rlimit was;
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit tight{old.size() + 40, was.rlim_max};  // room for a few more keys, not all
    setrlimit(RLIMIT_FSIZE, &tight);
    EXPECT_THROW(SaveSettings(), EIniFileError);
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(ReadText(IniPath()), old);
}

// A FIFO where the settings file should be: nothing waits for a writer.
TEST_F(ConfigTest, AFifoForASettingsFileGivesTheDefaultsAndIsNeverWaitedFor) {
    ASSERT_EQ(mkfifo(IniPath().c_str(), 0644), 0);
    alarm(20);  // a blocked open would hang the run: end it instead
    ClearTraceLog();
    testing::internal::CaptureStderr();
    TConfigFrm* f = Load(nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(IniPath() + ": it is a FIFO, not a regular file; using the defaults"), std::string::npos) << said;
    bool traced = false;
    for (const TraceRecord& r : TraceLog()) traced |= r.ev == "settings.read" && r.Get("ok") == "false";
    EXPECT_TRUE(traced);
    EXPECT_EQ(f->Type1->ItemIndex, 4);
    EXPECT_EQ(f->SpeedBar->Position, 25);
    EXPECT_THROW(SaveSettings(), EIniFileError);
    alarm(0);
    struct stat st;
    ASSERT_EQ(lstat(IniPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SettingsFifo, TheSaverAndTheDialogStartAndEnd) {
    for (const char* mode : {"/s", "/c"}) {
        RunDir dir;
        ASSERT_EQ(mkfifo((dir.path / "config" / "ZendrikSS.ini").c_str(), 0644), 0);
        Child run(dir, {"--headless", "--run-ms=2000", mode});
        ASSERT_TRUE(run.Wait(std::chrono::seconds(30))) << mode << " waits on the FIFO";
        EXPECT_EQ(run.ExitCode(), 0) << mode << ": " << run.Stderr();
        EXPECT_NE(run.Stderr().find("not a regular file"), std::string::npos) << run.Stderr();
    }
}

// Files a save must not replace: the error box says why, the dialog stays
// open, and the file is as it was.
TEST_F(ConfigTest, ASaveThatWouldLoseTheFileShowsTheErrorAndKeepsIt) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* why;
    } cases[] = {
        {"read-only",
         [](const std::string& p) {
             WriteText(p, "[Tilvane Screen Saver]\nType=1\n");
             chmod(p.c_str(), 0444);
         },
         "read-only"},
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "FIFO"},
        {"too big", [](const std::string& p) { WriteText(p, std::string(kIniFileLimit + 1, ';')); }, "bytes"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(IniPath());
        c.make(IniPath());
        struct stat before;
        lstat(IniPath().c_str(), &before);
        const std::string text = S_ISREG(before.st_mode) && before.st_size < 100 ? ReadText(IniPath()) : "";
        alarm(20);  // a blocked open would hang the run
        testing::internal::CaptureStderr();
        TConfigFrm* f = Load(nullptr);
        f->Type1->UserSelect(2);
        f->OK->Click();
        std::string shown = testing::internal::GetCapturedStderr();
        alarm(0);
        EXPECT_NE(shown.find("Cannot write " + IniPath()), std::string::npos) << c.what << ": " << shown;
        EXPECT_NE(shown.find(c.why), std::string::npos) << c.what << ": " << shown;
        EXPECT_EQ(f->WindowState, wsNormal) << c.what;
        struct stat after;
        lstat(IniPath().c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        if (!text.empty()) {
            EXPECT_EQ(ReadText(IniPath()), text) << c.what;
        }
    }
}

}  // namespace
#endif
