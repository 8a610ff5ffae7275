// The few POSIX calls the headless tests use, for their Windows build (the
// build includes this file first in every test source there).
#pragma once
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>

#include <cstdlib>
#include <cstring>
#include <string>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    return _putenv_s(name, value);
}
// Paths are wide on Windows: path.c_str() gives wchar_t.
inline int setenv(const char* name, const wchar_t* value, int overwrite) {
    std::string narrow;
    for (const wchar_t* p = value; *p; ++p) narrow += char(*p);
    return setenv(name, narrow.c_str(), overwrite);
}
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
// Permissions are the POSIX ones' nearest kin; nobody is root.
inline int chmod(const wchar_t* path, int mode) { return _wchmod(path, mode); }
inline int geteuid() { return 1; }
inline int seteuid(int) { return -1; }
// Makes a fresh folder from a name ending in XXXXXX; nullptr when it cannot.
inline char* mkdtemp(char* tmpl) {
    const std::size_t n = std::strlen(tmpl);
    for (int attempt = 0; attempt < 100; ++attempt) {
        static unsigned counter = 0;
        unsigned value = unsigned(std::rand()) * 7919u + ++counter + unsigned(_getpid()) * 104729u;
        for (std::size_t i = n - 6; i < n; ++i, value /= 36)
            tmpl[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[value % 36];
        if (_mkdir(tmpl) == 0) return tmpl;
    }
    return nullptr;
}
#endif
