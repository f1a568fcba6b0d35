/*
 * Drives a file import model through its two inputs, a click that opens a panel and a drop of
 * URLs, with a scripted picker in place of the desktop's panel. A click sends a request to the
 * picker, the test answers it by hand, and the chosen URLs pass the allowed types before the
 * imported signal fires. Drops meet the same type check but need no picker. Signal spies count the
 * emissions, so a test can tell silence from a signal with an empty list.
 */
#include <Quenda2/ui/FileImportModel.h>

#include "support/ScriptedFilePicker.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <optional>
#include <string>

using namespace quenda::ui;
using quenda::ui::test::ScriptedFilePicker;

namespace {

QUrl fileImportModelTestUrl(const char* name)
{
    // The tests hand over paths under a folder that is not meant to exist, so whether a URL is
    // allowed has to follow from its name, not from file contents.
    return QUrl::fromLocalFile(QStringLiteral("/nonexistent-quenda/") + QString::fromLatin1(name));
}

} // namespace

TEST(FileImportModelTests, AClickOpensThePanelOnceAndPassesTheAllowedChoice)
{
    // Declared before the model because the model is given its address: locals are destroyed in
    // reverse order, so the picker outlives the model.
    ScriptedFilePicker picker;
    FileImportModel model;
    model.setPicker(&picker);
    model.setAllowedContentTypes({QStringLiteral("audio/*")});
    model.setAllowsMultipleSelection(true);
    QSignalSpy imported(&model, &FileImportModel::imported);

    model.click();
    model.click(); // already open
    EXPECT_EQ(picker.opened(), 1);
    EXPECT_TRUE(model.isFileImporterPresented());
    EXPECT_TRUE(picker.requests.back().allowsMultipleSelection);
    EXPECT_EQ(picker.requests.back().allowedContentTypes, QList<quenda::uikit::ContentType>{quenda::uikit::ContentType::audio()});
    EXPECT_EQ(picker.requests.back().presenter, &model);

    // The panel's answer is filtered again: of a.txt and b.wav only b.wav is passed on, so a
    // picker that ignores the requested types can't slip others in.
    picker.answer(QList<QUrl>{fileImportModelTestUrl("a.txt"), fileImportModelTestUrl("b.wav")});
    EXPECT_FALSE(model.isFileImporterPresented());
    // An assertion that stops the test, since the next line indexes the first emission.
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported[0][0].value<QList<QUrl>>(), QList<QUrl>{fileImportModelTestUrl("b.wav")});
}

TEST(FileImportModelTests, NothingRunsWhenThePanelIsCancelledFailsOrYieldsNoAllowedFile)
{
    ScriptedFilePicker picker;
    FileImportModel model;
    model.setPicker(&picker);
    model.setAllowedContentTypes({QStringLiteral("audio/*")});
    QSignalSpy imported(&model, &FileImportModel::imported);

    model.click();
    picker.answer(std::nullopt); // cancelled or failed
    EXPECT_FALSE(model.isFileImporterPresented());
    // The second opening shows that a cancelled panel resets the presented state; if it stayed
    // set, this click would be ignored like the repeated click in the test above.
    model.click(); // opens again
    EXPECT_EQ(picker.opened(), 2);
    // When the filter leaves nothing, no signal is sent at all, rather than one with an empty
    // list.
    picker.answer(QList<QUrl>{fileImportModelTestUrl("notes.txt")});
    EXPECT_EQ(imported.size(), 0);
    // An empty allowed list takes whatever was chosen.
    model.setAllowedContentTypes({});
    model.click();
    // With no allowed types the request names the general item type instead of an empty list.
    EXPECT_EQ(picker.requests.back().allowedContentTypes, QList<quenda::uikit::ContentType>{quenda::uikit::ContentType::item()});
    picker.answer(QList<QUrl>{fileImportModelTestUrl("notes.txt"), fileImportModelTestUrl("README")});
    // The count is one because neither the cancelled panel nor the refused notes.txt added an
    // emission. README passes too, although it has no extension to derive a type from.
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported[0][0].value<QList<QUrl>>().size(), 2);
}

TEST(FileImportModelTests, EachModeTakesOnlyItsInputs)
{
    struct Case {
        std::string name;
        FileImportModel::Mode mode;
        bool opens;
        bool takesDrops;
    };
    const Case cases[] = {
        {"automatic", FileImportModel::Automatic, true, true},
        {"picker only", FileImportModel::PickerOnly, true, false},
        {"drop only", FileImportModel::DropOnly, false, true},
    };
    // Picker and model are built anew for each mode, so no open panel or hover state carries over
    // to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFilePicker picker;
        FileImportModel model;
        model.setPicker(&picker);
        model.setMode(c.mode);
        QSignalSpy dropped(&model, &FileImportModel::dropped);
        model.click();
        EXPECT_EQ(picker.opened(), c.opens ? 1 : 0);
        EXPECT_EQ(model.isFileImporterPresented(), c.opens);
        model.setDragHovering(true);
        EXPECT_EQ(model.isTargeted(), c.takesDrops);
        EXPECT_EQ(model.drop({fileImportModelTestUrl("a.wav")}, QPointF(4, 5)), c.takesDrops);
        // Holds in every mode: a drop ends the targeting where hovering had set it, and in picker
        // only mode it was never set.
        EXPECT_FALSE(model.isTargeted());
        ASSERT_EQ(dropped.size(), c.takesDrops ? 1 : 0);
        if (c.takesDrops) {
            EXPECT_EQ(dropped[0][1].toPointF(), QPointF(4, 5));
        }
    }
}

TEST(FileImportModelTests, ADropWithNoAllowedFileIsRefused)
{
    FileImportModel model;
    model.setAllowedContentTypes({QStringLiteral("audio/*")});
    QSignalSpy imported(&model, &FileImportModel::imported);
    // The return value tells whether the drop was taken. One allowed file is enough: take.wav with
    // notes.txt is accepted below, and only take.wav is imported.
    EXPECT_FALSE(model.drop({fileImportModelTestUrl("notes.txt")}, {}));
    EXPECT_EQ(imported.size(), 0);
    EXPECT_TRUE(model.drop({fileImportModelTestUrl("take.wav"), fileImportModelTestUrl("notes.txt")}, {}));
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported[0][0].value<QList<QUrl>>(), QList<QUrl>{fileImportModelTestUrl("take.wav")});
    // A drag without files does not target the view.
    model.setDragHovering(true, false);
    EXPECT_FALSE(model.isTargeted());
}

TEST(FileImportModelTests, TheDialogsNameFiltersFollowTheAllowedTypes)
{
    using quenda::uikit::ContentType;
    // The item type admits everything, so it yields no filter instead of a catch-all pattern.
    EXPECT_TRUE(FileDialogImportPicker::nameFilters({ContentType::item()}).isEmpty());
    const QStringList text = FileDialogImportPicker::nameFilters({ContentType::text()});
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(text[0].contains(QStringLiteral("*.txt")));
    const QStringList audio = FileDialogImportPicker::nameFilters({ContentType::audio()});
    // One content type gives one filter string that holds all its patterns, hence the checks for
    // substrings.
    ASSERT_EQ(audio.size(), 1);
    EXPECT_TRUE(audio[0].contains(QStringLiteral("*.wav")));
    EXPECT_TRUE(audio[0].contains(QStringLiteral("*.aiff")));
    EXPECT_FALSE(audio[0].contains(QStringLiteral("*.txt")));
}
