#pragma once

// The compiled knowledge base and its binary image, format "VRKB" 3: a 128-byte header with the
// JSON's digest and a directory of ten sections (the automaton tables, the form owners, the
// entry records and a string table). Every knowledge base is searched from such an image.

#include <VeltoRenameKit/automaton/PatternAutomaton.h>
#include <VeltoRenameKit/automaton/SharedBytes.h>
#include <VeltoRenameKit/knowledge/Records.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vrk {

inline constexpr std::uint32_t compiledKBFormat = 3;
inline constexpr std::size_t compiledKBHeaderSize = 128;

struct CompiledKB {
    using Parsed = CompiledKB;

    std::int64_t version = 0;
    std::vector<kb::Entry> entries;
    std::vector<std::vector<kb::FormOwner>> patternOwners; // one list per pattern
    std::vector<int> formCategoryCount;                    // one per pattern
    CompiledAutomaton automaton;

    // The image of a compiled knowledge base; the reader below accepts whatever this writes.
    // Throws std::length_error when a count does not fit the format.
    static std::vector<std::uint8_t> write(std::int64_t version, std::span<const std::uint8_t> digest,
                                           const std::vector<kb::Entry>& entries,
                                           const std::vector<std::vector<kb::FormOwner>>& patternOwners,
                                           const std::vector<int>& formCategoryCount, const AutomatonTables& tables);

    // The knowledge base in `image`, or nothing when it is not a sound image for `digest` (no
    // reason is given). The automaton views the image in place and keeps it alive. Beyond the
    // format's own checks, a damaged image that could make a search run past the name or loop
    // (goto edges that do not form a tree from the root, a failure link that does not lead to a
    // shallower node, an output longer than its node's depth or of length 0) is refused.
    static std::optional<CompiledKB> read(std::shared_ptr<const SharedBytes> image,
                                          std::span<const std::uint8_t> digest);
};

} // namespace vrk
