// The note of what a drop left out, on screen: its line bound to the note, the list of files it
// opens above itself with each name and reason, the keys that open and close it, and the limit's
// sentence alone, which opens nothing.
#include "support/QmlFixture.h"

#include <Quenda2/import/ImportLeftOutNote.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>

#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::ImportFilesRowLoad;
using quenda::importscreen::ImportLeftOutNoteModel;
using quenda::ui::test::QmlFixture;
using Reason = ImportFilesRowLoad::LeftOutFile::Reason;

struct NoteFixture {
    explicit NoteFixture(std::vector<ImportFilesRowLoad::LeftOutFile> files, std::optional<std::string> limit = {})
    {
        ImportFilesRowLoad::Outcome outcome;
        outcome.leftOut = std::move(files);
        outcome.limitNote = std::move(limit);
        note.present(outcome);
        qml.setInitialProperties({{"note", QVariant::fromValue(&note)}});
        qml.loadInline("import QtQuick\nimport Quenda.Import\n"
                       "Item { width: 700; height: 400\n"
                       "  required property ImportLeftOutNoteModel note\n"
                       "  ImportLeftOutNote { x: 15; y: 340; width: Math.min(implicitWidth, 500)\n"
                       "                      model: parent.note } }");
    }
    QQuickItem* item(const QString& name) const
    {
        QCoreApplication::processEvents();
        QQuickItem* found = QmlFixture::findIn(qml.window()->contentItem(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    bool shown(const char* name) const
    {
        QQuickItem* found = item(QString::fromUtf8(name));
        return found != nullptr && found->isVisible();
    }
    QString summaryText() const
    {
        return QmlFixture::findIn(item("leftOutSummary"), "warningText")->property("text").toString();
    }

    ImportLeftOutNoteModel note;
    QmlFixture qml;
};

TEST(ImportLeftOutNoteQml, TheLineShowsTheNoteAndItsChevronOpensTheListOfFilesAndReasons)
{
    // GIVEN a load that left out two files and held more than its limit
    NoteFixture world({{"Header Only.wav", Reason::noAudio}, {"Takes/Garbled.wav", Reason::unreadable}},
                      "Took the first 2000 audio files; the selection holds more.");

    // THEN the line says both, and the list is closed
    ASSERT_TRUE(world.shown("leftOutNote"));
    EXPECT_EQ(world.summaryText(), "Left out 2 files. Took the first 2000 audio files; the selection holds more.");
    EXPECT_TRUE(world.shown("leftOutChevron"));
    EXPECT_FALSE(world.shown("leftOutList"));

    // WHEN the bar is clicked THEN the list opens above it, each file with its reason
    world.qml.click(world.item("leftOutDisclosure"));
    EXPECT_TRUE(world.note.expanded());
    ASSERT_TRUE(world.qml.waitForFrame());
    ASSERT_TRUE(world.shown("leftOutList"));
    QQuickItem* list = world.item("leftOutList");
    EXPECT_LE(list->mapToScene({0, list->height()}).y(), world.item("leftOutDisclosure")->mapToScene({0, 0}).y());
    const std::vector<std::pair<QString, QString>> rows{{"Header Only.wav", "Holds no audio"},
                                                        {"Takes/Garbled.wav", "Its audio cannot be read"}};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(row);
        QQuickItem* shownRow = world.item(QStringLiteral("leftOutFile_%1").arg(row));
        ASSERT_NE(shownRow, nullptr);
        EXPECT_TRUE(shownRow->isVisible());
        EXPECT_EQ(QmlFixture::findIn(shownRow, "leftOutFileName")->property("text").toString(), rows[row].first);
        EXPECT_EQ(QmlFixture::findIn(shownRow, "leftOutFileReason")->property("text").toString(), rows[row].second);
    }

    // WHEN it is clicked again THEN the list closes
    world.qml.click(world.item("leftOutDisclosure"));
    EXPECT_FALSE(world.note.expanded());
    EXPECT_FALSE(world.shown("leftOutList"));
}

TEST(ImportLeftOutNoteQml, SpaceOpensTheListFromTheKeyboardAndEscapeClosesIt)
{
    NoteFixture world({{"Room.wav", Reason::noAudio}});
    world.qml.focus(world.item("leftOutDisclosure"));
    world.qml.keyClick(Qt::Key_Space);
    EXPECT_TRUE(world.note.expanded());
    world.qml.keyClick(Qt::Key_Escape);
    EXPECT_FALSE(world.note.expanded());
}

TEST(ImportLeftOutNoteQml, TheLimitAloneIsSaidWithoutADisclosure)
{
    NoteFixture world({}, "Took the first 2000 audio files; the selection holds more.");
    ASSERT_TRUE(world.shown("leftOutNote"));
    EXPECT_EQ(world.summaryText(), "Took the first 2000 audio files; the selection holds more.");
    EXPECT_FALSE(world.shown("leftOutChevron"));
    EXPECT_FALSE(world.item("leftOutDisclosure")->isEnabled());
    world.qml.click(world.item("leftOutDisclosure"));
    EXPECT_FALSE(world.note.expanded());
}

TEST(ImportLeftOutNoteQml, NothingShowsWhileTheNoteIsEmptyAndItShowsOnceALoadLeftSomethingOut)
{
    NoteFixture world({});
    EXPECT_FALSE(world.shown("leftOutNote"));
    ImportFilesRowLoad::Outcome outcome;
    outcome.leftOut = {{"Notes.txt", Reason::notAudio}};
    world.note.present(outcome);
    EXPECT_TRUE(world.shown("leftOutNote"));
    EXPECT_EQ(world.summaryText(), "Left out 1 file.");
}

} // namespace
