#pragma once

// Access to a folder the user chose, held while a job writes there. Sandboxed platforms grant it
// per folder; this system has no sandbox, so a start always succeeds and holds nothing. Starts
// and stops are recorded, so that tests can see every start matched by its stop. Any thread.

#include <filesystem>
#include <string>
#include <vector>

namespace sk::SecurityScopedAccess {

// True: access is held until stop() for the same folder.
bool start(const std::filesystem::path& folder);
void stop(const std::filesystem::path& folder);

// "start <path>" and "stop <path>", in order, since the last reset (tests).
std::vector<std::string> journal();
void resetJournal();

} // namespace sk::SecurityScopedAccess
