/*
 * Drives SessionLoadStatusView from a SessionLoadStatusPreviewSource and checks what it shows and
 * what its buttons trigger. Each test sets up the source, loads the view over a clickable screen,
 * and then looks at the pill for a running load or the card for a failure. Actions are checked
 * from two sides: the source logs the calls it receives, and the screen counts leave requests. The
 * source is declared before the fixture, so it outlives the scene that points to it.
 */
#include <Quenda2/ui/SessionLoadStatusModel.h>
#include <Quenda2/ui/SessionLoadStatusSource.h>
#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using quenda::ui::SessionLoadStatusPreviewSource;
using quenda::ui::test::QmlFixture;

namespace {

// The view over a preview source, in a 640 × 400 screen that counts the view's leave requests
// and the clicks that reach the screen below.
QQuickItem* loadStatusView(QmlFixture& qml, SessionLoadStatusPreviewSource& source, double bottomInset = 0)
{
    // Set before the scene loads, so the view starts out with reduced motion.
    qml.environment()->setReduceMotion(true);
    qml.setContextProperty(QStringLiteral("previewSource"), &source);
    return qml.loadInline(
        QByteArray("import QtQuick\nimport Quenda.UI\n"
                   "Item {\n width: 640; height: 400\n property int leaves: 0\n"
                   " property int screenClicks: 0\n"
                   " MouseArea { objectName: \"screen\"; anchors.fill: parent; onClicked: screenClicks += 1 }\n"
                   " SessionLoadStatusView {\n  objectName: \"view\"; anchors.fill: parent\n"
                   "  source: previewSource\n  bottomInset: ")
        + QByteArray::number(bottomInset) + "\n  onLeave: parent.leaves += 1\n }\n}\n");
}

bool shownInStatusView(QmlFixture& qml, const char* name)
{
    QQuickItem* item = qml.find(QString::fromUtf8(name));
    // Visible alone is not enough: while the card and the pill change places, one on its way out
    // may still be visible though already disabled.
    return item->isVisible() && item->isEnabled();
}

} // namespace

TEST(SessionLoadStatusQmlTests, withNothingLoadingNothingShowsAndTheScreenGetsTheClicks)
{
    SessionLoadStatusPreviewSource source;
    QmlFixture qml;
    QQuickItem* screen = loadStatusView(qml, source);
    ASSERT_NE(screen, nullptr);

    EXPECT_FALSE(qml.find(QStringLiteral("pill"))->isVisible());
    EXPECT_FALSE(qml.find(QStringLiteral("card"))->isVisible());
    // The view fills the screen and lies above the MouseArea, so the click arrives only if the
    // idle view lets it through.
    qml.click(screen);
    EXPECT_EQ(screen->property("screenClicks").toInt(), 1);
}

TEST(SessionLoadStatusQmlTests, cancelEndsTheOpenAndLeavesOnce)
{
    SessionLoadStatusPreviewSource source;
    source.setPhaseValue(SessionLoadStatusPreviewSource::Opening);
    // The cancel button needs this flag as well as the phase; the next test leaves it unset and
    // finds the button hidden.
    source.setOpenInFlight(true);
    QmlFixture qml;
    QQuickItem* screen = loadStatusView(qml, source);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(shownInStatusView(qml, "pill"));
    EXPECT_EQ(qml.find(QStringLiteral("phase"))->property("text").toString(),
              QString::fromUtf8("Opening session in Pro Tools\u2026"));
    EXPECT_TRUE(qml.find(QStringLiteral("spinner"))->isVisible());

    qml.click(qml.find(QStringLiteral("cancelButton")));

    EXPECT_EQ(source.calls(), QStringList{QStringLiteral("cancelLoad")});
    EXPECT_EQ(screen->property("leaves").toInt(), 1);
    // Enabled is checked rather than visible, so the result doesn't depend on how far a fade has
    // got.
    EXPECT_FALSE(qml.find(QStringLiteral("pill"))->isEnabled());
}

TEST(SessionLoadStatusQmlTests, openingWithoutAnOpenInFlightHasNoCancel)
{
    SessionLoadStatusPreviewSource source;
    source.setPhaseValue(SessionLoadStatusPreviewSource::Opening);
    QmlFixture qml;
    ASSERT_NE(loadStatusView(qml, source), nullptr);
    EXPECT_TRUE(shownInStatusView(qml, "pill"));
    EXPECT_FALSE(qml.find(QStringLiteral("cancelButton"))->isVisible());
}

TEST(SessionLoadStatusQmlTests, thePillSitsAboveTheBottomInsetAndAtLeastSixteenPointsUp)
{
    // The gap is the larger of the inset and 16: an inset of 40 stays 40, and an inset of 0
    // becomes 16.
    for (const auto& [inset, gap] : {std::pair{40.0, 40.0}, std::pair{0.0, 16.0}}) {
        SCOPED_TRACE(inset);
        SessionLoadStatusPreviewSource source;
        source.setRecognising(true);
        source.setBatchCompleted(2);
        source.setBatchTotal(5);
        QmlFixture qml;
        ASSERT_NE(loadStatusView(qml, source, inset), nullptr);
        QQuickItem* pill = qml.find(QStringLiteral("pill"));
        // 400 is the height of the screen, so the pill's lower edge lies at 360 for the inset of
        // 40 and at 384 for none.
        EXPECT_DOUBLE_EQ(400 - (pill->y() + pill->height()), gap);
        EXPECT_LE(pill->width(), 360 + 2 * 16);
        // Two of five done gives 40%, while the text names the track in progress, which is the
        // completed count plus one: 3 of 5.
        EXPECT_EQ(qml.find(QStringLiteral("percent"))->property("text").toString(), QStringLiteral("40%"));
        EXPECT_EQ(qml.find(QStringLiteral("phase"))->property("text").toString(),
                  QString::fromUtf8("Analyzing track 3 of 5\u2026"));
    }
}

TEST(SessionLoadStatusQmlTests, aRetryableFailureOffersTryAgainAndTheOpenReplacesTheCard)
{
    SessionLoadStatusPreviewSource source;
    source.setPhaseValue(SessionLoadStatusPreviewSource::Failed);
    source.setFailureMessage(QStringLiteral("Pro Tools didn't open the session."));
    QmlFixture qml;
    QQuickItem* screen = loadStatusView(qml, source);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(shownInStatusView(qml, "card"));
    EXPECT_EQ(qml.find(QStringLiteral("failureTitle"))->property("text").toString(),
              QStringLiteral("Couldn't open the session"));
    EXPECT_EQ(qml.find(QStringLiteral("message"))->property("text").toString(),
              QStringLiteral("Pro Tools didn't open the session."));
    EXPECT_EQ(qml.find(QStringLiteral("reassurance"))->property("text").toString(),
              QStringLiteral("Your Pro Tools session was not modified."));

    qml.click(qml.find(QStringLiteral("retryButton")));
    // One click leads to two logged calls, the second of them delayed. The source may signal
    // changes that log nothing, so the count is checked again after each wait. The spy is created
    // before control returns to the event loop, so no signal is lost between check and wait.
    while (source.calls().size() < 2) { // the retry's open starts on a later turn of the loop
        QSignalSpy changed(&source, &SessionLoadStatusPreviewSource::changed);
        ASSERT_TRUE(QmlFixture::waitFor(changed)) << source.calls().join(", ").toStdString();
    }

    EXPECT_EQ(
        source.calls(),
        (QStringList{QStringLiteral("retryLastOpen"),
                     QStringLiteral("openSession ")
                         + QString::fromStdString(SessionLoadStatusPreviewSource::previewSessionFile().string())}));
    // The pill fades in (with reduced motion too).
    QQuickItem* pill = qml.find(QStringLiteral("pill"));
    // The pill must be enabled already, even if it has not become visible yet.
    EXPECT_TRUE(pill->isEnabled());
    // Waiting is right only while the pill is hidden; if it is visible already, no further
    // visibleChanged is due and the wait would fail.
    if (!pill->isVisible()) {
        ASSERT_TRUE(QmlFixture::waitFor(pill, &QQuickItem::visibleChanged));
    }
    EXPECT_TRUE(shownInStatusView(qml, "pill"));
    EXPECT_FALSE(qml.find(QStringLiteral("card"))->isEnabled());
    // Retrying keeps the user on this screen, unlike cancelling or dismissing, which each ask to
    // leave once.
    EXPECT_EQ(screen->property("leaves").toInt(), 0);
}

TEST(SessionLoadStatusQmlTests, anAafFailureOffersOnlyBackToHomeAndReturnPressesIt)
{
    SessionLoadStatusPreviewSource source;
    source.setPhaseValue(SessionLoadStatusPreviewSource::Failed);
    source.setAafFailure(true);
    source.setFailureMessage(QStringLiteral("Mix.aaf is an AAF file."));
    QmlFixture qml;
    QQuickItem* screen = loadStatusView(qml, source);
    ASSERT_NE(screen, nullptr);
    // The expected text comes from the same Theme lookup by symbol name, so the test doesn't
    // repeat the glyph itself.
    EXPECT_EQ(qml.find(QStringLiteral("failureSymbol"))->property("text").toString(),
              quenda::ui::Theme::symbol(QStringLiteral("doc.badge.ellipsis")));
    EXPECT_EQ(qml.find(QStringLiteral("failureTitle"))->property("text").toString(),
              QString::fromUtf8("AAF sessions aren\u2019t supported"));
    EXPECT_FALSE(qml.find(QStringLiteral("retryButton"))->isVisible());

    // Focus goes to the group of actions, not to a button, so the group has to pass Return on to
    // its action. With the retry button hidden, that must be the one that dismisses the failure.
    qml.focus(qml.find(QStringLiteral("failureActions")));
    qml.keyClick(Qt::Key_Return);

    EXPECT_EQ(source.calls(), QStringList{QStringLiteral("dismissLoadFailure")});
    EXPECT_EQ(screen->property("leaves").toInt(), 1);
}
