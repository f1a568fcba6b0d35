// Rows and cards that the canvas builds as the user scrolls fade in over the shape canvas, and
// show at once over the GPU overlay, which draws the clips itself; the header's clicks and
// releases are told on the selection log; the track panel's edge.

#include "CanvasQmlFixture.h"

#include <SystemKit/logging/Logger.h>

#include <QAccessible>
#include <QWheelEvent>

#include <string>

namespace ve {
namespace {

class MaterializeQml : public CanvasQml {
protected:
    // The opacity the fade named `fadeName` inside `scope` shows its content at (-1: none built).
    static double shownOpacity(QQuickItem* scope, const QString& fadeName)
    {
        QQuickItem* fade = QmlFixture::findIn(scope, fadeName);
        if (fade == nullptr || fade->childItems().isEmpty()) {
            return -1;
        }
        return fade->childItems().front()->opacity();
    }
    // Mouse-wheel notches over the lanes (negative: down), as the desktop sends them.
    void wheelLanes(int notches)
    {
        QQuickItem* body = item("canvasBody");
        const QPointF at = body->mapToScene(QPointF(300, 100));
        QWheelEvent event(at, at, QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->window(), &event);
    }
    // GIVEN rows not built yet, WHEN the wheel scrolls them into view and the scroll is quiet,
    // THEN the new row's header and card start transparent and become opaque, or show at once.
    void expectScrolledInRowFades(bool gpuWaveforms, bool fades)
    {
        view->setGpuWaveforms(gpuWaveforms);
        time.advance(std::chrono::milliseconds(500));
        const int lastBuilt = view->gutterRowWindow()->lastRow();
        wheelLanes(-40);
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return view->scrollY() > (lastBuilt + 1) * view->rowHeight(); }));
        time.advance(std::chrono::milliseconds(500));
        const int row = view->gutterRowWindow()->lastRow();
        ASSERT_GT(row, lastBuilt);
        QQuickItem* headerRow = item(QStringLiteral("headerRow%1").arg(row));
        QQuickItem* lane = item(QStringLiteral("lane%1").arg(row));
        ASSERT_NE(headerRow, nullptr);
        ASSERT_NE(lane, nullptr);
        const double header = shownOpacity(headerRow, "trackHeaderFade");
        const double card = shownOpacity(lane, "clipCardFade");
        ASSERT_GE(header, 0);
        ASSERT_GE(card, 0);
        if (fades) {
            EXPECT_LT(header, 0.5);
            EXPECT_LT(card, 0.5);
            EXPECT_TRUE(QmlFixture::waitUntil([&] {
                return shownOpacity(headerRow, "trackHeaderFade") == 1 && shownOpacity(lane, "clipCardFade") == 1;
            }));
        } else {
            EXPECT_EQ(header, 1);
            EXPECT_EQ(card, 1);
        }
    }
};

TEST_F(MaterializeQml, RowsBuiltByAScrollFadeInOverTheShapeCanvas)
{
    ASSERT_NE(load(60), nullptr);
    expectScrolledInRowFades(false, true);
}

TEST_F(MaterializeQml, RowsBuiltByAScrollShowAtOnceOverTheOverlay)
{
    ASSERT_NE(load(60), nullptr);
    expectScrolledInRowFades(true, false);
}

TEST_F(MaterializeQml, AHeadersClickAndReleaseAreToldOnTheSelectionLog)
{
    ASSERT_NE(load(), nullptr);
    const sk::log::ScopedCapture log;
    const std::string name = track(1).name;
    struct Case {
        Qt::KeyboardModifiers modifiers;
        std::vector<QPointF> moves;
        std::vector<std::string> expected;
    };
    const std::string rowH = std::to_string(static_cast<long long>(view->rowHeight()));
    const Case cases[] = {
        // A click: the release unarmed, with the selection before the click, then the click with
        // its keys (Ctrl plays Command's part).
        {Qt::NoModifier, {},
         {"header release '" + name + "' armed=false dy=0 rowH=" + rowH + " selected=0",
          "header click '" + name + "' \u2318=false \u21e7=false"}},
        // A drag armed past 6 points: the release alone.
        {Qt::NoModifier, {QPointF(0, 4), QPointF(0, 20)},
         {"header release '" + name + "' armed=true dy=20 rowH=" + rowH + " selected=1"}},
        {Qt::ControlModifier | Qt::ShiftModifier, {},
         {"header release '" + name + "' armed=false dy=0 rowH=" + rowH + " selected=1",
          "header click '" + name + "' \u2318=true \u21e7=true"}},
    };
    const auto headerLines = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : log.lines("vEditorEngine", "selection")) {
            if (line.rfind("header ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    bool first = true;
    for (const Case& c : cases) {
        // A click on the track's lane between two on its header, so that they make no double click.
        if (!first) {
            qml.click(item("laneClickCatcher1"));
            settle();
        }
        first = false;
        const std::size_t before = headerLines().size();
        // Found anew: a change of the selection may rebuild the header.
        QQuickItem* press = item("trackHeaderPress1");
        ASSERT_NE(press, nullptr);
        dragOn(press, QPointF(150, 40), c.moves, c.modifiers);
        settle();
        const std::vector<std::string> told = headerLines();
        const std::vector<std::string> fresh(told.begin() + static_cast<std::ptrdiff_t>(std::min(before, told.size())),
                                             told.end());
        EXPECT_EQ(fresh, c.expected);
    }
}

TEST_F(MaterializeQml, ThePanelEdgeIsEightPointsCentredOnTheEdgeNamedAndDraggable)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* edge = item("panelEdge");
    ASSERT_NE(edge, nullptr);
    EXPECT_DOUBLE_EQ(edge->width(), 8);
    EXPECT_DOUBLE_EQ(edge->x() + edge->width() / 2, view->gutterWidth());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edge);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Track panel width");
    EXPECT_EQ(accessible->text(QAccessible::Description), "Drag to resize the track list");
    // Pressed 3 points inside its trailing half and dragged 40 points: the panel follows.
    const double before = view->gutterWidth();
    dragOn(edge, QPointF(7, 50), {QPointF(10, 0), QPointF(40, 0)});
    EXPECT_DOUBLE_EQ(view->gutterWidth(), before + 40);
}

} // namespace
} // namespace ve
