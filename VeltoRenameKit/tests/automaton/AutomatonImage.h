#pragma once

// Searchable automata for tests: the compiled tables laid one after another into an owned byte
// buffer, little-endian as an image holds them, and viewed in place.

#include <VeltoRenameKit/automaton/PatternAutomaton.h>
#include <VeltoRenameKit/automaton/SharedBytes.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrk::test {

// The scalars of an ASCII (or Latin-1) test pattern.
inline std::u32string scalars(std::string_view text)
{
    return {text.begin(), text.end()};
}

inline std::vector<std::u32string> patternList(const std::vector<std::string>& patterns)
{
    std::vector<std::u32string> list;
    for (const auto& pattern : patterns) {
        list.push_back(scalars(pattern));
    }
    return list;
}

// goto, fail, outputOffsets and outputData in that order after `leadingBytes` of padding (an odd
// count leaves the tables unaligned).
inline CompiledAutomaton automatonOver(const AutomatonTables& tables, std::size_t leadingBytes = 0)
{
    std::vector<std::uint8_t> bytes(leadingBytes, 0xEE);
    const auto append = [&bytes](const std::vector<std::int32_t>& table) {
        const std::size_t offset = bytes.size();
        for (const std::int32_t value : table) {
            const auto word = static_cast<std::uint32_t>(value);
            for (int shift = 0; shift < 32; shift += 8) {
                bytes.push_back(static_cast<std::uint8_t>(word >> shift));
            }
        }
        return offset;
    };
    const std::size_t gotoOffset = append(tables.gotoTable);
    const std::size_t failOffset = append(tables.fail);
    const std::size_t outputOffsetsOffset = append(tables.outputOffsets);
    const std::size_t outputDataOffset = append(tables.outputData);
    return CompiledAutomaton(SharedBytes::owning(std::move(bytes)), tables.nodeCount,
                             static_cast<int>(tables.patternLengths.size()), gotoOffset, failOffset,
                             outputOffsetsOffset, outputDataOffset,
                             std::vector<int>(tables.patternLengths.begin(), tables.patternLengths.end()));
}

inline CompiledAutomaton automatonFor(const std::vector<std::string>& patterns, std::size_t leadingBytes = 0)
{
    const Trie trie = buildTrie(patternList(patterns));
    return automatonOver(compileAutomaton(trie.nodes, trie.patternLengths), leadingBytes);
}

} // namespace vrk::test
