#pragma once

// What a queued job that ended reports for analytics ("session_processed"): the value is the
// analytics module's; here it is derived from the job, its status and the error that ended it.

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>

#include <analytics/events/SessionProcessedProperties.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

using SessionProcessedProperties = analytics::SessionProcessedProperties;

// The analytics code of the error that ended a job: "ptsl.…" and "core.…" after the case,
// "cancelled" for a cancellation, else "other." and the lower-cased name of the error's type.
// Never the error's message. Nothing for no error.
std::optional<std::string> analyticsErrorCode(std::exception_ptr error);

namespace SessionProcessed {

// The properties of a job that has ended; nothing while it is queued or running, or without a
// status. The duration is in seconds: negative or not a number counts as 0, and it is truncated.
std::optional<SessionProcessedProperties> from(const QueueJob& job, const std::optional<QueueJobStatus>& status,
                                               std::exception_ptr error, double durationSeconds);

// Items that failed or were skipped: skipped tracks, routing and deletion failures of an import;
// failed bounces and skipped prints of an export; 0 without an outcome.
std::int64_t failedItemCount(const std::optional<QueueJobOutcome>& outcome);

// Present for import and organise jobs only.
std::optional<SessionProcessedProperties::ImportRun> importRun(const QueueJobKind& kind);
// Present for export jobs only.
std::optional<SessionProcessedProperties::ExportRun> exportRun(const QueueJobKind& kind);

// "new_session", "existing_session", "template", "template_file", "current_session".
std::string destinationName(const ImportDestination& destination);

// The audio formats of the run's files, "aiff", "mp3" and "wav", each once, in ascending order.
std::vector<std::string> exportFormats(const ExportData& data);

} // namespace SessionProcessed

} // namespace quenda
