#pragma once

// What a job's row says before the job has run, and the folder an export's files land in; all
// worked out from the job's payload alone.

#include <Quenda2/model/ImportDestination.h>
#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// "Current session", "New session “Song”", or the existing session's file name without
// its extension.
std::string summary(const ImportDestination& destination);

// The lines the job is going to work through, each pending, without detail and with a fresh id:
// an import's tracks then "Remove — <name>" per track to delete; an export's prints, each in
// every format of the export ("Mix — WAV").
std::vector<QueueJobItem> planSteps(const QueueJob& job);

// One line, parts joined by " · ": an import's destination, position and placement (not for an
// organise pass) and "<n> routed"; an export's session name and format names.
std::string planDetail(const QueueJob& job);

// Where an export's files go: its custom folder, else "Bounced Files" beside the session file.
// Only absolute paths count. None for imports and when neither is known. Neither created nor
// checked for existence here.
std::optional<std::filesystem::path> outputFolder(const QueueJob& job);

} // namespace quenda
