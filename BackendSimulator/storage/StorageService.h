#pragma once

// Public objects of the storage service, as the hosted one serves them: GET and HEAD of
// /storage/v1/object/public/<bucket>/<path>, each bucket a folder of the storage folder and each
// object a file below it. Keys that leave their bucket are refused. For tests, the next answers
// can break off their body or never end it.

#include <BackendSimulator/http/HttpMessage.h>

#include <filesystem>
#include <optional>
#include <string>

namespace backendsim {

class StorageService {
public:
    enum class BodyFault { none, truncated, endless };

    explicit StorageService(std::optional<std::filesystem::path> folder);

    static bool serves(const std::string& path);
    HttpResponse handle(const HttpRequest& request);

    // The next `count` object answers carry this fault.
    void setBodyFault(BodyFault fault, int count);
    // The /_sim/storage control: {"body": "truncated" | "endless" | "none", "count": N}.
    HttpResponse control(const Json& body);
    Json describe() const;

private:
    std::optional<std::filesystem::path> folder_;
    BodyFault fault_ = BodyFault::none;
    int faultCount_ = 0;
};

} // namespace backendsim
