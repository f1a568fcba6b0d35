// The matching pipeline over small knowledge bases: which forms count where, one hit per piece of
// text, the resolution of the hits among themselves, and the names built at the higher levels.

#include "tests/pipeline/HitBuilder.h"
#include "tests/pipeline/SmallKnowledgeBase.h"

#include <VeltoRenameKit/pipeline/Pipeline.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vrk::HitList;
using vrk::HitRef;
using vrk::Pipeline;
using vrk::ProcessingLevel;
using vrk::test::bytes;
using vrk::test::smallKnowledgeBase;

// "CATEGORY:keyword@start-end", with "#number" when a number follows.
std::vector<std::string> describe(const HitList& hits)
{
    // Keeps the order of the list, which the expectations therefore fix too. The end offset is
    // exclusive, and a hit without a category shows "-".
    std::vector<std::string> out;
    for (const HitRef& hit : hits) {
        std::string text = hit->category.value_or("-") + ":" + hit->keyword + "@" + std::to_string(hit->start) + "-"
                           + std::to_string(hit->end);
        // Tests for presence and not for content: an empty number would still add a bare "#" and
        // so differ from no number at all.
        if (hit->possibleNumber) {
            text += "#" + *hit->possibleNumber;
        }
        out.push_back(text);
    }
    return out;
}

// The name is given already normalised; it stands for the stripped name too.
Pipeline::Output run(const Pipeline& pipeline, const std::string& name,
                     ProcessingLevel level = ProcessingLevel::classify)
{
    return pipeline.run(name, bytes(name), level);
}

// One name with its expected hits as describe writes them. The order within a list counts, and an
// empty list means that nothing of that kind may be found.
struct Case {
    std::string name;
    std::vector<std::string> instruments;
    std::vector<std::string> general;
};

// Runs at the level classify, where the hits are complete and no names are built.
void expectHits(const Pipeline& pipeline, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.name + "'");
        const Pipeline::Output output = run(pipeline, c.name);
        EXPECT_EQ(describe(output.instruments), c.instruments);
        EXPECT_EQ(describe(output.generalInfo), c.general);
        // Holds for any name: the resolution either promotes a categorizable hit or moves it to
        // the general information.
        EXPECT_TRUE(output.leftoverCategorizable.empty());
    }
}

// Neither "fx" nor "kick" asks for whole words, yet "fx" is not found in "effx" while "kick" is
// found in "bigkick": a form of two letters needs boundaries by its length alone. "vox" needs them
// by its flag. Matching ignores case but the boundaries do not, so "LeadVox" matches at [4, 7) and
// "Voxel" has no hit.
TEST(Pipeline, ShortAndWholeWordFormsNeedWordBoundaries)
{
    const Pipeline pipeline(smallKnowledgeBase({
        R"({"category":"VOCALS","instrument":"Lead Vocal","keep":"vox","wholeWord":true})",
        R"({"category":"SFX","keep":"fx"})",
        R"({"category":"DRUMS","instrument":"Kick","keep":"kick"})",
    }));
    expectHits(pipeline, {
                             {"LeadVox", {"VOCALS:vox@4-7"}, {}},
                             {"vox2", {"VOCALS:vox@0-3#2"}, {}},
                             {"lead vox", {"VOCALS:vox@5-8"}, {}},
                             {"Voxel", {}, {}},
                             {"fx riser", {"SFX:fx@0-2"}, {}},
                             {"effx", {}, {}},
                             {"bigkick", {"DRUMS:kick@3-7"}, {}},
                         });
}

// No entry here sets wholeWord except "stk", so the other differences come from the forms
// themselves. "str" is found as a word, and before a digit in "Str2", but not inside "xstrx".
// "stb" is found inside a word in either case, and so is "gtr", which does not begin with "st". A
// change to the rule for short forms has to keep these apart.
TEST(Pipeline, ThreeLetterStFormsInsideWords)
{
    const Pipeline pipeline(smallKnowledgeBase(
        {
            R"({"category":"STRINGS","keep":"str"})",
            R"({"category":"OTHERS","keep":"stb"})",
            R"({"category":"KEYBOARDS","keep":"stk","wholeWord":true})",
            R"({"category":"GUITARS","keep":"gtr"})",
        },
        {R"({"category":"INFO","keep":"stm"})"}));
    expectHits(pipeline, {
                             {"xstbx", {"OTHERS:stb@1-4"}, {}},
                             {"XSTBX", {"OTHERS:stb@1-4"}, {}},
                             {"xstrx", {}, {}},
                             {"xstr", {}, {}},
                             {"str", {"STRINGS:str@0-3"}, {}},
                             {"Str2", {"STRINGS:str@0-3#2"}, {}},
                             {"xstkx", {}, {}},
                             {"stk", {"KEYBOARDS:stk@0-3"}, {}},
                             {"xstmx", {}, {}},
                             {"stm", {}, {"INFO:stm@0-3"}},
                             {"xgtrx", {"GUITARS:gtr@1-4"}, {}},
                         });
}

// Repeated text gives one hit, as checkContainment demands. In "gtr 2 gtr 3" the hit is the second
// "gtr" at [6, 9), but its number is the 2 behind the first one, because possibleNumber looks the
// text up from the start of the name.
TEST(Pipeline, KeepsOneHitPerPieceOfText)
{
    const Pipeline pipeline(smallKnowledgeBase({
        R"({"category":"DRUMS","instrument":"Kick","keep":"kick"})",
        R"({"category":"GUITARS","instrument":"Guitar","keep":"gtr"})",
    }));
    expectHits(pipeline, {
                             // The later occurrence replaces the earlier one.
                             {"kick kick", {"DRUMS:kick@5-9"}, {}},
                             // Its number comes from the first occurrence of the text.
                             {"gtr 2 gtr 3", {"GUITARS:gtr@6-9#2"}, {}},
                             {"kick 12", {"DRUMS:kick@0-4#12"}, {}},
                         });
}

// Instrument candidates are handled before those of the general information. For "amp" both have
// the range [0, 3) and the same text, so the second replaces the first. In "bigamp" the general
// one is turned away at the boundary test before it can replace anything.
TEST(Pipeline, AFormOfAnInstrumentAndOfGeneralInformation)
{
    const Pipeline pipeline(smallKnowledgeBase({R"({"category":"GUITARS","instrument":"Guitar Amp","keep":"amp"})"},
                                               {R"({"category":"SOURCE","keep":"amp"})"}));
    expectHits(pipeline, {
                             // As a word of its own, the general information comes later and wins.
                             {"amp", {}, {"SOURCE:amp@0-3"}},
                             // Inside a word only the instrument stands: general information needs boundaries.
                             {"bigamp", {"GUITARS:amp@3-6"}, {}},
                         });
    const Pipeline::Output output = run(pipeline, "bigamp");
    ASSERT_EQ(output.instruments.size(), 1u);
    // Counts the categories that own the form in the knowledge base, GUITARS and SOURCE, and not
    // the hits found: SOURCE has no hit in this name.
    EXPECT_EQ(output.instruments[0]->formCategoryCount, 2);
    EXPECT_TRUE(output.instruments[0]->isCanonical);
}

// The order of the entries sets the order of the candidates, and the two orders take different
// ways to one result. With "snare" first, [0, 9) replaces [0, 5); with "snare top" first, [0, 5)
// is covered and dropped.
TEST(Pipeline, ALongerFormCoversAShorterOne)
{
    const std::string_view snare = R"({"category":"DRUMS","instrument":"Snare","keep":"snare"})";
    const std::string_view snareTop = R"({"category":"DRUMS","instrument":"Snare Top","keep":"snare top"})";
    // Both orders run the same expectation, so the result must not depend on how a knowledge base
    // is sorted.
    for (const auto& order : {std::vector{snare, snareTop}, std::vector{snareTop, snare}}) {
        SCOPED_TRACE(order[0] == snare ? "shorter first" : "longer first");
        const Pipeline pipeline(order[0] == snare ? smallKnowledgeBase({snare, snareTop})
                                                  : smallKnowledgeBase({snareTop, snare}));
        expectHits(pipeline, {{"snare top", {"DRUMS:snare top@0-9"}, {}}});
    }
}

// Runs the steps together, so a row may pass through several of them. For "duet lead" both hints
// are VOCALS, both are promoted, and the merge then makes one hit at [0, 0). Its keyword is "lead
// duet" because the hits follow the order of the entries and not that of the name.
TEST(Pipeline, ResolvesTheHitsAmongThemselves)
{
    // The order of the entries is part of the test, since it decides the order of hits and of
    // merged keywords. Categories in mixed or lower case are reported in upper case: "Drums" gives
    // DRUMS, and "percussion" becomes DRUMS as well.
    const Pipeline pipeline(smallKnowledgeBase(
        {
            R"({"category":"Drums","keep":"drums","option":"main"})",
            R"({"category":"DRUMS","instrument":"Kick","keep":"kick"})",
            R"({"category":"DRUMS","instrument":"Snare","keep":"snare"})",
            R"({"category":"percussion","instrument":"Shaker","keep":"shaker"})",
            R"({"category":"BASS","instrument":"Bass","keep":"bass"})",
            R"({"category":"OTHERS","instrument":"Click","keep":"click","option":"strong"})",
            R"({"category":"VOCALS","instrument":"Lead Vocal","keep":"lead","option":"weak"})",
            R"({"category":"KEYBOARDS","keep":"solo","option":"info"})",
            R"({"category":"VOCALS","keep":"duet","option":"info"})",
            R"({"category":"GUITARS","instrument":"Guitar","keep":"gtr"})",
        },
        {R"({"category":"MIC","keep":"in","wholeWord":true})", R"({"category":"MIC","keep":"room"})"}));
    // In "kick in click" the strong hit leaves the kick behind "in" in the general information
    // although it starts earlier: hits that are moved there are appended, not sorted in. In "drums
    // bass" the main hit stays, as no specific hit shares its category.
    expectHits(pipeline, {
                             {"zzz", {}, {}},
                             {"shaker", {"DRUMS:shaker@0-6"}, {}},
                             // A family word yields to an instrument of its family.
                             {"drums kick", {"DRUMS:kick@6-10"}, {}},
                             {"drums bass", {"DRUMS:drums@0-5", "BASS:bass@6-10"}, {}},
                             // Two hits of one category become one.
                             {"kick snare", {"DRUMS:kick snare@0-0"}, {}},
                             // A strong hit stands alone; the other instruments join the general information.
                             {"kick in click", {"OTHERS:click@8-13"}, {"MIC:in@5-7", "DRUMS:kick@0-4"}},
                             // Without instruments: the first weak hit when the hints disagree ...
                             {"solo lead", {"VOCALS:lead@5-9"}, {"KEYBOARDS:solo@0-4"}},
                             // ... every hint otherwise (two of one category then merge) ...
                             {"solo duet", {"KEYBOARDS:solo@0-4", "VOCALS:duet@5-9"}, {}},
                             {"duet lead", {"VOCALS:lead duet@0-0"}, {}},
                             {"lead", {"VOCALS:lead@0-4"}, {}},
                             // ... and none beside an instrument.
                             {"lead gtr", {"GUITARS:gtr@5-8"}, {"VOCALS:lead@0-4"}},
                             {"room kick", {"DRUMS:kick@5-9"}, {"MIC:room@0-4"}},
                         });
}

// The weak option has done its work once the hint is promoted. The hit then counts as an ordinary
// instrument and keeps the instrument of its entry.
TEST(Pipeline, APromotedHitLosesItsOption)
{
    const Pipeline pipeline(
        smallKnowledgeBase({R"({"category":"VOCALS","instrument":"Lead Vocal","keep":"lead","option":"weak"})"}));
    const Pipeline::Output output = run(pipeline, "lead");
    // Stops the test before an empty list is indexed.
    ASSERT_EQ(output.instruments.size(), 1u);
    EXPECT_EQ(output.instruments[0]->option, std::nullopt);
    EXPECT_EQ(output.instruments[0]->instrument, "Lead Vocal");
}

// Each level adds to the one before: classify builds no names, clean fills cleanedName, and rename
// also fills the proposed name and its categories. The stripped and the normalised name are handed
// back unchanged at all three.
TEST(Pipeline, BuildsNamesOnlyAtTheLevelsThatAskForThem)
{
    // "in" has two letters and stands between spaces in "Kick In 2", so it passes the boundary
    // test and contributes MIC.
    const Pipeline pipeline(smallKnowledgeBase({R"({"category":"DRUMS","instrument":"Kick","keep":"kick"})"},
                                               {R"({"category":"MIC","keep":"in","wholeWord":true})"}));
    struct LevelCase {
        ProcessingLevel level;
        std::string cleanedName;
        std::string name;
        std::vector<std::string> categories;
    };
    const LevelCase cases[] = {
        {ProcessingLevel::classify, "", "", {}},
        {ProcessingLevel::clean, "KICK IN 2", "", {}},
        {ProcessingLevel::rename, "KICK IN 2", "KICK IN 2", {"DRUMS", "MIC"}},
    };
    for (const LevelCase& c : cases) {
        // The level is written as its number, since the trace needs a value that can be printed.
        SCOPED_TRACE(static_cast<int>(c.level));
        const Pipeline::Output output = pipeline.run("Kick In 2", bytes("Kick In 2"), c.level);
        EXPECT_EQ(output.cleanedName, c.cleanedName);
        EXPECT_EQ(output.name, c.name);
        // Empty at the level clean although the hits exist there: categories are collected while
        // the proposed name is built.
        EXPECT_EQ(output.collectedCategories, c.categories);
        EXPECT_FALSE(output.isOthersOnly);
        EXPECT_EQ(output.cleaned, "Kick In 2");
        EXPECT_EQ(output.normalized, bytes("Kick In 2"));
    }
}

// The cleaned name is put together from the matches in the order of the text, and bytes that no
// match covers are left out, such as "Lead" in "LeadVox". It need not agree with the hits: "snare
// top" is one hit when classified, but here "snare" is taken at 0, the longer form at 0 is
// skipped, and "TOP" comes from the MIC entry at 6.
TEST(Pipeline, CleansTheName)
{
    // "vox" has a single owner, which wants whole words. "amp" has two, and the instrument accepts
    // it inside a word, so one permissive owner is enough.
    const Pipeline pipeline(smallKnowledgeBase(
        {
            R"({"category":"DRUMS","instrument":"Snare","keep":"snare"})",
            R"({"category":"DRUMS","instrument":"Snare Top","keep":"snare top"})",
            R"({"category":"VOCALS","instrument":"Lead Vocal","keep":"vox","wholeWord":true})",
            R"({"category":"GUITARS","instrument":"Guitar Amp","keep":"amp"})",
        },
        {R"({"category":"MIC","keep":"top"})", R"({"category":"SOURCE","keep":"amp"})"}));
    const std::pair<std::string, std::string> cases[] = {
        // At one start the shorter match comes first and is taken; the longer one is skipped.
        {"snare top 2", "SNARE TOP 2"},
        {"Snare  x", "SNARE"},
        {"LeadVox", "VOX"},
        // A form every owner of which wants whole words stays out inside a word ...
        {"Voxel", "VOXEL"},
        // ... a form with one owner that does not is kept.
        {"bigamp", "AMP"},
        // Nothing recognised: the whole name with single spaces.
        {" foo bar ", "FOO BAR"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE("'" + name + "'");
        EXPECT_EQ(run(pipeline, name, ProcessingLevel::clean).cleanedName, expected);
    }
}

// Follows buildName through a whole run. "guitar" is an alternative of "gtr", so "guitar 2" is
// written with the form to keep, "GTR 2". For "zzz" the proposed name is empty, whereas cleaning
// falls back to the whole name, so a caller has to be ready for an empty proposal.
TEST(Pipeline, ProposesNames)
{
    const Pipeline pipeline(smallKnowledgeBase(
        {
            R"({"category":"DRUMS","instrument":"Kick","keep":"kick"})",
            R"({"category":"GUITARS","instrument":"Guitar","keep":"gtr","alternatives":["guitar"]})",
            R"({"category":"OTHERS","instrument":"Click","keep":"click"})",
        },
        {R"({"category":"MIC","keep":"in","wholeWord":true})"}));
    struct NameCase {
        std::string name;
        std::string expected;
        bool isOthersOnly;
    };
    const NameCase cases[] = {
        {"Kick In 2", "KICK IN 2", false},
        {"Gtr A", "GTR A", false},
        {"Gtr A B", "GTR A", false},
        {"Gtr Ab", "GTR", false},
        {"guitar 2", "GTR 2", false},
        {" click  track", "CLICK TRACK", true},
        {"zzz", "", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE("'" + c.name + "'");
        // Needs the level rename; at the lower levels the proposed name stays empty.
        const Pipeline::Output output = run(pipeline, c.name, ProcessingLevel::rename);
        EXPECT_EQ(output.name, c.expected);
        EXPECT_EQ(output.isOthersOnly, c.isOthersOnly);
    }
}

// Turns raw matches into candidates in the order in which the pipeline tries them. That order
// matters because a later candidate can replace an earlier hit, which is how general information
// wins over an instrument with the same text. Only the matches are passed in and no text, so word
// boundaries play no part here.
TEST(Pipeline, MakesCandidatesInKindAndEntryOrder)
{
    const auto kb = smallKnowledgeBase(
        {
            R"({"category":"DRUMS","instrument":"Kick","keep":"kick","alternatives":["kik"]})",
            R"({"category":"VOCALS","keep":"lead","option":"weak"})",
        },
        {R"({"category":"MIC","keep":"kick"})"});
    const Pipeline pipeline(kb);
    // The patterns in order of first appearance: "kick" (entries 0 and 2), "kik", "lead".
    const std::vector<vrk::PatternMatch> matches = {
        {0, 0, 4}, {0, 2, 6}, {0, 10, 14}, {1, 5, 8}, {2, 15, 19},
    };
    // "kick" belongs to two entries, so its matches appear twice, first for the instrument and
    // last for the general information. Within entry 0 the matches of "kick" and "kik" are mixed
    // by start: 0, 5, 10. The match [2, 6) overlaps [0, 4) of the same form and is skipped in both
    // places, while [10, 14) begins after it and stays. The fourth number is 2 for "kick", which
    // DRUMS and MIC share, and 1 for "kik" and "lead".
    const std::vector<Pipeline::Candidate> expected = {
        {0, 0, 4, 2, 1},   {0, 5, 8, 1, 0},   {0, 10, 14, 2, 1}, // the instrument, its overlapping "kick" skipped
        {1, 15, 19, 1, 3},                                       // the categorizable entry
        {2, 0, 4, 2, 5},   {2, 10, 14, 2, 5},                    // the general information
    };
    // Compares the whole list, so the order is checked together with the contents.
    EXPECT_EQ(pipeline.makeCandidates(matches), expected);
}

} // namespace
