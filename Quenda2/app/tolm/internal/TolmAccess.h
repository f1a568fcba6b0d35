#pragma once

// The checks that keep the fixture harness to its own user: where its socket may lie and which
// libraries "load" may open. Each throws TolmHostError with the reason.

#include <filesystem>
#include <optional>
#include <string>

namespace quenda::app::tolm::access {

// The socket's folder must be a folder of this user with mode 0700 at or below the runtime
// folder ($XDG_RUNTIME_DIR), both with symbolic links resolved. A missing folder is made 0700
// when its parent exists.
void checkSocketPath(const std::string& path);

// Removes what is left at `path` from an earlier run, but only a socket: anything else is kept
// (binding then fails and says so).
void removeStaleSocket(const std::string& path);

// The library at `path`, symbolic links resolved, if it lies inside `fixturesFolder` and it and
// its folder are this user's and writable by no one else.
std::filesystem::path checkPatchPath(const std::string& path,
                                     const std::optional<std::filesystem::path>& fixturesFolder);

} // namespace quenda::app::tolm::access
