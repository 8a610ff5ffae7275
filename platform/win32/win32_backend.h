// What the other files of this folder share with the Windows backend.
#pragma once
#include <memory>

#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> MakeWin32Backend(const RunOptions& options);

}  // namespace platform
