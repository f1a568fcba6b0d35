#pragma once

// What "session_processed" says about a queued job that ended: its kind, how it ended, how long
// it ran, why it failed, and where and how its tracks or prints went. The application derives
// the value from the finished job; this module only turns it into the wire dictionary.

#include <analytics/capture/Analytics.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

struct SessionProcessedProperties {
    enum class RunType { import_, organize, export_ };
    enum class Outcome { completed, failed, cancelled };

    struct ImportRun {
        std::int64_t trackCount = 0;
        std::string destination;
        std::string placement;
        std::string mode;
        bool stripSilence = false;
        bool bpmMatch = false;
        bool gainStaging = false;
        friend bool operator==(const ImportRun&, const ImportRun&) = default;
    };

    struct ExportRun {
        std::int64_t printCount = 0;
        std::vector<std::string> formats; // ascending, no repeats
        std::string delivery;
        friend bool operator==(const ExportRun&, const ExportRun&) = default;
    };

    RunType type = RunType::import_;
    Outcome outcome = Outcome::completed;
    std::int64_t durationSeconds = 0;
    std::optional<std::string> errorCode;
    std::int64_t itemsFailed = 0;
    std::int64_t itemsWarning = 0;
    std::optional<ImportRun> importRun;
    std::optional<ExportRun> exportRun;

    // The wire dictionary: the five counts and kinds always, the error code when there is one,
    // then the import or the export keys.
    AnalyticsProperties properties() const;

    friend bool operator==(const SessionProcessedProperties&, const SessionProcessedProperties&) = default;
};

std::string_view rawValue(SessionProcessedProperties::RunType type);
std::string_view rawValue(SessionProcessedProperties::Outcome outcome);

} // namespace analytics
