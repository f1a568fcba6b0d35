#pragma once

// A minimal HTTP/1.1 client for tests: one request on a fresh loopback connection, sent as
// written and read back raw, so a test sees exactly what the server answers. Blocking, with a
// deadline; no redirects followed, no retries.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backendsim::test {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct SimRequest {
    std::string method = "GET";
    std::string target = "/"; // path and query, as sent
    Headers headers;          // sent after Host, Connection and Content-Length
    std::string body;
};

struct SimResponse {
    int status = 0;  // 0: no answer (refused, closed without one, timed out)
    Headers headers; // names in lower case
    std::string body;
    std::string error; // why there is no answer

    std::optional<std::string> header(std::string_view name) const;
    // The body as JSON; throws nlohmann::json::parse_error when it is not.
    nlohmann::json json() const;
};

SimResponse sendHttp(std::uint16_t port, const SimRequest& request,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace backendsim::test
