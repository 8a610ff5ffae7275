// The SDL video backend: the output window, input, the clock and the cursor.
#pragma once
#include <memory>

#include "platform/backend.h"

namespace platform::sdl {

// Opens the display; throws std::runtime_error when it cannot.
std::unique_ptr<Backend> MakeBackend(const RunOptions& options);

}  // namespace platform::sdl
