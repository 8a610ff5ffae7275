// A fresh folder per test under the system's temporary folder, removed after.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Gives a test a uniquely named folder for its lifetime and small helpers that write and read
// whole files byte for byte.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zendrik-test-XXXXXX").string();
        // mkdtemp creates the folder and replaces the X's in place, so it needs a writable buffer.
        path = mkdtemp(tmpl.data());
        std::filesystem::permissions(path, std::filesystem::perms(0755));
    }
    ~TempDir() {
        std::error_code ec;
        // Gives the owner full rights again, so a folder a test made read-only can still be
        // emptied; errors land in ec and don't throw from the destructor.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

inline void WriteText(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
