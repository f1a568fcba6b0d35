// The tour overlay over a real window offscreen: a click in the spotlight's hole reaches the
// control below while one on the veil does not, the card shows the step beside the spotlight and
// Continue moves the tour on, a step of another host draws nothing, and the Pro Tools section
// re-reads its rows when the demo materials move on; the main window's editor control frames
// place the editor steps' spotlight.

#include "../OnboardingTestSupport.h"
#include "support/QmlFixture.h"

#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>

#include <vEditorEngine/controls/EditorControlFrames.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QTest>

using namespace quenda::onboarding;
using quenda::ui::test::QmlFixture;

namespace {

struct OverlayWorld {
    test::TourHarness tour;
    OnboardingTourContext context{tour.state.get(), OnboardingProToolsServices{}, {}};
    QmlFixture qml;
    QQuickItem* root = nullptr;
    OnboardingTourOverlayModel* overlay = nullptr;

    explicit OverlayWorld(int host = 0)
    {
        qml.setInitialProperties({{"context", QVariant::fromValue(&context)}, {"host", host}});
        root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
import Quenda.Onboarding
Item {
    id: window
    width: 900; height: 600
    required property OnboardingTourContext context
    required property int host
    property int columnClicks: 0
    property int otherClicks: 0
    MouseArea {
        x: 40; y: 60; width: 240; height: 400
        OnboardingAnchor.name: "startImportColumn"
        onClicked: window.columnClicks++
    }
    MouseArea { x: 600; y: 60; width: 240; height: 400; onClicked: window.otherClicks++ }
    GuidedTourOverlay { anchors.fill: parent; context: window.context; host: window.host; reduceMotion: true }
})");
        if (root) {
            qml.window()->resize(900, 600);
            overlay = root->findChild<OnboardingTourOverlayModel*>();
        }
    }

    void clickAt(QPointF p) { QTest::mouseClick(qml.window(), Qt::LeftButton, Qt::NoModifier, p.toPoint()); }
};

TEST(GuidedTourOverlayQml, AClickInTheHoleReachesTheControlAndOneOnTheVeilDoesNot)
{
    OverlayWorld w;
    ASSERT_NE(w.overlay, nullptr);
    w.tour.start("import", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.overlay->hasHighlight(); }, 3000));
    EXPECT_EQ(w.overlay->veil(), OnboardingTourOverlayModel::Veil::Dark);
    EXPECT_EQ(w.overlay->layout().zone, QRectF(32, 52, 256, 416));

    w.clickAt({160, 260});
    EXPECT_EQ(w.root->property("columnClicks").toInt(), 1);
    w.clickAt({720, 260});
    EXPECT_EQ(w.root->property("otherClicks").toInt(), 0) << "the veil takes the click";

    QQuickItem* card = QmlFixture::findIn(w.root, QStringLiteral("tourStepCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    QQuickItem* title = QmlFixture::findIn(w.root, QStringLiteral("cardTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Add some audio"));
    // Beside the spotlight, never over it.
    const QRectF cardFrame(card->mapToScene(QPointF(0, 0)), card->size());
    EXPECT_FALSE(cardFrame.intersects(*w.overlay->layout().zone));
}

TEST(GuidedTourOverlayQml, AStepOfAnotherHostDrawsNothingAndTakesNoInput)
{
    OverlayWorld w;
    ASSERT_NE(w.overlay, nullptr);
    w.tour.start("import-settings", 1); // drawn in the Settings window
    EXPECT_FALSE(w.overlay->drawn());
    w.clickAt({720, 260});
    EXPECT_EQ(w.root->property("otherClicks").toInt(), 1);
}

TEST(GuidedTourOverlayQml, ContinueMovesOnOnceTheStepIsDone)
{
    OverlayWorld settings(static_cast<int>(OnboardingAnchorsHost::Host::Settings));
    ASSERT_NE(settings.overlay, nullptr);
    settings.tour.start("import-settings", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.overlay->drawn(); }, 3000));
    EXPECT_EQ(settings.overlay->veil(), OnboardingTourOverlayModel::Veil::Full) << "its anchor is not on screen";
    settings.tour.state->stepProgress().markVideoDone();
    settings.tour.state->stepProgress().recordClick();
    QQuickItem* button = QmlFixture::findIn(settings.root, QStringLiteral("cardContinue"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible() && button->width() > 0; }, 3000));
    settings.qml.click(button);
    EXPECT_EQ(settings.tour.currentID(), "iset-4");
}

} // namespace

namespace {

TEST(GuidedTourOverlayQml, TakingTheTourAwayLetsTheCardGoWithoutErrors)
{
    OverlayWorld w;
    ASSERT_NE(w.overlay, nullptr);
    w.tour.start("import", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QmlFixture::findIn(w.root, QStringLiteral("tourStepCard")) != nullptr; }, 3000));
    w.root->setProperty("context", QVariant::fromValue(static_cast<OnboardingTourContext*>(nullptr)));
    QTest::qWait(50);
    EXPECT_FALSE(w.overlay->drawn());
    EXPECT_EQ(QmlFixture::findIn(w.root, QStringLiteral("tourStepCard")), nullptr);
    w.qml.checkNoMessages();
}

} // namespace

namespace {

TEST(GuidedTourOverlayQml, TheProToolsSectionReReadsItsRowsWhenTheDemoMaterialsMoveOn)
{
    OverlayWorld w;
    ASSERT_NE(w.overlay, nullptr);
    OnboardingProToolsSection* section = w.overlay->proTools();
    ASSERT_NE(section, nullptr);
    QSignalSpy rows(section, &OnboardingProToolsSection::changed);
    emit w.context.demoMaterialsChanged();
    EXPECT_EQ(rows.count(), 1);
}

} // namespace

namespace {

TEST(GuidedTourOverlayQml, TheEditorControlFramesOfTheMainWindowPlaceTheCentreClustersSpotlight)
{
    OverlayWorld w;
    ASSERT_NE(w.overlay, nullptr);
    w.tour.start("organize", 4);
    ASSERT_EQ(w.tour.currentID(), "organize-2c");
    QObject transport;
    QObject lcd;
    ve::EditorControlFrameMap* controls = ve::EditorControlFrameMap::of(w.qml.window());
    controls->report(&transport, "transport", QRectF(300, 100, 120, 30));
    controls->report(&lcd, "lcd", QRectF(430, 100, 160, 30));

    EXPECT_EQ(w.tour.state->geometry().editorControlFrames().size(), 2U);
    // The union of the transport and the time display, padded by 8.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.overlay->layout().zone.has_value(); }, 3000));
    EXPECT_EQ(*w.overlay->layout().zone, QRectF(292, 92, 306, 46));

    // The editor page going away takes its frames from the tour.
    controls->withdraw(&transport);
    controls->withdraw(&lcd);
    EXPECT_TRUE(w.tour.state->geometry().editorControlFrames().empty());
    EXPECT_FALSE(w.overlay->layout().zone.has_value());
}

TEST(GuidedTourOverlayQml, ASettingsWindowsOverlayLeavesTheEditorFramesAlone)
{
    OverlayWorld settings(static_cast<int>(OnboardingAnchorsHost::Host::Settings));
    ASSERT_NE(settings.overlay, nullptr);
    settings.tour.state->geometry().setEditorControlFrames({{"transport", QRectF(300, 100, 120, 30)}});
    QObject grid;
    ve::EditorControlFrameMap::of(settings.qml.window())->report(&grid, "grid", QRectF(10, 10, 40, 20));
    ASSERT_EQ(settings.tour.state->geometry().editorControlFrames().size(), 1U);
    EXPECT_EQ(settings.tour.state->geometry().editorControlFrames().begin()->first, "transport");
}

} // namespace

namespace {

// A scrolled list whose fourth row is the print the tour points at, under the main window's overlay.
constexpr const char* scrolledRowsScene = R"(
import QtQuick
import Quenda.UI
import Quenda.Onboarding
Item {
    width: 900; height: 600
    required property OnboardingTourContext context
    Flickable {
        objectName: "rows"
        anchors.fill: parent
        contentHeight: column.height
        Column {
            id: column
            Repeater {
                model: 60
                Rectangle {
                    required property int index
                    width: 900; height: 40
                    OnboardingAnchor.name: index === 3 ? "exportNewPrint" : ""
                }
            }
        }
    }
    GuidedTourOverlay { anchors.fill: parent; context: parent.context; host: OnboardingAnchorsHost.Main; reduceMotion: true }
}
)";

TEST(GuidedTourOverlayQml, TheSpotlightFollowsTheAnchoredRowAsTheListScrollsWhileTheStepShows)
{
    // GIVEN the list scrolled with no tour running
    test::TourHarness tour;
    OnboardingTourContext context{tour.state.get(), OnboardingProToolsServices{}, {}};
    QmlFixture qml;
    qml.setInitialProperties({{"context", QVariant::fromValue(&context)}});
    QQuickItem* root = qml.loadInline(scrolledRowsScene);
    ASSERT_NE(root, nullptr);
    qml.window()->resize(900, 600);
    auto* overlay = root->findChild<OnboardingTourOverlayModel*>();
    ASSERT_NE(overlay, nullptr);
    QQuickItem* rows = QmlFixture::findIn(root, QStringLiteral("rows"));
    ASSERT_NE(rows, nullptr);
    rows->setProperty("contentY", 30);

    // WHEN the step on the row shows THEN the spotlight is on the row where it lies now
    tour.startAt("export", "export-2h");
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->layout().zone.has_value(); }, 3000));
    const QRectF first = *overlay->layout().zone;
    EXPECT_NEAR(first.center().y(), 3 * 40 + 20 - 30, 0.5);

    // WHEN the list scrolls step by step while the step shows THEN the spotlight keeps to the row
    for (int step = 1; step <= 4; ++step) {
        rows->setProperty("contentY", 30 + 12 * step);
        ASSERT_TRUE(overlay->layout().zone.has_value());
        EXPECT_NEAR(overlay->layout().zone->center().y(), first.center().y() - 12 * step, 0.5) << step;
    }
    qml.checkNoMessages();
}

} // namespace
