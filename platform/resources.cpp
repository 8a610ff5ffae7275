// Named resources: the program's own plus those tests add.
#include "platform/resources.h"

#include <deque>
#include <mutex>
#include <strings.h>
#include <vector>

namespace {

struct OwnedResource {
    std::string name, type;
    std::vector<std::uint8_t> bytes;
    Resource view;
};

std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
// A deque keeps every entry where it is, so returned pointers stay valid.
std::deque<OwnedResource>& Registered() {
    static std::deque<OwnedResource> list;
    return list;
}

std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

}  // namespace

const Resource* FindResource(const std::string& name, const std::string& type) {
    {
        // Added resources first, newest first, so a test can stand in for one.
        std::lock_guard<std::mutex> lock(RegistryLock());
        auto& list = Registered();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (strcasecmp(it->name.c_str(), name.c_str()) == 0 && strcasecmp(it->type.c_str(), type.c_str()) == 0)
                return &it->view;
    }
    return FindBuiltInResource(name, type);
}

void RegisterResource(const std::string& name, const std::string& type, const void* data, std::size_t size) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    auto& entry = Registered().emplace_back();
    entry.name = Upper(name);
    entry.type = Upper(type);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    entry.bytes.assign(bytes, bytes + (bytes ? size : 0));
    entry.view = Resource{entry.name.c_str(), entry.type.c_str(), entry.bytes.data(), entry.bytes.size()};
}
