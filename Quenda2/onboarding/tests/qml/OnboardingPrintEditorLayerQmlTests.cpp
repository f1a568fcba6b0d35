// The tour's layer over the print editor offscreen: the editor's steps draw there, and the step's
// anchor inside one of the editor's scroll areas is scrolled into view.

#include "../OnboardingTestSupport.h"
#include "support/QmlFixture.h"

#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>

#include <cmath>

using namespace quenda::onboarding;
using quenda::ui::test::QmlFixture;

namespace {

TEST(OnboardingPrintEditorLayerQml, ThePrintEditorsStepDrawsOverTheEditorAndScrollsItsAnchorIntoView)
{
    test::TourHarness tour;
    // The application makes the overlays' context a child of the tour.
    auto* context = new OnboardingTourContext(tour.state.get(), OnboardingProToolsServices{}, {});
    context->setParent(tour.state.get());
    QmlFixture qml;
    qml.setInitialProperties({{"tour", QVariant::fromValue(static_cast<QObject*>(tour.state.get()))}});
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
import Quenda.Onboarding
Item {
    id: sheet
    width: 600; height: 400
    required property QtObject tour
    Item {
        id: editor
        anchors.fill: parent
        Flickable {
            objectName: "editorScroll"
            anchors.fill: parent
            contentHeight: 1600
            Rectangle { y: 1200; width: 560; height: 120; OnboardingAnchor.name: "printEditorAudio" }
        }
    }
    OnboardingPrintEditorLayer { anchors.fill: parent; tour: sheet.tour; editor: editor }
})");
    ASSERT_NE(root, nullptr);
    qml.window()->resize(600, 400);
    QQuickItem* scroll = QmlFixture::findIn(root, QStringLiteral("editorScroll"));
    QQuickItem* overlayItem = QmlFixture::findIn(root, QStringLiteral("printEditorTourOverlay"));
    ASSERT_TRUE(scroll && overlayItem);
    auto* overlay = overlayItem->property("model").value<OnboardingTourOverlayModel*>();
    ASSERT_NE(overlay, nullptr);

    tour.startAt("export", "export-2e");
    ASSERT_EQ(tour.currentID(), "export-2e");
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->drawn(); }, 3000)) << "a print editor step draws in the sheet";
    // The anchor's point 38 % down (1245.6) comes to 38 % of the 400-point view: contentY 1245.6 - 152.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(scroll->property("contentY").toDouble() - 1093.6) < 1; }, 5000))
        << scroll->property("contentY").toDouble();

    // A step of the main window draws nothing here.
    tour.start("import", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->drawn(); }, 3000));
}

} // namespace
