#pragma once

#include <SystemKit/time/Date.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Leaves a trace of every start and of the way a run died in "crashes.log" of the Logs folder:
// a launch line per start, a fatal-signal entry with the stack for SIGABRT, SIGTRAP, SIGILL,
// SIGSEGV, SIGBUS and SIGFPE, and an entry for a C++ exception that nothing caught. The file
// is only ever appended to; the next start reads its end to tell how this run ended.
namespace quenda::CrashCapture {

inline constexpr std::string_view crashFileName = "crashes.log";
inline constexpr int maxFrames = 128;

// Arms the capture once per process (later calls do nothing): opens the file in the Logs
// folder, appends the launch line, installs the signal handlers and the terminate handler.
// Main thread, at start-up. The folder form is for tests, which arm in a child process.
void install();
void install(const std::filesystem::path& logsFolder);
bool isInstalled();

// Creates the folder, opens the crash file for appending (0644) and writes the launch line;
// the open descriptor, or -1 after logging why. Arming keeps the one it opens for the process.
int openCrashFile(const std::filesystem::path& logsFolder);

// "\n--- launch 2025-03-01T09:30:00Z v1.2 (45) pid 4242 ---\n"; "?" for a missing version.
std::string launchLine(sk::Date now, const std::optional<std::string>& shortVersion,
                       const std::optional<std::string>& build, std::int64_t pid);
// The entry for an exception nothing caught: header, the reason when there is one, the stack.
std::string uncaughtExceptionEntry(std::string_view name, const std::optional<std::string>& reason,
                                   const std::vector<std::string>& stack);
// By this system's signal numbers; "SIGNAL" for any other.
const char* signalName(int signal);

// The fatal-signal writer: async-signal-safe, allocates nothing, ends the process by the
// same signal with its default action.
void onSignal(int signal);

} // namespace quenda::CrashCapture
