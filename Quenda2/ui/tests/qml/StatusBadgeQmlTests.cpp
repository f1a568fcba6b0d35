/*
 * Renders StatusBadgeView from inline QML and compares the items on screen with what the C++ side
 * gives for the same role. badgeScene builds the source, a QmlFixture loads it, and the tests find
 * the dot and the text by object name. Expected colours come from StatusBadgeView::look, so a view
 * that departs from it fails here, while a changed colour in look itself does not.
 */
#include <Quenda2/ui/StatusBadge.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

// The text goes between QML quotes as it stands, so it must hold no quote, backslash or line
// break. The role is spelled as the QML enum key, "Success" and not success.
QByteArray badgeScene(const char* text, const char* role, bool showsDot)
{
    return QByteArray("import QtQuick\nimport Quenda.UI\nStatusBadgeView {\n    objectName: \"badge\"\n    text: \"")
           + text + "\"\n    role: StatusBadgeRole." + role + "\n    showsDot: " + (showsDot ? "true" : "false")
           + "\n}\n";
}

} // namespace

TEST(StatusBadgeQmlTests, EachRoleDrawsItsColoursAndDot)
{
    const struct {
        const char* role;
        StatusBadgeView::Role value;
        bool dot;
    } cases[] = {
        {"Neutral", StatusBadgeView::Role::neutral, false}, {"Success", StatusBadgeView::Role::success, true},
        {"Failure", StatusBadgeView::Role::failure, true},  {"Warning", StatusBadgeView::Role::warning, true},
        {"Running", StatusBadgeView::Role::running, true},  {"Live", StatusBadgeView::Role::live, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        for (const bool showsDot : {true, false}) {
            // A fresh fixture for each combination, so the names below can match only the badge
            // just loaded.
            QmlFixture qml;
            QQuickItem* badge = qml.loadInline(badgeScene("Complete", c.role, showsDot));
            ASSERT_NE(badge, nullptr);
            const auto look = StatusBadgeView::look(c.value);
            QQuickItem* dot = qml.find(QStringLiteral("badgeDot"));
            QQuickItem* text = qml.find(QStringLiteral("badgeText"));

            EXPECT_EQ(dot->isVisible(), c.dot && showsDot);
            // QML keeps colours in 8 bits a channel.
            EXPECT_EQ(text->property("color").value<QColor>().rgba(), look.roleColor.rgba());
            EXPECT_EQ(badge->property("border").value<QObject*>()->property("color").value<QColor>().rgba(),
                      look.borderColor.rgba());
            // Without the dot the text starts at the left padding.
            const double textStart = text->mapToItem(badge, QPointF(0, 0)).x();
            // With the dot: 8 of padding, 6 of dot and 5 of gap put the text at 19.
            EXPECT_DOUBLE_EQ(textStart, dot->isVisible() ? 8 + 6 + 5 : 8);
        }
    }
}

TEST(StatusBadgeQmlTests, AnEmptyTextStillDrawsThePaddedCapsule)
{
    QmlFixture qml;
    QQuickItem* badge = qml.loadInline(badgeScene("", "Success", true));
    ASSERT_NE(badge, nullptr);
    // No text leaves the two paddings and the dot, at least 22 wide.
    EXPECT_GE(badge->width(), 8 + 6 + 8);
    EXPECT_GT(badge->height(), 6);
    EXPECT_TRUE(qml.find(QStringLiteral("badgeDot"))->isVisible());
    EXPECT_DOUBLE_EQ(badge->property("radius").toDouble(), badge->height() / 2);
}
