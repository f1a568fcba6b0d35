// The keyword automaton: the trie with its failure links and outputs, the compiled tables, and the
// search over tables read in place from a byte image.

#include "tests/automaton/AutomatonImage.h"

#include <VeltoRenameKit/automaton/PatternAutomaton.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace vrk;
using vrk::test::automatonFor;
using vrk::test::automatonOver;
using vrk::test::patternList;

// Each char becomes a byte of the same bit pattern, so "\xc3" arrives as 195 even where char is
// signed. Matches then count bytes, not characters.
std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Classes 0 to 25 are the letters, 26 to 35 the digits and 36 the space. They serve as column
// numbers in the goto table, while -1 marks a byte without a column.
TEST(PatternAutomaton, CharacterClassesCoverLowerCaseLettersDigitsAndTheSpaceOnly)
{
    struct Case {
        unsigned char byte;
        int expected;
    };
    const Case cases[] = {
        {'a', 0},  {'k', 10}, {'z', 25}, {'0', 26}, {'9', 35},  {' ', 36}, {'A', -1},
        {'Z', -1}, {'-', -1}, {'_', -1}, {'.', -1}, {'\t', -1}, {0, -1},   {127, -1},
    };
    const auto& classes = characterClasses();
    // Comparing addresses shows that repeated calls hand out the same table instead of building
    // another.
    EXPECT_EQ(&classes, &characterClasses());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << int(c.byte));
        EXPECT_EQ(classes[c.byte], c.expected);
    }
}

TEST(PatternAutomaton, ATinyTrieCompilesToItsTables)
{
    // "ab" (0) and "b" (1): root -a-> 1 -b-> 2, root -b-> 3; "ab" fails over to "b".
    const Trie trie = buildTrie(patternList({"ab", "b"}));
    ASSERT_EQ(trie.nodes.size(), 4u);
    EXPECT_EQ(trie.patternLengths, (std::vector<int>{2, 1}));

    const AutomatonTables tables = compileAutomaton(trie.nodes, trie.patternLengths);
    // One row of alphabetSize cells for each node. A cell of 0 means no edge: the root is node 0
    // and no trie edge leads back to it, so the value is free for that use.
    std::vector<std::int32_t> gotoTable(4 * alphabetSize, 0);
    gotoTable[0 * alphabetSize + 0] = 1; // root on 'a'
    gotoTable[0 * alphabetSize + 1] = 3; // root on 'b'
    gotoTable[1 * alphabetSize + 1] = 2; // "a" on 'b'
    EXPECT_EQ(tables.nodeCount, 4);
    EXPECT_EQ(tables.gotoTable, gotoTable);
    EXPECT_EQ(tables.fail, (std::vector<std::int32_t>{0, 0, 3, 0}));
    // Node n owns outputData from outputOffsets[n] up to outputOffsets[n + 1], hence five offsets
    // for four nodes. Node 2 ("ab") has the range 0 to 2, which is patterns 0 and 1; node 3 ("b")
    // has 2 to 3, which is pattern 1 alone.
    EXPECT_EQ(tables.outputOffsets, (std::vector<std::int32_t>{0, 0, 0, 2, 3}));
    EXPECT_EQ(tables.outputData, (std::vector<std::int32_t>{0, 1, 1}));
    EXPECT_EQ(tables.patternLengths, (std::vector<std::int32_t>{2, 1}));
}

TEST(PatternAutomaton, FailureLinksLeadToTheLongestSuffixAndOutputsFollowThem)
{
    // "kick" (0), "ick" (1), "k" (2). Nodes by insertion: 1 k, 2 ki, 3 kic, 4 kick, 5 i, 6 ic, 7 ick.
    const Trie trie = buildTrie(patternList({"kick", "ick", "k"}));
    ASSERT_EQ(trie.nodes.size(), 8u);
    struct Case {
        int node;
        int fail;
        std::vector<int> outputs;
    };
    // Outputs are a node's own pattern followed by those of its failure node. Node 7 ("ick") adds
    // 1 to the {2} of node 1, and node 4 ("kick") adds 0 to the {1, 2} of node 7, so the longest
    // pattern comes first without sorting.
    const Case cases[] = {
        {0, 0, {}}, {1, 0, {2}}, {2, 5, {}}, {3, 6, {}}, {4, 7, {0, 1, 2}}, {5, 0, {}}, {6, 0, {}}, {7, 1, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "node " << c.node);
        EXPECT_EQ(trie.nodes[c.node].fail, c.fail);
        EXPECT_EQ(trie.nodes[c.node].outputs, c.outputs);
    }
}

TEST(PatternAutomaton, AnEmptyPatternKeepsItsIndexAndLengthButEndsNowhere)
{
    // An empty pattern would end at the root, where it would match at every position. It gets no
    // node and no output, yet keeps its slot so that "a" remains pattern 1.
    const Trie trie = buildTrie(patternList({"", "a", ""}));
    EXPECT_EQ(trie.patternLengths, (std::vector<int>{0, 1, 0}));
    ASSERT_EQ(trie.nodes.size(), 2u);
    EXPECT_TRUE(trie.nodes[0].outputs.empty());
    EXPECT_EQ(trie.nodes[1].outputs, (std::vector<int>{1}));
}

TEST(PatternAutomaton, ACharacterOutsideTheAlphabetGetsNoEdge)
{
    // Nodes 1 to 4 spell "Kick", 5 is "b" and 6 is "bé". The trie makes nodes for characters
    // without a class too, so the count stays 7 and only the edges into nodes 1 and 6 are left
    // out.
    const Trie trie = buildTrie({U"Kick", U"b\u00e9"});
    const AutomatonTables tables = compileAutomaton(trie.nodes, trie.patternLengths);
    EXPECT_EQ(tables.nodeCount, 7);
    // Only "b" is reachable: root on 'b'. Nothing leads into "K..." nor past "b" on 'é'.
    std::vector<std::int32_t> gotoTable(7 * alphabetSize, 0);
    // The rows below "K" keep their edges, since 'i', 'c' and 'k' have classes, although no path
    // from the root enters node 1.
    gotoTable[characterClasses()['i'] + 1 * alphabetSize] = 2;
    gotoTable[characterClasses()['c'] + 2 * alphabetSize] = 3;
    gotoTable[characterClasses()['k'] + 3 * alphabetSize] = 4;
    gotoTable[characterClasses()['b']] = 5;
    EXPECT_EQ(tables.gotoTable, gotoTable);
}

TEST(PatternAutomaton, FindsEveryOccurrenceInOrder)
{
    // A match is pattern index, start and exclusive end. Matches come by rising end; among those
    // with one end the longer comes first, and identical patterns follow their index.
    struct Case {
        const char* name;
        std::vector<std::string> patterns;
        std::string text;
        std::vector<PatternMatch> expected;
    };
    // "snare" stands at 3 and 7, so both end at one node and each occurrence is reported twice.
    const std::vector<std::string> duplicates{"x", "y", "z", "snare", "w", "v", "u", "snare"};
    // In "ushers" the search reaches "she", finds no edge on 'r', falls back to "he" and goes on
    // to "hers"; that is how 2 to 6 is found after 1 to 4. The literal with \xa9 is split before
    // "b" because a hex escape would otherwise take the 'b' as one more digit.
    const Case cases[] = {
        {"empty text", {"kick"}, "", {}},
        {"only bytes without a class", {"kick", "a"}, "KICK-_.!\xc3\xa9\xff", {}},
        {"suffixes of one end, longest first",
         {"kick", "ick", "k"},
         "kick",
         {{2, 0, 1}, {0, 0, 4}, {1, 1, 4}, {2, 3, 4}}},
        {"a hyphen resets", {"ab"}, "a-b", {}},
        {"an upper-case letter resets", {"ab"}, "aB", {}},
        {"a byte of 128 or more resets",
         {"ab"},
         "a\xc3\xa9"
         "b",
         {}},
        {"adjacent", {"ab"}, "ab", {{0, 0, 2}}},
        {"twice back to back", {"bass"}, "bassbass", {{0, 0, 4}, {0, 4, 8}}},
        {"a trailing letter after a match", {"bass"}, "basss", {{0, 0, 4}}},
        {"identical patterns, lower index first",
         duplicates,
         "snare snare",
         {{3, 0, 5}, {7, 0, 5}, {3, 6, 11}, {7, 6, 11}}},
        {"an upper-case pattern never matches", {"Kick"}, "kick Kick", {}},
        {"an empty pattern is never reported", {"", "a"}, "aa", {{1, 0, 1}, {1, 1, 2}}},
        {"failure transitions", {"she", "he", "hers"}, "ushers", {{0, 1, 4}, {1, 2, 4}, {2, 2, 6}}},
        {"spaces and digits", {"hi hat", "808"}, "tr808 hi hat", {{1, 2, 5}, {0, 6, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CompiledAutomaton automaton = automatonFor(c.patterns);
        EXPECT_EQ(automaton.findMatches(bytesOf(c.text)), c.expected);
        // The tables are read wherever they lie in the image, aligned or not.
        EXPECT_EQ(automatonFor(c.patterns, 3).findMatches(bytesOf(c.text)), c.expected);
    }
}

TEST(PatternAutomaton, AutomataAreEqualByTheirTablesWhereverTheyLie)
{
    const CompiledAutomaton automaton = automatonFor({"kick", "ick", "k"});
    struct Case {
        const char* name;
        CompiledAutomaton other;
        bool equal;
    };
    // The added empty pattern creates no node or output, so goto, fail and outputs stay identical
    // and the difference lies in the pattern lengths alone. Equality therefore has to include
    // them.
    const Case cases[] = {
        {"the same tables in another buffer at other offsets", automatonFor({"kick", "ick", "k"}, 5), true},
        {"other patterns", automatonFor({"kick", "ick", "c"}), false},
        {"another order", automatonFor({"k", "ick", "kick"}), false},
        {"one more pattern", automatonFor({"kick", "ick", "k", ""}), false},
    };
    EXPECT_TRUE(automaton == automaton);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(automaton == c.other, c.equal);
        // Compared from both sides, so that the operator is held to be symmetric.
        EXPECT_EQ(c.other == automaton, c.equal);
    }
}

TEST(PatternAutomaton, TheViewKeepsItsImageAndCounts)
{
    const Trie trie = buildTrie(patternList({"ab", "b"}));
    const AutomatonTables tables = compileAutomaton(trie.nodes, trie.patternLengths);
    const CompiledAutomaton automaton = automatonOver(tables, 8);
    EXPECT_EQ(automaton.nodeCount(), 4);
    EXPECT_EQ(automaton.patternCount(), 2);
    EXPECT_EQ(automaton.gotoOffset(), 8u);
    // Tables follow each other without gaps, four bytes a value: four goto rows, four failure
    // links, five output offsets and three outputs. The blob ends right behind the last output.
    EXPECT_EQ(automaton.failOffset(), 8u + 4 * alphabetSize * 4);
    EXPECT_EQ(automaton.outputOffsetsOffset(), automaton.failOffset() + 4 * 4);
    EXPECT_EQ(automaton.outputDataOffset(), automaton.outputOffsetsOffset() + 5 * 4);
    EXPECT_EQ(automaton.patternLengths(), (std::vector<int>{2, 1}));
    ASSERT_NE(automaton.blob(), nullptr);
    EXPECT_EQ(automaton.blob()->size(), automaton.outputDataOffset() + 3 * 4);
}

} // namespace
