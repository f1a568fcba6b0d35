/*
 * Loads the range editor over a picker world and drives it from two sides: the kind of range is
 * chosen on the sheet model, while keys and clicks go to the items on screen. The tests cover
 * which fields each kind shows, typing a time part by part, reading a selection through a replaced
 * reader, and the wrapping of the two fields. The world is declared before the fixture in each
 * test, so it outlives the QML that points to its sheet.
 */
#include "support/QmlFixture.h"
#include "tests/PickerCheckStateTestWorld.h"

#include <Quenda2/export/PrintSelectionRangeSectionModel.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>

#include <string>

namespace {

using quenda::exportscreens::PrintSelectionRangeSectionModel;
using quenda::exportscreens::PrintEditorSheet::RangeKind;
using quenda::exportscreens::test::PickerWorld;
using quenda::exportscreens::test::sectionItemNamed;
using quenda::exportscreens::test::sectionItemsNamed;
using quenda::ui::test::QmlFixture;

// The initial properties must be set before the load, since the editor gets its sheet from them.
// Returns null when the load fails, in which case nothing is resized and the caller's assertion
// ends the test.
QQuickItem* loadRangeEditor(QmlFixture& qml, PickerWorld& world)
{
    qml.environment()->setReduceMotion(true);
    qml.setInitialProperties({{"sheet", QVariant::fromValue(world.sheet.get())}});
    QQuickItem* root = qml.load(QUrl("qrc:/qt/qml/Quenda/Export/PrintRenderRangeEditor.qml"));
    if (root) {
        root->setSize({380, 200});
        qml.window()->resize(380, 200);
    }
    return root;
}

TEST(PrintRenderRangeEditorQmlTests, EachKindShowsItsEditor)
{
    PickerWorld world;
    world.model.setMarkers({{1, "Verse"}, {2, "Chorus"}});
    world.editDraft([](quenda::PrintDraft& draft) {
        draft.range = quenda::PrintTimeRange{"00:00:10:00", "00:00:20:00"};
    });
    QmlFixture qml;
    QQuickItem* root = loadRangeEditor(qml, world);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(sectionItemNamed(root, "startField")->property("text").toString(), "00:00:10:00");
    EXPECT_EQ(sectionItemNamed(root, "endField")->property("text").toString(), "00:00:20:00");

    world.sheet->chooseRangeKind(RangeKind::beats);
    ASSERT_NE(sectionItemNamed(root, "beatsFields"), nullptr);
    // The time range is not carried over into beats, so the start is blank. The field is looked up
    // again after the choice because another kind may show another item under the same name.
    EXPECT_EQ(sectionItemNamed(root, "startField")->property("text").toString(), "");

    world.sheet->chooseRangeKind(RangeKind::markers);
    EXPECT_TRUE(sectionItemNamed(root, "fromPicker")->isVisible());
    EXPECT_FALSE(sectionItemNamed(root, "noMarkersNote")->isVisible());
    // Loading takes precedence over the two markers already set: the loading row replaces the
    // marker section for as long as it lasts.
    world.model.setIsLoadingMarkers(true);
    EXPECT_TRUE(sectionItemNamed(root, "markersLoading")->isVisible());
    EXPECT_FALSE(sectionItemNamed(root, "markerSection")->isVisible());
}

TEST(PrintRenderRangeEditorQmlTests, TypingTheStartPartByPartWithATabAfterEachFillsEveryPartThenTheEnd)
{
    // GIVEN the time range, both ends empty, the start's hours focused
    PickerWorld world;
    QmlFixture qml;
    QQuickItem* root = loadRangeEditor(qml, world);
    ASSERT_NE(root, nullptr);
    QQuickItem* start = sectionItemNamed(root, "startField");
    QQuickItem* end = sectionItemNamed(root, "endField");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    qml.focus(sectionItemNamed(start, "cell0"));

    // WHEN the user types 00 Tab 00 Tab 02 Tab 00 Tab 01
    for (const char* part : {"00", "00", "02", "00"}) {
        qml.typeText(QString::fromLatin1(part));
        qml.keyClick(Qt::Key_Tab);
    }
    qml.typeText(QStringLiteral("01"));

    // THEN the start holds every part where it was typed, and the last Tab took the focus to the
    // end, whose hours took the 01
    EXPECT_EQ(start->property("text").toString(), "00:00:02:00");
    // Parts not yet typed read as 00, so a lone 01 in the hours gives a complete time.
    EXPECT_EQ(end->property("text").toString(), "01:00:00:00");
}

// A free function without parameters, so the coroutine holds no reference to the lambda that
// starts it or to that lambda's captures.
QCoro::Task<PrintSelectionRangeSectionModel::Selection> rangeQmlSelectionAnswer()
{
    co_return std::make_pair(std::string("0:12.480"), std::string("0:47.003"));
}

TEST(PrintRenderRangeEditorQmlTests, ChoosingSelectionReadsItAndShowsTheRange)
{
    PickerWorld world;
    QmlFixture qml;
    QQuickItem* root = loadRangeEditor(qml, world);
    ASSERT_NE(root, nullptr);
    auto* reader = root->property("selectionReader").value<PrintSelectionRangeSectionModel*>();
    ASSERT_NE(reader, nullptr);
    int reads = 0;
    // The reader is replaced before the selection kind is chosen, because that choice starts the
    // first read by itself.
    reader->setReader([&reads](quenda::ProToolsExportSessionViewModel&) {
        ++reads;
        return rangeQmlSelectionAnswer();
    });

    QSignalSpy finished(reader, &PrintSelectionRangeSectionModel::readFinished);
    world.sheet->chooseRangeKind(RangeKind::selection);
    // The busy state is checked before the event loop turns; the wait below then lets the read
    // finish.
    EXPECT_TRUE(sectionItemNamed(root, "readingRow")->isVisible());
    EXPECT_FALSE(sectionItemNamed(root, "readAgainButton")->isEnabled());
    ASSERT_TRUE(QmlFixture::waitFor(finished));
    EXPECT_EQ(sectionItemNamed(root, "selectionStatus")->property("text").toString(), "0:12.480 \u2013 0:47.003");
    EXPECT_TRUE(sectionItemNamed(root, "readAgainButton")->isEnabled());

    // The second read gets a spy of its own, as the first one already holds a signal.
    QSignalSpy again(reader, &PrintSelectionRangeSectionModel::readFinished);
    qml.click(sectionItemNamed(root, "readAgainButton"));
    ASSERT_TRUE(QmlFixture::waitFor(again));
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(world.sheet->isReadingSelection());
}

} // namespace

TEST(PrintRenderRangeEditorQmlTests, TheEndGoesUnderTheStartWhereTheColumnIsTooNarrowForBoth)
{
    PickerWorld world;
    QmlFixture qml;
    QQuickItem* root = loadRangeEditor(qml, world);
    ASSERT_NE(root, nullptr);
    for (const char* kind : {"time", "beats"}) {
        SCOPED_TRACE(kind);
        // The editor starts on the time kind, so the first round needs no choice.
        if (std::string(kind) == "beats") {
            world.sheet->chooseRangeKind(RangeKind::beats);
        }
        QQuickItem* start = sectionItemNamed(root, "startField");
        QQuickItem* end = sectionItemNamed(root, "endField");
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        // The width at which both fields just fit with their gap. The test goes 40 points to
        // either side of it, so that rounding cannot decide the layout.
        const double both =
            start->implicitWidth() + quenda::exportscreens::PrintEditorSheet::editorSpacing + end->implicitWidth();

        // Wide enough: side by side.
        root->setWidth(both + 40);
        QCoreApplication::processEvents();
        EXPECT_GT(end->x(), start->x());
        EXPECT_EQ(end->y(), start->y());

        // Too narrow: the end under the start, both within the editor's width and height.
        root->setWidth(both - 40);
        QCoreApplication::processEvents();
        EXPECT_EQ(end->x(), start->x());
        EXPECT_GT(end->y(), start->y());
        EXPECT_LE(end->x() + end->width(), root->width());
        // Compared with the implicit height, since the height itself was fixed by the test at
        // load. The editor has to ask for more room once the end has moved down.
        EXPECT_LE(end->y() + end->height(), root->implicitHeight());
    }
}
