#pragma once

// Finds every keyword form in a name in one left-to-right pass: a trie of the forms with failure
// links (Aho–Corasick), compiled into flat 32-bit tables and searched in place inside a shared
// byte image (the compiled knowledge base), so a cached image needs no rebuilding.

#include <VeltoRenameKit/automaton/SharedBytes.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vrk {

// 'a'–'z' are classes 0–25, '0'–'9' 26–35, the space 36; every other byte has none.
inline constexpr int alphabetSize = 37;

// 128 entries, −1 for a byte without a class. Built once per process, thread-safely.
const std::array<std::int8_t, 128>& characterClasses();

// A build-time trie node; its index in the node array is its identity.
struct Node {
    std::map<char32_t, int> children;
    int fail = 0;
    // The patterns that end here: the node's own first, then those of its failure target.
    std::vector<int> outputs;
};

struct Trie {
    std::vector<Node> nodes;         // node 0 is the root
    std::vector<int> patternLengths; // in characters, one per pattern, empty ones included
};

// Patterns are sequences of Unicode scalars; only those inside the alphabet can ever match.
Trie buildTrie(const std::vector<std::u32string>& patterns);
void insertPattern(std::vector<Node>& nodes, const std::u32string& pattern, int index);
void linkFailures(std::vector<Node>& nodes);

// The compiled tables, as the image stores them: goto has nodeCount × 37 entries (0 = no edge),
// outputOffsets nodeCount + 1 (the outputs of node n are outputData[offsets[n] ..< offsets[n + 1]]).
struct AutomatonTables {
    int nodeCount = 0;
    std::vector<std::int32_t> gotoTable;
    std::vector<std::int32_t> fail;
    std::vector<std::int32_t> outputOffsets;
    std::vector<std::int32_t> outputData;
    std::vector<std::int32_t> patternLengths;

    bool operator==(const AutomatonTables&) const = default;
};

// Throws std::length_error for a trie whose counts do not fit in 32 bits.
AutomatonTables compileAutomaton(const std::vector<Node>& nodes, const std::vector<int>& patternLengths);

// One occurrence of a pattern: the half-open byte range [start, end) of the searched text.
struct PatternMatch {
    std::int32_t patternIndex = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;

    bool operator==(const PatternMatch&) const = default;
};

// A view over the tables inside an image (little-endian i32, 4-byte aligned). Immutable; any
// number of threads may search it. The image must have been validated by the cache reader.
class CompiledAutomaton {
public:
    CompiledAutomaton(std::shared_ptr<const SharedBytes> blob, int nodeCount, int patternCount, std::size_t gotoOffset,
                      std::size_t failOffset, std::size_t outputOffsetsOffset, std::size_t outputDataOffset,
                      std::vector<int> patternLengths);

    // Every occurrence of every pattern in the lower-cased normalised name, overlapping ones
    // included, ordered by end; at one end, longest pattern first. A byte outside the alphabet
    // breaks every match across it.
    std::vector<PatternMatch> findMatches(std::span<const std::uint8_t> text) const;

    const std::shared_ptr<const SharedBytes>& blob() const { return blob_; }
    int nodeCount() const { return nodeCount_; }
    int patternCount() const { return patternCount_; }
    std::size_t gotoOffset() const { return gotoOffset_; }
    std::size_t failOffset() const { return failOffset_; }
    std::size_t outputOffsetsOffset() const { return outputOffsetsOffset_; }
    std::size_t outputDataOffset() const { return outputDataOffset_; }
    const std::vector<int>& patternLengths() const { return patternLengths_; }

    // The same tables, wherever they lie: counts, pattern lengths and the four tables' contents.
    bool operator==(const CompiledAutomaton& other) const;

private:
    std::shared_ptr<const SharedBytes> blob_;
    int nodeCount_;
    int patternCount_;
    std::size_t gotoOffset_;
    std::size_t failOffset_;
    std::size_t outputOffsetsOffset_;
    std::size_t outputDataOffset_;
    std::vector<int> patternLengths_;
};

} // namespace vrk
