#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace ptsim {

enum class CallKind { unary, streaming };

// The request header as it arrived. proto3 does not tell a field left out from one sent with
// its default value, so these are plain values.
struct RequestHeaderRecord {
    std::string taskId;
    int command = 0; // raw CommandId number, in or outside the enumeration
    int version = 0;
    int versionMinor = 0;
    int versionRevision = 0;
    std::string sessionId;
    std::string versionedRequestHeaderJson;
};

// One call as the simulator received it, read by the simulator's own code.
struct CallRecord {
    std::size_t index = 0; // arrival order over the server's life, from 0
    CallKind kind = CallKind::unary;
    bool hasHeader = false;
    RequestHeaderRecord header;
    std::string rawBody;                  // request_body_json exactly as sent
    nlohmann::json body;                  // the parsed body; null when empty or refused
    std::optional<std::string> bodyError; // why a non-empty body was refused

    int command() const { return header.command; }
};

} // namespace ptsim
