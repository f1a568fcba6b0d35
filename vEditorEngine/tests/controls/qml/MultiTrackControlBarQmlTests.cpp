// The control bar loaded offscreen over a preview engine: every control clicked, the LCD and its
// unit badge, the grid and signature menus, the tempo field, hover fills, disabled opacity and the
// compact width; and every gallery fixture of the editor's controls loads without a warning.

#include "support/QmlFixture.h"

#include <vEditorEngine/controls/EditorControlFrames.h>
#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/controls/MultiTrackControlBarModel.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <set>

using quenda::ui::test::QmlFixture;

namespace ve {
namespace {

// Loads the bar over the engine of an EditorControlsPreview and checks both directions: clicks and
// typed text must change the engine, and changes made through preview must show in the controls.
// Tests prepare preview first, then call load(), which sets root; item(), lcdText() and model()
// all search from root and need it set. Parts are found by object name, while menu rows are
// searched from the window's content item. A separate test loads the gallery fixtures one by one.
class ControlBarQml : public ::testing::Test {
protected:
    QQuickItem* load(int width = 1100)
    {
        // Must come before loadInline: engine is a required property, and QML refuses to create
        // the root without a value for it.
        qml.setInitialProperties({{"engine", QVariant::fromValue(preview.engineObject())}});
        // Tall enough for the menus that open below the bar.
        root = qml.loadInline(QByteArray(R"(import QtQuick
import VEditor
Item {
    required property QtObject engine
    readonly property alias model: bar.model
    width: )") + QByteArray::number(width)
                              + R"(; height: 420
    MultiTrackControlBar { id: bar; width: parent.width; engine: parent.engine; seekInterval: 10 }
})");
        return root;
    }
    QQuickItem* item(const char* name) const { return QmlFixture::findIn(root, name); }
    QString lcdText() const { return item("lcdReadout")->property("text").toString(); }
    MultiTrackControlBarModel* model() const { return root->property("model").value<MultiTrackControlBarModel*>(); }

    // Declared before qml, so the engine is destroyed after the QML objects that are bound to it.
    EditorControlsPreview preview;
    QmlFixture qml;
    QQuickItem* root = nullptr;
};

TEST_F(ControlBarQml, TheBarAsTheEditScreenShowsItCountingSeconds)
{
    preview.setTrackCount(2);
    ASSERT_NE(load(), nullptr);
    EXPECT_EQ(lcdText(), "00:00.00");
    EXPECT_EQ(model()->badgeText(), "SEC");
    // Nothing plays and the position is zero, so there is nothing to stop and nothing behind to go
    // back to.
    EXPECT_FALSE(item("stopButton")->isEnabled());
    EXPECT_DOUBLE_EQ(item("stopButton")->opacity(), 0.35);
    EXPECT_FALSE(item("backButton")->isEnabled());
    EXPECT_TRUE(item("forwardButton")->isEnabled());
    EXPECT_FALSE(item("loopToggle")->isEnabled());
    EXPECT_EQ(item("gridMenu")->property("text").toString(), "Grid 1 s");
    EXPECT_FALSE(item("tempoField")->isVisible()); // only in bars and beats
    EXPECT_FALSE(item("addMarkerButton")->isVisible());
}

TEST_F(ControlBarQml, EveryTransportControlActsOnTheEngine)
{
    preview.setTrackCount(1);
    ASSERT_NE(load(), nullptr);
    // One click moves by the bar's seekInterval: 0 to 10 s, and the back button returns from 10 to
    // 0.
    qml.click(item("forwardButton"));
    EXPECT_EQ(preview.position(), 10);
    EXPECT_EQ(lcdText(), "00:10.00"); // idle, the seek shows at once
    qml.click(item("backButton"));
    EXPECT_EQ(preview.position(), 0);
    qml.click(item("playPauseButton"));
    EXPECT_TRUE(preview.playing());
    EXPECT_TRUE(item("stopButton")->isEnabled());
    qml.click(item("stopButton"));
    EXPECT_FALSE(preview.playing());

    preview.setSelectionStart(2);
    preview.setSelectionEnd(5);
    // The toggle was disabled in a fresh bar; the range 2 … 5 is what enables it. Switching the
    // loop on also moves the position to the start of the range.
    ASSERT_TRUE(item("loopToggle")->isEnabled());
    qml.click(item("loopToggle"));
    EXPECT_TRUE(preview.engine().isLooping());
    EXPECT_EQ(preview.position(), 2);
    // Snapping starts switched on, so a single click turns it off.
    qml.click(item("snapToggle"));
    EXPECT_FALSE(preview.engine().isSnapEnabled());
}

TEST_F(ControlBarQml, TheBadgeSwitchesToBarsAndBeatsWithTempoAndSignature)
{
    preview.setTrackCount(1);
    ASSERT_NE(load(), nullptr);
    qml.click(item("lcdUnitBadge"));
    EXPECT_EQ(lcdText(), "1|1|000");
    EXPECT_TRUE(model()->isMusical());
    EXPECT_EQ(item("gridMenu")->property("text").toString(), "Grid 1/4");
    EXPECT_EQ(item("signatureMenu")->property("text").toString(), "4/4");
    ASSERT_TRUE(item("tempoField")->isVisible());
    EXPECT_EQ(item("tempoField")->property("text").toString(), "120");
    EXPECT_TRUE(item("bpmLabel")->isVisible());

    qml.focus(item("tempoField"));
    // Emptied first, so the typed digits make up the whole text and do not mix with the old 120.
    item("tempoField")->setProperty("text", QString());
    qml.typeText("90");
    qml.keyClick(Qt::Key_Return);
    EXPECT_EQ(preview.engine().tempo().bpm, 90);
    // A fraction is no tempo: the field shows the tempo it had.
    qml.focus(item("tempoField"));
    item("tempoField")->setProperty("text", QString());
    qml.typeText("90.5");
    qml.keyClick(Qt::Key_Return);
    EXPECT_EQ(preview.engine().tempo().bpm, 90);
    EXPECT_EQ(item("tempoField")->property("text").toString(), "90");

    model()->chooseSignature(3);
    EXPECT_EQ(item("signatureMenu")->property("text").toString(), "6/8");
    // At 90 BPM a quarter lasts 60/90 s, about 0.667 s, and an eighth 0.333 s. One second is three
    // whole eighths, so the readout stands on the fourth of the six.
    preview.setPosition(1); // three eighths at 90 BPM
    EXPECT_EQ(lcdText(), "1|4|000");

    qml.click(item("lcdUnitBadge"));
    EXPECT_FALSE(model()->isMusical());
    EXPECT_FALSE(item("tempoField")->isVisible());
}

TEST_F(ControlBarQml, TheGridMenuChoosesFromItsRows)
{
    ASSERT_NE(load(), nullptr);
    qml.click(item("gridMenu"));
    // Searched from the window's content item and not from root, because an open menu need not sit
    // inside the bar's own item tree.
    QQuickItem* half = QmlFixture::findIn(qml.window()->contentItem(), "row:0.5 s");
    ASSERT_NE(half, nullptr);
    qml.click(half);
    EXPECT_EQ(preview.engine().snapInterval(), 0.5);
    EXPECT_EQ(item("gridMenu")->property("text").toString(), "Grid 0.5 s");
}

TEST_F(ControlBarQml, HoverFillsOnlyAnEnabledControl)
{
    preview.setTrackCount(1);
    ASSERT_NE(load(), nullptr);
    QQuickItem* forward = item("forwardButton");
    // Parks the pointer in the empty space below the bar, so that the next hover is a real entry
    // into the control.
    qml.hover(root, QPointF(2, 300));
    qml.hover(forward);
    EXPECT_TRUE(forward->property("isHovering").toBool());
    QQuickItem* stop = item("stopButton");
    qml.hover(stop);
    // Stop is disabled while the engine rests at zero, and a disabled control must not report
    // hovering even with the pointer on it.
    EXPECT_FALSE(stop->property("isHovering").toBool());
}

TEST_F(ControlBarQml, WithReduceMotionTheHoverFillShowsAndHidesAtOnce)
{
    preview.setTrackCount(1);
    ASSERT_NE(load(), nullptr);
    // Set on the model after loading. The colour is then read right after each hover, so a fill
    // still easing in or out would fail the checks below.
    model()->setReduceMotion(true);
    QQuickItem* forward = item("forwardButton");
    QQuickItem* fill = QmlFixture::findIn(forward, "barControlFill");
    ASSERT_NE(fill, nullptr);
    qml.hover(root, QPointF(2, 300));
    EXPECT_EQ(fill->property("color").value<QColor>().alpha(), 0);
    qml.hover(forward);
    EXPECT_GT(fill->property("color").value<QColor>().alpha(), 0); // no ease to wait for
    qml.hover(root, QPointF(2, 300));
    EXPECT_EQ(fill->property("color").value<QColor>().alpha(), 0);
}

TEST_F(ControlBarQml, BelowSevenHundredSixtyPointsTheMenusNarrowAndBpmGoes)
{
    // The BPM label belongs to bars and beats, so with that mode on its absence can be put down to
    // the width.
    preview.setMusical(true);
    ASSERT_NE(load(700), nullptr);
    EXPECT_TRUE(model()->isCompact());
    EXPECT_DOUBLE_EQ(item("gridMenu")->width(), 62);
    EXPECT_FALSE(item("bpmLabel")->isVisible());
    // The bar's width is bound to its parent, so resizing the root carries it across the limit
    // without a reload, and the menu grows from 62 to 88.
    root->setWidth(1000);
    EXPECT_FALSE(model()->isCompact());
    EXPECT_DOUBLE_EQ(item("gridMenu")->width(), 88);
}

TEST_F(ControlBarQml, MarkerAndAccessoryControlsActOnTheEngine)
{
    preview.setTrackCount(1);
    // Repeats the steps of load() with its own source, since the markers and the accessory have to
    // be given in the QML. root is still assigned because item() searches from it.
    qml.setInitialProperties({{"engine", QVariant::fromValue(preview.engineObject())}});
    root = qml.loadInline(R"(import QtQuick
import VEditor
Item {
    required property QtObject engine
    readonly property alias model: bar.model
    width: 1200; height: 420
    MultiTrackControlBar {
        id: bar
        width: parent.width
        engine: parent.engine
        enableMarkers: true
        accessory: Component { Item { objectName: "hostAccessory"; width: 20; height: 20 } }
    }
})");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(item("previousMarkerButton")->isEnabled());
    EXPECT_FALSE(item("deleteMarkerButton")->isEnabled());
    preview.setPosition(4);
    qml.click(item("addMarkerButton"));
    preview.setPosition(8);
    qml.click(item("addMarkerButton"));
    EXPECT_EQ(preview.engine().markers().size(), 2U);
    // The markers stand at 4 and 8 and the position is on the second: previous goes to 4, next
    // returns to 8, and delete then leaves one of the two.
    qml.click(item("previousMarkerButton"));
    EXPECT_EQ(preview.position(), 4);
    qml.click(item("nextMarkerButton"));
    EXPECT_EQ(preview.position(), 8);
    qml.click(item("deleteMarkerButton"));
    EXPECT_EQ(preview.engine().markers().size(), 1U);

    ASSERT_NE(item("hostAccessory"), nullptr);
    EXPECT_FALSE(item("deleteClipButton")->isVisible());
    // The delete button appears only once a clip is selected. This clip is all the preview holds,
    // so the duration falls to 0 when it goes.
    preview.engine().setSelectedClipID(preview.engine().tracks().front().clips.front().id);
    ASSERT_TRUE(item("deleteClipButton")->isVisible());
    qml.click(item("deleteClipButton"));
    EXPECT_EQ(preview.engine().duration(), 0);
}

TEST_F(ControlBarQml, TheSignatureMenuAndTheWandActOnTheEngine)
{
    preview.setTrackCount(1);
    preview.setMusical(true);
    ASSERT_NE(load(), nullptr);
    qml.click(item("signatureMenu"));
    QQuickItem* sixEight = QmlFixture::findIn(qml.window()->contentItem(), "row:6/8");
    ASSERT_NE(sixEight, nullptr);
    qml.click(sixEight);
    EXPECT_EQ(preview.engine().tempo().signature, TimeSignature(6, 8));
    EXPECT_EQ(item("signatureMenu")->property("text").toString(), "6/8");

    ASSERT_TRUE(item("detectTempoButton")->isEnabled());
    EXPECT_EQ(item("detectTempoButton")->property("tooltip").toString(), "Detect Tempo from the loaded audio");
    // While detection runs, the indicator takes the button's place, so exactly one of the two is
    // visible.
    preview.setDetecting(true);
    EXPECT_FALSE(item("detectTempoButton")->isVisible());
    EXPECT_TRUE(item("detectingIndicator")->isVisible());
}

TEST_F(ControlBarQml, TheBarReportsTheFramesOfItsNamedParts)
{
    ASSERT_NE(load(), nullptr);
    EditorControlFrameMap* map = EditorControlFrameMap::of(qml.window());
    // Asks for a frame and waits up to two seconds for it before reading the map, so the layout
    // has caught up with the last change. update() only schedules the frame, so a spy created
    // after it still sees the signal.
    const auto names = [&] {
        qml.window()->update();
        QSignalSpy frame(qml.window(), &QQuickWindow::afterAnimating);
        frame.wait(2000);
        std::set<QString> result;
        for (const auto& [name, rect] : map->frames()) {
            EXPECT_GT(rect.width(), 0) << name.toStdString();
            result.insert(name);
        }
        return result;
    };
    EXPECT_EQ(names(), (std::set<QString>{"grid", "lcd", "trailing", "transport"}));
    // Switching to bars and beats shows the tempo controls, which adds one name to the reported
    // parts.
    model()->setMusical(true);
    EXPECT_EQ(names(), (std::set<QString>{"grid", "lcd", "tempo", "trailing", "transport"}));
}

TEST(EditorGalleryQml, EveryFixtureOfTheEditorsControlsLoadsWithoutWarnings)
{
    const QStringList fixtures = QDir(QStringLiteral(":/quenda/gallery"))
                                     .entryList({QStringLiteral("MultiTrackControlBar-*.qml"),
                                                 QStringLiteral("MuteSoloPicker-*.qml"),
                                                 QStringLiteral("SelectionLength-*.qml")});
    // An empty listing would let the loop below pass without loading anything, so a minimum is
    // required first.
    ASSERT_GE(fixtures.size(), 7);
    for (const QString& fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        // A new fixture for each file keeps state and warnings of one from reaching the next, and
        // the trace names the file that failed.
        QmlFixture qml;
        EXPECT_NE(qml.load(QUrl(QStringLiteral("qrc:/quenda/gallery/") + fixture)), nullptr);
    }
}

} // namespace
} // namespace ve
