// SDL key codes as the virtual-key codes the input filter expects.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace platform::sdl {
std::uint32_t VirtualKey(SDL_Keycode key);
}
