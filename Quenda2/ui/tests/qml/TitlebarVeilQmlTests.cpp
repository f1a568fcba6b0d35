/*
 * Checks the veil that covers a window's toolbar while a popup dims the content. The scene's
 * Loader creates and destroys the veil through veilShown; once created, the veil installs a band
 * over the toolbar in a queued step, so tests wait for the Installed state or let the attempt run
 * before they look. The band takes the mouse events meant for the toolbar, the window buttons are
 * disabled with it, and both effects end with the veil. Reduce motion, set on the window's
 * environment before loading, decides between an immediate change and a fade.
 */
#include <Quenda2/ui/TitlebarVeil.h>

#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

// A window with a toolbar band (a hover-tracking area and a toolbar button) over dimmed content;
// the veil comes and goes with `veilShown`.
QByteArray titlebarVeilScene(const char* veilProperties)
{
    // veilProperties is pasted in as the last bindings of the veil, so several of them are parted
    // by semicolons. Setting veilShown to false makes the Loader destroy the veil, which is how
    // the tests take it away.
    return QByteArray(R"(
import QtQuick
import Quenda.UI
Item {
    width: 400; height: 300
    property int toolbarClicks: 0
    property int toolbarDoubleClicks: 0
    property int buttonClicks: 0
    property int contentClicks: 0
    property bool veilShown: true
    Item {
        width: parent.width; height: 40
        MouseArea {
            objectName: "toolbarArea"; anchors.fill: parent; hoverEnabled: true
            onClicked: toolbarClicks += 1
            onDoubleClicked: toolbarDoubleClicks += 1
        }
        ToolbarIconButton {
            objectName: "toolbarItem"; x: 300; y: 6; symbol: "gearshape"; title: "Settings"
            toolTipText: "Settings"
            onClicked: buttonClicks += 1
        }
    }
    MouseArea {
        objectName: "contentArea"; y: 40; width: parent.width; height: 260; hoverEnabled: true
        onClicked: contentClicks += 1
    }
    Loader {
        active: veilShown
        sourceComponent: TitlebarVeil {
            objectName: "veil"
            colors: [Theme.withOpacity("black", 0.38), Theme.withOpacity("black", 0.72)]
            )")
           + veilProperties + R"(
        }
    }
}
)";
}

// Returns null when the scene has no veil. Otherwise it waits for one state change if the veil is
// not installed yet and returns it in whatever state it then has, so a caller that relies on
// Installed has to check it.
TitlebarVeilProbeView* installedTitlebarVeil(QmlFixture& qml)
{
    auto* veil = qml.find<TitlebarVeilProbeView>(QStringLiteral("veil"));
    if (veil == nullptr) {
        return nullptr;
    }
    if (veil->state() != TitlebarVeilProbeView::Installed) {
        QmlFixture::waitFor(veil, &TitlebarVeilProbeView::stateChanged);
    }
    return veil;
}

// Lets the veil's queued install attempt run.
void runTitlebarVeilAttempt()
{
    // Two rounds, so that work queued during the first gets its turn as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(TitlebarVeilQmlTests, TheBandCoversTheToolbarBandAndSwallowsClicksDoubleClicksAndHover)
{
    QmlFixture qml;
    // Set before the scene loads, because the veil keeps the setting it was installed with.
    qml.environment()->setReduceMotion(true);
    QQuickItem* root = qml.loadInline(titlebarVeilScene("toolbarHeight: 40"));
    ASSERT_NE(root, nullptr);
    TitlebarVeilProbeView* veil = installedTitlebarVeil(qml);
    ASSERT_NE(veil, nullptr);
    ASSERT_EQ(veil->state(), TitlebarVeilProbeView::Installed);
    QQuickItem* band = veil->band();
    ASSERT_NE(band, nullptr);
    // The band hangs on the window's content item and not on the veil, so it can lie over the
    // toolbar wherever the veil itself sits.
    EXPECT_EQ(band->parentItem(), qml.window()->contentItem());
    EXPECT_EQ(QRectF(band->position(), band->size()), QRectF(0, 0, 400, 40));
    EXPECT_DOUBLE_EQ(band->opacity(), 1); // at once with reduce motion
    EXPECT_GE(band->z(), TitlebarVeilProbeView::bandZ);

    QQuickItem* toolbarArea = qml.find(QStringLiteral("toolbarArea"));
    QQuickItem* toolbarItem = qml.find(QStringLiteral("toolbarItem"));
    QQuickItem* contentArea = qml.find(QStringLiteral("contentArea"));
    // Hovering the content first proves that hover events arrive at all, so the false values for
    // the toolbar below mean something.
    qml.hover(contentArea);
    EXPECT_TRUE(contentArea->property("containsMouse").toBool());
    qml.hover(toolbarArea, QPointF(100, 20));
    qml.hover(toolbarItem);
    EXPECT_FALSE(toolbarArea->property("containsMouse").toBool());
    EXPECT_FALSE(toolbarItem->property("isHovered").toBool());
    EXPECT_EQ(qml.window()->cursor().shape(), Qt::ArrowCursor);

    qml.click(toolbarArea, Qt::LeftButton, QPointF(100, 20));
    qml.click(toolbarItem);
    // This position is in window coordinates. The toolbar area starts at the window's origin, so
    // it is the same point as in the click above.
    QTest::mouseDClick(qml.window(), Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(root->property("toolbarClicks").toInt(), 0);
    EXPECT_EQ(root->property("toolbarDoubleClicks").toInt(), 0);
    EXPECT_EQ(root->property("buttonClicks").toInt(), 0);
    // The dimmed content below the band gets its events as usual.
    qml.click(contentArea);
    EXPECT_EQ(root->property("contentClicks").toInt(), 1);

    // Gone with the veil, at once with reduce motion; the toolbar works again.
    QPointer<QQuickItem> gone = band;
    root->setProperty("veilShown", false);
    // Either already deleted or taken out of the scene with its deletion still queued; both count
    // as gone at once.
    EXPECT_EQ(gone.isNull() || gone->parentItem() == nullptr, true);
    // Deferred deletions wait for control to return to the event loop, which does not happen
    // inside a test body, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // The same clicks as before, now counted, which shows that the band and not the scene had held
    // them back.
    qml.click(toolbarArea, Qt::LeftButton, QPointF(100, 20));
    qml.click(toolbarItem);
    EXPECT_EQ(root->property("toolbarClicks").toInt(), 1);
    EXPECT_EQ(root->property("buttonClicks").toInt(), 1);
    qml.hover(toolbarArea, QPointF(120, 20));
    EXPECT_TRUE(toolbarArea->property("containsMouse").toBool());
}

TEST(TitlebarVeilQmlTests, TheBandFadesInAndOutOverAFifthOfASecondAndIsRemovedAfter)
{
    QmlFixture qml;
    qml.environment()->setReduceMotion(false);
    QQuickItem* root = qml.loadInline(titlebarVeilScene("toolbarHeight: 40"));
    ASSERT_NE(root, nullptr);
    TitlebarVeilProbeView* veil = installedTitlebarVeil(qml);
    ASSERT_NE(veil, nullptr);
    QQuickItem* band = veil->band();
    ASSERT_NE(band, nullptr);
    // The band owns its animation as a child object, which makes it reachable from here.
    auto* fadeIn = band->findChild<QPropertyAnimation*>();
    ASSERT_NE(fadeIn, nullptr);
    EXPECT_EQ(fadeIn->duration(), 200);
    EXPECT_EQ(fadeIn->endValue().toDouble(), 1.0);
    EXPECT_EQ(fadeIn->propertyName(), "opacity");

    // Connected before the veil goes, so that the band's destruction cannot be missed.
    QSignalSpy removed(band, &QObject::destroyed);
    root->setProperty("veilShown", false);
    // Fading out, it still lies over the toolbar band and still takes clicks, but not hover.
    ASSERT_FALSE(removed.count() > 0);
    EXPECT_EQ(band->parentItem(), qml.window()->contentItem());
    EXPECT_FALSE(band->acceptHoverEvents());
    QPropertyAnimation* fadeOut = nullptr;
    // The fade-in may still be a child of the band, so the fade-out is picked by its end value of
    // 0.
    for (QPropertyAnimation* animation : band->findChildren<QPropertyAnimation*>()) {
        if (animation->endValue().toDouble() == 0.0) {
            fadeOut = animation;
        }
    }
    ASSERT_NE(fadeOut, nullptr);
    EXPECT_EQ(fadeOut->duration(), 200);
    // The band is deleted once the fade is over; its pointer must not be used past this line.
    EXPECT_TRUE(QmlFixture::waitFor(removed));
}

TEST(TitlebarVeilQmlTests, AWindowWithoutAnAcceptableToolbarBandGetsNoBand)
{
    // In the last case 100 of the window's 300 is exactly a third, so that limit is itself
    // refused.
    const struct {
        const char* name;
        const char* properties;
    } cases[] = {
        {"no toolbar", "toolbarHeight: 40; windowHasToolbar: false"},
        {"band of height 0", "toolbarHeight: 0"},
        {"band of a third of the window", "toolbarHeight: 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlFixture qml;
        qml.environment()->setReduceMotion(true);
        QQuickItem* root = qml.loadInline(titlebarVeilScene(c.properties));
        ASSERT_NE(root, nullptr);
        // The attempt has to run first; otherwise Waiting would hold merely because nothing had
        // been tried yet.
        runTitlebarVeilAttempt();
        auto* veil = qml.find<TitlebarVeilProbeView>(QStringLiteral("veil"));
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(veil->state(), TitlebarVeilProbeView::Waiting);
        EXPECT_EQ(veil->band(), nullptr);
        // With no band installed, the window buttons must be left alone too.
        EXPECT_TRUE(TitlebarVeilWindowButtons::isEnabled(qml.window(), TitlebarVeilWindowButton::close));
        QQuickItem* toolbarArea = qml.find(QStringLiteral("toolbarArea"));
        qml.hover(qml.find(QStringLiteral("contentArea")));
        qml.hover(toolbarArea, QPointF(100, 20));
        EXPECT_TRUE(toolbarArea->property("containsMouse").toBool());
        // The toolbar still gets its hover and its click, so no invisible item lies over it.
        qml.click(toolbarArea, Qt::LeftButton, QPointF(100, 20));
        EXPECT_EQ(root->property("toolbarClicks").toInt(), 1);
    }
}

TEST(TitlebarVeilQmlTests, TheBandFollowsResizesAndKeepsItsColours)
{
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    QQuickItem* root = qml.loadInline(titlebarVeilScene("toolbarHeight: 40"));
    ASSERT_NE(root, nullptr);
    TitlebarVeilProbeView* veil = installedTitlebarVeil(qml);
    ASSERT_NE(veil, nullptr);
    auto* band = qobject_cast<TitlebarVeilGradient*>(veil->band());
    ASSERT_NE(band, nullptr);
    // The layout rectangle is the content below the band: it starts at 40 and is 300 - 40 = 260
    // high.
    EXPECT_EQ(band->layoutRect(), QRectF(0, 40, 400, 260));
    const QList<QColor> colours = band->colors();
    ASSERT_EQ(colours.size(), 2);
    // The alpha is stored rounded, so it is compared with a tolerance.
    EXPECT_NEAR(colours[1].alphaF(), 0.72, 1e-3);

    // The spy comes before the resize, as the signal may be sent during the call.
    QSignalSpy resized(qml.window()->contentItem(), &QQuickItem::heightChanged);
    qml.window()->resize(640, 500);
    // If the new height is already there, no further signal would come and the wait would fail.
    if (qml.window()->contentItem()->height() != 500) {
        ASSERT_TRUE(QmlFixture::waitFor(resized));
    }
    EXPECT_DOUBLE_EQ(band->width(), 640);
    EXPECT_DOUBLE_EQ(band->height(), 40);
    // The content part takes the whole gain in height, 500 - 40 = 460, while the band stays 40
    // high.
    EXPECT_EQ(band->layoutRect(), QRectF(0, 40, 640, 460));

    // Colours and reduce motion are fixed at installation: later writes change neither the band's
    // colours nor the veil's own setting.
    veil->setProperty("colors", QVariantList{QColor(Qt::red)});
    veil->setProperty("reduceMotion", false);
    EXPECT_EQ(band->colors(), colours);
    EXPECT_TRUE(veil->reduceMotion());
}

TEST(TitlebarVeilQmlTests, TheVeilRecordsTheWindowButtonsItDisablesAndEnablesOnlyThoseAgain)
{
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    // The zoom button was disabled before the popup came (by an earlier veil still shown, say).
    TitlebarVeilWindowButtons::setEnabled(qml.window(), TitlebarVeilWindowButton::zoom, false);
    QQuickItem* root = qml.loadInline(titlebarVeilScene("toolbarHeight: 40"));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(installedTitlebarVeil(qml), nullptr);
    // Close and minimise are disabled by this veil; zoom was disabled already, and the veil must
    // remember that difference.
    for (const auto button :
         {TitlebarVeilWindowButton::close, TitlebarVeilWindowButton::minimise, TitlebarVeilWindowButton::zoom}) {
        EXPECT_FALSE(TitlebarVeilWindowButtons::isEnabled(qml.window(), button));
    }
    root->setProperty("veilShown", false);
    EXPECT_TRUE(TitlebarVeilWindowButtons::isEnabled(qml.window(), TitlebarVeilWindowButton::close));
    EXPECT_TRUE(TitlebarVeilWindowButtons::isEnabled(qml.window(), TitlebarVeilWindowButton::minimise));
    // Enabling the three buttons without regard to their earlier state would fail here.
    EXPECT_FALSE(TitlebarVeilWindowButtons::isEnabled(qml.window(), TitlebarVeilWindowButton::zoom));
}
