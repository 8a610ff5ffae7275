// The single-instance guard on POSIX systems: a lock file held with flock
// for the rest of the process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system.h"

namespace {

// Lock files live in a folder only we can reach: $XDG_RUNTIME_DIR, or our
// own 0700 folder under $TMPDIR (default /tmp). "" when neither is safe.
std::string GuardFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    std::string dir = base + "/zendrikss-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) return "";
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 07777) != 0700) {
        std::fprintf(stderr, "zendrikss: not using %s for the lock: it must be our own folder with mode 0700\n",
                     dir.c_str());
        return "";
    }
    return dir;
}

std::vector<int>& HeldGuards() {
    static std::vector<int> fds;  // kept open until the process ends
    return fds;
}

}  // namespace

GuardResult AcquireInstanceGuard(const std::string& name) {
    std::string dir = GuardFolder();
    if (dir.empty()) return GuardResult::Unavailable;
    std::string file = name;
    for (char& c : file)
        if (c == '/' || c == '\0') c = '_';
    std::string path = dir + "/" + file + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return GuardResult::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? GuardResult::AlreadyHeld : GuardResult::Unavailable;
    }
    HeldGuards().push_back(fd);
    return GuardResult::Acquired;
}

