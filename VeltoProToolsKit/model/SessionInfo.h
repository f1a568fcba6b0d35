#pragma once

#include <SystemKit/coding/Codec.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ptk {

// The open session as Pro Tools reports it. No hash: it is compared, never a key.
struct SessionInfo {
    std::string name{};
    std::optional<std::filesystem::path> path{}; // the session file; absent when Pro Tools gave none
    std::int64_t sampleRate = 0;                 // Hz
    std::int64_t bitDepth = 0;                   // bits

    bool operator==(const SessionInfo& other) const;
};

} // namespace ptk

// Stored as {"name", "path"?, "sampleRate", "bitDepth"}; all but "path" are required. The path
// is written as its text; a file URL text or a keyed URL record ({"relative": "file:///..."}),
// as earlier stores wrote it, is read too.
template <> struct sk::coding::Codec<ptk::SessionInfo> {
    static constexpr std::string_view typeName = "SessionInfo";
    static Value encode(const ptk::SessionInfo& info);
    static ptk::SessionInfo decode(const Decoder& d);
};
