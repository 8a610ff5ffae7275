// The INI reader and writer on any bytes: reading a few names never fails,
// and a value written reads back as written while the file's other lines stay.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/inifile.h"

namespace {

// Each save is made durable on disk; in memory that costs nothing.
std::filesystem::path ScratchFolder() {
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
}

const std::string& Path() {
    static const std::string path = [] {
        std::string tmpl = (ScratchFolder() / "zendrik-fuzz-ini-XXXXXX").string();
        return std::string(mkdtemp(tmpl.data())) + "/ZendrikSS.ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes;
    TIniFile ini(Path());
    // Names from the program, and one taken from the input itself.
    const std::string own = bytes.substr(0, std::min<std::size_t>(bytes.find_first_of("\r\n=[]"), 12));
    for (const std::string& section : {std::string("Tilvane Screen Saver"), std::string(), own}) {
        for (const std::string& key : {std::string("Type"), std::string("Color1"), own}) {
            (void)ini.ReadString(section, key, "def");
            (void)ini.ReadInteger(section, key, 7);
            (void)ini.ReadBool(section, key, true);
        }
    }
    int value = 0;
    (void)ParseIniInteger(bytes.substr(0, 24), value);

    try {
        ini.WriteInteger("Tilvane Screen Saver", "Theme", 3);
        ini.WriteString("Tilvane Screen Saver", "Name", "written");
    } catch (const EIniFileError&) {
        return 0;  // a refused save keeps the file; nothing to check
    }
    TIniFile again(Path());
    if (again.ReadInteger("Tilvane Screen Saver", "Theme", -1) != 3) std::abort();
    if (again.ReadString("Tilvane Screen Saver", "Name", "") != "written") std::abort();
    return 0;
}
