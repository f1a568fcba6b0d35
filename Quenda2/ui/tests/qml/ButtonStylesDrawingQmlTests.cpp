#include <Quenda2/ui/Theme.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>

using quenda::ui::Theme;
using quenda::ui::test::QmlFixture;

namespace {

int buttonDrawingDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace

// Runs under Xvfb with Mesa's software OpenGL (the suite's name holds "Drawing").
TEST(ButtonStylesDrawingTests, TheCallToActionIsDrawnAsAnEmberCapsule)
{
    QmlFixture qml;
    QQuickItem* button = qml.loadInline(R"(
import QtQuick
import Quenda.UI
QuendaCTAStyle { text: "Go"; isPrimary: true; isCompact: false; width: 120 }
)");
    ASSERT_NE(button, nullptr);
    const QImage image = qml.grab();
    ASSERT_FALSE(image.isNull());
    const qreal scale = image.devicePixelRatio();
    auto at = [&](qreal x, qreal y) { return image.pixelColor(qRound(x * scale), qRound(y * scale)); };
    // The fill above the label, inside the straight top edge, is the ember accent.
    EXPECT_LE(buttonDrawingDistance(at(30, 4), Theme::ember()), 3) << at(30, 4).name().toStdString();
    // The corner outside the round end shows the window behind (black).
    EXPECT_LE(buttonDrawingDistance(at(0.5, 0.5), QColor(Qt::black)), 40) << at(0.5, 0.5).name().toStdString();
}
