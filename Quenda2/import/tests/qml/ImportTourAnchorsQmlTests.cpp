// The session-settings page as the guided tour sees it: the placement and destination cards, their
// pickers, the routing rows and the first row's picker report their frames in the window's
// coordinates, wide and narrow, and the organise page has no destination to point at.
#include "support/QmlFixture.h"

#include <Quenda2/import/ImportScreenPagePreview.h>
#include <Quenda2/ui/OnboardingAnchor.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <string>
#include <vector>

namespace {

using quenda::importscreen::ImportScreenPagePreview;
using quenda::ui::OnboardingAnchorID;
using quenda::ui::OnboardingAnchorRegistry;
using quenda::ui::test::QmlFixture;

// Hosts the page 30 to the right of and 40 below the window's corner, so an anchor reported in the
// page's own coordinates would not equal the window frame the tests compare it with. At a width of
// 1200 the page itself gets 1170, at 700 it gets 670.
struct AnchoredPage {
    AnchoredPage(const char* sample, int width, int rows = 0)
    {
        preview.setSample(QString::fromUtf8(sample));
        // With no count given, the sample keeps its own rows; the short-list test relies on that
        // and takes routingCard_3 as the last one.
        if (rows > 0) {
            preview.setRowCount(rows);
        }
        // The root item declares screenPage as required, so the value has to be in place before
        // the QML is loaded.
        qml.setInitialProperties({{"screenPage", QVariant::fromValue(preview.screenPage())}});
        qml.loadInline("import QtQuick\nimport Quenda.Import\n"
                       "Item { width: " + QByteArray::number(width) + "; height: 800\n"
                       "  required property QtObject screenPage\n"
                       "  ImportSessionPage { objectName: \"page\"; x: 30; y: 40; width: parent.width - 30;"
                       " height: parent.height - 40; screenPage: parent.screenPage } }");
        // The registry is looked up by window, which has to exist first; settling afterwards lets
        // the frames be laid out before a test reads them.
        registry = OnboardingAnchorRegistry::forWindow(qml.window());
        settle();
    }
    // Runs three rounds, each waiting up to 500 ms for a frame and then handling queued events.
    // Call it again after anything that moves items, such as a scroll.
    void settle() const
    {
        // Layouts settle as the window polishes them before a frame.
        for (int i = 0; i < 3; ++i) {
            QmlFixture::waitFor(qml.window(), &QQuickWindow::afterAnimating, std::chrono::milliseconds(500));
            QCoreApplication::processEvents();
        }
    }
    // Looks the name up inside the scope item, which is how "pickerArea" is taken from the first
    // routing row.
    QQuickItem* item(const char* scope, const char* name) const
    {
        QQuickItem* within = QmlFixture::findIn(qml.window()->contentItem(), QString::fromUtf8(scope));
        return QmlFixture::findIn(within, QString::fromUtf8(name));
    }
    static QRectF sceneFrame(const QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // Declared before the QML fixture and so destroyed after it: the page on screen never outlives
    // the object it is bound to.
    ImportScreenPagePreview preview;
    QmlFixture qml;
    OnboardingAnchorRegistry* registry = nullptr;
};

struct AnchorCase {
    OnboardingAnchorID id;
    const char* scope; // where the item is looked for
    const char* item;
};

const std::vector<AnchorCase> settingsAnchors{
    {OnboardingAnchorID::importPlacement, "page", "placementCard"},
    {OnboardingAnchorID::importPlacementImportAt, "placementCard", "importAtPicker"},
    {OnboardingAnchorID::importPlacementTracks, "placementCard", "placeTracksPicker"},
    {OnboardingAnchorID::importDestination, "page", "destinationCard"},
    {OnboardingAnchorID::importDestinationPicker, "destinationCard", "destinationTypes"},
    {OnboardingAnchorID::importRouting, "page", "routingRows"},
    {OnboardingAnchorID::importRoutingPicker, "routingCard_0", "pickerArea"},
};

TEST(ImportTourAnchorsQml, EachSettingsAnchorReportsItsControlsWindowFrameInBothLayouts)
{
    for (const int width : {1200, 700}) {
        SCOPED_TRACE(width);
        AnchoredPage page("import", width);
        ASSERT_NE(page.registry, nullptr);
        // Pins the widths to the two layouts: 1200 must show the regular one and 700 must not.
        ASSERT_EQ(QmlFixture::findIn(page.qml.root(), "regularLayout")->isVisible(), width == 1200);
        for (const AnchorCase& anchor : settingsAnchors) {
            SCOPED_TRACE(std::string(quenda::ui::rawValue(anchor.id)));
            QQuickItem* control = page.item(anchor.scope, anchor.item);
            ASSERT_NE(control, nullptr);
            const auto frame = page.registry->frame(anchor.id);
            ASSERT_TRUE(frame.has_value());
            EXPECT_EQ(*frame, AnchoredPage::sceneFrame(control));
            // Two empty frames would also compare equal, so a minimum size shows that the control
            // was really laid out.
            EXPECT_GT(frame->width(), 100);
            EXPECT_GT(frame->height(), 20);
        }
    }
}

TEST(ImportTourAnchorsQml, TheRoutingAnchorCoversTheRowsInViewNotTheListsEmptySpaceNorRowsScrolledAway)
{
    // A short list: from the first card's top to the last one's bottom.
    {
        AnchoredPage page("import", 1200);
        const auto rows = page.registry->frame(OnboardingAnchorID::importRouting);
        ASSERT_TRUE(rows.has_value());
        const QRectF first = AnchoredPage::sceneFrame(page.item("page", "routingCard_0"));
        const QRectF last = AnchoredPage::sceneFrame(page.item("page", "routingCard_3"));
        EXPECT_DOUBLE_EQ(rows->top(), first.top());
        EXPECT_NEAR(rows->bottom(), last.bottom(), 0.5);
        const QRectF list = AnchoredPage::sceneFrame(page.item("page", "regularRoutingList"));
        // The list reaches at least 100 below its last card, so an anchor that simply reported the
        // list's frame would fail here.
        EXPECT_LT(rows->bottom(), list.bottom() - 100);
    }
    // A long list, scrolled: the list's visible area.
    AnchoredPage page("import", 1200, 60);
    QQuickItem* list = page.item("page", "regularRoutingList");
    ASSERT_NE(list, nullptr);
    // Scrolled by 400 with 60 rows, the list has cards beyond both its top and its bottom edge, so
    // the anchor has to be clipped at both ends.
    list->setProperty("contentY", 400);
    page.settle();
    const auto rows = page.registry->frame(OnboardingAnchorID::importRouting);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows, AnchoredPage::sceneFrame(list));
}

TEST(ImportTourAnchorsQml, TheOrganisePageHasNoDestinationToPointAt)
{
    AnchoredPage page("organize", 1200);
    ASSERT_NE(page.registry, nullptr);
    EXPECT_FALSE(page.registry->frame(OnboardingAnchorID::importDestination).has_value());
    EXPECT_FALSE(page.registry->frame(OnboardingAnchorID::importDestinationPicker).has_value());
    // The missing destination must not take the other anchors with it: the remaining ones still
    // report a frame.
    for (const OnboardingAnchorID id : {OnboardingAnchorID::importPlacement, OnboardingAnchorID::importPlacementImportAt,
                                        OnboardingAnchorID::importPlacementTracks, OnboardingAnchorID::importRouting,
                                        OnboardingAnchorID::importRoutingPicker}) {
        EXPECT_TRUE(page.registry->frame(id).has_value()) << quenda::ui::rawValue(id);
    }
}

} // namespace
