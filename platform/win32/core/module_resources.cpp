// The program's own resources from the executable's resource section:
// RT_BITMAP pictures (bare DIBs), "WAVE" effects and the MAINICON group.
#include "platform/resources.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/win32/win32.h"

namespace {

struct ModuleResource {
    std::string name, type;
    std::vector<std::uint8_t> built;  // an icon file put together from its group
    Resource view;
};

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// The bytes of one resource; they stay mapped for the life of the process.
bool ResourceBytes(LPCSTR name, LPCSTR type, const std::uint8_t*& data, std::size_t& size) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(module, name, type);
    if (!info) return false;
    HGLOBAL loaded = LoadResource(module, info);
    if (!loaded) return false;
    data = static_cast<const std::uint8_t*>(LockResource(loaded));
    size = SizeofResource(module, info);
    return data != nullptr;
}

// An icon group holds a directory whose entries name RT_ICON resources by
// number; an icon file holds the same directory with file offsets instead.
bool IconFileFromGroup(const std::string& name, std::vector<std::uint8_t>& out) {
    const std::uint8_t* group = nullptr;
    std::size_t groupSize = 0;
    if (!ResourceBytes(name.c_str(), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, group, groupSize) || groupSize < 6)
        return false;
    const unsigned count = group[4] | (group[5] << 8);
    if (groupSize < 6 + 14 * std::size_t(count)) return false;
    std::vector<std::vector<std::uint8_t>> images;
    out.assign(group, group + 6);
    std::uint32_t offset = 6 + 16 * count;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* entry = group + 6 + 14 * i;
        const unsigned id = entry[12] | (entry[13] << 8);
        const std::uint8_t* image = nullptr;
        std::size_t imageSize = 0;
        if (!ResourceBytes(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3) /* RT_ICON */, image, imageSize)) return false;
        out.insert(out.end(), entry, entry + 8);
        const std::uint32_t sizeAndOffset[2] = {std::uint32_t(imageSize), offset};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(sizeAndOffset);
        out.insert(out.end(), bytes, bytes + 8);
        offset += std::uint32_t(imageSize);
        images.emplace_back(image, image + imageSize);
    }
    for (auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return true;
}

std::mutex& CacheLock() {
    static std::mutex m;
    return m;
}
// A deque keeps every entry where it is, so returned pointers stay valid.
std::deque<ModuleResource>& Cache() {
    static std::deque<ModuleResource> cache;
    return cache;
}

const Resource* Load(const std::string& name, const std::string& type) {
    const std::string upperName = Upper(name), upperType = Upper(type);
    std::lock_guard<std::mutex> lock(CacheLock());
    for (auto& entry : Cache())
        if (entry.name == upperName && entry.type == upperType) return &entry.view;
    ModuleResource entry;
    entry.name = upperName;
    entry.type = upperType;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (upperType == "ICON") {
        if (!IconFileFromGroup(upperName, entry.built)) return nullptr;
        data = entry.built.data();
        size = entry.built.size();
    } else {
        LPCSTR rtype = upperType == "BITMAP" ? MAKEINTRESOURCEA(2) /* RT_BITMAP */ : upperType.c_str();
        if (!ResourceBytes(upperName.c_str(), rtype, data, size)) return nullptr;
    }
    auto& kept = Cache().emplace_back(std::move(entry));
    if (!kept.built.empty()) data = kept.built.data();
    kept.view = Resource{kept.name.c_str(), kept.type.c_str(), data, size};
    return &kept.view;
}

BOOL CALLBACK AddName(HMODULE, LPCSTR, LPSTR name, LONG_PTR list) {
    if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::string>*>(list)->push_back(name);
    return TRUE;
}

// Every named resource of the three kinds, in the order the section lists them.
std::vector<Resource> ListModuleResources() {
    std::vector<Resource> all;
    const struct {
        LPCSTR rtype;
        const char* type;
    } kinds[] = {{MAKEINTRESOURCEA(2), "BITMAP"}, {"WAVE", "WAVE"}, {MAKEINTRESOURCEA(14), "ICON"}};
    for (const auto& kind : kinds) {
        std::vector<std::string> names;
        EnumResourceNamesA(GetModuleHandleA(nullptr), kind.rtype, AddName, reinterpret_cast<LONG_PTR>(&names));
        for (const std::string& name : names)
            if (const Resource* r = Load(name, kind.type)) all.push_back(*r);
    }
    all.push_back(Resource{nullptr, nullptr, nullptr, 0});
    return all;
}

const std::vector<Resource>& ModuleResources() {
    static const std::vector<Resource> all = ListModuleResources();
    return all;
}

}  // namespace

const Resource* FindBuiltInResource(const std::string& name, const std::string& type) { return Load(name, type); }

const Resource* const kEmbeddedResources = ModuleResources().data();
const std::size_t kEmbeddedResourceCount = ModuleResources().size() - 1;
