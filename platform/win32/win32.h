// The system headers, for the files of this folder only. Include this after
// every project header: the system defines the message numbers, the colour
// helpers and a few function names (FindResource, MessageBox) as macros with
// the same meaning as ours, and they must not rewrite our declarations.
#pragma once
#include <cstdint>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// Our forms' handle type is also called HWND; from here on the name means
// the system's window handle.
#define HWND Win32Window
#include <windows.h>
#undef FindResource
#undef MessageBox

using FormHandle = std::uintptr_t;
