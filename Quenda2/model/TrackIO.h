#pragma once

#include <optional>
#include <string>

namespace quenda {

// A track's input and output names, where known.
struct TrackIO {
    std::optional<std::string> input{};
    std::optional<std::string> output{};

    // Absent equals absent only; texts by canonical equivalence.
    bool operator==(const TrackIO& other) const;
};

} // namespace quenda
