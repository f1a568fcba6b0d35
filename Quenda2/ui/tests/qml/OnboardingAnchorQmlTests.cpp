#include <Quenda2/ui/OnboardingAnchor.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QtQml/qqml.h>
#include <QQuickItem>
#include <QSignalSpy>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

constexpr const char* anchorScene = R"(
import QtQuick
import Quenda.UI
Item {
    id: root
    width: 400
    height: 300
    property bool footerShown: true
    // What a tour overlay reads.
    readonly property var anchorFrames: OnboardingAnchor.registry ? OnboardingAnchor.registry.frames : ({})
    readonly property bool seesFavorites: OnboardingAnchor.registry !== null
                                          && OnboardingAnchor.registry.hasAnchor("exportFavorites")
                                          && anchorFrames !== undefined
    Item {
        objectName: "panel"
        x: 20; y: 30
        width: 300; height: 200
        Rectangle {
            objectName: "favorites"
            x: 10; y: 5; width: 80; height: 20
            OnboardingAnchor.name: "exportFavorites"
        }
        Rectangle { objectName: "plain"; x: 100; width: 10; height: 10 }
        Rectangle { objectName: "unknown"; x: 120; width: 10; height: 10; OnboardingAnchor.name: "nothing" }
        Item { objectName: "empty"; x: 140; y: 40; OnboardingAnchor.name: "exportNewPrint" }
    }
    Loader {
        active: root.footerShown
        y: 250
        sourceComponent: Rectangle {
            objectName: "footer"
            width: 400; height: 50
            OnboardingAnchor.name: "wizardFooter"
        }
    }
}
)";

using AnchorFrames = OnboardingAnchorRegistry::Frames;

} // namespace

TEST(OnboardingAnchorQmlTests, MarkedItemsReportTheirWindowFramesAndFollowLayout)
{
    // GIVEN marked items inside a moved panel, an unmarked one and one with an unknown name
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(anchorScene);
    ASSERT_NE(root, nullptr);
    OnboardingAnchorRegistry* registry = OnboardingAnchorRegistry::forWindow(qml.window());

    // THEN the marked ones are in the window's dictionary, in window coordinates, a zero-sized one too
    EXPECT_EQ(registry->frames(), (AnchorFrames{{OnboardingAnchorID::exportFavorites, QRectF(30, 35, 80, 20)},
                                                {OnboardingAnchorID::exportNewPrint, QRectF(160, 70, 0, 0)},
                                                {OnboardingAnchorID::wizardFooter, QRectF(0, 250, 400, 50)}}));
    EXPECT_TRUE(root->property("seesFavorites").toBool());
    EXPECT_EQ(root->property("anchorFrames").toMap().value("exportFavorites").toRectF(), QRectF(30, 35, 80, 20));

    // WHEN the panel moves and the anchored item grows
    qml.find(QStringLiteral("panel"))->setX(50);
    qml.find(QStringLiteral("favorites"))->setWidth(120);
    // THEN the frame follows
    EXPECT_EQ(registry->frame(OnboardingAnchorID::exportFavorites), QRectF(60, 35, 120, 20));

    // WHEN an anchored item is hidden, and another goes away
    qml.find(QStringLiteral("favorites"))->setVisible(false);
    root->setProperty("footerShown", false);
    // THEN both are absent from the dictionary
    EXPECT_EQ(registry->frames(), (AnchorFrames{{OnboardingAnchorID::exportNewPrint, QRectF(190, 70, 0, 0)}}));
    EXPECT_FALSE(root->property("seesFavorites").toBool());

    // WHEN the hidden one shows again THEN it is back
    qml.find(QStringLiteral("favorites"))->setVisible(true);
    EXPECT_EQ(registry->frame(OnboardingAnchorID::exportFavorites), QRectF(60, 35, 120, 20));
}

TEST(OnboardingAnchorQmlTests, AnItemMovedUnderAnotherParentReportsFromThere)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(anchorScene);
    ASSERT_NE(root, nullptr);
    OnboardingAnchorRegistry* registry = OnboardingAnchorRegistry::forWindow(qml.window());
    QQuickItem* favorites = qml.find(QStringLiteral("favorites"));

    favorites->setParentItem(root);
    EXPECT_EQ(registry->frame(OnboardingAnchorID::exportFavorites), QRectF(10, 5, 80, 20));
    // The old parent's moves no longer move it; the new one's do.
    qml.find(QStringLiteral("panel"))->setX(100);
    EXPECT_EQ(registry->frame(OnboardingAnchorID::exportFavorites), QRectF(10, 5, 80, 20));
    favorites->setX(15);
    EXPECT_EQ(registry->frame(OnboardingAnchorID::exportFavorites), QRectF(15, 5, 80, 20));
}

TEST(OnboardingAnchorQmlTests, AListsAnchorsStayQuietWhileItScrollsUnfollowedAndFollowWhenFollowed)
{
    // GIVEN a scrolled list of rows, each marked only when the tour points at it, one of them marked
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
Flickable {
    width: 400; height: 300
    contentHeight: column.height
    Column {
        id: column
        Repeater {
            model: 100
            Rectangle {
                required property int index
                objectName: "row" + index
                width: 400; height: 40
                OnboardingAnchor.name: index === 3 ? "exportNewPrint" : ""
            }
        }
    }
}
)");
    ASSERT_NE(root, nullptr);
    OnboardingAnchorRegistry* registry = OnboardingAnchorRegistry::forWindow(qml.window());
    ASSERT_EQ(registry->frame(OnboardingAnchorID::exportNewPrint), QRectF(0, 120, 400, 40));
    QSignalSpy changes(registry, &OnboardingAnchorRegistry::framesChanged);

    // WHEN it scrolls with nobody following
    for (int step = 1; step <= 10; ++step) {
        root->setProperty("contentY", 24 * step);
    }
    // THEN nothing is announced, and the marked row's place is right when asked for
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(registry->frame(OnboardingAnchorID::exportNewPrint), QRectF(0, -120, 400, 40));

    // WHEN a follower comes and the list scrolls on THEN every step is announced with the row's place
    registry->follow();
    for (int step = 1; step <= 3; ++step) {
        root->setProperty("contentY", 240 + 10 * step);
        EXPECT_EQ(changes.count(), step);
        EXPECT_EQ(registry->frames().at(OnboardingAnchorID::exportNewPrint), QRectF(0, -120 - 10 * step, 400, 40));
    }

    // WHEN another row becomes the marked one THEN it is reported at once
    const auto anchorOf = [&](const char* row) {
        return static_cast<OnboardingAnchorAttached*>(
            qmlAttachedPropertiesObject<OnboardingAnchor>(QmlFixture::findIn(root, QString::fromLatin1(row))));
    };
    anchorOf("row3")->setName(QString());
    anchorOf("row8")->setName(QStringLiteral("exportNewPrint"));
    EXPECT_EQ(registry->frame(OnboardingAnchorID::exportNewPrint), QRectF(0, 320 - 270, 400, 40));
    registry->unfollow();
}
