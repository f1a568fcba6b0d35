#pragma once

#include <SystemKit/coding/Value.h>

#include <cstdint>
#include <string>

namespace ptk {

// One memory location (a marker or a stored selection). The times stay the texts Pro Tools
// reports, in the session's time format; their readers turn them into positions.
struct PTSLMemoryLocation {
    std::int64_t number = 0; // also the value's identity in lists
    std::string name{};
    std::string startTime{};
    std::string endTime{};
    bool isMarker = false;
    std::string trackName{};
    std::int64_t colorIndex = 0;

    // One entry of a GetMemoryLocations reply's "memory_locations". Never fails.
    static PTSLMemoryLocation fromPTSL(const sk::coding::Object& entry);

    std::int64_t id() const { return number; }
    bool operator==(const PTSLMemoryLocation& other) const;
};

} // namespace ptk
