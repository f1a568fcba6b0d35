// The readouts loaded offscreen: which of the LCD's and the position readout's cells roll, the cells
// drawn mid-roll, the declarative rolling digits, and the selection readout's capsules.

#include "../ManualTicker.h"
#include "support/QmlFixture.h"

#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/controls/SelectionLength.h>
#include <vEditorEngine/controls/TimecodeLayerView.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>

using quenda::ui::test::QmlFixture;

namespace ve {
namespace {

// Checks the readouts through their item trees, collecting digits by object name in the order of
// the child items. The parameterised tests run the same checks on both hosts of the cell readout:
// load() builds the host over the preview engine and then puts the manual ticker and clock into
// the readout, after which a test moves the preview and calls tick(). A cell's offset tells
// whether it is rolling, zero meaning that its digit is in place. The remaining tests cover the
// declarative digits, the selection capsule and the drawn pixels.
QString readoutsTextsOf(QQuickItem* root, const char* name)
{
    QString out;
    // Held in a std::function so that the lambda can call itself. Each item is visited before its
    // children, which gives the texts from left to right when the cells are created in that order.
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

// The two places of the cell readout: the control bar's LCD and the position readout beside the
// selection's length.
struct ReadoutHost {
    const char* qml;
    const char* readout;
};
// GoogleTest finds this overload by argument lookup and prints the readout's name in place of the
// raw bytes of the struct.
void PrintTo(const ReadoutHost& host, std::ostream* out) { *out << host.readout; }
const ReadoutHost readoutHosts[] = {
    {"import VEditor\nMultiTrackControlBar { width: 1000 }", "lcdReadout"},
    {"import VEditor\nTimecodeReadout { reduceMotion: true }", "positionReadout"},
};

class ReadoutCellsQml : public ::testing::TestWithParam<ReadoutHost> {
protected:
    // Returns null when the QML does not load or the readout is not found, so callers assert on it
    // first. QML creates the readout, so the hooks can only go in afterwards; they still have to
    // be there before playback starts, or the readout would not run on the manual ticker.
    TimecodeLayerView* load()
    {
        preview.setTrackCount(1);
        qml.setInitialProperties({{"engine", QVariant::fromValue(preview.engineObject())}});
        QQuickItem* root = qml.loadInline(GetParam().qml);
        if (root == nullptr) {
            return nullptr;
        }
        auto* readout = qobject_cast<TimecodeLayerView*>(QmlFixture::findIn(root, GetParam().readout));
        if (readout != nullptr) {
            readout->setDriverFactory(ticker.factory());
            readout->setMediaClock([this] { return mediaTime; });
        }
        return readout;
    }
    // Each digit cell's roll, left to right: how far its new digit still is from its place.
    static std::vector<double> offsets(QQuickItem* readout)
    {
        std::vector<double> result;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == "readoutDigit") {
                result.push_back(item->property("offset").toDouble());
            }
            for (QQuickItem* child : item->childItems()) {
                walk(child);
            }
        };
        walk(readout);
        return result;
    }
    void tick()
    {
        // Far longer than the shortest time between two refreshes, so the tick is not skipped.
        mediaTime += 0.1;
        ticker.tick();
    }

    EditorControlsPreview preview;
    ManualTicker ticker;
    double mediaTime = 100;
    QmlFixture qml;
};

TEST_P(ReadoutCellsQml, APausedSeekChangesTheDigitsInPlace)
{
    TimecodeLayerView* readout = load();
    ASSERT_NE(readout, nullptr);
    preview.setPosition(2.04);
    // Only the ending is compared because the hosts pad the minutes differently: the LCD shows
    // 00:02.04 and the position readout 0:02.04.
    EXPECT_TRUE(readout->text().endsWith("0:02.04")) << readout->text().toStdString();
    for (const double offset : offsets(readout)) {
        EXPECT_EQ(offset, 0);
    }
}

TEST_P(ReadoutCellsQml, WhilePlayingOnlyTheChangedSecondsRollAndTheFractionChangesInPlace)
{
    TimecodeLayerView* readout = load();
    ASSERT_NE(readout, nullptr);
    preview.setPosition(9.5);
    preview.setPlaying(true);
    ASSERT_TRUE(readout->isPlaying());
    // Exactly one driver proves that the readout runs on this ticker, so tick() below is what
    // refreshes it.
    ASSERT_EQ(ticker.driverCount(), 1U);

    preview.setPosition(10.01); // 09 → 10, .50 → .01
    tick();

    EXPECT_TRUE(readout->text().endsWith("0:10.01")) << readout->text().toStdString();
    const std::vector<double> cells = offsets(readout);
    ASSERT_GE(cells.size(), 5U);
    // The last four digits are two for seconds and two for the fraction. Counting from the end
    // fits both hosts: of six cells the seconds are 2 and 3, of five they are 1 and 2.
    const std::size_t seconds = cells.size() - 4;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool rolls = i == seconds || i == seconds + 1;
        // Checked both ways: the second cells must be under way with an offset above zero, and the
        // others must have none.
        EXPECT_EQ(cells[i] > 0, rolls) << "cell " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ReadoutCellsQml, ::testing::ValuesIn(readoutHosts),
                         [](const auto& info) { return std::string(info.param.readout); });

TEST(ReadoutsQmlTests, TheDeclarativeReadoutShowsMinutesSecondsAndFraction)
{
    QmlFixture qml;
    QQuickItem* view = qml.loadInline("import VEditor\nTimecodeView { time: 75.5; format: 1 }");
    ASSERT_NE(view, nullptr);
    // 75.5 s is 1:15.500 in this format, and separators are not collected, which leaves 115500.
    // Format 0 has a two-digit fraction, so zero gives five digits.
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
    // 590 s reads 9:50.00 and 600 s reads 10:00.00, one digit more. The same item has to go from 9
    // to 1; had the cells been created anew, the pointer comparison below would fail.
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
    // Values outside 0 … 9 are clamped, not wrapped: 12 gives 9 where a remainder would give 2,
    // and -3 gives 0.
    EXPECT_EQ(high->property("digit").toInt(), 9);
    high->setProperty("value", -3);
    EXPECT_EQ(high->property("digit").toInt(), 0);
}

TEST(ReadoutsQmlTests, TheSelectionCapsuleComesAndGoesWithTheRange)
{
    EditorControlsPreview preview;
    // Lives on the stack and is declared before qml, so it outlives the QML that holds a pointer
    // to it.
    SelectionLength host;
    QmlFixture qml;
    qml.setInitialProperties({{"engine", QVariant::fromValue(preview.engineObject())},
                              {"selectionLength", QVariant::fromValue(&host)}});
    QQuickItem* readout = qml.loadInline("import VEditor\nTimecodeReadout { reduceMotion: true }");
    ASSERT_NE(readout, nullptr);
    QQuickItem* capsule = QmlFixture::findIn(readout, "selectionCapsule");
    EXPECT_FALSE(capsule->isVisible());
    EXPECT_EQ(QmlFixture::findIn(readout, "positionReadout")->property("text").toString(), "0:00.00");
    // The capsule shows the length of the range, 5 − 2 = 3 s. The readout was loaded with reduced
    // motion, and visibility is read at once after each change.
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
        // Keeps the first match; the walk goes on through the other items but no longer changes
        // cell.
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
    // Four units in from the panel's left edge at mid height, a spot meant to show the panel and
    // not a digit. The grabbed image is in device pixels, so the scene point is scaled by the
    // pixel ratio.
    const QPointF panelCentre = lcd->mapToScene(QPointF(4, lcd->height() / 2));
    const QColor panel = image.pixelColor(panelCentre.toPoint() * image.devicePixelRatio());
    const QColor behind = image.pixelColor(QPoint(2, 2));
    EXPECT_NE(panel, behind); // the recessed panel is lighter than the bar
    const QRectF cellRect = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
    // Counts the light pixels inside the cell, lightness running from 0 to 255. One is enough, as
    // the test asks only that a half-rolled cell draws something.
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
