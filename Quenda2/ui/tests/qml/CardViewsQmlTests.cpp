// The form card and the session card laid out: their stacks, insets, widths and surfaces.

#include <Quenda2/ui/SurfacePainting.h>
#include <Quenda2/ui/Theme.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;
using quenda::uikit::SurfaceShape;

// The card gets only a width from its container and works out its height from its content. The
// three children show the three ways to sit across it: centred by default, stretched to fill, or
// at an edge they name themselves.
TEST(CardViewsQml, AFormCardCentresItsChildrenInsideItsPaddingAndStretchesAcrossItsContainer)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(
        "import QtQuick\nimport QtQuick.Layouts\nimport Quenda.UI\n"
        "Item { width: 400; height: 300\n"
        "  CardFormView { objectName: \"card\"; width: parent.width; cornerRadius: 20; spacing: 17; padding: 20\n"
        "    colorGlass: \"red\"\n"
        "    Item { objectName: \"narrow\"; implicitWidth: 100; implicitHeight: 30 }\n"
        "    Item { objectName: \"wide\"; Layout.fillWidth: true; implicitHeight: 40 }\n"
        "    Item { objectName: \"leading\"; Layout.alignment: Qt.AlignLeft; implicitWidth: 50; implicitHeight: 10 }\n"
        "  }\n"
        "}\n");
    ASSERT_NE(root, nullptr);
    QQuickItem* card = qml.find(QStringLiteral("card"));
    QQuickItem* narrow = qml.find(QStringLiteral("narrow"));
    QQuickItem* wide = qml.find(QStringLiteral("wide"));
    QQuickItem* leading = qml.find(QStringLiteral("leading"));
    EXPECT_EQ(card->width(), 400);
    // Its own height: the children, their spacing and the padding above and below.
    EXPECT_EQ(card->height(), 20 + 30 + 17 + 40 + 17 + 10 + 20);
    // Centred across the full card: (400 - 100) / 2 gives an x of 150, and the top padding gives a
    // y of 20.
    EXPECT_EQ(narrow->mapToItem(card, {0, 0}), QPointF((400 - 100) / 2.0, 20));
    EXPECT_EQ(wide->mapToItem(card, {0, 0}), QPointF(20, 20 + 30 + 17));
    // Filling stops at the padding, so 400 less 20 on each side leaves 360.
    EXPECT_EQ(wide->width(), 400 - 2 * 20);
    // A child that names its own alignment keeps it.
    EXPECT_EQ(leading->mapToItem(card, {0, 0}).x(), 20);

    // The ultra-thick material in a continuous rounded rectangle; the glass tint is not drawn.
    auto* surface = qml.find<SurfaceFill>(QStringLiteral("cardFormSurface"));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->shape(), SurfaceShape::rounded(20, quenda::uikit::CornerStyle::continuous));
    EXPECT_EQ(surface->color(), Theme::barMaterial());
    // The surface lies behind the padding as well as the children, so it has the card's full size
    // of 400 by 154.
    EXPECT_EQ(surface->size(), card->size());
}

// The title is the first row of the stack, and the same 16 serves as the inset on all sides and as
// the gap between rows. The title's height depends on the font, so the expected positions are
// built from the measured height and not from a fixed number.
TEST(CardViewsQml, ASessionCardPutsItsTitleAboveItsChildrenAtTheLeadingEdge)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(
        "import QtQuick\nimport Quenda.UI\n"
        "Item { width: 500; height: 400\n"
        "  CardSessionView { objectName: \"card\"; width: parent.width; title: \"Destination\"\n"
        "    Item { objectName: \"first\"; implicitWidth: 120; implicitHeight: 30; width: implicitWidth; height: implicitHeight }\n"
        "    Item { objectName: \"second\"; width: 80; height: 20 }\n"
        "  }\n"
        "}\n");
    ASSERT_NE(root, nullptr);
    QQuickItem* card = qml.find(QStringLiteral("card"));
    QQuickItem* title = qml.find(QStringLiteral("cardTitle"));
    QQuickItem* first = qml.find(QStringLiteral("first"));
    QQuickItem* second = qml.find(QStringLiteral("second"));
    EXPECT_EQ(title->property("text").toString(), "Destination");
    // Compared as 8-bit rgba values, because QColor's own comparison also looks at how the colour
    // is stored and at finer component values.
    EXPECT_EQ(title->property("color").value<QColor>().rgba(), Theme::textSecondary().rgba());
    EXPECT_EQ(title->property("font").value<QFont>().weight(), QFont::DemiBold);
    EXPECT_EQ(title->mapToItem(card, {0, 0}), QPointF(16, 16));
    EXPECT_EQ(first->mapToItem(card, {0, 0}), QPointF(16, 16 + title->height() + 16));
    // The second child starts one gap below the first, which is 30 high, so it sits 46 further
    // down.
    EXPECT_EQ(second->mapToItem(card, {0, 0}), QPointF(16, 16 + title->height() + 16 + 30 + 16));
    EXPECT_EQ(card->width(), 500);
    EXPECT_EQ(card->height(), 16 + title->height() + 16 + 30 + 16 + 20 + 16);
    // This is the width left for children inside the insets: 500 - 32 gives 468. The children here
    // keep their own widths of 120 and 80.
    EXPECT_EQ(card->property("contentWidth").toReal(), 500 - 2 * 16);

    auto* surface = qml.find<SurfaceFill>(QStringLiteral("cardSessionSurface"));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->shape(), SurfaceShape::rounded(20, quenda::uikit::CornerStyle::continuous));
    // As with the form card, the surface covers the insets too and follows the height that the
    // content gives the card.
    EXPECT_EQ(surface->size(), card->size());
}
