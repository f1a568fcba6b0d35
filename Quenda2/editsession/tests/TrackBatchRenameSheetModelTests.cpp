// The batch rename sheet's logic without a window: the operation its fields describe, the
// subtitle, the focus per mode, the preview rows and what Rename and Cancel do.

#include <Quenda2/editsession/TrackBatchRenameSheetModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <optional>
#include <string>
#include <vector>

using quenda::editsession::TrackBatchRenameSheetModel;
using quenda::editsession::TrackRenamePlan;

namespace {

// One row of typed text and the names it must give. The names are the whole expected result for
// the two lanes of the test, in lane order, since the vectors are compared in full.
struct StartCase {
    const char* baseName;
    const char* startText;
    std::optional<std::vector<std::string>> newNames; // none: no operation
};

class FormatFieldsTable : public ::testing::TestWithParam<StartCase> {};

// Two lanes are presented so that each accepted row shows both the start number and the step to
// the next one, and so that a start number can fit the first lane yet overflow on the second.
TEST_P(FormatFieldsTable, giveAnOperationOnlyForANameAndAWholeNumberNotBelowZero)
{
    const StartCase& c = GetParam();
    TrackBatchRenameSheetModel sheet;
    sheet.present({"a", "b"});
    sheet.setMode(TrackBatchRenameSheetModel::Format);
    sheet.setBaseName(QString::fromUtf8(c.baseName));
    sheet.setStartNumberText(QString::fromUtf8(c.startText));

    // With no operation, Rename is disabled and a commit is refused as well. The early return
    // keeps such a row away from the plan, which is dereferenced below.
    if (!c.newNames) {
        EXPECT_EQ(sheet.operation(), std::nullopt);
        EXPECT_FALSE(sheet.canRename());
        EXPECT_FALSE(sheet.commit());
        return;
    }
    ASSERT_TRUE(sheet.plan());
    std::vector<std::string> names;
    for (const auto& rename : sheet.plan()->renames) {
        names.push_back(rename.newName);
    }
    EXPECT_EQ(names, *c.newNames);
    EXPECT_TRUE(sheet.canRename());
}

// The start text is trimmed and read as a number, so " 007\t" gives 7 then 8 and the leading zeros
// are not kept. The base name is joined to the number exactly as typed: "Gtr " gives "Gtr 1",
// while "Gtr" gives "Gtr1". A base name of nothing but whitespace counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFieldsTable,
    ::testing::Values(StartCase{"", "1", std::nullopt}, StartCase{"  \t", "1", std::nullopt},
                      StartCase{"Gtr ", "", std::nullopt}, StartCase{"Gtr ", " ", std::nullopt},
                      StartCase{"Gtr ", "-1", std::nullopt}, StartCase{"Gtr ", "1.5", std::nullopt},
                      StartCase{"Gtr ", "abc", std::nullopt}, StartCase{"Gtr ", "99999999999999999999", std::nullopt},
                      // The last lane's number would pass the 64-bit range.
                      StartCase{"Gtr ", "9223372036854775807", std::nullopt},
                      StartCase{"Gtr ", "9223372036854775806", std::vector<std::string>{"Gtr 9223372036854775806", "Gtr 9223372036854775807"}},
                      StartCase{"Gtr ", "+5", std::vector<std::string>{"Gtr 5", "Gtr 6"}},
                      StartCase{"Gtr ", "05", std::vector<std::string>{"Gtr 5", "Gtr 6"}},
                      StartCase{"Gtr ", " 007\t", std::vector<std::string>{"Gtr 7", "Gtr 8"}},
                      StartCase{"Gtr ", "0", std::vector<std::string>{"Gtr 0", "Gtr 1"}},
                      StartCase{"Gtr", "1", std::vector<std::string>{"Gtr1", "Gtr2"}}));

TEST(TrackBatchRenameSheetModel, opensOnReplaceWithTheFindFieldFocusedAndRenameDisabled)
{
    TrackBatchRenameSheetModel sheet;
    sheet.present({"Kick", "Snare"});

    EXPECT_EQ(sheet.mode(), TrackBatchRenameSheetModel::Replace);
    EXPECT_EQ(sheet.focusedField(), TrackBatchRenameSheetModel::Find);
    // Because the start number is already filled in, choosing Format and typing a base name is
    // enough to enable Rename.
    EXPECT_EQ(sheet.startNumberText(), "1");
    EXPECT_EQ(sheet.addPosition(), TrackBatchRenameSheetModel::AfterName);
    EXPECT_FALSE(sheet.canRename());
    EXPECT_EQ(sheet.modeTitles(), (QStringList{"Replace Text", "Add Text", "Format"}));
}

TEST(TrackBatchRenameSheetModel, subtitleCountsTheLanes)
{
    TrackBatchRenameSheetModel sheet;
    sheet.present({"Kick"});
    EXPECT_EQ(sheet.subtitle(), "Rename the selected track.");
    // Presenting again on the same sheet replaces the lanes, and the wording changes from the
    // singular without a count to the plural with one.
    sheet.present({"Kick", "Snare", "Hat"});
    EXPECT_EQ(sheet.subtitle(), "Rename the 3 selected tracks at once.");
}

TEST(TrackBatchRenameSheetModel, switchingModesMovesFocusAndKeepsWhatWasTyped)
{
    TrackBatchRenameSheetModel sheet;
    sheet.present({"Kick"});
    // Both texts belong to Replace mode and must survive the trip through the other two modes.
    // Rename is enabled at the end because "Ki" is found in "Kick".
    sheet.setFindText("Ki");
    sheet.setReplacementText("Bo");

    sheet.setMode(TrackBatchRenameSheetModel::Add);
    EXPECT_EQ(sheet.focusedField(), TrackBatchRenameSheetModel::AddedText);
    sheet.setMode(TrackBatchRenameSheetModel::Format);
    EXPECT_EQ(sheet.focusedField(), TrackBatchRenameSheetModel::BaseName);
    sheet.setMode(TrackBatchRenameSheetModel::Replace);

    EXPECT_EQ(sheet.focusedField(), TrackBatchRenameSheetModel::Find);
    EXPECT_EQ(sheet.findText(), "Ki");
    EXPECT_EQ(sheet.replacementText(), "Bo");
    EXPECT_TRUE(sheet.canRename());
}

// The raw values are the same strings as the mode titles, and the match is case-sensitive:
// "Format" is a mode, "format" is none.
TEST(TrackBatchRenameSheetModel, modesReadBackFromTheirRawValuesOnly)
{
    EXPECT_EQ(TrackBatchRenameSheetModel::modeFromRawValue("Add Text"), TrackBatchRenameSheetModel::Add);
    EXPECT_EQ(TrackBatchRenameSheetModel::modeFromRawValue("Format"), TrackBatchRenameSheetModel::Format);
    EXPECT_EQ(TrackBatchRenameSheetModel::modeFromRawValue("format"), std::nullopt);
}

TEST(TrackBatchRenameSheetModel, previewShowsEveryLaneWithItsNewNameAndClash)
{
    TrackBatchRenameSheetModel sheet;
    // The second list holds names outside the renamed lanes that a new name can clash with.
    sheet.present({"Snr", "Overhead", "Snr Btm"}, {"snare"});
    // The search ignores case, so "snr" matches both "Snr" and "Snr Btm".
    sheet.setFindText("snr");
    sheet.setReplacementText("Snare");

    const QVariantList rows = sheet.previewRows();
    ASSERT_EQ(rows.size(), 3);
    const auto row = [&rows](int i) { return rows[i].toMap(); };
    EXPECT_EQ(row(0)["oldName"], "Snr");
    EXPECT_EQ(row(0)["newName"], "Snare");
    // "Snr" becomes "Snare", which clashes with the outside name "snare": the comparison ignores
    // case too. "Snare Btm" does not clash, as whole names are compared.
    EXPECT_TRUE(row(0)["isClashing"].toBool());
    // A lane without a match keeps its row, so row indexes stay equal to lane indexes; its new
    // name is empty and the flag says so.
    EXPECT_FALSE(row(1)["hasNewName"].toBool());
    EXPECT_EQ(row(1)["newName"], "");
    EXPECT_EQ(row(2)["newName"], "Snare Btm");
    EXPECT_FALSE(row(2)["isClashing"].toBool());
    EXPECT_TRUE(sheet.hasClash());
    // A clash is only a warning and does not disable Rename.
    EXPECT_TRUE(sheet.canRename());
}

TEST(TrackBatchRenameSheetModel, renameHandsThePlanOverAndClosesWhileCancelOnlyCloses)
{
    TrackBatchRenameSheetModel sheet;
    sheet.present({"Gtr", "Bass"});
    std::vector<TrackRenamePlan> handed;
    sheet.setOnRename([&handed](const TrackRenamePlan& plan) { handed.push_back(plan); });
    // The spy counts only what is emitted after it is made, so it has to exist before the first
    // commit.
    QSignalSpy dismissed(&sheet, &TrackBatchRenameSheetModel::dismissRequested);

    // Nothing renames yet: Return does nothing and the sheet stays.
    EXPECT_FALSE(sheet.commit());
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(dismissed.count(), 0);

    sheet.setMode(TrackBatchRenameSheetModel::Add);
    sheet.setAddedText(" DI");
    EXPECT_TRUE(sheet.commit());
    ASSERT_EQ(handed.size(), 1u);
    // The plan can still be read after the commit, and it equals the one handed to the callback.
    EXPECT_EQ(handed[0], *sheet.plan());
    EXPECT_EQ(handed[0].renames.size(), 2u);
    EXPECT_EQ(dismissed.count(), 1);

    // Cancel asks for dismissal once more, taking the count from 1 to 2, while the number of
    // handed plans stays at 1.
    sheet.cancel();
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(dismissed.count(), 2);
}

} // namespace
