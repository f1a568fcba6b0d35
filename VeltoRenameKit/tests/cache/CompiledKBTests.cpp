/*
 * Writes compiled knowledge-base images and checks them from two sides: by reading them back, and
 * by looking at single header fields, sections and entry records through an ImageEditor. The
 * digest given to the writer must be given to the reader again, so the tests derive it from a
 * short seed and pass it to both. Automaton tables are compiled separately and handed to the
 * writer, then compared with what the parsed automaton sees in the image. The remaining tests
 * cover empty pattern sections, a value too large for the format and a null image.
 */
#include "tests/cache/ImageEditor.h"
#include "tests/knowledge/KnowledgeBaseTestSupport.h"

#include <VeltoRenameKit/cache/CompiledKB.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vrk {
namespace {

using kb::Entry;
using kb::EntryKind;
using kb::FormOwner;
using kb::Option;

std::vector<std::uint8_t> digestOf(std::string_view seed)
{
    return test::sha256Of(test::bytesOf(seed));
}

// Stops at the plain tables, which the writer takes as input; an empty pattern list still gives
// the root node.
AutomatonTables tablesOf(const std::vector<std::u32string>& patterns)
{
    const Trie trie = buildTrie(patterns);
    return compileAutomaton(trie.nodes, trie.patternLengths);
}

// The four tables as they lie in the image the automaton views.
AutomatonTables tablesInImage(const CompiledAutomaton& automaton)
{
    const std::uint8_t* image = automaton.blob()->bytes().data();
    // Offsets are byte positions from the start of the image, while counts are in 32-bit values,
    // hence the step of 4.
    auto table = [&](std::size_t offset, std::size_t count) {
        std::vector<std::int32_t> values;
        for (std::size_t k = 0; k < count; ++k) {
            values.push_back(internal::image::loadI32(image + offset + 4 * k));
        }
        return values;
    };
    const auto nodes = static_cast<std::size_t>(automaton.nodeCount());
    AutomatonTables tables;
    tables.nodeCount = automaton.nodeCount();
    tables.gotoTable = table(automaton.gotoOffset(), nodes * alphabetSize);
    tables.fail = table(automaton.failOffset(), nodes);
    tables.outputOffsets = table(automaton.outputOffsetsOffset(), nodes + 1);
    // The number of outputs does not follow from the node count. It is the last running offset, so
    // outputOffsets has to be read before this table.
    tables.outputData = table(automaton.outputDataOffset(),
                              static_cast<std::size_t>(tables.outputOffsets.empty() ? 0 : tables.outputOffsets.back()));
    tables.patternLengths.assign(automaton.patternLengths().begin(), automaton.patternLengths().end());
    return tables;
}

// Covers the three kinds, four options and none, and an instrument that is absent, empty or
// filled. Absent and empty must stay apart after a round trip. The non-ASCII keep makes byte
// length differ from character count.
const std::vector<Entry> sampleEntries{
    {0, EntryKind::instrument, "DRUMS", "Kick", "kick", Option::main, true},
    {1, EntryKind::categorizable, "VOCALS", std::nullopt, "lead", Option::weak, false},
    {2, EntryKind::instrument, "BASS", "", "bass", Option::strong, false},
    {3, EntryKind::categorizable, "KEYBOARDS", "Synth", "Sÿnth ✓", Option::info, true},
    {4, EntryKind::generalInfo, "MIC", std::nullopt, "in", std::nullopt, true},
    {5, EntryKind::instrument, "OTHERS", "Click", "click", std::nullopt, false},
};

TEST(CompiledKBTests, readsBackWhatItWrote)
{
    const std::vector<std::u32string> patterns{U"kick", U"ick", U"lead", U"bass", U"in", U"click"};
    // One list for each pattern, in pattern order; the number is an index into the entries. "ick"
    // belongs to entries 0 and 5, which lie in DRUMS and OTHERS, and so its count below is 2.
    const std::vector<std::vector<FormOwner>> owners{{{0, true}}, {{0, false}, {5, false}}, {{1, true}},
                                                     {{2, true}}, {{4, true}, {3, false}},  {{5, true}}};
    const std::vector<int> counts{1, 2, 1, 1, 2, 1};
    const AutomatonTables tables = tablesOf(patterns);
    const std::vector<std::uint8_t> digest = digestOf("sample");

    auto image = SharedBytes::owning(CompiledKB::write(42, digest, sampleEntries, owners, counts, tables));
    const std::optional<CompiledKB> parsed = CompiledKB::read(image, digest);

    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->version, 42);
    EXPECT_EQ(parsed->entries, sampleEntries);
    EXPECT_EQ(parsed->patternOwners, owners);
    EXPECT_EQ(parsed->formCategoryCount, counts);
    EXPECT_EQ(parsed->automaton.patternCount(), 6);
    EXPECT_EQ(tablesInImage(parsed->automaton), tables);
    // The same shared pointer, not an equal copy: the parsed automaton views the image it was read
    // from.
    EXPECT_EQ(parsed->automaton.blob(), image);

    // The automaton keeps the image alive on its own.
    const CompiledAutomaton automaton = parsed->automaton;
    image.reset();
    // "kick" and its suffix "ick" both end at 4, the longer first; "in" is pattern 4 and covers 5
    // to 7.
    const std::vector<PatternMatch> expected{{0, 0, 4}, {1, 1, 4}, {4, 5, 7}};
    EXPECT_EQ(automaton.findMatches(test::bytesOf("kick in")), expected);
}

TEST(CompiledKBTests, laysOutTheHeaderAndAlignedSections)
{
    struct Case {
        std::int64_t version;
        std::uint32_t storedVersion;
    };
    // The version field has 32 bits and keeps the low half: 2^32 + 5 is stored as 5. The largest
    // value, 4294967295, must come back positive, so the field is read as unsigned.
    const Case cases[] = {{1, 1}, {0, 0}, {(std::int64_t{1} << 32) + 5, 5}, {4294967295, 4294967295u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<std::uint8_t> digest = digestOf("layout");
        std::vector<std::uint8_t> image = CompiledKB::write(
            c.version, digest, sampleEntries, {{{0, true}}, {{3, false}}}, {1, 1}, tablesOf({U"kick", U"synth"}));
        test::ImageEditor editor(image);

        // Magic, format, version and total length take four bytes each, then 32 digest bytes fill
        // 16 to 47. Ten directory pairs of offset and count, eight bytes each, follow from 48,
        // which puts the first section at 128.
        EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "VRKB");
        EXPECT_EQ(editor.u32(4), 3u);
        EXPECT_EQ(editor.u32(8), c.storedVersion);
        EXPECT_EQ(editor.u32(12), image.size());
        EXPECT_TRUE(std::equal(digest.begin(), digest.end(), image.begin() + 16));
        EXPECT_EQ(editor.offset(0), 128u);
        std::uint64_t end = 128;
        for (std::size_t section = 0; section < 10; ++section) {
            SCOPED_TRACE(section);
            const std::uint64_t size = std::uint64_t{editor.count(section)} * internal::image::elementSize(section);
            // Rounds up to the next multiple of 4: a section ending at 130 is followed by one at
            // 132, with two zero bytes between them.
            EXPECT_EQ(editor.offset(section), (end + 3) / 4 * 4);
            for (std::uint64_t gap = end; gap < editor.offset(section); ++gap) {
                EXPECT_EQ(image[gap], 0);
            }
            end = editor.offset(section) + size;
        }
        // The image stops where the last section does, with no padding behind it.
        EXPECT_EQ(end, image.size());
        const std::optional<CompiledKB> parsed = CompiledKB::read(SharedBytes::owning(image), digest);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->version, std::int64_t{c.storedVersion});
    }
}

TEST(CompiledKBTests, storesEveryDistinctStringOnce)
{
    const std::vector<Entry> entries{
        {0, EntryKind::instrument, "DRUMS", "Kick", "DRUMS", std::nullopt, false},
        {1, EntryKind::instrument, "DRUMS", std::nullopt, "Kick", Option::main, false},
        {2, EntryKind::instrument, "BASS", "", "Bass", std::nullopt, false},
    };
    const std::vector<std::uint8_t> digest = digestOf("strings");
    std::vector<std::uint8_t> image = CompiledKB::write(1, digest, entries, {}, {}, tablesOf({}));
    test::ImageEditor editor(image);

    // Strings are added in the order category, keep, instrument, entry by entry, and a repeated
    // one reuses its first place. "BASS" and "Bass" differ in case and are stored apart.
    EXPECT_EQ(editor.strings(), "DRUMSKickBASSBass");
    struct Field {
        std::size_t entry;
        std::size_t field;
        std::uint32_t value;
    };
    // Offset and length pairs: category at 4 and 8, keep at 12 and 16, instrument at 20 and 24.
    // "Kick" lies at 5 with length 4 for both entries using it. A missing instrument is marked by
    // the length 4294967295, whereas an empty one has length 0 and the offset 17, the end of the
    // strings at that point.
    const Field fields[] = {
        {0, 4, 0}, {0, 8, 5}, {0, 12, 0},  {0, 16, 5}, {0, 20, 5},  {0, 24, 4},           // keep equals category
        {1, 4, 0}, {1, 8, 5}, {1, 12, 5},  {1, 16, 4}, {1, 20, 0},  {1, 24, 4294967295u}, // no instrument
        {2, 4, 9}, {2, 8, 4}, {2, 12, 13}, {2, 16, 4}, {2, 20, 17}, {2, 24, 0},           // empty instrument
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(testing::Message() << "entry " << f.entry << " field " << f.field);
        EXPECT_EQ(editor.entryU32(f.entry, f.field), f.value);
    }
    // Byte 0 of a record is the kind and byte 1 the option. As 0 is a real option, absence needs
    // the separate value 255.
    EXPECT_EQ(editor.entryByte(1, 1), 0);   // main
    EXPECT_EQ(editor.entryByte(0, 1), 255); // no option

    const std::optional<CompiledKB> parsed = CompiledKB::read(SharedBytes::owning(image), digest);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->entries, entries);
    EXPECT_EQ(parsed->entries[2].instrument, std::optional<std::string>(""));
    EXPECT_EQ(parsed->entries[1].instrument, std::nullopt);
}

TEST(CompiledKBTests, aKnowledgeBaseWithoutPatternsHasEmptyPatternSections)
{
    const std::vector<std::uint8_t> digest = digestOf("empty");
    std::vector<std::uint8_t> image = CompiledKB::write(1, digest, {sampleEntries[0]}, {}, {}, tablesOf({}));
    test::ImageEditor editor(image);

    EXPECT_EQ(editor.count(4), 0u);
    EXPECT_EQ(editor.count(5), 0u);
    // Running offsets hold one value more than there are patterns, so the leading 0 remains even
    // without any. The root likewise keeps the failure table at one value.
    EXPECT_EQ(editor.count(6), 1u);
    EXPECT_EQ(editor.count(7), 0u);
    EXPECT_EQ(editor.count(1), 1u);
    const std::optional<CompiledKB> parsed = CompiledKB::read(SharedBytes::owning(image), digest);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(parsed->patternOwners.empty());
    EXPECT_TRUE(parsed->formCategoryCount.empty());
    EXPECT_EQ(parsed->entries.size(), 1u);
    EXPECT_TRUE(parsed->automaton.findMatches(test::bytesOf("kick")).empty());
}

TEST(CompiledKBTests, refusesValuesBeyondTheFormat)
{
    // An owner is stored as twice its entry index plus the flag. Doubling 2^30 gives 2^31, one
    // more than a signed 32-bit value can hold, so the writer throws instead of storing a wrapped
    // number.
    const std::vector<std::vector<FormOwner>> owners{{{1 << 30, true}}};
    EXPECT_THROW(CompiledKB::write(1, digestOf("big"), sampleEntries, owners, {1}, tablesOf({U"kick"})),
                 std::length_error);
}

TEST(CompiledKBTests, readsNothingFromNoImage)
{
    EXPECT_FALSE(CompiledKB::read(nullptr, digestOf("none")).has_value());
}

} // namespace
} // namespace vrk
