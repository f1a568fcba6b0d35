#pragma once

#include <ProToolsSimulator/host/HostPersonality.h>
#include <ProToolsSimulator/ptsl/CallRecord.h>

#include <google/protobuf/message.h>

namespace ptsim {

// Reads a request body as Pro Tools reads it: protobuf's JSON rules against the simulator's copy
// of the published message (snake_case or lowerCamelCase member names, an enumeration value by any
// of its names or by its number, no body as the empty message), then what the host's release
// knows of it. Every refusal is PT_InvalidParameter: the parser's own message for a body that does
// not parse (a member the message does not have, a value of the wrong type, a name no enumeration
// value has), "Unknown parameter '<member>'" for a member the release does not have and
// "Invalid value '<name>' for parameter '<member>'" for a name it does not know. Members are named
// by their path, "location_data.location" or "track_filter_list[].filter".
void readRequestBody(const CallRecord& call, const HostPersonality& host, google::protobuf::Message& message);

} // namespace ptsim
