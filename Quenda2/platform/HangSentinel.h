#pragma once

#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Date.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

// Watches the main thread from a thread of its own: every two seconds it asks the main loop to
// set a flag; ten seconds without an answer write "hang.txt" and a fault entry, the next answer
// logs the recovery and removes the report. A report left at the next start means the previous
// run was killed while its main thread hung.
namespace quenda::HangSentinel {

inline constexpr std::string_view hangFileName = "hang.txt";
inline constexpr std::chrono::seconds observationInterval{2};
inline constexpr double hangThreshold = 10.0;
// The platform keeps 15 characters of a thread's name: "quenda2.hang-se" is what tools show.
inline constexpr const char* threadName = "quenda2.hang-sentinel";

// One hang episode as the watchdog sees it; owned by the watchdog's thread.
struct EpisodeTracker {
    struct Step {
        enum class Kind { nothing, hangDetected, recovered };
        Kind kind = Kind::nothing;
        std::int64_t seconds = 0;
        friend bool operator==(const Step&, const Step&) = default;
    };

    std::optional<sk::Date> pingSentAt;
    bool hasReported = false;

    Step step(sk::Date now, bool answered, double threshold);
};

// The watchdog loop with what it reads and where it writes injected; the process has one
// (start()), tests make their own.
class Watchdog {
public:
    struct Environment {
        const sk::Clock* clock = &sk::systemClock();
        std::function<void(std::chrono::nanoseconds)> sleep;         // empty: the thread sleeps for real
        std::function<std::filesystem::path()> logsFolder;           // empty: SystemInfo::logsDirectory
        std::function<void(std::function<void()>)> postToMainThread; // empty: the main event loop
    };

    explicit Watchdog(Environment environment);

    // One observation: read the flag, step the tracker, report, send the next ping.
    void observe();
    // Observes and sleeps until `stop` is requested (never, for the process's watchdog).
    void run(std::stop_token stop);
    bool mainThreadAnswered() const;

private:
    struct Flags;
    Environment environment_;
    std::shared_ptr<Flags> flags_;
    EpisodeTracker tracker_;
};

// Starts the process's watchdog thread once; later calls do nothing.
void start();
bool isStarted();

// "2025-03-01T09:30:12Z pid 4242 main thread unresponsive for 12s — no import active".
std::string hangReportLine(sk::Date now, std::int64_t pid, std::int64_t seconds,
                           const std::optional<std::string>& importPhase);
// Writes "hang.txt" atomically in the folder (made when missing) and the fault entry.
void writeHangReport(std::int64_t seconds, const std::filesystem::path& folder, sk::Date now);

// The marker that tells the hang report which import phase the program was in.
inline constexpr std::string_view importPhaseFileName = "import-phase.txt";

// Replaces "<folder>/import-phase.txt" atomically with one line, no line break:
// "2026-01-31T09:15:00Z | <pid> | <phase> | <detail>". Creates the folder first. File errors
// are swallowed: the marker must never disturb the import it describes.
void recordImportPhase(std::string_view phase, std::string_view detail, const std::filesystem::path& folder);
void recordImportPhase(std::string_view phase, std::string_view detail, const std::filesystem::path& folder,
                       sk::Date now);

// Deletes the marker; a missing file or any other error is ignored.
void clearImportPhase(const std::filesystem::path& folder);

// The marker's line trimmed of blanks and line ends, read under the same lock as the writes;
// none when there is no marker or it holds nothing but blanks.
std::optional<std::string> readImportPhase(const std::filesystem::path& folder);

// "2026-01-31T09:15:00Z": whole seconds, UTC. A time outside the years 1 to 9999 (or not a
// number) is held at the nearest end.
std::string iso8601(sk::Date date);

} // namespace quenda::HangSentinel
