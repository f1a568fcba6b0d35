#pragma once

// Public objects of the storage service, as the hosted one serves them: GET and HEAD of
// /storage/v1/object/public/<bucket>/<path>, each bucket a folder of the storage folder and each
// object a file below it. Keys that leave their bucket are refused. For tests, the next answers
// can break off their body, never end it (with or without chunks), drip it a byte at a time, or
// carry an archive that expands far past its size in place of the object.

#include <BackendSimulator/http/HttpMessage.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace backendsim {

class StorageService {
public:
    enum class BodyFault { none, truncated, endless, endlessChunked, drip, oversized };

    explicit StorageService(std::optional<std::filesystem::path> folder);

    static bool serves(const std::string& path);
    HttpResponse handle(const HttpRequest& request);

    // The next `count` object answers carry this fault.
    void setBodyFault(BodyFault fault, int count);
    // The /_sim/storage control: {"body": "truncated" | "endless" | "endless-chunked" | "drip" |
    // "oversized" | "none", "count": N}, with "seconds" between the bytes of a drip (20 unless
    // given) and "expanded_bytes" of the oversized archive (2 GiB unless given).
    HttpResponse control(const Json& body);
    // The fault, and "streamed_bytes": the body bytes the faulty answers have written so far.
    Json describe() const;

private:
    std::optional<std::filesystem::path> folder_;
    BodyFault fault_ = BodyFault::none;
    int faultCount_ = 0;
    std::chrono::milliseconds dripInterval_{20'000};
    std::string oversized_;
    // Shared with the answers still writing, which may outlive a change of fault.
    std::shared_ptr<std::uint64_t> streamed_ = std::make_shared<std::uint64_t>(0);
};

} // namespace backendsim
