// The program's own resources as the build embedded them: a table of arrays.
#include <strings.h>

#include "platform/resources.h"

const Resource* FindBuiltInResource(const std::string& name, const std::string& type) {
    for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        const Resource& r = kEmbeddedResources[i];
        if (r.name && r.type && strcasecmp(r.name, name.c_str()) == 0 && strcasecmp(r.type, type.c_str()) == 0)
            return &r;
    }
    return nullptr;
}
