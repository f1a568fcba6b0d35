// The ruler's markers (line, flag and label, a click seeks to one, a double-click asks to rename
// it) and the resize cursor over the range selection's edges.

#include "CanvasQmlFixture.h"

#include <QSignalSpy>

#include <string>
#include <vector>

namespace ve {
namespace {

class RulerQml : public CanvasQml {
protected:
    std::vector<QQuickItem*> named(const QString& name) const
    {
        std::vector<QQuickItem*> found;
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* scope) {
            for (QQuickItem* child : scope->childItems()) {
                if (child->objectName() == name) {
                    found.push_back(child);
                }
                collect(child);
            }
        };
        collect(item("canvasRuler"));
        return found;
    }
};

TEST_F(RulerQml, MarkersDrawInViewWithTheirNamesOnLabels)
{
    ASSERT_NE(load(), nullptr);
    const QUuid verse = QUuid::createUuid();
    // At 80 points a second in an 800-point ruler: 2 s and 5 s show, 12 s is past the right edge.
    engine().setMarkers({{verse, 2, "Verse"}, {QUuid::createUuid(), 5, ""}, {QUuid::createUuid(), 12, "Out"}});
    settle();
    const std::vector<QQuickItem*> markers = named("rulerMarker");
    ASSERT_EQ(markers.size(), 2U);
    EXPECT_DOUBLE_EQ(markers[0]->x(), 160);
    EXPECT_DOUBLE_EQ(markers[1]->x(), 400);
    EXPECT_TRUE(QmlFixture::findIn(markers[0], "rulerMarkerLabel")->isVisible());
    EXPECT_FALSE(QmlFixture::findIn(markers[1], "rulerMarkerLabel")->isVisible()) << "a marker without a name";
    // Scrolled 3 s on, the first sits 80 points left of the ruler, past the labels' 60-point margin.
    view->setScrollX(240);
    settle();
    ASSERT_EQ(named("rulerMarker").size(), 2U);
    EXPECT_DOUBLE_EQ(named("rulerMarker")[0]->x(), 160);
    // A double-click within 6 points asks for the marker's name; a click seeks to its own time.
    view->setScrollX(0);
    settle();
    QQuickItem* ruler = item("rulerInput");
    QSignalSpy rename(view, &MultiTrackLayoutView::renameMarkerRequested);
    doubleClickOn(ruler, QPointF(158, 18)); // below the playhead's head, which the first click brings here
    ASSERT_EQ(rename.count(), 1);
    EXPECT_EQ(rename.at(0).at(0).toString(), verse.toString(QUuid::WithoutBraces));
    qml.click(ruler, Qt::LeftButton, QPointF(404, 10));
    time.advance(std::chrono::seconds(1));
    EXPECT_DOUBLE_EQ(preview.position(), 5);
}

TEST_F(RulerQml, ADoubleClickOnAMarkersFlagOrNameRenamesItThoughThePlayheadComesOntoIt)
{
    ASSERT_NE(load(), nullptr);
    const QUuid verse = QUuid::createUuid();
    engine().setMarkers({{verse, 2, "Verse"}});
    settle();
    QQuickItem* ruler = item("rulerInput");
    QSignalSpy rename(view, &MultiTrackLayoutView::renameMarkerRequested);
    QQuickItem* head = item("playheadHead");
    ASSERT_NE(head, nullptr);
    // The playhead already on the marker, as a first click leaves it: its head covers the flag.
    engine().seek(2);
    settle();
    time.advance(std::chrono::seconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return head->contains(head->mapFromItem(ruler, QPointF(161, 4))); }));
    for (const QPointF at : {QPointF(161, 4), QPointF(180, 7)}) {
        rename.clear();
        doubleClickOn(ruler, at);
        time.advance(std::chrono::seconds(1));
        ASSERT_EQ(rename.count(), 1) << at.x();
        EXPECT_EQ(rename.at(0).at(0).toString(), verse.toString(QUuid::WithoutBraces));
        EXPECT_DOUBLE_EQ(preview.position(), 2) << "the first click seeks to the marker itself";
    }
    // Away from any marker the head is still dragged to scrub.
    engine().seek(0);
    settle();
    time.advance(std::chrono::seconds(1));
    EXPECT_FALSE(view->rulerMarkerAt(head->mapToItem(ruler, QPointF(6, 6)).x(), 6));
}

TEST_F(RulerQml, TheSelectionsEdgesTakeTheResizeCursor)
{
    ASSERT_NE(load(), nullptr);
    EXPECT_EQ(QmlFixture::findIn(item("canvasRuler"), "rulerSelectionStartEdge"), nullptr);
    engine().selectRange(1, 4);
    settle();
    QQuickItem* start = QmlFixture::findIn(item("canvasRuler"), "rulerSelectionStartEdge");
    QQuickItem* end = QmlFixture::findIn(item("canvasRuler"), "rulerSelectionEndEdge");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    // 12 points wide, centred on 80 and 320.
    EXPECT_DOUBLE_EQ(start->x(), 74);
    EXPECT_DOUBLE_EQ(end->x(), 314);
    EXPECT_DOUBLE_EQ(start->width(), 12);
    QObject* cursor = start->findChild<QObject*>("rulerEdgeCursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->property("cursorShape").value<Qt::CursorShape>(), Qt::SizeHorCursor);
    // A selection of no length has no edges to resize.
    engine().selectRange(2, 2);
    settle();
    EXPECT_EQ(QmlFixture::findIn(item("canvasRuler"), "rulerSelectionStartEdge"), nullptr);
}

} // namespace
} // namespace ve
