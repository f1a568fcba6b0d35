#pragma once

// The analytics service's event capture, read as its capture server reads it:
//   POST /batch/, /i/v0/e/ and the older /e/, /capture/, /track/, /engage/ (final "/" optional)
// Each takes one event object, a JSON array of events, or {"api_key": ..., "batch": [...]},
// plain or gzipped (detected by its first bytes, or asked for with ?compression=gzip|gzip-js).
// A well-formed request answers 200 {"status":1} (204 with ?beacon=1); refusals are
// {"status": <http status>, "code": "<snake_case>", "error": "<text>"}. The project key travels
// in the body; without `acceptedKey` any well-formed key names a project.

#include <BackendSimulator/http/HttpMessage.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace backendsim {

class CaptureService {
public:
    explicit CaptureService(std::optional<std::string> acceptedKey);

    // Whether the path is one of the capture endpoints.
    static bool serves(std::string_view path);
    HttpResponse handle(const HttpRequest& request);
    // The capture service's form of an error answer.
    static HttpResponse refusal(int status, const std::string& code, const std::string& message);

    // The events received, oldest first: {"event", "distinct_id", "properties", "api_key",
    // "path"} and, when sent, "timestamp", "uuid", "sent_at", "$set", "$set_once".
    Json captures() const;
    void clear() { captures_.clear(); }

private:
    std::optional<std::string> acceptedKey_;
    std::deque<Json> captures_;
};

} // namespace backendsim
