#pragma once

#include <VeltoProToolsKit/client/PTSLCommand.h>
#include <VeltoProToolsKit/client/PTSLVersion.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptk {

enum class PTSLTaskStatus {
    queued,
    pending,
    inProgress,
    completed,
    failed,
    waitingForUserInput,
    completedWithBadResponse,
    failedWithBadErrorResponse,
};

std::string_view rawValue(PTSLTaskStatus status);
std::optional<PTSLTaskStatus> ptslTaskStatusNamed(std::string_view name);
// The schema's TaskStatus number → status; a number the schema does not know is `completed`.
PTSLTaskStatus taskStatusFromSchema(int number);
bool isFailure(PTSLTaskStatus status);

// What the client hands the transport for one command.
struct PTSLRequest {
    std::int64_t taskId = 0;
    PTSLCommand command = PTSLCommand::getPTSLVersion;
    std::string sessionId;
    std::string bodyJSON;
    PTSLHeaderVersion headerVersion;
};

// A reply as the client sees it.
struct PTSLResponse {
    std::string bodyJSON;
    std::optional<std::string> errorJSON;
    std::optional<PTSLTaskStatus> status;
    std::optional<PTSLVersion> hostVersion;
};

// One entry of a reply's error payload.
struct PTSLCommandError {
    std::optional<std::string> commandErrorType;
    std::optional<std::string> commandErrorMessage;
    std::optional<bool> isWarning;
    bool operator==(const PTSLCommandError&) const = default;
};

namespace PTSLResponseError {
// The entries of an error payload: {"errors": [...]} or a single entry; absent when unreadable.
std::optional<std::vector<PTSLCommandError>> parse(std::string_view errorJSON);
} // namespace PTSLResponseError

} // namespace ptk
