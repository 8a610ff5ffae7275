// INI files on disk: read once, bounded, from regular files only; written
// back in one atomic replacement beside the file a symbolic link names.
#include "platform/inifile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/runtime.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::string& why) {
    throw EIniFileError(what + " " + path + ": " + why);
}

[[noreturn]] void FailErrno(const std::string& what, const std::string& path, int err) {
    Fail(what, path, std::strerror(err));
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a regular file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

std::string TooBig(long long size) {
    return "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(kIniFileLimit) +
           " a settings file may have";
}

// Reads path when it is a regular file of at most kIniFileLimit bytes. A
// missing file is empty. Otherwise problem says why nothing was read. A FIFO
// or device is never opened, so reading can neither block nor run away.
void ReadBounded(const std::string& path, std::string& bytes, std::string& problem) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) problem = std::strerror(errno);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = KindOf(st.st_mode);
        return;
    }
    if (std::size_t(st.st_size) > kIniFileLimit) {
        problem = TooBig(st.st_size);
        return;
    }
    // Non-blocking, in case something else took the file's place since.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = KindOf(st.st_mode);
        close(fd);
        return;
    }
    std::string data(kIniFileLimit + 1, '\0');
    std::size_t got = 0;
    while (got < data.size()) {
        ssize_t n = read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::strerror(errno);
            close(fd);
            return;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    close(fd);
    if (got > kIniFileLimit) {
        problem = TooBig((long long)got);
        return;
    }
    data.resize(got);
    bytes = std::move(data);
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string BaseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (which may not exist yet).
std::string FollowLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string target(PATH_MAX, '\0');
        ssize_t n = readlink(p.c_str(), target.data(), target.size());
        if (n < 0) FailErrno("Cannot follow the link", p, errno);
        target.resize(std::size_t(n));
        p = target[0] == '/' ? target : FolderOf(p) + "/" + target;
    }
    FailErrno("Cannot follow the link", path, ELOOP);
}

// Creates every missing folder on the way to dir.
void MakeFolders(const std::string& dir) {
    if (dir.empty()) return;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return;
    std::size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0) MakeFolders(dir.substr(0, slash));
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) FailErrno("Cannot create the folder", dir, errno);
}

// A file with no write bit is read-only for everyone, root included, who
// would otherwise replace it without a word.
bool ReadOnly(const std::string& path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) return true;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Our temporary files are "<name>.XXXXXX" (mkstemp's letters and digits). A
// writer holds a lock on its own until the rename, so one we can lock is left
// over from a save that was killed: remove it, if it is ours.
bool OurTempName(const std::string& name, const std::string& base) {
    if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    for (std::size_t i = base.size() + 1; i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

void RemoveStaleTemps(const std::string& dir, const std::string& base) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    int dfd = dirfd(d);
    while (struct dirent* ent = readdir(d)) {
        std::string name = ent->d_name;
        if (!OurTempName(name, base)) continue;
        int fd = openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st, now;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dfd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
            now.st_dev == st.st_dev)
            unlinkat(dfd, name.c_str(), 0);
        close(fd);
    }
    closedir(d);
}

// Writes data to a temporary file beside path, flushes it to disk and renames
// it over path, so a reader never sees half a file and a failure leaves the
// old one whole.
void ReplaceFile(const std::string& path, const std::string& data) {
    const std::string target = FollowLinks(path);
    const std::string dir = FolderOf(target);
    MakeFolders(dir);

    struct stat st;
    bool exists = lstat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) Fail("Cannot write", target, KindOf(st.st_mode));
    if (exists && ReadOnly(target, st)) Fail("Cannot write", target, "the file is read-only");

    RemoveStaleTemps(dir, BaseName(target));

    std::string tmp = target + ".XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) FailErrno("Cannot write", target, errno);
    flock(fd, LOCK_EX);
    auto fail = [&](int err) {
        close(fd);
        unlink(tmp.c_str());
        FailErrno("Cannot write", target, err);
    };
    if (exists) {
        fchmod(fd, st.st_mode & 07777);
        if (geteuid() == 0) (void)!fchown(fd, st.st_uid, st.st_gid);  // root keeps the owner's file the owner's
    } else {
        fchmod(fd, 0644);
    }

    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno);
        p += n;
        left -= std::size_t(n);
    }
    if (fsync(fd) != 0) fail(errno);
    if (rename(tmp.c_str(), target.c_str()) != 0) fail(errno);
    close(fd);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
}

}  // namespace

TMemIniFile::TMemIniFile(std::string path) : path_(std::move(path)) {
    std::string bytes;
    ReadBounded(path_, bytes, problem_);
    doc_ = IniDocument(bytes);
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
    std::string value;
    return doc_.Find(section, key, value) ? value : def;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    doc_.Set(section, key, value);
    pending_.push_back({section, key, value});
}

void TMemIniFile::UpdateFile() {
    const std::string keys = PendingKeys();
    try {
        // What we could not read, we cannot keep: leave it as it is.
        if (!problem_.empty()) Fail("Cannot write", path_, problem_ + "; it was left as it is");
        ReplaceFile(path_, doc_.Bytes());
    } catch (const EIniFileError& e) {
        TraceEvent("settings.write", {F("file", path_), F("keys", keys), F("ok", false), F("error", e.what())});
        throw;
    }
    TraceEvent("settings.write", {F("file", path_), F("keys", keys), F("ok", true)});
    pending_.clear();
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
