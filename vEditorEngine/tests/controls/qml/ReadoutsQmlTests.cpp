// The readouts loaded offscreen: the LCD's cells drawn mid-roll, the declarative rolling digits,
// and the selection readout's capsules.

#include "support/QmlFixture.h"

#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/controls/SelectionLength.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>

using quenda::ui::test::QmlFixture;

namespace ve {
namespace {

QString readoutsTextsOf(QQuickItem* root, const char* name)
{
    QString out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == name) {
            out += item->property("text").toString();
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    walk(root);
    return out;
}

TEST(ReadoutsQmlTests, TheDeclarativeReadoutShowsMinutesSecondsAndFraction)
{
    QmlFixture qml;
    QQuickItem* view = qml.loadInline("import VEditor\nTimecodeView { time: 75.5; format: 1 }");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(readoutsTextsOf(view, "rollingDigitText"), "115500");
    view->setProperty("time", 0.0);
    view->setProperty("format", 0);
    EXPECT_EQ(readoutsTextsOf(view, "rollingDigitText"), "00000");
}

TEST(ReadoutsQmlTests, FromNineToTenMinutesTheFirstCellKeepsItsIdentityAndASecondIsAdded)
{
    QmlFixture qml;
    QQuickItem* view = qml.loadInline("import VEditor\nTimecodeView { time: 590 }");
    ASSERT_NE(view, nullptr);
    QQuickItem* first = QmlFixture::findIn(view, "rollingDigit");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("digit").toInt(), 9);
    view->setProperty("time", 600.0);
    EXPECT_EQ(readoutsTextsOf(view, "rollingDigitText"), "100000");
    EXPECT_EQ(QmlFixture::findIn(view, "rollingDigit"), first);
    EXPECT_EQ(first->property("digit").toInt(), 1);
}

TEST(ReadoutsQmlTests, ARollingDigitHoldsItsValueToOneDigit)
{
    QmlFixture qml;
    QQuickItem* high = qml.loadInline("import VEditor\nRollingDigit { value: 12 }");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->property("digit").toInt(), 9);
    high->setProperty("value", -3);
    EXPECT_EQ(high->property("digit").toInt(), 0);
}

TEST(ReadoutsQmlTests, TheSelectionCapsuleComesAndGoesWithTheRange)
{
    EditorControlsPreview preview;
    SelectionLength host;
    QmlFixture qml;
    qml.setInitialProperties({{"engine", QVariant::fromValue(preview.engineObject())},
                              {"selectionLength", QVariant::fromValue(&host)}});
    QQuickItem* readout = qml.loadInline("import VEditor\nTimecodeReadout { reduceMotion: true }");
    ASSERT_NE(readout, nullptr);
    QQuickItem* capsule = QmlFixture::findIn(readout, "selectionCapsule");
    EXPECT_FALSE(capsule->isVisible());
    EXPECT_EQ(QmlFixture::findIn(readout, "positionReadout")->property("text").toString(), "0:00.00");
    host.setRange(2, 5);
    EXPECT_TRUE(capsule->isVisible());
    EXPECT_EQ(QmlFixture::findIn(readout, "selectionLengthText")->property("text").toString(), "0:03.00");
    host.clear();
    EXPECT_FALSE(capsule->isVisible());
}

TEST(ReadoutsQmlTests, DrawingTheLcdPanelAndADigitMidRoll)
{
    EditorControlsPreview preview;
    preview.setTrackCount(1);
    QmlFixture qml;
    qml.setInitialProperties({{"engine", QVariant::fromValue(preview.engineObject())}});
    QQuickItem* bar = qml.loadInline("import VEditor\nMultiTrackControlBar { width: 1000 }");
    ASSERT_NE(bar, nullptr);
    QQuickItem* lcd = QmlFixture::findIn(bar, "timecodeLCD");
    ASSERT_NE(lcd, nullptr);
    // A digit cell caught half way through its roll: the new digit and the old one both in view.
    QQuickItem* cell = nullptr;
    std::function<void(QQuickItem*)> firstDigit = [&](QQuickItem* item) {
        if (cell == nullptr && item->objectName() == "readoutDigit") {
            cell = item;
        }
        for (QQuickItem* child : item->childItems()) {
            firstDigit(child);
        }
    };
    firstDigit(lcd);
    ASSERT_NE(cell, nullptr);
    cell->setProperty("offset", cell->height() / 2);
    const QImage image = qml.grab();
    ASSERT_FALSE(image.isNull());
    const QPointF panelCentre = lcd->mapToScene(QPointF(4, lcd->height() / 2));
    const QColor panel = image.pixelColor(panelCentre.toPoint() * image.devicePixelRatio());
    const QColor behind = image.pixelColor(QPoint(2, 2));
    EXPECT_NE(panel, behind); // the recessed panel is lighter than the bar
    const QRectF cellRect = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
    int lit = 0;
    for (int y = static_cast<int>(cellRect.top()); y < static_cast<int>(cellRect.bottom()); ++y) {
        for (int x = static_cast<int>(cellRect.left()); x < static_cast<int>(cellRect.right()); ++x) {
            if (image.pixelColor(x, y).lightness() > 150) {
                ++lit;
            }
        }
    }
    EXPECT_GT(lit, 0);
}

} // namespace
} // namespace ve
