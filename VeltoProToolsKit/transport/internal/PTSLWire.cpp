/*
 * Converts between the client's envelopes and the protobuf messages, and turns gRPC statuses into
 * client errors. A request becomes a header plus its JSON body, passed on unparsed. An error Pro
 * Tools reports inside a reply stays data in the response; a failed gRPC status goes through
 * callFailure, which joins a text and a fault.
 */
#include <VeltoProToolsKit/transport/internal/PTSLWire.h>

#include <VeltoProToolsKit/client/PTSLLogger.h>

#include <QString>
#include <QTextBoundaryFinder>

#include <array>

namespace ptk::internal {

namespace {

// Indexed by gRPC's numeric code, so the order matters: entry 14 is "unavailable".
constexpr std::array<std::string_view, 17> statusCodeNames{
    "ok",        "cancelled",       "unknown",           "invalid argument",   "deadline exceeded",
    "not found", "already exists",  "permission denied", "resource exhausted", "failed precondition",
    "aborted",   "out of range",    "unimplemented",     "internal",           "unavailable",
    "data loss", "unauthenticated",
};

} // namespace

ptsl::RequestHeader makeHeader(const PTSLRequest& request)
{
    ptsl::RequestHeader header;
    header.set_task_id(std::to_string(request.taskId));
    header.set_command(static_cast<ptsl::CommandId>(commandID(request.command)));
    header.set_version(request.headerVersion.major);
    // Absent parts go out as 0: major 5 alone is sent as 5, 0, 0.
    header.set_version_minor(request.headerVersion.minor.value_or(0));
    header.set_version_revision(request.headerVersion.revision.value_or(0));
    header.set_session_id(request.sessionId);
    return header;
}

ptsl::Request makeRequestMessage(const PTSLRequest& request)
{
    ptsl::Request message;
    *message.mutable_header() = makeHeader(request);
    message.set_request_body_json(request.bodyJSON);
    return message;
}

PTSLResponse makeResponse(const ptsl::Response& reply, PTSLCommand command)
{
    // Without a header every field reads as zero: status queued, no host version.
    const ptsl::ResponseHeader& header = reply.header();
    PTSLResponse response;
    response.status = taskStatusFromSchema(static_cast<int>(header.status()));
    // A zero major means no version was reported, and hostVersion stays unset.
    if (header.version() > 0) {
        response.hostVersion = PTSLVersion{header.version(), header.version_minor(), header.version_revision()};
    }
    response.bodyJSON = reply.response_body_json();

    using sk::log::pub;
    const sk::log::Logger& log = ptslLogger();
    // Counting characters walks the whole body: only when someone reads debug lines.
    if (sk::log::isEnabled(sk::log::Level::debug)) {
        const std::string host = response.hostVersion ? response.hostVersion->description() : "unreported";
        log.debug("PTSL ", pub(rawValue(command)), " → status=", pub(rawValue(*response.status)),
                  " progress=", pub(header.progress()), " host=", pub(host),
                  " body=", pub(characterCount(response.bodyJSON)), "B");
    }
    // errorJSON is set only for a non-empty payload, and nothing is thrown here: the error travels
    // in the response.
    if (!reply.response_error_json().empty()) {
        log.info("PTSL ", pub(rawValue(command)), " error payload: ", pub(reply.response_error_json()));
        response.errorJSON = reply.response_error_json();
    }
    return response;
}

std::string statusCodeText(int code)
{
    const std::string number = " (" + std::to_string(code) + ")";
    // Checked before indexing: 16 gives "unauthenticated (16)", 17 gives "unrecognised code (17)".
    if (code < 0 || code >= static_cast<int>(statusCodeNames.size())) {
        return "unrecognised code" + number;
    }
    return std::string(statusCodeNames[static_cast<std::size_t>(code)]) + number;
}

std::string failureText(const grpc::Status& status)
{
    // gRPC's own message wins; with none, UNAVAILABLE reads "gRPC status unavailable (14)".
    if (!status.error_message().empty()) {
        return status.error_message();
    }
    return "gRPC status " + statusCodeText(static_cast<int>(status.error_code()));
}

// A call whose wait for a connection ran out carries UNAVAILABLE and so ends up unspecified; its
// text is what tells it apart.
PTSLError::Fault faultOf(grpc::StatusCode code)
{
    switch (code) {
    case grpc::StatusCode::CANCELLED:
        return PTSLError::Fault::cancelled;
    case grpc::StatusCode::DEADLINE_EXCEEDED:
        return PTSLError::Fault::deadlineExceeded;
    default:
        return PTSLError::Fault::unspecified;
    }
}

PTSLError callFailure(const grpc::Status& status)
{
    return PTSLError::connectionFailed(failureText(status), faultOf(status.error_code()));
}

// Counts what a reader sees as characters, not bytes: an e followed by a combining accent is three
// bytes but counts once.
std::size_t characterCount(std::string_view utf8)
{
    if (utf8.empty()) {
        return 0;
    }
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    std::size_t count = 0;
    // The end of the text is a boundary too: "ab" stops at 1 and 2, then -1, giving 2.
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

} // namespace ptk::internal
