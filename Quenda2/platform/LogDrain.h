#pragma once

#include <SystemKit/concurrency/Actor.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/logging/LogStore.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// One copied log entry as the day files write it.
struct LogLine {
    std::string time;    // "HHmmss.SSS", local time
    std::string tag;     // two characters naming the source
    std::string level;   // one letter
    std::string message; // as logged
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

// Copies the program's entries from the in-process log store into daily files of the Logs
// folder, compresses the days that are over, keeps the compressed ones within their limits and
// packs the folder for an export. Its jobs run one at a time on its own thread; callers await
// them from the main thread. The static operations are the pieces those jobs are made of.
//
// Work in flight never keeps the drain: it ends when its owners let go, and its clock, sleeper
// and folder need outlive only them.
class LogDrain : public std::enable_shared_from_this<LogDrain> {
public:
    static constexpr std::string_view programSubsystem = "com.velto.Quenda2";
    static constexpr std::string_view clientSubsystem = "com.velto.VeltoProToolsKit";
    static constexpr std::int64_t dayFileLimit = 2'097'152;
    static constexpr int retentionDays = 14;
    static constexpr std::int64_t retentionBytes = 20'971'520;
    static constexpr std::chrono::seconds drainPeriod{30};
    static constexpr double firstLookBackSeconds = 30;

    struct Environment {
        std::shared_ptr<sk::log::LogStore> store = sk::log::LogStore::shared();
        std::function<std::filesystem::path()> logsFolder; // empty: SystemInfo::logsDirectory
        sk::Clock* clock = &sk::systemClock();
        sk::Sleeper* sleeper = &sk::systemSleeper();
    };

    static std::shared_ptr<LogDrain> make();
    static std::shared_ptr<LogDrain> make(Environment environment);
    // Stops the loop and runs the jobs still queued (blocking); their callers still get their
    // outcome afterwards.
    ~LogDrain();

    // Main thread. Runs the retention cleanup once per drain, then starts the repeating drain
    // (at once, then every 30 seconds) unless it runs already. The loop holds the drain weakly.
    QCoro::Task<void> start();
    // Copies the entries new since the last drain into today's file; never throws.
    QCoro::Task<void> drainOnce();
    // Drains, then writes one zip archive of the Logs folder at `destination`. Throws
    // CoreError::automationFailed when the archive cannot be made; an existing file at the
    // destination is replaced, a folder there is refused.
    QCoro::Task<void> exportLogs(std::filesystem::path destination);
    // From any thread: one more drain, waited for at most `limit` (the last copy at quit).
    // False when it did not finish in time; it then still runs on the drain's thread.
    bool drainBlocking(std::chrono::milliseconds limit);

    std::optional<sk::Date> lastSeen() const;
    bool isLooping() const;
    std::filesystem::path logsFolder() const;

    // --- Day files -------------------------------------------------------------------------
    static std::string sourceTag(std::string_view subsystem, std::string_view category);
    static std::string levelLetter(sk::log::Level level);
    static std::string timeText(sk::Date date); // "HHmmss.SSS" in local time
    static std::string dayText(sk::Date date);  // "yyyyMMdd" in local time
    static std::string dayFileName(sk::Date date);
    static std::string collapseRepeats(const std::vector<LogLine>& lines);
    // Writes one batch to today's file after compressing earlier days and rotating a full day.
    // Never throws. False when the Logs folder could not be made (the batch is then lost).
    static bool appendToDayFile(std::string_view text, const std::filesystem::path& folder, const sk::Clock& clock,
                                std::string* failure = nullptr);
    // The day files of the folder other than `today`, in listing order; throws when the folder
    // cannot be listed.
    static std::vector<std::filesystem::path> staleDayFiles(const std::filesystem::path& folder,
                                                            const std::filesystem::path& today);
    static bool shouldRotate(const std::filesystem::path& file, sk::Date now, std::int64_t maxBytes);
    // Replaces a day file by its gzip copy under the first free name; the day file stays when
    // anything fails.
    static void compressDayFile(const std::filesystem::path& file);

    // --- Compression and retention ------------------------------------------------------------
    static std::optional<std::string> gzip(std::string_view data);
    static std::optional<std::string> deflate(std::string_view data);
    static std::uint32_t crc32(std::string_view data);
    static std::filesystem::path compressedFileURL(const std::filesystem::path& dayFile);
    static void cleanOldFiles(const std::filesystem::path& folder, sk::Date now, int maxAgeDays, std::int64_t maxBytes);

    // Packs `folder` itself (its name as the archive's one top-level entry, with every regular
    // file below it) into a zip archive at `destination`. Throws CoreError::automationFailed.
    static void writeArchive(const std::filesystem::path& folder, const std::filesystem::path& destination);

private:
    explicit LogDrain(Environment environment);
    void drainNow();  // on the actor
    void cleanOnce(); // on the actor
    static QCoro::Task<void> runLoop(std::weak_ptr<LogDrain> drain, sk::Sleeper* sleeper, std::stop_token stop);

    Environment environment_;
    // Written by the actor's jobs, one at a time; read from the main thread.
    mutable std::mutex lastSeenMutex_;
    std::optional<sk::Date> lastSeen_;
    bool didClean_ = false;
    bool reportedFolderFailure_ = false;
    sk::TaskHandle<void> loop_; // main thread
    bool loopStarted_ = false;
    // Last, so that it is destroyed first: its destructor runs the jobs still queued, which use
    // the members above through `this`.
    sk::Actor actor_{"quenda2.log-drain", sk::Actor::Priority::low};
};

} // namespace quenda
