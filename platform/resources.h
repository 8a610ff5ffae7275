// Named resources embedded in the executable at build time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct Resource {
    const char* name;  // stored in upper case
    const char* type;  // "BITMAP", "WAVE", "ICON"
    const std::uint8_t* data;
    std::size_t size;
};

// Found without regard to case; nullptr when there is none.
const Resource* FindResource(const std::string& name, const std::string& type);
// The program's own resources only: the table embedded at build time, or on
// Windows the executable's resource section.
const Resource* FindBuiltInResource(const std::string& name, const std::string& type);
// Tests add resources of their own.
void RegisterResource(const std::string& name, const std::string& type, const void* data, std::size_t size);
// Every one of the program's own resources: the table the build generated
// from assets/, or on Windows what the resource section holds.
extern const Resource* const kEmbeddedResources;
extern const std::size_t kEmbeddedResourceCount;
