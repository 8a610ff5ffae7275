// The running program's own file, as Linux tells it.
#include <filesystem>
#include <system_error>

#include "platform/runtime.h"

std::string ExecutablePath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}
