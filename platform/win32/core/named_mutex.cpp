/*
 * Tells a first creation from a repeat by the last error, since both yield a handle.
 */
#include "platform/win32/core/named_mutex.h"

#include "platform/win32/win32.h"

NamedMutex TakeNamedMutex(const std::string& name) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
    if (!mutex) return NamedMutex::Failed;
    return GetLastError() == ERROR_ALREADY_EXISTS ? NamedMutex::AlreadyExists : NamedMutex::Created;
}
