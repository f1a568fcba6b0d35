#pragma once

#include <grpcpp/support/status.h>

#include <optional>
#include <string>
#include <vector>

namespace ptsim {

// TaskStatus numbers as Pro Tools sends them. A reply may carry any other number too.
namespace taskStatus {
inline constexpr int queued = 0;
inline constexpr int pending = 1;
inline constexpr int inProgress = 2;
inline constexpr int completed = 3;
inline constexpr int failed = 4;
inline constexpr int waitingForUserInput = 5;
inline constexpr int completedWithBadResponse = 6;
inline constexpr int failedWithBadErrorResponse = 7;
} // namespace taskStatus

// One entry of a PTSL error payload; warnings travel in the same list.
struct PTSLError {
    std::string type; // command_error_type, e.g. "PT_NoOpenedSession"
    std::string message;
    bool isWarning = false;
};

// {"errors":[{"command_error_type":...,"command_error_message":...,"is_warning":...}]}
std::string errorPayload(const std::vector<PTSLError>& errors);

struct ReplyHeader {
    int status = taskStatus::completed; // sent as the raw enumeration number
    int progress = 0;
    std::optional<int> version;         // unset: the host's version
    std::optional<int> versionMinor;    // unset: the host's minor version
    std::optional<int> versionRevision; // unset: the host's revision
    std::optional<std::string> taskId;  // unset: the request's task id
    std::optional<int> command;         // unset: the request's command number
    std::string versionedResponseHeaderJson;
};

// What the simulator answers to one request (or pushes as one message of a stream).
struct Reply {
    std::optional<ReplyHeader> header = ReplyHeader{}; // nullopt: the response has no header
    std::string body;                                  // response_body_json
    std::string error;                                 // response_error_json
    std::optional<grpc::Status> callFailure;           // set: fail the call with this status

    static Reply completed(std::string body = {});
    static Reply failed(const std::vector<PTSLError>& errors);
    static Reply failedCall(grpc::Status status);
};

} // namespace ptsim
