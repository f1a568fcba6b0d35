/*
 * Copies a request into a CallRecord, and builds a response from a Reply, with the record and the
 * host version filling in what the reply leaves open. An unusable body does not stop the reading:
 * the reason goes into bodyError, which refusedBodyReply later turns into the answer.
 */
#include <ProToolsSimulator/internal/Wire.h>

namespace ptsim::internal {

CallRecord recordRequest(const ptsl::Request& request, CallKind kind, std::size_t index)
{
    CallRecord call;
    call.index = index;
    call.kind = kind;
    call.hasHeader = request.has_header();
    // Without a header, protobuf hands back a default one, so the fields below read as zero or
    // empty; hasHeader tells the two cases apart.
    const ptsl::RequestHeader& header = request.header();
    call.header.taskId = header.task_id();
    call.header.command = static_cast<int>(header.command());
    call.header.version = header.version();
    call.header.versionMinor = header.version_minor();
    call.header.versionRevision = header.version_revision();
    call.header.sessionId = header.session_id();
    call.header.versionedRequestHeaderJson = header.versioned_request_header_json();
    // Kept as sent, so the log shows the text even when parsing fails.
    call.rawBody = request.request_body_json();

    // Commands without parameters send no body at all; anything else must be a JSON object.
    if (!call.rawBody.empty()) {
        try {
            nlohmann::json parsed = nlohmann::json::parse(call.rawBody);
            // "{}" passes, while "[1]" or "3" is valid JSON but refused.
            if (parsed.is_object()) {
                call.body = std::move(parsed);
            } else {
                call.bodyError = "the request body is not a JSON object";
            }
        } catch (const nlohmann::json::parse_error& error) {
            call.bodyError = std::string("the request body is not valid JSON (") + error.what() + ")";
        }
    }
    return call;
}

ptsl::Response buildResponse(const Reply& reply, const CallRecord& call, const HostVersion& host)
{
    ptsl::Response response;
    // mutable_header creates the header just by being called, so a reply without one must skip the
    // whole block.
    if (reply.header) {
        const ReplyHeader& spec = *reply.header;
        ptsl::ResponseHeader* header = response.mutable_header();
        // An unset field echoes the request, an unset version takes the host's: a reply that names
        // no task id goes out with the caller's.
        header->set_task_id(spec.taskId.value_or(call.header.taskId));
        // proto3 enumerations are open: numbers outside the schema's list go out unchanged.
        header->set_command(static_cast<ptsl::CommandId>(spec.command.value_or(call.header.command)));
        header->set_status(static_cast<ptsl::TaskStatus>(spec.status));
        header->set_progress(spec.progress);
        header->set_version(spec.version.value_or(host.version));
        header->set_version_minor(spec.versionMinor.value_or(host.minor));
        header->set_version_revision(spec.versionRevision.value_or(host.revision));
        header->set_versioned_response_header_json(spec.versionedResponseHeaderJson);
    }
    response.set_response_body_json(reply.body);
    response.set_response_error_json(reply.error);
    return response;
}

Reply refusedBodyReply(const CallRecord& call)
{
    return Reply::failed({{"PT_InvalidParameter", "Invalid request: " + call.bodyError.value_or("")}});
}

} // namespace ptsim::internal
