// The presenter's window and its content view loaded offscreen.

#include "support/QmlFixture.h"

#include <Quenda2/onboarding/PresenterPanelWindow.h>
#include <Quenda2/onboarding/PresenterPlaceholderBars.h>

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QQuickItem>

using namespace quenda::onboarding;
using quenda::ui::test::QmlFixture;

TEST(PresenterPanelQml, TheWindowIsAFramelessToolThatTakesNoFocus)
{
    QmlFixture qml; // catches any QML warning
    PresenterPanelWindow window(&qml.engine());
    ASSERT_NE(window.window()->rootObject(), nullptr);
    const Qt::WindowFlags flags = window.window()->flags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(window.window()->color(), QColor(Qt::transparent));

    window.setSize({184, 124});
    window.setContent({QStringLiteral("onb-import-3"), QStringLiteral("VIDEO"), {}, PresenterStyle::full, true, [] {}, {}});
    window.orderFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.window()->size(), QSize(184, 124));
    window.setOpacity(1);
    bool faded = false;
    window.fadeOut(0.05, [&] { faded = true; });
    EXPECT_TRUE(QmlFixture::waitFor(window.window()->rootObject(), &QQuickItem::opacityChanged));
    window.setOpacity(1); // a present overtakes the fade
    window.orderOut();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(faded);
}

TEST(PresenterPanelQml, TheMuteButtonAndTheReplayOverlayFollowTheContent)
{
    // The media library's notes on a clip it cannot open and on a missing sound server (given
    // once, when its audio devices are first read) are its own, not this view's.
    QMediaDevices::audioOutputs();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*.warning=false"));
    const std::shared_ptr<void> restoreRules(nullptr, [](void*) { QLoggingCategory::setFilterRules(QString()); });
    PresenterPanelContentModel model;
    QmlFixture qml;
    qml.setInitialProperties({{"content", QVariant::fromValue(&model)}});
    QQuickItem* root = qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Onboarding/PresenterPanelView.qml")));
    ASSERT_NE(root, nullptr);
    qml.window()->resize(184, 124);
    root->setSize({184, 124});
    QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);
    int ends = 0;
    model.setContent({QStringLiteral("onb-hub"), QStringLiteral("VIDEO"), QUrl(QStringLiteral("file:///nowhere/onb-hub.mp4")),
                      PresenterStyle::full, true, [&] { ++ends; }, {}});
    QQuickItem* mute = QmlFixture::findIn(root, QStringLiteral("muteButton"));
    ASSERT_NE(mute, nullptr);
    EXPECT_TRUE(mute->isVisible());
    EXPECT_EQ(mute->property("toolTip").toString(), QStringLiteral("Mute"));
    qml.click(mute);
    EXPECT_TRUE(model.muted());
    EXPECT_EQ(mute->property("toolTip").toString(), QStringLiteral("Unmute"));
    // The unplayable clip counts as ended: the replay overlay covers the card.
    ASSERT_TRUE(QmlFixture::waitFor(&model, &PresenterPanelContentModel::changed));
    QQuickItem* overlay = QmlFixture::findIn(root, QStringLiteral("replayOverlay"));
    ASSERT_NE(overlay, nullptr);
    for (int i = 0; i < 40 && !model.ended(); ++i) {
        QmlFixture::waitFor(&model, &PresenterPanelContentModel::changed);
    }
    EXPECT_TRUE(model.ended());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(mute->isVisible());
}

TEST(PresenterPanelDrawing, TheCardShowsWhatFillsItOnlyInsideItsRoundedCorners)
{
    // The placeholder stands in for a clip: both fill the card, which must show them only within
    // its own shape (a Qt Quick clip is rectangular whatever the radius; the disc is cropped the
    // same way).
    const QSize size(184, 124);
    PresenterPanelContentModel model;
    model.setContent({QStringLiteral("onb-hub"), QStringLiteral("VIDEO"), {}, PresenterStyle::full, true, [] {}, {}});
    QmlFixture qml;
    qml.setInitialProperties({{"content", QVariant::fromValue(&model)}});
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.Onboarding
Rectangle {
    width: 224; height: 164
    color: "white"
    required property QtObject content
    PresenterPanelView { x: 20; y: 20; width: 184; height: 124; content: parent.content; playsClips: false }
})");
    ASSERT_NE(root, nullptr);
    // The placeholder's bars breathe on the wall clock and the middle one crosses the card's
    // middle when tall: held at their first still, it stays short of it.
    auto* bars = root->findChild<PresenterPlaceholderBars*>();
    ASSERT_NE(bars, nullptr);
    bars->setClock([] { return 0.0; });
    qml.window()->resize(224, 164);
    QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);
    const QImage image = qml.grab();
    ASSERT_FALSE(image.isNull());
    const qreal scale = image.devicePixelRatio();
    const auto lightness = [&](int x, int y) { return image.pixelColor(qRound(x * scale), qRound(y * scale)).lightness(); };
    // The card's corner pixel lies outside its rounded shape: the page (under the shadow's faint
    // edge) shows there; its middle is the placeholder's dark gradient.
    EXPECT_GT(lightness(21, 21), 150);
    EXPECT_LT(lightness(20 + size.width() / 2, 20 + size.height() / 2), 80);
}
