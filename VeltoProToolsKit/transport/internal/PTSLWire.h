#pragma once

// What the transport puts on the wire and reads back: the schema's messages on one side, the
// client's PTSLRequest and PTSLResponse on the other. Only the transport includes this.

#include <VeltoProToolsKit/client/PTSLEnvelope.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <PTSLSchema/ptsl.pb.h>

#include <grpcpp/support/status.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace ptk::internal {

// The request's header. As in every proto3 message, a field holding zero, the enumeration's
// value 0 or the empty text is left out of the encoding.
ptsl::RequestHeader makeHeader(const PTSLRequest& request);
ptsl::Request makeRequestMessage(const PTSLRequest& request);

// The reply as the client sees it; writes the reply's debug line and, when the reply carries
// an error payload, its info line.
PTSLResponse makeResponse(const ptsl::Response& reply, PTSLCommand command);

// A status code's name in lower-case words with its number: "unavailable (14)".
std::string statusCodeText(int code);
// The text of connectionFailed for a failed call: the status message, or "gRPC status " and
// the code's text when the status has none.
std::string failureText(const grpc::Status& status);
// What a failed call reports to the client: connectionFailed with that text, and the fault its
// status code stands for.
PTSLError::Fault faultOf(grpc::StatusCode code);
PTSLError callFailure(const grpc::Status& status);

// Characters as a reader counts them (extended grapheme clusters), not bytes.
std::size_t characterCount(std::string_view utf8);

} // namespace ptk::internal
