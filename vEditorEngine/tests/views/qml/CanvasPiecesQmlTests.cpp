// The lanes' pieces made alone: a lane's dimmed ranges, a row's fade-in, and the ghost a lane
// leaves when its track goes.

#include "CanvasQmlFixture.h"

#include <QColor>
#include <QQmlComponent>
#include <QSignalSpy>

#include <memory>

namespace ve {
namespace {

// Walks the visual tree depth first, each match ahead of its own descendants, and goes on below a
// match. The scope itself is never tested and must not be null. Siblings keep their child order,
// which lets the tests compare results by index.
std::vector<QQuickItem*> itemsNamed(QQuickItem* scope, const QString& name)
{
    std::vector<QQuickItem*> found;
    for (QQuickItem* child : scope->childItems()) {
        if (child->objectName() == name) {
            found.push_back(child);
        }
        for (QQuickItem* below : itemsNamed(child, name)) {
            found.push_back(below);
        }
    }
    return found;
}

TEST(CanvasPiecesQmlTests, aLanesDimRangesCoverTheirSpansAtTheLanesHeightInTranslucentBlack)
{
    QmlFixture qml;
    QQuickItem* lane = qml.loadInline(R"(import QtQuick
import VEditor
Item {
    width: 300; height: 40
    LaneDimRanges { model: [{ x: 10, width: 20 }, { x: 120, width: 5.5 }]; laneHeight: 40 }
})");
    ASSERT_NE(lane, nullptr);
    const std::vector<QQuickItem*> ranges = itemsNamed(lane, QStringLiteral("dimRange"));
    ASSERT_EQ(ranges.size(), 2u);
    // The same numbers as the inline model, in its order. 5.5 has an exact binary form, so the
    // widths can be compared with EXPECT_EQ.
    const struct {
        double x, width;
    } expected[] = {{10, 20}, {120, 5.5}};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(ranges[i]->x(), expected[i].x);
        EXPECT_EQ(ranges[i]->width(), expected[i].width);
        EXPECT_EQ(ranges[i]->height(), 40);
        EXPECT_DOUBLE_EQ(ranges[i]->opacity(), 0.35);
        // The colour itself is opaque black: the translucency comes from the item's opacity of
        // 0.35, not from the colour's alpha.
        EXPECT_EQ(ranges[i]->property("color").value<QColor>(), QColor(Qt::black));
    }
}

TEST(CanvasPiecesQmlTests, aRowFadesInFromTransparentUnlessMotionIsReduced)
{
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        QmlFixture qml;
        // The root's opacity is bound to the fade's face, so row->opacity() reads what the fade
        // drives, and the alias lets C++ reach the fade by property. The flag is spliced into the
        // source as text, so each pass builds its own component.
        QQuickItem* row = qml.loadInline(QByteArray("import QtQuick\nimport VEditor\nItem {\n"
                                                    "    width: 100; height: 20\n"
                                                    "    property alias fade: fade\n"
                                                    "    opacity: fade.face.opacity\n"
                                                    "    RowFadeIn { id: fade; animationName: \"rowFade\"; reduceMotion: ") +
                                         (reduceMotion ? "true" : "false") + " }\n}");
        ASSERT_NE(row, nullptr);
        QObject* fade = row->property("fade").value<QObject*>();
        ASSERT_NE(fade, nullptr);
        auto* animation = fade->property("animation").value<QObject*>();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->objectName(), QStringLiteral("rowFade"));
        // The animation is held as a plain QObject, so the signal is named by string. The spy
        // attaches before the start so that the finish can't be missed.
        QSignalSpy finished(animation, SIGNAL(finished()));

        // The call runs directly on this thread, so the checks below see the state start left
        // behind, before the event loop has advanced the animation.
        QMetaObject::invokeMethod(fade, "start");
        if (reduceMotion) {
            EXPECT_EQ(row->opacity(), 1) << "there at once";
            EXPECT_FALSE(animation->property("running").toBool());
        } else {
            EXPECT_EQ(row->opacity(), 0) << "from transparent";
            EXPECT_TRUE(animation->property("running").toBool());
            ASSERT_TRUE(QmlFixture::waitFor(finished));
            EXPECT_EQ(row->opacity(), 1);
        }
    }
}

TEST_F(CanvasQml, ALaneGhostShowsWhatTheLaneShowedUnderTheLanesTakesNoInputAndGoesOnceFaded)
{
    ASSERT_NE(load(), nullptr);
    QQmlComponent component(&qml.engine());
    component.setData("import VEditor\nCanvasLaneGhost {}", QUrl());
    // The x and width given here are expected unchanged on the ghost's card further down: 40 and
    // 120.
    const QVariantList clips{QVariantMap{{"x", 40}, {"width", 120}, {"name", "Kick"}, {"isSelected", false}}};
    const QVariantList dims{QVariantMap{{"x", 60}, {"width", 30}}};
    // Initial properties are set before creation completes, so the ghost never runs without its
    // view. Until the release below, the pointer deletes the object if an assertion ends the test
    // early.
    std::unique_ptr<QObject> made(component.createWithInitialProperties({
        {"view", QVariant::fromValue(static_cast<QObject*>(view))},
        {"trackId", "gone"},
        {"isSelected", true},
        {"categoryColor", QColor("#e0a030")},
        {"clips", clips},
        {"dimRanges", dims},
    }));
    ASSERT_NE(made, nullptr) << component.errorString().toStdString();
    auto* ghost = qobject_cast<QQuickItem*>(made.get());
    ASSERT_NE(ghost, nullptr);
    // Made as the lanes make it: the ghost destroys itself once faded.
    QQmlEngine::setObjectOwnership(ghost, QQmlEngine::JavaScriptOwnership);
    // Kept in the pointer, the ghost would be deleted a second time at the end of the test, after
    // it had destroyed itself.
    made.release();
    // Attached while the ghost is alive. The spy keeps its count after the ghost is gone, so the
    // last check needs no access to the item.
    QSignalSpy gone(ghost, &QObject::destroyed);
    ghost->setParentItem(view);
    ghost->setWidth(view->width());

    // Only the width was set from here, so this height is the ghost's own, matched to the view's
    // row height.
    EXPECT_EQ(ghost->height(), view->rowHeight());
    EXPECT_FALSE(ghost->isEnabled()) << "it takes no input";
    // Siblings with the default z of 0 draw above a negative one.
    EXPECT_LT(ghost->z(), 0) << "under the lanes that stay";
    const std::vector<QQuickItem*> cards = itemsNamed(ghost, QStringLiteral("clipCard"));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->x(), 40);
    EXPECT_EQ(cards[0]->width(), 120);
    EXPECT_EQ(cards[0]->property("name").toString(), QStringLiteral("Kick"));
    const std::vector<QQuickItem*> ranges = itemsNamed(ghost, QStringLiteral("dimRange"));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0]->height(), ghost->height());

    // The animation is not a visual item, so itemsNamed would not meet it; findChild searches the
    // object tree instead.
    auto* fadeOut = ghost->findChild<QObject*>(QStringLiteral("laneFadeOut"));
    ASSERT_NE(fadeOut, nullptr);
    EXPECT_TRUE(fadeOut->property("running").toBool()) << "it fades out as soon as it is made";
    // The ghost is deleted during this wait, which leaves the pointers to it and its children
    // dangling, so checks on them belong above this line.
    EXPECT_TRUE(QmlFixture::waitFor(gone));
}

} // namespace
} // namespace ve
