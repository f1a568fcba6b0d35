/*
 * Pins down the order in which words, labels and file names are matched against import categories,
 * and how items are then sorted by the category they match. The first tests take the resolver's
 * rules one at a time, and the lookup test then checks which rule wins when several could apply.
 * The later tests cover finding a category for a single label and the sorting built around such
 * labels, with plain structs, move-only items, file rows and editor tracks. List order matters
 * throughout, because it settles ties between categories and fixes the order of sorted items.
 */
#include <Quenda2/settings/ImportCategoryResolution.h>

#include "CategoryBuilders.h"

#include <vEditorEngine/document/Track.h>

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::ImportCategoryDefault;
using quenda::InstrumentType;
using ve::TrackCategory;
using Categories = std::vector<ImportCategoryDefault>;
using Strings = std::vector<std::string>;
namespace resolver = quenda::ImportCategoryResolver;

using quenda::test::builtIn;
using quenda::test::category;
using quenda::test::custom;

// Turns a missing match into "none", so hits and misses share one expected column. No category in
// these tables may therefore use "none" as its id.
std::string idOf(const std::optional<ImportCategoryDefault>& found)
{
    return found ? found->id : "none";
}

TEST(ImportCategoryResolver, CustomWordsMatchAConsecutiveRunOfFileNameTokens)
{
    struct Case {
        std::optional<std::string> fileName;
        Categories list;
        std::string expected;
    };
    // "Snare Top 02.wav" gives the tokens snare, top, 02 and wav, so the extension takes part and
    // "02 wav" is a valid run. "Kick2.wav" splits between letter and digit and matches "kick 2",
    // but "SnareTop.wav" has no such boundary and stays one token before the extension.
    const std::vector<Case> cases{
        {"Snare Top 02.wav", {category("a", "A", {custom("snare top")})}, "a"},
        {"Snare Top 02.wav", {category("a", "A", {custom("top 02")})}, "a"},       // a run in the middle
        {"Snare Top 02.wav", {category("a", "A", {custom("02 wav")})}, "a"},       // the last run
        {"Snare Top 02.wav", {category("a", "A", {custom("top snare")})}, "none"}, // order counts
        {"Snare 02 Top.wav", {category("a", "A", {custom("snare top")})}, "none"}, // runs are consecutive
        {"SnareTop.wav", {category("a", "A", {custom("snare top")})}, "none"},
        {"Kick2.wav", {category("a", "A", {custom("kick 2")})}, "a"},
        {"Snares.wav", {category("a", "A", {custom("SNARE")})}, "a"},            // both sides normalised
        {"Snare Top.wav", {category("a", "A", {builtIn("snare top")})}, "none"}, // built-in words take no part
        {std::nullopt, {category("a", "A", {custom("snare")})}, "none"},
        {"Snare.wav", {category("a", "A", {custom("--")})}, "none"},     // a word without tokens
        {"Kick", {category("a", "A", {custom("kick in sub")})}, "none"}, // longer than the file name
        {"Kick In.wav",
         {category("a", "A", {custom("snare")}), category("b", "B", {custom("kick"), custom("in")})},
         "b"},
        {"Kick In.wav", {category("a", "A", {custom("in")}), category("b", "B", {custom("kick")})}, "a"}, // list order
        {"Kick.wav", {}, "none"},
    };
    for (const Case& c : cases) {
        // A row without a file name prints "(none)", as an empty optional has no value to stream.
        EXPECT_EQ(idOf(resolver::customWordMatch(c.fileName, c.list)), c.expected) << c.fileName.value_or("(none)");
    }
}

TEST(ImportCategoryResolver, VocabularyTriesEachWordAgainstTheWholeListBeforeTheNext)
{
    // Vocals stands first on purpose of the first row: trying categories before words would return
    // vocals for {"synth", "vocal"}, whereas trying "synth" against the whole list first returns
    // synth.
    const Categories vocalsThenSynth{category("vocals", "Vocals", {builtIn("vocal")}),
                                     category("synth", "Synth", {builtIn("synth")})};
    // Both categories claim "kick", one as a built-in and one as a custom word. Either sort counts
    // here, so the earlier category wins.
    const Categories twoKicks{category("first", "Kit", {builtIn("kick")}),
                              category("second", "Kicks", {custom("kick")})};
    // An entry whose id and name differ, so a match by one cannot be mistaken for a match by the
    // other. The word "bass" covers only part of "Bass Drum" and must miss.
    const Categories byName{category("bd", "Bass Drum", {InstrumentType{"bd", "Bass Drum", true}})};
    struct Case {
        Strings words;
        // Held by reference, so the lists above must be named locals that outlive the rows.
        const Categories& list;
        std::string expected;
    };
    const std::vector<Case> cases{
        {{"synth", "vocal"}, vocalsThenSynth, "synth"}, // the earlier word beats the earlier category
        {{"Vocals", "synth"}, vocalsThenSynth, "vocals"},
        {{"kick"}, twoKicks, "first"},
        {{"bass drums"}, byName, "bd"}, // by the entry's name
        {{"BD"}, byName, "bd"},         // by its id
        {{"bass"}, byName, "none"},
        {{}, vocalsThenSynth, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idOf(resolver::vocabularyMatch(c.words, c.list)), c.expected);
    }
    // The empty list is passed directly here: a temporary bound to the reference member of a row
    // would be gone before the loop runs.
    EXPECT_EQ(idOf(resolver::vocabularyMatch({"kick"}, {})), "none");
}

TEST(ImportCategoryResolver, NameOverlapTakesTheStrictlyBestScoreOfAnyOneWord)
{
    struct Case {
        Strings words;
        Categories list;
        std::string expected;
    };
    // "Lead Vocals" shares two words with "Lead Vocal" and one with "Lead", so the later category
    // wins. Given as separate words, "Lead" and "Vocal" each share at most one word with a name,
    // which leaves a tie that the earlier category takes.
    const std::vector<Case> cases{
        {{"Lead Vocals"}, {category("lead", "Lead"), category("lv", "Lead Vocal")}, "lv"},
        {{"Vocal"}, {category("bus", "Vocal Bus"), category("room", "Vocal Room")}, "bus"}, // ties: earliest
        // The best single word counts, not the sum over words.
        {{"Lead", "Vocal"}, {category("lead", "Lead"), category("lv", "Lead Vocal")}, "lead"},
        {{"bass"}, {category("bg", "Bass Guitar")}, "bg"}, // bass and Bass both give bas
        {{"FX"}, {category("fx", "FX")}, "none"},          // words under three characters never count
        {{"BV"}, {category("bv", "BV Stack")}, "none"},
        {{}, {category("bg", "Bass Guitar")}, "none"},
        {{"kick"}, {category("bg", "Bass Guitar")}, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idOf(resolver::bestNameOverlap(c.words, c.list)), c.expected) << c.expected;
    }
}

TEST(ImportCategoryResolver, LookupRunsItsRulesInOrderAndTheFirstHitEndsIt)
{
    struct Case {
        std::string name;
        // Instrument words and labels stay separate because lookup treats them at different ranks,
        // as the rows below show.
        Strings instrumentWords;
        Strings labels;
        std::optional<std::string> fileName;
        Categories list;
        std::string expected;
    };
    // In the first five rows the category that must lose stands first in the list, so list order
    // alone cannot produce the expected id. For example, "Bass Guitar" precedes "Bass", yet the
    // label "Bass" finds the exact name before overlap gets a turn.
    const std::vector<Case> cases{
        {"custom file-name words before instrument words",
         {"snare"},
         {},
         "Kick In.wav",
         {category("snare", "Snares", {builtIn("snare")}), category("kickin", "K", {custom("kick in")})},
         "kickin"},
        {"instrument words before label words",
         {"snare"},
         {"bass"},
         std::nullopt,
         {category("bass", "B", {builtIn("bass")}), category("snare", "S", {builtIn("snare")})},
         "snare"},
        {"label words before category names",
         {},
         {"Keys"},
         std::nullopt,
         {category("keys", "Keys"), category("piano", "Piano", {builtIn("keys")})},
         "piano"},
        {"category names before name overlap",
         {},
         {"Bass"},
         std::nullopt,
         {category("bg", "Bass Guitar"), category("bass", "Bass")},
         "bass"},
        {"each label against all names before the next label",
         {},
         {"Keys", "Synth"},
         std::nullopt,
         {category("synth", "Synth"), category("keys", "Keys")},
         "keys"},
        {"name overlap of instrument words",
         {"Lead Synth"},
         {},
         std::nullopt,
         {category("pad", "Pad"), category("ls", "Synth Lead")},
         "ls"},
        {"name overlap of labels", {}, {"Room Mics"}, std::nullopt, {category("rm", "Mic Room")}, "rm"},
        {"nothing matches", {"kick"}, {"drums"}, "Kick.wav", {category("keys", "Keys")}, "none"},
        {"an empty list", {"kick"}, {"drums"}, "Kick.wav", {}, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idOf(resolver::lookup(c.instrumentWords, c.labels, c.fileName, c.list)), c.expected) << c.name;
    }
}

TEST(ImportCategoryDefault, CategoryOfALabelPrefersANameThenItsVocabularyThenOverlap)
{
    // Low End claims the word "bass" and stands before the category named Bass, which sets the two
    // rules against each other.
    const Categories list{category("low", "Low End", {builtIn("bass"), builtIn("808")}), category("bass", "Bass"),
                          category("strings", "Strings Section"), category("keys", "Keys", {custom("snare top")})};
    // Names come before vocabulary here, the reverse of lookup, where label words are tried before
    // category names. Blanks and case are ignored, as " BASS " shows, and an empty label matches
    // nothing.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"bass", "bass"}, // the name, though an earlier category claims the word
        {" BASS ", "bass"},
        {"808", "low"},              // the vocabulary
        {"Strings Room", "strings"}, // name overlap
        {"Snare Tops", "keys"},      // a custom word counts in the vocabulary too
        {"", "none"},
        {"guitar", "none"},
    };
    for (const auto& [label, expected] : cases) {
        EXPECT_EQ(idOf(ImportCategoryDefault::category(label, list)), expected) << label;
    }
}

// An item with a label and instrument words, as the screens' tracks and rows provide them.
struct Item {
    std::string label;
    Strings words;
    // The item's position in the input, which lets a test state the expected order as a list of
    // numbers.
    int tag;
};

std::vector<int> tagsInCategoryOrder(std::vector<Item> items, const Categories& list)
{
    // The item list is handed over by move, and the two callbacks supply the label that picks the
    // category and the words that rank the item within it.
    const std::vector<Item> ordered = ImportCategoryDefault::matches(
        std::move(items), [](const Item& item) { return item.label; }, [](const Item& item) { return item.words; },
        list);
    std::vector<int> tags;
    for (const Item& item : ordered) {
        tags.push_back(item.tag);
    }
    return tags;
}

TEST(ImportCategoryDefault, MatchesOrdersByCategoryThenByItsWordsThenInputOrder)
{
    const Categories list{category("drums", "Drums", {builtIn("kick"), builtIn("snare")}),
                          category("bass", "Bass", {builtIn("bass"), custom("sub")})};
    // The label alone decides the category: the item labelled "unknown" carries "kick", a word of
    // Drums, and still ends up among the unmatched.
    const std::vector<Item> items{
        {"bass", {"sub"}, 0},         {"unknown", {"kick"}, 1},
        {"Drums", {"snares"}, 2},     {"drums", {}, 3},
        {"Bass", {"sub", "bass"}, 4}, // the category's first word among the item's words counts
        {"drum", {"kick"}, 5},        {"", {}, 6},
        {"Drums", {"hihat"}, 7}, // a word of no instrument of the category
    };
    // Drums comes first: tag 5 has its first word, kick, tag 2 its second, snare, and tags 3 and 7
    // match no word and keep their input order. In Bass, tag 4 has the first word and tag 0 only
    // the second. Tags 1 and 6 match no category and close the list.
    EXPECT_EQ(tagsInCategoryOrder(items, list), (std::vector<int>{5, 2, 3, 7, 4, 0, 1, 6}));
    // With no categories every item is unmatched, so the input order must survive unchanged.
    EXPECT_EQ(tagsInCategoryOrder(items, {}), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(ImportCategoryDefault, MatchesPutsASnareOfTheSecondCategoryAfterTheFirstAndBeforeLaterWords)
{
    const Categories list{category("bass", "Bass", {builtIn("bass")}),
                          category("drums", "Drums", {builtIn("kick"), builtIn("snare"), builtIn("tom")})};
    // The item with both snare and tom ranks by snare, the earlier of the two in the category's
    // vocabulary, and so passes the item that has only tom.
    const std::vector<Item> items{{"drums", {"tom"}, 0}, {"drums", {"snare", "tom"}, 1}, {"bass", {}, 2}};
    // The bass item comes last in the input and has no words, yet leads, because category order is
    // applied before word order.
    EXPECT_EQ(tagsInCategoryOrder(items, list), (std::vector<int>{2, 1, 0}));
}

TEST(ImportCategoryDefault, MatchesMovesItemsThatCannotBeCopied)
{
    // The unique_ptr makes this type move-only, so the test compiles only if matches never copies
    // an item.
    struct Track {
        TrackCategory category;
        std::unique_ptr<int> tag;
    };
    std::vector<Track> tracks;
    tracks.push_back({{"Bass", 0}, std::make_unique<int>(0)});
    tracks.push_back({{"Drums", 0}, std::make_unique<int>(1)});
    const Categories list{category("drums", "Drums"), category("bass", "Bass")};
    // This label callback returns a reference, where the one for Item returns a string by value;
    // matches has to accept both.
    const std::vector<Track> ordered = ImportCategoryDefault::matches(
        std::move(tracks), [](const Track& t) -> const std::string& { return t.category.name; },
        [](const Track&) { return Strings{}; }, list);
    // Stops the test on a wrong size, since the lines below index into the result.
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(*ordered[0].tag, 1);
    EXPECT_EQ(*ordered[1].tag, 0);
}

// File rows need no label callback: this overload takes the label from the row's own category and
// asks the caller only for the words.
TEST(ImportCategoryDefault, MatchesOrdersFileRowsByTheirCategoryNameAndFileWords)
{
    using Row = ImportCategoryDefault::FileRow;
    const Categories list{category("drums", "Drums", {builtIn("kick"), builtIn("snare")}), category("keys", "Keys")};
    const std::vector<Row> rows{
        {"/a/Piano.wav", "Piano", {"Keys", 0x007AFF}},
        {"/a/Snare.wav", "Snare", {"Drums", 0xFF9500}},
        {"/a/Noise.wav", "Noise", {"Unknown", 0}},
        {"/a/Kick.wav", "Kick", {"Drums", 0xFF9500}},
    };
    // The words come from the caller, here from the file's name.
    const auto wordsOf = [](const Row& row) { return Strings{row.fileURL.stem().string()}; };
    const std::vector<Row> ordered = ImportCategoryDefault::matches(rows, wordsOf, list);
    // Kick precedes Snare because the vocabulary of Drums lists it first, although Snare comes
    // earlier in the input. Keys follows as the second category, and the row with an unknown
    // category goes last.
    EXPECT_EQ(ordered, (std::vector<Row>{rows[3], rows[1], rows[0], rows[2]}));
}

TEST(ImportCategoryDefault, MatchesOrdersEditorTracksByTheirCategoryName)
{
    // GIVEN editor tracks whose categories name list categories (one by a decomposed "Kéys")
    const Categories list{category("drums", "Drums", {builtIn("kick"), builtIn("snare")}),
                          category("keys", "K\u00e9ys")};
    // Each track gets a fresh id, so the comparison at the end identifies individual tracks and
    // not just equal names.
    const auto trackOf = [](const std::string& name, const TrackCategory& category) {
        return ve::Track(QUuid::createUuid(), name, {}, 0, category);
    };
    const std::vector<ve::Track> tracks{
        trackOf("Piano", {"Ke\u0301ys", 0x007AFF}),
        trackOf("Snare", {"Drums", 0xFF9500}),
        trackOf("Noise", {"Unknown", 0}),
        trackOf("Kick", {"Drums", 0xFF9500}),
    };

    // WHEN they are put in category order, the words coming from the track's name
    const std::vector<ve::Track> ordered = ImportCategoryDefault::matches(
        tracks, [](const ve::Track& t) -> const std::string& { return t.category.name; },
        [](const ve::Track& t) { return Strings{t.name}; }, list);

    // THEN the list's order, then the category's words, then the rest
    EXPECT_EQ(ordered, (std::vector<ve::Track>{tracks[3], tracks[1], tracks[0], tracks[2]}));
}

} // namespace
