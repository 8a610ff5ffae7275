// An X server of a test's own (Xvfb), for tests that must not share one.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The abstract socket of display number n, the one Xlib tries first. It is
// shared by every file-system view of the machine (a chroot has its own
// /tmp, and its own X lock files, but not its own abstract sockets); its
// length goes to len.
inline sockaddr_un AbstractDisplaySocket(int n, socklen_t& len) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return addr;
}

inline int ConnectTo(int n) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t len = 0;
    sockaddr_un addr = AbstractDisplaySocket(n, len);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) return fd;
    close(fd);
    return -1;
}

// True when an X server on display n completes the connection set-up.
inline bool Answers(int n) {
    int fd = ConnectTo(n);
    if (fd < 0) return false;
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    unsigned char reply = 0;
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    bool ok = write(fd, setup, sizeof setup) == ssize_t(sizeof setup) && read(fd, &reply, 1) == 1 && reply == 1;
    close(fd);
    return ok;
}

// A lock file whose server is gone does not hold its number: a server
// that was killed leaves it behind, and the next server on that number
// takes it over.
inline bool LockHeld(int n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (!std::filesystem::exists(lock)) return false;
    FILE* f = std::fopen(lock.c_str(), "r");
    long pid = 0;
    const bool read = f && std::fscanf(f, "%ld", &pid) == 1 && pid > 0;
    if (f) std::fclose(f);
    if (!read) return true;  // being written just now
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

inline bool DisplayInUse(int n) {
    int fd = ConnectTo(n);
    if (fd >= 0) close(fd);
    return fd >= 0 || LockHeld(n);
}

// An Xvfb of the test's own, on a display number that nothing else uses, in
// a range of its own: servers that pick their number themselves trip over
// each other, and over those of other views of the machine.
class PrivateXServer {
public:
    // screen: Xvfb's size and depth of screen 0, "800x600x24".
    explicit PrivateXServer(bool resetWhenLastClientLeaves = false, std::string screen = "800x600x24")
        : screen_(std::move(screen)) {
        for (int attempt = 0; attempt < 60 && display_.empty(); ++attempt) {
            int n = 600 + int((unsigned(getpid()) * 37u + unsigned(attempt) * 101u) % 2000u);
            if (DisplayInUse(n)) continue;
            if (Start(n, resetWhenLastClientLeaves)) display_ = ":" + std::to_string(n);
        }
    }
    // Asked to stop, the server removes its lock file and socket; one that
    // does not within two seconds is killed.
    ~PrivateXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Kill();
    }
    const std::string& Display() const { return display_; }
    // SIGTERM: the server shuts down as at the end of a session, closing
    // every client's connection.
    void Kill(int signal = SIGKILL) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    bool Start(int n, bool reset) {
        pid_ = fork();
        if (pid_ == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            std::string display = ":" + std::to_string(n);
            std::vector<const char*> argv = {"Xvfb", display.c_str(), "-screen", "0", screen_.c_str(), "-nolisten", "tcp"};
            if (!reset) argv.push_back("-noreset");
            argv.push_back(nullptr);
            execvp("Xvfb", const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // the number was taken after all
                pid_ = -1;
                return false;
            }
            if (Answers(n)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Kill();
        return false;
    }

    std::string screen_;
    pid_t pid_ = -1;
    std::string display_;
};

inline bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

}  // namespace
