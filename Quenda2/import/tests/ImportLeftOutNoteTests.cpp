// The import screen's note of what a drop left out, without a window: its line, its list of
// files with their reasons, and its disclosure.
#include <Quenda2/import/ImportLeftOutNote.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::ImportFilesRowLoad;
using quenda::importscreen::ImportLeftOutNoteModel;
using LeftOutFile = ImportFilesRowLoad::LeftOutFile;
using Reason = LeftOutFile::Reason;

ImportFilesRowLoad::Outcome outcomeOf(std::vector<LeftOutFile> files, std::optional<std::string> limit = {})
{
    ImportFilesRowLoad::Outcome outcome;
    outcome.leftOut = std::move(files);
    outcome.limitNote = std::move(limit);
    return outcome;
}

QString cell(const ImportLeftOutNoteModel& note, int row, int role)
{
    return note.data(note.index(row), role).toString();
}

TEST(ImportLeftOutNote, TheLineCountsTheFilesAndSaysTheLimit)
{
    const std::string limit = "Took the first 2000 audio files; the selection holds more.";
    struct Case {
        std::size_t files;
        std::optional<std::string> limit;
        QString summary;
    };
    const std::vector<Case> cases{
        {0, std::nullopt, ""},
        {1, std::nullopt, "Left out 1 file."},
        {3, std::nullopt, "Left out 3 files."},
        {0, limit, "Took the first 2000 audio files; the selection holds more."},
        {2, limit, "Left out 2 files. Took the first 2000 audio files; the selection holds more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        EXPECT_EQ(ImportLeftOutNoteModel::summary(c.files, c.limit), c.summary);
    }
}

TEST(ImportLeftOutNote, EachFileIsListedWithItsReason)
{
    // GIVEN a load that left out one file for each reason
    ImportLeftOutNoteModel note;
    note.present(outcomeOf({{"Notes.txt", Reason::notAudio},
                            {"Gone.wav", Reason::missing},
                            {"Locked.wav", Reason::noPermission},
                            {"Odd.wav", Reason::cannotOpen},
                            {"Takes/Garbled.wav", Reason::unreadable},
                            {"Header Only.wav", Reason::noAudio}}));

    // THEN the note shows, one row per file in the load's order, its name and why
    EXPECT_TRUE(note.isShown());
    EXPECT_TRUE(note.hasFiles());
    EXPECT_EQ(note.summary(), "Left out 6 files.");
    const std::vector<std::pair<QString, QString>> rows{
        {"Notes.txt", "Not an audio file"},
        {"Gone.wav", "No longer there"},
        {"Locked.wav", "No permission to read it"},
        {"Odd.wav", "Could not be opened"},
        {"Takes/Garbled.wav", "Its audio cannot be read"},
        {"Header Only.wav", "Holds no audio"},
    };
    ASSERT_EQ(note.rowCount(), static_cast<int>(rows.size()));
    for (int row = 0; row < note.rowCount(); ++row) {
        SCOPED_TRACE(row);
        const auto& [name, reason] = rows[static_cast<std::size_t>(row)];
        EXPECT_EQ(cell(note, row, ImportLeftOutNoteModel::FileNameRole), name);
        EXPECT_EQ(cell(note, row, ImportLeftOutNoteModel::ReasonRole), reason);
        EXPECT_EQ(cell(note, row, ImportLeftOutNoteModel::AccessibleLabelRole), name + ": " + reason);
    }
    const auto roles = note.roleNames();
    EXPECT_EQ(roles.value(ImportLeftOutNoteModel::FileNameRole), "fileName");
    EXPECT_EQ(roles.value(ImportLeftOutNoteModel::ReasonRole), "reason");
    EXPECT_EQ(roles.value(ImportLeftOutNoteModel::AccessibleLabelRole), "accessibleLabel");
}

TEST(ImportLeftOutNote, OnlyAListOfFilesOpensAndANewLoadOrPassClosesIt)
{
    // GIVEN a note of the limit alone
    ImportLeftOutNoteModel note;
    note.present(outcomeOf({}, "Took the first 3 audio files; the selection holds more."));
    EXPECT_TRUE(note.isShown());
    EXPECT_FALSE(note.hasFiles());
    // WHEN it is toggled THEN nothing opens: there is nothing to list
    note.toggle();
    EXPECT_FALSE(note.expanded());

    // GIVEN a note with a file WHEN it is toggled THEN its list opens, and the help says how to close it
    note.present(outcomeOf({{"Room.wav", Reason::noAudio}}));
    EXPECT_EQ(note.disclosureHelp(), "Show the files left out and why");
    QSignalSpy changed(&note, &ImportLeftOutNoteModel::changed);
    note.toggle();
    EXPECT_TRUE(note.expanded());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(note.disclosureHelp(), "Hide the files left out");

    // WHEN another load's outcome comes THEN it replaces the list, closed
    note.present(outcomeOf({{"A.wav", Reason::unreadable}, {"B.wav", Reason::unreadable}}));
    EXPECT_FALSE(note.expanded());
    EXPECT_EQ(note.rowCount(), 2);
    EXPECT_EQ(note.summary(), "Left out 2 files.");

    // WHEN a new pass clears it THEN it has nothing to say
    note.toggle();
    note.clear();
    EXPECT_FALSE(note.isShown());
    EXPECT_FALSE(note.expanded());
    EXPECT_EQ(note.rowCount(), 0);
    EXPECT_EQ(note.summary(), "");
}

} // namespace
