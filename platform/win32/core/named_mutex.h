// A named mutex, created initially owned and never released; the system
// drops it when the process ends. Kept apart from the system headers so that
// files which include platform/system.h can use it.
#pragma once
#include <string>

enum class NamedMutex { Created, AlreadyExists, Failed };
NamedMutex TakeNamedMutex(const std::string& name);
