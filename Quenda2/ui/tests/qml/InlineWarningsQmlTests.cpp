/*
 * Checks the warning label and the banner that stacks several of them, by loading each in an
 * inline scene and measuring the laid-out items. The long message forces wrapping, while short
 * ones give single-line rows to compare with. Row positions are valid only after a polish, so the
 * tests read them through a helper that forces one. Colours are compared with the models' own
 * static values, so a changed palette needs no change here.
 */
#include <Quenda2/ui/InlineWarnings.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

#include <algorithm>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

// The banner's message rows, top to bottom.
QList<QQuickItem*> inlineWarningRows(QmlFixture& qml)
{
    // The rows' parent is looked up by name, so a renamed item in the banner's QML breaks every
    // test that uses this helper.
    QQuickItem* stack = qml.find(QStringLiteral("bannerMessages"));
    // Positioners lay out on the next polish; do it now.
    stack->ensurePolished();
    // The parent is polished after the stack, so that it lays itself out with the stack's new
    // size.
    stack->parentItem()->ensurePolished();
    QList<QQuickItem*> rows = stack->childItems();
    // The stack's children may include items that are not message rows, or rows that are hidden;
    // both would upset the counts and indexes the tests rely on.
    rows.removeIf(
        [](QQuickItem* row) { return !row->isVisible() || row->objectName() != QStringLiteral("bannerMessage"); });
    // Child items come in the parent's child order, which need not match their position on screen,
    // so they are sorted by their top edge.
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return rows;
}

const QByteArray inlineWarningLongMessage =
    "Two of the tracks you picked have no clips at the playhead, so nothing would be placed under "
    "them; move the playhead or choose other tracks before you continue with the import.";

} // namespace

TEST(InlineWarningsQmlTests, ALongLabelWrapsWithoutCuttingAndIsOneSpokenElement)
{
    QmlFixture qml;
    QQuickItem* label = qml.loadInline("import QtQuick\nimport Quenda.UI\nInlineWarningLabel { width: 220; message: \""
                                       + inlineWarningLongMessage + "\" }\n");
    ASSERT_NE(label, nullptr);
    QQuickItem* text = qml.find(QStringLiteral("warningText"));
    // At a width of 220 the message needs at least three lines; together with the truncation check
    // this shows that it wraps instead of being elided.
    EXPECT_GT(text->property("lineCount").toInt(), 2);
    EXPECT_FALSE(text->property("truncated").toBool());
    // The label grows to hold every line and keeps its text beside the icon.
    EXPECT_GE(label->height(), text->height());
    EXPECT_LE(text->x() + text->width(), label->width());
    EXPECT_EQ(text->property("text").toString(), QString::fromUtf8(inlineWarningLongMessage));
    EXPECT_EQ(qml.find(QStringLiteral("warningIcon"))->property("color").value<QColor>().rgb(),
              InlineWarningLabelModel::iconColor().rgb());
    auto* model = label->property("viewModel").value<InlineWarningLabelModel*>();
    ASSERT_NE(model, nullptr);
    // The spoken text carries the word "Warning" in front, since the icon that says so visually is
    // not read from the message.
    EXPECT_EQ(model->accessibleLabel(), QStringLiteral("Warning. ") + QString::fromUtf8(inlineWarningLongMessage));
}

TEST(InlineWarningsQmlTests, AnEmptyBannerTakesNoSpaceEvenWithAnAction)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline("import QtQuick\nimport Quenda.UI\nColumn {\n"
                                      "  Rectangle { objectName: \"above\"; width: 10; height: 10 }\n"
                                      "  InlineWarningBanner { objectName: \"banner\"; messages: []\n"
                                      "    action: InlineWarningAction { title: \"Fix\"; help: \"Fix it\" } }\n"
                                      "  Rectangle { objectName: \"below\"; width: 10; height: 10 }\n}\n");
    ASSERT_NE(root, nullptr);
    // The column places its children on polish, so without this the position of the lower
    // rectangle could be read before it is set.
    root->ensurePolished();
    QQuickItem* banner = qml.find(QStringLiteral("banner"));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->implicitHeight(), 0);
    // The upper rectangle is 10 high and the column has no spacing, so y = 10 means that the
    // banner between them added nothing, although it has an action.
    EXPECT_EQ(qml.find(QStringLiteral("below"))->y(), 10);
}

TEST(InlineWarningsQmlTests, TheBannerStacksItsMessagesWithOrWithoutAButton)
{
    // Both variants share the layout checks, and a new fixture in each pass keeps the scenes
    // apart.
    for (const bool withAction : {false, true}) {
        SCOPED_TRACE(withAction ? "with action" : "without action");
        QmlFixture qml;
        const QByteArray action = withAction ? "  action: InlineWarningAction { objectName: \"action\"; title: "
                                               "\"Review\"; help: \"Show the tracks\" }\n"
                                             : "";
        QQuickItem* banner = qml.loadInline("import QtQuick\nimport Quenda.UI\nInlineWarningBanner {\n  width: 360\n"
                                            "  messages: [\"First\", \""
                                            + inlineWarningLongMessage + "\", \"Third\"]\n" + action + "}\n");
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->isVisible());
        const QList<QQuickItem*> rows = inlineWarningRows(qml);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0]->property("message").toString(), QStringLiteral("First"));
        EXPECT_EQ(rows[2]->property("message").toString(), QStringLiteral("Third"));
        // Rows are 8 apart: the second starts at the first one's top plus its height plus 8.
        EXPECT_DOUBLE_EQ(rows[1]->y(), rows[0]->y() + rows[0]->height() + 8);
        // The rows start 12 points in; the long one wraps inside the banner.
        EXPECT_DOUBLE_EQ(rows[0]->mapToItem(banner, QPointF(0, 0)).x(), 12);
        EXPECT_GT(rows[1]->height(), rows[0]->height() * 2);
        // The last row's bottom edge is mapped into the banner's coordinates, and the remaining 12
        // is the padding below it.
        EXPECT_DOUBLE_EQ(banner->height(), rows[2]->mapToItem(banner, QPointF(0, rows[2]->height())).y() + 12);
        QQuickItem* background = qml.find(QStringLiteral("bannerBackground"));
        EXPECT_EQ(background->property("color").value<QColor>().rgba(), InlineWarningBannerModel::fill().rgba());
        EXPECT_DOUBLE_EQ(background->property("radius").toDouble(), 10);

        QQuickItem* button = qml.find(QStringLiteral("bannerAction"));
        // The button item is found in both passes; without an action it exists but is hidden.
        EXPECT_EQ(button->isVisible(), withAction);
        if (withAction) {
            // At the trailing edge, beside the messages.
            EXPECT_DOUBLE_EQ(button->mapToItem(banner, QPointF(button->width(), 0)).x(), banner->width() - 12);
            // The row's right edge plus a gap of 12 must not pass the button's left edge. With the
            // banner 360 wide, the button itself ends at 348.
            EXPECT_LE(rows[0]->mapToItem(banner, QPointF(rows[0]->width(), 0)).x() + 12,
                      button->mapToItem(banner, QPointF(0, 0)).x());
            EXPECT_EQ(button->property("text").toString(), QStringLiteral("Review"));
            // The action is looked up as a plain object, not as an item in the visual tree.
            auto* actionObject = qobject_cast<InlineWarningAction*>(qml.findObject(QStringLiteral("action")));
            ASSERT_NE(actionObject, nullptr);
            QSignalSpy performed(actionObject, &InlineWarningAction::performed);
            qml.click(button);
            EXPECT_EQ(performed.count(), 1);
            // A second click must emit again, so the action is not used up by its first run.
            qml.click(button);
            EXPECT_EQ(performed.count(), 2);
        }
    }
}

TEST(InlineWarningsQmlTests, ABannerWithoutAWidthTakesTheWidthItsContentNeeds)
{
    QmlFixture qml;
    QQuickItem* banner = qml.loadInline("import QtQuick\nimport Quenda.UI\nInlineWarningBanner {\n"
                                        "  messages: [\"Short\", \"A somewhat longer warning\"]\n"
                                        "  action: InlineWarningAction { title: \"Fix\"; help: \"Fix it\" }\n}\n");
    ASSERT_NE(banner, nullptr);
    const QList<QQuickItem*> rows = inlineWarningRows(qml);
    ASSERT_EQ(rows.size(), 2);
    QQuickItem* button = qml.find(QStringLiteral("bannerAction"));
    // The needed width is the longer row, a gap of 12, the button, and 12 of padding on each side.
    // A row of 150 and a button of 40 would need at least 150 + 12 + 40 + 24 = 226.
    EXPECT_GE(banner->width(), rows[1]->implicitWidth() + 12 + button->width() + 24);
    // One line shows that the banner grew to the text's natural width instead of wrapping it.
    EXPECT_EQ(rows[1]->findChild<QQuickItem*>(QStringLiteral("warningText"))->property("lineCount").toInt(), 1);
}
