/*
 * Checks how an import report turns into one line of text for the user, how two reports compare,
 * and which strings the import position is stored as. Reports are built by hand, so nothing is
 * really imported; a table of them runs through the summary, and small variations of one report
 * run through equality.
 */
#include <Quenda2/model/PrintImportPlan.h>

#include <SystemKit/coding/Codec.h>

#include <gtest/gtest.h>

namespace {

using quenda::PrintImportPlan;
using quenda::PrintImportPosition;
using Report = PrintImportPlan::Report;

// The sentences keep a fixed order with skipped prints last, and a summary exists only when
// something was imported or skipped; renames and unresolved routes alone give nullopt. Missing
// tracks appear as a count, so "Vox Dbl" and "Vox Harm" become "(2 missing)".
TEST(PrintImportPlan, SummaryJoinsTheSentencesOfTheFilledLists)
{
    const std::optional<std::string> none;
    const struct {
        const char* what;
        Report report;
        std::optional<std::string> summary;
    } cases[] = {
        {"one imported", Report{.imported = {"Drums"}}, "1 print imported."},
        {"two imported", Report{.imported = {"Drums", "Bass"}}, "2 prints imported."},
        {"only skipped", Report{.skipped = {{"Strings", {"Vln"}}, {"Brass", {"Tpt", "Tbn"}}}},
         "Skipped, none of their tracks are in this session: \u201CStrings\u201D, \u201CBrass\u201D."},
        {"nothing imported or skipped", Report{.renamed = {{"A", "A 2"}}, .unresolvedRoutes = {{"A", "Bus"}}}, none},
        {"empty", Report{}, none},
        {"everything",
         Report{.imported = {"Mix", "Mix 2", "Vox"},
                .renamed = {{"Mix", "Mix 2"}, {"Vox", "Vox 3"}},
                .missingTracks = {{"Vox", {"Vox Dbl", "Vox Harm"}}},
                .skipped = {{"Strings", {"Vln"}}},
                .unresolvedRoutes = {{"Mix", "Mix Bus"}, {"Vox", "Vox Bus"}}},
         "3 prints imported. Renamed to avoid a clash: \u201CMix\u201D \u2192 \u201CMix 2\u201D, \u201CVox\u201D "
         "\u2192 "
         "\u201CVox 3\u201D. Imported without some tracks: \u201CVox\u201D (2 missing). Mix source not in this "
         "session: \u201CMix\u201D \u2192 Mix Bus, \u201CVox\u201D \u2192 Vox Bus. Skipped, none of their tracks "
         "are "
         "in this session: \u201CStrings\u201D."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.report.summary(), c.summary) << c.what;
    }
}

TEST(PrintImportPlan, ReportsCompareEveryListPairByPair)
{
    // The name holds é as one code point, while the next line spells it as e plus a combining
    // accent; the two must count as the same text.
    const Report report{.imported = {"Caf\u00E9"}, .missingTracks = {{"A", {"x"}}}};
    EXPECT_EQ(report, (Report{.imported = {"Cafe\u0301"}, .missingTracks = {{"A", {"x"}}}}));
    EXPECT_NE(report, (Report{.imported = {"Caf\u00E9"}, .missingTracks = {{"A", {"y"}}}}));
    // The pair {"A", {"x"}} has moved from missingTracks to skipped, so equality must look at
    // which list holds it.
    EXPECT_NE(report, (Report{.imported = {"Caf\u00E9"}, .skipped = {{"A", {"x"}}}}));
}

TEST(PrintImportPlan, ImportPositionIsStoredAsItsText)
{
    EXPECT_EQ(sk::coding::encode(PrintImportPosition::sessionStart), sk::coding::Value("session_start"));
    EXPECT_EQ(sk::coding::encode(PrintImportPosition::selection), sk::coding::Value("selection"));
    EXPECT_EQ(sk::coding::decode<PrintImportPosition>(sk::coding::Value("session_start")),
              PrintImportPosition::sessionStart);
    // The C++ spelling of the enumerator is not a stored value, and decoding throws rather than
    // falling back to a default.
    EXPECT_THROW(sk::coding::decode<PrintImportPosition>(sk::coding::Value("sessionStart")), sk::coding::DecodingError);
}

} // namespace
