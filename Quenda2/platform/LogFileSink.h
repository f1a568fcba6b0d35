#pragma once

#include <Quenda2/platform/LogDrain.h>

#include <QCoro/QCoroTask>
#include <QMetaObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenda {

// The log-file service the container holds: starting the day files and exporting them.
class DiagnosticsLogging {
public:
    virtual ~DiagnosticsLogging() = default;
    virtual void start() = 0;
    // Completes when the archive is written; throws CoreError::automationFailed otherwise.
    virtual QCoro::Task<void> exportLogs(std::filesystem::path destination) = 0;
};

// How the previous run ended, as the start-up report names it.
enum class PreviousRunOutcome { normalExit, fatalSignal, hangKilled, forceQuitOrKill, unknown };
std::string_view word(PreviousRunOutcome outcome);

// Main thread. Owns its drain for the life of the service.
class LogFileSink final : public DiagnosticsLogging {
public:
    static constexpr std::string_view runMarkerFileName = "run-marker.txt";
    static constexpr std::string_view crashFileName = "crashes.log";
    static constexpr std::string_view hangFileName = "hang.txt";
    static constexpr std::int64_t crashTailBytes = 65'536;

    explicit LogFileSink(std::shared_ptr<LogDrain> drain = LogDrain::make());
    ~LogFileSink() override;

    // Starts the drain and copies once more when the application quits.
    void start() override;
    QCoro::Task<void> exportLogs(std::filesystem::path destination) override;
    const std::shared_ptr<LogDrain>& drain() const { return drain_; }

    // The start-up step that tells how the previous run ended (one log entry), then marks this
    // run as running and arranges the clean marker at quit. Never throws.
    void reportPreviousRun();
    void reportPreviousRun(const std::filesystem::path& folder, std::int32_t pid);

    // The last `maxBytes` of the file as lossy UTF-8; empty when it cannot be read.
    static std::string readTail(const std::filesystem::path& file, std::int64_t maxBytes);
    static PreviousRunOutcome classifyPreviousRun(const std::optional<std::string>& marker, std::string_view crashTail,
                                                  const std::optional<std::string>& hangReport);
    static bool crashRecordedForPID(std::string_view crashTail, std::int32_t pid);
    static void writeCleanMarker(const std::filesystem::path& folder);
    static void writeCleanMarker(const std::filesystem::path& folder, std::int32_t pid);

private:
    std::shared_ptr<LogDrain> drain_;
    bool started_ = false;
    QMetaObject::Connection quitDrain_;
    QMetaObject::Connection quitMarker_;
};

} // namespace quenda
