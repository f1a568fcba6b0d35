#pragma once

// The simulator's own reading of requests and writing of responses: the schema's messages on
// one side, our records and reply descriptions on the other.

#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ptsl/HostVersion.h>
#include <ProToolsSimulator/ptsl/Reply.h>

#include <PTSLSchema/ptsl.pb.h>

#include <cstddef>

namespace ptsim::internal {

CallRecord recordRequest(const ptsl::Request& request, CallKind kind, std::size_t index);

ptsl::Response buildResponse(const Reply& reply, const CallRecord& call, const HostVersion& host);

// The answer to a request whose body was refused (call.bodyError is set).
Reply refusedBodyReply(const CallRecord& call);

} // namespace ptsim::internal
