// The import pass's pure steps: the spot position read from the user's text, the cutting of a
// group into Import calls so the two sides of a stereo source never share one, and the single
// running warning about files Pro Tools re-stamped.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Location = ptk::PTSLTimelineLocationType;
using Names = std::vector<std::string>;
const std::string restamped(ImportSteps::restampedFilesText);

// ---- spot position ----

struct SpotRow {
    const char* name;
    std::string text;
    std::optional<ptk::TimelineLocation> expected;
};

void PrintTo(const SpotRow& row, std::ostream* out)
{
    *out << row.name;
}

class SpotPosition : public ::testing::TestWithParam<SpotRow> {};

TEST_P(SpotPosition, ReadsTheNotationFromTheTextAndKeepsTheTrimmedText)
{
    const SpotRow& row = GetParam();
    // GIVEN the user's spot text
    // WHEN it is read as a timeline location
    // THEN the notation follows its separators and the location is the text itself, trimmed
    EXPECT_EQ(ImportSteps::parseSpotPosition(row.text), row.expected);
}

ptk::TimelineLocation at(Location type, std::string text)
{
    return {.time_type = type, .location = std::move(text)};
}

INSTANTIATE_TEST_SUITE_P(
    ImportBatches, SpotPosition,
    ::testing::Values(SpotRow{"barsBeats", "1|1|000", at(Location::barsBeats, "1|1|000")},
                      SpotRow{"barsBeatsWinsOverColons", "2|1:000", at(Location::barsBeats, "2|1:000")},
                      SpotRow{"timeCodeWithColons", "01:00:00:00", at(Location::timeCode, "01:00:00:00")},
                      SpotRow{"timeCodeWithDropFrameSemicolon", "00:00:10;00", at(Location::timeCode, "00:00:10;00")},
                      SpotRow{"minSecsWithOneColon", "1:30", at(Location::minSecs, "1:30")},
                      SpotRow{"minSecsWithAPoint", "12.5", at(Location::minSecs, "12.5")},
                      SpotRow{"minSecsWithColonAndPoint", "1:30.250", at(Location::minSecs, "1:30.250")},
                      SpotRow{"samples", "48000", at(Location::samples, "48000")},
                      SpotRow{"samplesInAnyScriptsDigits", "\u0664\u0668\u0660\u0660\u0660",
                              at(Location::samples, "\u0664\u0668\u0660\u0660\u0660")},
                      SpotRow{"surroundingBlanksAndTabsTrimmed", "  \t48000 ", at(Location::samples, "48000")},
                      SpotRow{"lettersAreUnrecognised", "12a", std::nullopt},
                      SpotRow{"innerBlankIsUnrecognised", "48 000", std::nullopt},
                      SpotRow{"onlyBlanks", "   ", std::nullopt}, SpotRow{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- stereo side base ----

struct SideRow {
    const char* name;
    std::string fileName;
    std::optional<std::string> base;
};

void PrintTo(const SideRow& row, std::ostream* out)
{
    *out << row.name;
}

class StereoSideBase : public ::testing::TestWithParam<SideRow> {};

TEST_P(StereoSideBase, FindsTheBaseOfANameThatMarksASide)
{
    const SideRow& row = GetParam();
    // GIVEN a file name
    // WHEN its stereo-side base is taken
    // THEN a side letter set off by a separator before the extension gives the rest, lower-cased
    EXPECT_EQ(ImportSteps::stereoSideBase(row.fileName), row.base);
}

INSTANTIATE_TEST_SUITE_P(ImportBatches, StereoSideBase,
                         ::testing::Values(SideRow{"leftWithUnderscore", "Kick_L.wav", "kick"},
                                           SideRow{"rightWithUnderscore", "Kick_R.wav", "kick"},
                                           SideRow{"blankSeparator", "Piano L.aif", "piano"},
                                           SideRow{"hyphenAndLowerCaseSide", "Gtr-r.aiff", "gtr"},
                                           SideRow{"pointSeparatorBeforeTheExtension", "Kick.L.wav", "kick"},
                                           SideRow{"noExtensionAtAll", "Kick_L", "kick"},
                                           SideRow{"shortestBase", "A_L.wav", "a"},
                                           SideRow{"nonAsciiBase", "\u00C9tude_R.wav", "\u00E9tude"},
                                           SideRow{"noSideLetter", "Vocal.wav", std::nullopt},
                                           SideRow{"sideLetterWithoutSeparator", "LR.wav", std::nullopt},
                                           SideRow{"twoCharactersAreTooFew", "_L.wav", std::nullopt},
                                           SideRow{"sideWordNotLetter", "Kick_Left.wav", std::nullopt},
                                           // ".L" is the extension here, so the stem is "kick".
                                           SideRow{"pointLIsTheExtension", "Kick.L", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- batches ----

std::vector<ImportSteps::ImportItem> group(const Names& fileNames)
{
    std::vector<ImportSteps::ImportItem> items;
    for (const std::string& fileName : fileNames) {
        Instrument instrument;
        instrument.name = fileName;
        items.push_back({instrument, std::filesystem::path("/audio/session") / fileName});
    }
    return items;
}

std::string lastPathComponent(const ImportSteps::ImportItem& item)
{
    return item.file.filename().string();
}

struct BatchRow {
    const char* name;
    Names group;
    std::vector<Names> batches;
};

void PrintTo(const BatchRow& row, std::ostream* out)
{
    *out << row.name;
}

class ImportBatch : public ::testing::TestWithParam<BatchRow> {};

TEST_P(ImportBatch, CutsTheGroupSoTheTwoSidesOfASourceNeverShareACall)
{
    const BatchRow& row = GetParam();
    // GIVEN an import group in its order
    const auto items = group(row.group);
    // WHEN it is cut into batches by the files' names
    const auto batches = ImportSteps::importBatches(items, lastPathComponent);
    // THEN each batch holds the expected files, and the batches joined give the group back
    std::vector<Names> names;
    std::vector<QUuid> joined;
    for (const auto& batch : batches) {
        EXPECT_FALSE(batch.empty());
        names.emplace_back();
        for (const auto& item : batch) {
            names.back().push_back(lastPathComponent(item));
            joined.push_back(item.instrument.id);
        }
    }
    EXPECT_EQ(names, row.batches);
    std::vector<QUuid> original;
    for (const auto& item : items) {
        original.push_back(item.instrument.id);
    }
    EXPECT_EQ(joined, original);
}

INSTANTIATE_TEST_SUITE_P(
    ImportBatches, ImportBatch,
    ::testing::Values(BatchRow{"secondSideOpensTheNextBatch",
                               {"Kick_L.wav", "Kick_R.wav", "Snare.wav"},
                               {{"Kick_L.wav"}, {"Kick_R.wav", "Snare.wav"}}},
                      BatchRow{"twoPairsInterleaved",
                               {"Gtr_L.wav", "Bass_L.wav", "Gtr_R.wav", "Bass_R.wav"},
                               {{"Gtr_L.wav", "Bass_L.wav"}, {"Gtr_R.wav", "Bass_R.wav"}}},
                      BatchRow{"namesWithoutSidesStayTogether",
                               {"Snare.wav", "Vox.wav", "Kick.wav"},
                               {{"Snare.wav", "Vox.wav", "Kick.wav"}}},
                      BatchRow{"aNewBatchForgetsTheBasesOfTheLastOne",
                               {"Kick_L.wav", "Snare.wav", "Kick_R.wav", "Pad_L.wav", "Kick_L.wav"},
                               {{"Kick_L.wav", "Snare.wav"}, {"Kick_R.wav", "Pad_L.wav"}, {"Kick_L.wav"}}},
                      BatchRow{"sidesOfDifferentCaseAndSeparatorMeet",
                               {"Piano L.aif", "piano-r.aif"},
                               {{"Piano L.aif"}, {"piano-r.aif"}}},
                      BatchRow{"emptyGroupGivesNoBatches", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- re-stamp warning ----

TEST(RestampedFilesWarning, CountsOfSeveralBatchesAddUpInOneWarning)
{
    // GIVEN a job's warnings with an unrelated one
    std::vector<std::string> warnings{"Tempo 120 BPM not applied — no dialog"};
    // WHEN two batches report 2 and then 3 re-stamped files
    ImportSteps::restampedFilesWarning(2, warnings);
    ImportSteps::restampedFilesWarning(3, warnings);
    // THEN one warning carries their sum, after the unrelated one
    EXPECT_EQ(warnings, (Names{"Tempo 120 BPM not applied — no dialog", "5 " + restamped}));
    EXPECT_EQ(warnings.back(),
              "5 file(s) carried a unique id already in the session — Pro Tools re-stamped them and may reuse an "
              "existing take instead of creating a new track");
}

TEST(RestampedFilesWarning, ReplacesTheFirstWarningInPlace)
{
    struct Row {
        const char* name;
        std::int64_t count;
        Names before;
        Names after;
    };
    const std::vector<Row> rows{
        {"noCountLeavesTheListAlone", 0, {"a", "4 " + restamped}, {"a", "4 " + restamped}},
        {"negativeCountLeavesTheListAlone", -3, {}, {}},
        {"firstMatchingWarningOnlyIsChanged",
         1,
         {"7 " + restamped, "x", "9 " + restamped},
         {"8 " + restamped, "x", "9 " + restamped}},
        {"leadingBlanksAreSkipped", 2, {"   6 " + restamped}, {"8 " + restamped}},
        {"aLeadThatIsNoNumberCountsAsNothing", 4, {"several " + restamped}, {"4 " + restamped}},
        {"theBareTextCountsAsNothing", 4, {restamped}, {"4 " + restamped}},
        {"aTopNumberStaysAtTheTop", 5, {"9223372036854775806 " + restamped}, {"9223372036854775807 " + restamped}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN a warning list
        Names warnings = row.before;
        // WHEN a batch reports its re-stamped files
        ImportSteps::restampedFilesWarning(row.count, warnings);
        // THEN the list is as expected
        EXPECT_EQ(warnings, row.after);
    }
}

} // namespace
} // namespace quenda
