#pragma once

// The heavy libraries (FFmpeg's decoders, OpenCV's network runtime) live in modules of their own,
// opened on first use with their symbols kept to themselves, so that the program's start and
// every plugin Qt opens resolve against a scope without them.

#include <stdexcept>

namespace sk::platform {

class ModuleLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the module (a file name, looked for in the folders and the order the loader searches for
// the program's own libraries: LD_LIBRARY_PATH, then its run path, then the system's) once for
// the process and returns the address of `entry` in it. The module stays loaded until the
// process ends. Throws ModuleLoadError with the loader's reason when either cannot be found or
// the module cannot be loaded.
void* moduleEntry(const char* module, const char* entry);

} // namespace sk::platform
