// The single-instance guard on Windows: the named mutex of each kind of run.
#include "platform/system.h"
#include "platform/win32/core/named_mutex.h"

GuardResult AcquireInstanceGuard(const std::string& name) {
    switch (TakeNamedMutex(name)) {
    case NamedMutex::Created: return GuardResult::Acquired;
    case NamedMutex::AlreadyExists: return GuardResult::AlreadyHeld;
    case NamedMutex::Failed: break;
    }
    return GuardResult::Unavailable;
}
