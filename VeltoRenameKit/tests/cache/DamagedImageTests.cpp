// A damaged cache image must never crash or hang a start: the reader refuses it, and the load
// compiles the JSON again and replaces the file.

#include "tests/cache/ImageEditor.h"
#include "tests/knowledge/KnowledgeBaseTestSupport.h"

#include <VeltoRenameKit/cache/CompiledKB.h>
#include <VeltoRenameKit/cache/KBCache.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vrk {
namespace {

using test::ImageEditor;

// The forms overlap on purpose. "kick" contains "ick", which gives failure links below the root,
// and "bd" and "bass" share the node "b", which gives two nodes of equal depth. No form begins
// with 'z', so that cell of the root's row is empty and free for planting bad edges.
constexpr std::string_view json = R"({"version": 1,
    "instruments": [{"category": "Drums", "instrument": "Kick", "keep": "kick", "alternatives": ["bd"]},
                    {"category": "Bass", "instrument": "Bass", "keep": "bass"}],
    "generalInfo": [{"category": "Mic", "keep": "in"}, {"category": "Mic", "keep": "ick"}]})";

// Pattern indices of the forms above, in the order of their first appearance.
enum Pattern : std::size_t { kick = 0, bd = 1, bass = 2, in = 3, ick = 4 };

constexpr std::string_view searchedText = "kick in bass bd";
// "kick" and "ick" both end at 4 and the longer is listed first, although "ick" has the highest
// pattern index.
const std::vector<PatternMatch> soundMatches{{kick, 0, 4}, {ick, 1, 4}, {in, 5, 7}, {bass, 8, 12}, {bd, 13, 15}};

// One named change to a sound image. The function gets the raw bytes for changes of size and the
// editor for changes of fields; both refer to the same vector, so either sees what the other did.
struct Damage {
    std::string what;
    std::function<void(std::vector<std::uint8_t>&, ImageEditor&)> apply;
    bool loadRepairs = false; // also run through a load from the cache folder
};

// Section numbers: 0 goto, 1 fail, 2 outputOffsets, 3 outputData, 4 pattern lengths, 5
// formCategoryCount, 6 ownerOffsets, 7 owners, 8 entries, 9 strings. Limits are tested at their
// first bad value: nodeCount as a goto target, patternCount as an output, twice the entry count as
// an owner, and a keep that ends one byte behind the strings.
const std::vector<Damage>& damages()
{
    using Bytes = std::vector<std::uint8_t>;
    // The shape rows break rules a search depends on. A failure link must lead to a shallower
    // node, and each node but the root has exactly one incoming edge. An output must fit the depth
    // of its node: with length 3 for "in", a match ending at 2 would start at -1. The other digest
    // differs in its last byte only, outside the eight bytes that name the cache file, so a load
    // still finds the file and has to refuse it by content.
    static const std::vector<Damage> table{
        // The header.
        {"shorter than the header", [](Bytes& b, ImageEditor&) { b.resize(127); }, true},
        {"empty", [](Bytes& b, ImageEditor&) { b.clear(); }},
        {"bad magic", [](Bytes& b, ImageEditor&) { b[0] = 'X'; }, true},
        {"format 2", [](Bytes&, ImageEditor& e) { e.setU32(4, 2); }},
        {"length field one more",
         [](Bytes& b, ImageEditor& e) { e.setU32(12, static_cast<std::uint32_t>(b.size() + 1)); }},
        {"length field one less",
         [](Bytes& b, ImageEditor& e) { e.setU32(12, static_cast<std::uint32_t>(b.size() - 1)); }},
        {"one byte cut off", [](Bytes& b, ImageEditor&) { b.pop_back(); }, true},
        {"one byte added", [](Bytes& b, ImageEditor&) { b.push_back(0); }},
        {"another digest", [](Bytes& b, ImageEditor&) { b[16 + 31] ^= 1; }, true},
        // The section directory.
        {"a misaligned section", [](Bytes&, ImageEditor& e) { e.setOffset(3, e.offset(3) + 2); }},
        {"a section past the end", [](Bytes&, ImageEditor& e) { e.setCount(9, e.count(9) + 1); }},
        {"a section starting at the end",
         [](Bytes& b, ImageEditor& e) { e.setOffset(0, static_cast<std::uint32_t>(b.size())); }},
        {"nodeCount 0",
         [](Bytes&, ImageEditor& e) {
             // No goto rows, no failure links and one running offset: three counts that agree with
             // each other for zero nodes. An automaton still needs its root, so agreement is not
             // enough.
             e.setCount(0, 0);
             e.setCount(1, 0);
             e.setCount(2, 1);
         }},
        {"goto count off", [](Bytes&, ImageEditor& e) { e.setCount(0, e.count(0) - 37); }},
        {"outputOffsets count off", [](Bytes&, ImageEditor& e) { e.setCount(2, e.count(2) - 1); }},
        {"formCategoryCount count off", [](Bytes&, ImageEditor& e) { e.setCount(5, e.count(5) - 1); }},
        {"ownerOffsets count off", [](Bytes&, ImageEditor& e) { e.setCount(6, e.count(6) - 1); }},
        // The running offsets.
        {"outputOffsets not from 0", [](Bytes&, ImageEditor& e) { e.setI32(2, 0, 1); }},
        {"outputOffsets decreasing", [](Bytes&, ImageEditor& e) { e.setI32(2, 1, e.i32(2, 2) + 1); }},
        {"outputOffsets short of the data",
         [](Bytes&, ImageEditor& e) { e.setI32(2, e.count(2) - 1, e.i32(2, e.count(2) - 1) - 1); }},
        {"ownerOffsets not from 0", [](Bytes&, ImageEditor& e) { e.setI32(6, 0, 1); }},
        {"ownerOffsets decreasing", [](Bytes&, ImageEditor& e) { e.setI32(6, 1, e.i32(6, 2) + 1); }},
        {"ownerOffsets short of the data",
         [](Bytes&, ImageEditor& e) { e.setI32(6, e.count(6) - 1, e.i32(6, e.count(6) - 1) - 1); }},
        // Values out of range.
        {"goto beyond the nodes", [](Bytes&, ImageEditor& e) { e.setI32(0, e.gotoIndex(0, 'z'), e.nodeCount()); }},
        {"goto negative", [](Bytes&, ImageEditor& e) { e.setI32(0, e.gotoIndex(0, 'z'), -1); }},
        {"fail beyond the nodes", [](Bytes&, ImageEditor& e) { e.setI32(1, e.node("kick"), e.nodeCount()); }},
        {"fail negative", [](Bytes&, ImageEditor& e) { e.setI32(1, e.node("kick"), -1); }},
        {"output beyond the patterns", [](Bytes&, ImageEditor& e) { e.setI32(3, 0, e.patternCount()); }},
        {"output negative", [](Bytes&, ImageEditor& e) { e.setI32(3, 0, -1); }},
        {"negative pattern length", [](Bytes&, ImageEditor& e) { e.setI32(4, bass, -1); }},
        {"owner beyond the entries",
         [](Bytes&, ImageEditor& e) { e.setI32(7, 0, static_cast<std::int32_t>(2 * e.count(8))); }},
        {"owner negative", [](Bytes&, ImageEditor& e) { e.setI32(7, 0, -1); }},
        // The entry records and their strings.
        {"kind 3", [](Bytes&, ImageEditor& e) { e.entryByte(0, 0) = 3; }},
        {"kind 255", [](Bytes&, ImageEditor& e) { e.entryByte(1, 0) = 255; }},
        {"option 4", [](Bytes&, ImageEditor& e) { e.entryByte(0, 1) = 4; }},
        {"option 254", [](Bytes&, ImageEditor& e) { e.entryByte(1, 1) = 254; }},
        {"category without length", [](Bytes&, ImageEditor& e) { e.setEntryU32(0, 8, 0xFFFFFFFFu); }},
        {"keep without length", [](Bytes&, ImageEditor& e) { e.setEntryU32(2, 16, 0xFFFFFFFFu); }},
        {"category outside the strings", [](Bytes&, ImageEditor& e) { e.setEntryU32(0, 4, e.count(9)); }},
        {"keep running past the strings",
         [](Bytes&, ImageEditor& e) { e.setEntryU32(3, 16, e.count(9) - e.entryU32(3, 12) + 1); }},
        {"instrument outside the strings", [](Bytes&, ImageEditor& e) { e.setEntryU32(1, 20, e.count(9)); }},
        {"invalid UTF-8", [](Bytes& b, ImageEditor& e) { b[e.offset(9)] = 0xFF; }, true},
        {"a cut UTF-8 sequence", [](Bytes& b, ImageEditor& e) { b[e.offset(9) + 4] = 0xE2; }},
        {"an overlong UTF-8 form",
         [](Bytes& b, ImageEditor& e) {
             // 0xC0 0x81 would spell U+0001 in two bytes where one suffices, which UTF-8 forbids.
             // The cut sequence above puts 0xE2, the start of three bytes, on the last byte of a
             // five-letter category, so its continuation would lie in the next string.
             b[e.offset(9)] = 0xC0;
             b[e.offset(9) + 1] = 0x81;
         }},
        // The automaton's shape.
        {"a pattern longer than its node's depth", [](Bytes&, ImageEditor& e) { e.setI32(4, in, 3); }, true},
        {"an output naming a longer pattern",
         [](Bytes&, ImageEditor& e) { e.setI32(3, static_cast<std::size_t>(e.i32(2, e.node("in"))), kick); }},
        {"a zero-length output", [](Bytes&, ImageEditor& e) { e.setI32(4, bd, 0); }, true},
        {"a failure cycle",
         [](Bytes&, ImageEditor& e) {
             // Both nodes are looked up over goto edges before the links change. Normally "ki"
             // fails to "i" and "kic" to "ic"; linked to each other, they would keep a search that
             // falls back from either one going round without reaching the root.
             const std::int32_t ki = e.node("ki");
             const std::int32_t kic = e.node("kic");
             e.setI32(1, ki, kic);
             e.setI32(1, kic, ki);
         },
         true},
        {"a failure link to itself", [](Bytes&, ImageEditor& e) { e.setI32(1, e.node("kick"), e.node("kick")); }},
        {"a failure link as deep", [](Bytes&, ImageEditor& e) { e.setI32(1, e.node("bd"), e.node("ba")); }},
        {"a failure link from the root", [](Bytes&, ImageEditor& e) { e.setI32(1, 0, e.node("b")); }},
        {"a node with two parents", [](Bytes&, ImageEditor& e) { e.setI32(0, e.gotoIndex(0, 'z'), e.node("ki")); },
         true},
        {"an edge back to an ancestor",
         [](Bytes&, ImageEditor& e) { e.setI32(0, e.gotoIndex(e.node("kick"), 'k'), e.node("k")); }},
        {"an edge to its own node",
         [](Bytes&, ImageEditor& e) { e.setI32(0, e.gotoIndex(e.node("b"), 'x'), e.node("b")); }},
        {"nodes no edge reaches", [](Bytes&, ImageEditor& e) { e.setI32(0, e.gotoIndex(e.node("k"), 'i'), 0); }},
    };
    return table;
}

class DamagedImageTests : public ::testing::Test {
protected:
    // Establishes that the undamaged image is accepted, lists its patterns in the order of the
    // enum and finds the expected matches. Without this a refusal later on could have another
    // cause than the damage. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        image_ = KnowledgeBase::compile(jsonBytes_, digest_);
        const std::optional<CompiledKB> parsed = CompiledKB::read(SharedBytes::owning(image_), digest_);
        ASSERT_TRUE(parsed.has_value());
        ASSERT_EQ(test::patternTexts(parsed->automaton), (std::vector<std::string>{"kick", "bd", "bass", "in", "ick"}));
        ASSERT_EQ(parsed->automaton.findMatches(test::bytesOf(searchedText)), soundMatches);
    }

    // Works on a copy, so damages do not add up and image_ stays the sound reference. The editor
    // refers to that local copy and ends with the call.
    std::vector<std::uint8_t> damaged(const Damage& damage) const
    {
        std::vector<std::uint8_t> bytes = image_;
        ImageEditor editor(bytes);
        damage.apply(bytes, editor);
        return bytes;
    }

    const std::vector<std::uint8_t> jsonBytes_ = test::bytesOf(json);
    // Computed from jsonBytes_, which must stay declared before it: members are initialised in the
    // order of their declaration.
    const std::vector<std::uint8_t> digest_ = test::sha256Of(jsonBytes_);
    std::vector<std::uint8_t> image_;
};

TEST_F(DamagedImageTests, theReaderRefusesEveryDamagedImage)
{
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.what);
        const std::vector<std::uint8_t> bytes = damaged(damage);
        // Guards the table itself: a change that writes the value already there would leave a
        // sound image, and the row would test nothing.
        ASSERT_NE(bytes, image_);
        EXPECT_FALSE(CompiledKB::read(SharedBytes::owning(bytes), digest_).has_value());
    }
}

TEST_F(DamagedImageTests, theReaderWantsTheWholeDigest)
{
    // The shorter digests are true prefixes of the right one, and 33 is the right one with a zero
    // byte added. Only the length is wrong, so a comparison over the common bytes would accept
    // them.
    for (const std::size_t size : {0, 8, 31, 33}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> digest(size, 0);
        std::copy_n(digest_.begin(), std::min(size, digest_.size()), digest.begin());
        EXPECT_FALSE(CompiledKB::read(SharedBytes::owning(image_), digest).has_value());
    }
}

// Follows the whole repair: the load finds the file, refuses it, compiles the JSON, replaces the
// file and returns a working automaton.
TEST_F(DamagedImageTests, aLoadReplacesADamagedCacheFileAndSearchesSoundly)
{
    for (const Damage& damage : damages()) {
        if (!damage.loadRepairs) {
            continue;
        }
        SCOPED_TRACE(damage.what);
        // A new folder for each damage, so that a file repaired in an earlier round cannot answer
        // for this one.
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const std::filesystem::path folder = temp.path().toStdString();
        // The damaged bytes must lie under the name derived from the right digest, otherwise the
        // load would miss for want of a file and not because of the content.
        const std::filesystem::path file = KBCache::fileURL(folder, digest_);
        test::writeFile(file, damaged(damage));

        const KnowledgeBase kb = KnowledgeBase::load(jsonBytes_, folder);

        EXPECT_EQ(kb.cacheOutcome, KBCache::Outcome::miss);
        // Compiling the same JSON gives the same bytes, so the replaced file can be compared with
        // the image from SetUp.
        EXPECT_EQ(test::fileBytes(file), image_);
        EXPECT_EQ(kb.automaton.findMatches(test::bytesOf(searchedText)), soundMatches);
        // Only a second load shows that the replacement is accepted by the reader.
        EXPECT_EQ(KnowledgeBase::load(jsonBytes_, folder).cacheOutcome, KBCache::Outcome::hit);
    }
}

} // namespace
} // namespace vrk
