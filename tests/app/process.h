// Runs the built program as a child process with its own environment.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The whole of a file as it is now; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A folder of its own per test: runtime dir (the guards' locks), config dir,
// and the child's captured stderr.
struct RunDir {
    std::filesystem::path path;
    RunDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zendrik-run-XXXXXX").string();
        path = mkdtemp(tmpl.data());
        std::filesystem::create_directory(path / "runtime");
        std::filesystem::permissions(path / "runtime", std::filesystem::perms::owner_all);
        std::filesystem::create_directory(path / "config");
    }
    ~RunDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

class Child {
public:
    // keepDisplay false removes DISPLAY from the child's environment; env
    // adds variables last (say, a different audio driver).
    Child(const RunDir& dir, std::vector<std::string> args, bool keepDisplay = false, const std::string& tag = "run",
          const std::vector<std::pair<std::string, std::string>>& env = {}) {
        errFile_ = (dir.path / (tag + ".stderr")).string();
        pid_ = fork();
        if (pid_ == 0) {
            setenv("XDG_RUNTIME_DIR", (dir.path / "runtime").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (dir.path / "config").c_str(), 1);
            if (!keepDisplay) unsetenv("DISPLAY");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            int fd = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 2);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            std::vector<char*> argv;
            std::string exe = ZENDRIKSS_EXE;
            argv.push_back(exe.data());
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool Running() {
        if (done_) return false;
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) Finish(status);
        return !done_;
    }
    // Waits for the exit, giving up after limit (a hang is a failure, not a
    // measurement). Returns false if the child still runs.
    bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (Running()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    int ExitCode() const { return code_; }
    void Signal(int signal) {
        if (pid_ > 0 && !done_) kill(pid_, signal);
    }
    std::string Stderr() const;

private:
    void Finish(int status) {
        done_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_t pid_ = -1;
    bool done_ = false;
    int code_ = -1;
    std::string errFile_;
};

inline std::string Child::Stderr() const { return Slurp(errFile_); }

// True once some process holds the named guard of that runtime folder.
inline bool GuardHeld(const RunDir& dir, const std::string& name) {
    std::string path = (dir.path / "runtime" / (name + ".lock")).string();
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) flock(fd, LOCK_UN);
    close(fd);
    return held;
}

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
