#pragma once

#include <SystemKit/coding/Codec.h>

#include <array>

namespace vrk {

// How far a classification goes: categories only, plus the cleaned name, plus the proposed name.
// Ordered by raw value; written in JSON as the bare integer.
enum class ProcessingLevel : int { classify = 0, clean = 1, rename = 2 };

inline constexpr std::array<ProcessingLevel, 3> allProcessingLevels{ProcessingLevel::classify, ProcessingLevel::clean,
                                                                    ProcessingLevel::rename};

} // namespace vrk

template <> struct sk::coding::Codec<vrk::ProcessingLevel> {
    static constexpr std::string_view typeName = "ProcessingLevel";
    static Value encode(vrk::ProcessingLevel level);
    // Any integer but 0, 1 and 2 fails with dataCorrupted.
    static vrk::ProcessingLevel decode(const Decoder& d);
};
