/*
 * Turns patterns into a trie with failure links, flattens it into 32-bit tables, and searches such
 * tables as raw bytes inside a shared image. Order matters while building: patterns go in before
 * failures are linked, because linking also merges the outputs of shorter patterns into longer
 * nodes, and compiling copies those merged lists as they stand. A search therefore reads one
 * output list per byte and never walks failure links just to collect matches. Building and
 * searching share one character table, so both agree on the columns.
 */
#include <VeltoRenameKit/automaton/PatternAutomaton.h>

#include <VeltoRenameKit/automaton/internal/LittleEndian.h>

#include <algorithm>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vrk {

namespace {

constexpr std::size_t int32Max = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// Lets 2147483647 through and throws for anything larger, so a count is never silently truncated
// or turned negative in the tables.
std::int32_t checkedInt32(std::size_t value, const char* what)
{
    if (value > int32Max) {
        throw std::length_error(std::string("PatternAutomaton: ") + what + " does not fit in 32 bits");
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

const std::array<std::int8_t, 128>& characterClasses()
{
    static const std::array<std::int8_t, 128> classes = [] {
        std::array<std::int8_t, 128> table{};
        // Class 0 is 'a', so the zeros of a fresh array would make every unlisted byte count as an
        // 'a'.
        table.fill(-1);
        for (int c = 'a'; c <= 'z'; ++c) {
            table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a');
        }
        for (int c = '0'; c <= '9'; ++c) {
            table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(26 + c - '0');
        }
        table[' '] = 36;
        return table;
    }();
    return classes;
}

namespace {

bool withinAlphabet(const std::u32string& pattern)
{
    const auto& classes = characterClasses();
    // The test against 128 comes first because it guards the index: a Unicode scalar can lie far
    // beyond the table.
    return std::all_of(pattern.begin(), pattern.end(),
                       [&](char32_t ch) { return ch < 128 && classes[static_cast<std::size_t>(ch)] >= 0; });
}

} // namespace

Trie buildTrie(const std::vector<std::u32string>& patterns)
{
    Trie trie;
    trie.nodes.emplace_back();
    trie.patternLengths.reserve(patterns.size());
    for (const auto& pattern : patterns) {
        trie.patternLengths.push_back(static_cast<int>(pattern.size()));
    }
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // An empty pattern, or one with a character outside the alphabet (a capital, say), keeps
        // its index and length but ends nowhere, so it is never reported. Left out of the trie,
        // such a pattern leaves no node that no edge reaches, and the trie stays a tree.
        if (!patterns[i].empty() && withinAlphabet(patterns[i])) {
            insertPattern(trie.nodes, patterns[i], static_cast<int>(i));
        }
    }
    // Needs the finished trie: a pattern inserted after this would have nodes without links and
    // outputs missing from the nodes that end in it.
    linkFailures(trie.nodes);
    return trie;
}

// Follows existing edges while they match and adds nodes for the rest. With "she" as pattern 0 and
// "he" as pattern 1, the nodes are s=1, sh=2, she=3, h=4 and he=5. Equal patterns end at the same
// node, which then lists both indices, in insertion order.
void insertPattern(std::vector<Node>& nodes, const std::u32string& pattern, int index)
{
    int node = 0;
    for (const char32_t ch : pattern) {
        auto& children = nodes[static_cast<std::size_t>(node)].children;
        if (const auto found = children.find(ch); found != children.end()) {
            node = found->second;
            continue;
        }
        const int child = static_cast<int>(nodes.size());
        children.emplace(ch, child);
        nodes.emplace_back(); // after the last use of `children`, which this may move
        node = child;
    }
    nodes[static_cast<std::size_t>(node)].outputs.push_back(index);
}

// With "she" and "he" inserted as nodes 1 to 5, "sh" (2) links to "h" (4), since that is its
// longest proper suffix in the trie. Its child "she" (3) then finds 'e' under node 4, links to
// "he" (5) and appends its output, ending with outputs 0, 1. Run it once per trie, since a second
// run would append the inherited outputs again.
void linkFailures(std::vector<Node>& nodes)
{
    // Breadth-first, so a node's failure target (always shallower) has complete outputs by the
    // time they are copied. The queue keeps every entry; a cursor walks it.
    std::vector<int> queue;
    queue.reserve(nodes.size());
    // Depth-one nodes are set apart because the general step would look up their character at the
    // root and find the nodes themselves.
    for (const auto& [ch, child] : nodes[0].children) {
        nodes[static_cast<std::size_t>(child)].fail = 0;
        queue.push_back(child);
    }
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        const Node& u = nodes[static_cast<std::size_t>(queue[cursor])];
        for (const auto& [ch, v] : u.children) {
            int f = u.fail;
            // Tries ever shorter suffixes of u until one can be extended by ch; the root ends the
            // climb, whether it has the edge or not.
            while (f != 0 && !nodes[static_cast<std::size_t>(f)].children.contains(ch)) {
                f = nodes[static_cast<std::size_t>(f)].fail;
            }
            const auto& candidates = nodes[static_cast<std::size_t>(f)].children;
            const auto found = candidates.find(ch);
            const int t = found == candidates.end() ? 0 : found->second;
            Node& child = nodes[static_cast<std::size_t>(v)];
            // A node linked to itself would keep this climb, and the one in findMatches, from
            // ending.
            child.fail = t == v ? 0 : t;
            const auto& inherited = nodes[static_cast<std::size_t>(child.fail)].outputs;
            child.outputs.insert(child.outputs.end(), inherited.begin(), inherited.end());
            queue.push_back(v);
        }
    }
}

AutomatonTables compileAutomaton(const std::vector<Node>& nodes, const std::vector<int>& patternLengths)
{
    AutomatonTables tables;
    tables.nodeCount = checkedInt32(nodes.size(), "the node count");
    // Called only for its throw: outputs store pattern indices as 32-bit values.
    checkedInt32(patternLengths.size(), "the pattern count");
    const auto& classes = characterClasses();

    // Zero can mean "no edge" because no edge leads back to the root, node 0.
    tables.gotoTable.assign(nodes.size() * alphabetSize, 0);
    tables.fail.assign(nodes.size(), 0);
    tables.outputOffsets.reserve(nodes.size() + 1);
    tables.outputOffsets.push_back(0);
    for (std::size_t b = 0; b < nodes.size(); ++b) {
        const Node& node = nodes[b];
        tables.fail[b] = node.fail;
        for (const auto& [ch, child] : node.children) {
            // A character outside the alphabet gets no edge: the patterns through it never match.
            if (ch >= 128 || classes[ch] < 0) {
                continue;
            }
            tables.gotoTable[b * alphabetSize + static_cast<std::size_t>(classes[ch])] = child;
        }
        tables.outputData.insert(tables.outputData.end(), node.outputs.begin(), node.outputs.end());
        // One offset is written after each node, even one without outputs. If only nodes 3 and 5
        // of six have outputs, two and one of them, the offsets are 0, 0, 0, 0, 2, 2, 3.
        tables.outputOffsets.push_back(checkedInt32(tables.outputData.size(), "the output total"));
    }
    tables.patternLengths.assign(patternLengths.begin(), patternLengths.end());
    return tables;
}

CompiledAutomaton::CompiledAutomaton(std::shared_ptr<const SharedBytes> blob, int nodeCount, int patternCount,
                                     std::size_t gotoOffset, std::size_t failOffset, std::size_t outputOffsetsOffset,
                                     std::size_t outputDataOffset, std::vector<int> patternLengths)
    : blob_(std::move(blob))
    , nodeCount_(nodeCount)
    , patternCount_(patternCount)
    , gotoOffset_(gotoOffset)
    , failOffset_(failOffset)
    , outputOffsetsOffset_(outputOffsetsOffset)
    , outputDataOffset_(outputDataOffset)
    , patternLengths_(std::move(patternLengths))
{
}

// With "she" as pattern 0 and "he" as pattern 1, the text "she" ends in node 3 and gives {0, 0, 3}
// and {1, 1, 3}. In "shhe" the second 'h' has no edge from "sh", so the state falls back through
// "h" to the root and enters "h" again; the 'e' then gives {1, 2, 4}.
std::vector<PatternMatch> CompiledAutomaton::findMatches(std::span<const std::uint8_t> text) const
{
    std::vector<PatternMatch> matches;
    // Only a first guess at the size: overlapping patterns can give more matches than there are
    // bytes.
    matches.reserve(text.size());
    if (nodeCount_ <= 0 || !blob_) {
        return matches;
    }

    const auto& classes = characterClasses();
    const std::uint8_t* const base = blob_->bytes().data();
    const std::uint8_t* const gotoRows = base + gotoOffset_;
    const std::uint8_t* const failLinks = base + failOffset_;
    const std::uint8_t* const offsets = base + outputOffsetsOffset_;
    const std::uint8_t* const outputs = base + outputDataOffset_;
    const int* const lengths = patternLengths_.data();
    constexpr std::size_t entry = sizeof(std::int32_t);
    constexpr std::size_t row = alphabetSize * entry;

    std::size_t state = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t byte = text[i];
        const int cls = byte < 128 ? classes[byte] : -1;
        if (cls < 0) {
            state = 0; // a byte outside the alphabet breaks every match across it
            continue;  // and the root has no outputs
        }
        const std::size_t column = static_cast<std::size_t>(cls) * entry;
        std::int32_t next = internal::loadI32(gotoRows + state * row + column);
        // Ends because failure links lead to ever shallower nodes. At the root a missing edge
        // leaves next at 0, so the search stays there.
        while (next == 0 && state != 0) {
            state = static_cast<std::size_t>(internal::loadI32(failLinks + state * entry));
            next = internal::loadI32(gotoRows + state * row + column);
        }
        state = static_cast<std::size_t>(next);

        const std::int32_t first = internal::loadI32(offsets + state * entry);
        const std::int32_t last = internal::loadI32(offsets + (state + 1) * entry);
        const auto end = static_cast<std::int32_t>(i + 1);
        for (std::int32_t j = first; j < last; ++j) {
            const std::int32_t pattern = internal::loadI32(outputs + static_cast<std::size_t>(j) * entry);
            // Pattern lengths count characters, yet they can be subtracted from a byte position,
            // since every matched character is one ASCII byte.
            matches.push_back({pattern, end - lengths[pattern], end});
        }
    }
    return matches;
}

bool CompiledAutomaton::operator==(const CompiledAutomaton& other) const
{
    if (nodeCount_ != other.nodeCount_ || patternCount_ != other.patternCount_
        || patternLengths_ != other.patternLengths_) {
        return false;
    }
    // Without nodes there are no tables to compare, so the blobs do not matter. With nodes and a
    // blob missing, the two are equal only if both lack one.
    if (nodeCount_ <= 0 || !blob_ || !other.blob_) {
        return blob_ == other.blob_ || nodeCount_ <= 0;
    }
    const std::uint8_t* const mine = blob_->bytes().data();
    const std::uint8_t* const theirs = other.blob_->bytes().data();
    const auto sameBytes = [&](std::size_t myOffset, std::size_t theirOffset, std::size_t count) {
        return count == 0 || std::memcmp(mine + myOffset, theirs + theirOffset, count) == 0;
    };
    const auto nodes = static_cast<std::size_t>(nodeCount_);
    constexpr std::size_t entry = sizeof(std::int32_t);
    if (!sameBytes(gotoOffset_, other.gotoOffset_, nodes * alphabetSize * entry)
        || !sameBytes(failOffset_, other.failOffset_, nodes * entry)
        || !sameBytes(outputOffsetsOffset_, other.outputOffsetsOffset_, (nodes + 1) * entry)) {
        return false;
    }
    // Equal offset tables give both the same output total.
    const auto outputTotal = static_cast<std::size_t>(internal::loadI32(mine + outputOffsetsOffset_ + nodes * entry));
    return sameBytes(outputDataOffset_, other.outputDataOffset_, outputTotal * entry);
}

} // namespace vrk
