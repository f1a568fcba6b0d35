/*
 * Pins the glyph's geometry, its menu image and the image provider that serves it by id. Shapes
 * are compared as lists of stroke points, while images are sampled at fractions of their size, so
 * one set of positions fits whatever the pixel size is. Where no image can be made, the menu
 * carries a symbol name instead and the provider returns a null image.
 */
#include <Quenda2/ui/TrackLayoutGlyph.h>
#include <Quenda2/ui/TrackLayoutGlyphImageProvider.h>

#include <uikit-helpers/symbols/SymbolTable.h>

#include <QPainterPath>

#include <gtest/gtest.h>

#include <vector>

namespace quenda::ui {
namespace {

// The strokes of a path: each a list of points, in order.
std::vector<std::vector<QPointF>> trackLayoutGlyphStrokes(const QPainterPath& path)
{
    std::vector<std::vector<QPointF>> strokes;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        // The first element of a QPainterPath is a move-to, so a list exists before back() is
        // reached. An empty path has no elements and gives no strokes.
        if (element.isMoveTo())
            strokes.emplace_back();
        strokes.back().emplace_back(element.x, element.y);
    }
    return strokes;
}

// The pixel under a point of the glyph given as fractions of its width and height.
QRgb trackLayoutGlyphPixel(const QImage& image, double x, double y)
{
    // The fractions must stay below 1, since 1 would address the column or row just past the last.
    // On a 25 pixel width, 0.31 gives 7.75 and so column 7.
    return image.pixel(static_cast<int>(x * image.width()), static_cast<int>(y * image.height()));
}

TEST(TrackLayoutGlyph, LineWidthIsASeventhOfTheHeightButNeverBelowOnePointTwo)
{
    const struct {
        double height;
        double lineWidth;
    } cases[] = {{4, 1.2}, {8, 1.2}, {8.4, 1.2}, {9, 9.0 / 7}, {10, 10.0 / 7}, {14, 2}, {21, 3}};
    // The two rules meet at 8.4, where a seventh is exactly 1.2; below that the minimum holds, and
    // at 9 the seventh takes over.
    for (const auto& c : cases) {
        EXPECT_NEAR(TrackLayoutGlyph(true, c.height).lineWidth(), c.lineWidth, 1e-12) << c.height;
        EXPECT_NEAR(TrackLayoutGlyph(false, c.height).lineWidth(), c.lineWidth, 1e-12) << c.height;
    }
}

TEST(TrackLayoutGlyph, TheFrameIsAQuarterWiderThanHigh)
{
    EXPECT_EQ(TrackLayoutGlyph(true, 10).size(), QSizeF(12.5, 10));
    EXPECT_EQ(TrackLayoutGlyph(false, 9).size(), QSizeF(11.25, 9));
}

TEST(TrackLayoutGlyph, ShapesStrokeTheirPointsInTheRectangle)
{
    const QRectF rect(10, 20, 100, 50); // points measured from its top-left corner
    using Strokes = std::vector<std::vector<QPointF>>;
    // In this rectangle the rows at 26, 45 and 64 are 0.12, 0.5 and 0.88 of the height, and x = 72
    // is 0.62 of the width. The offset origin shows that points are moved with the rectangle, not
    // just scaled.
    const Strokes individual{{{10, 26}, {72, 26}}, {{48, 45}, {110, 45}}, {{10, 64}, {72, 64}}};
    const Strokes grouped{{{10, 26}, {58, 26}, {82, 45}}, {{10, 64}, {58, 64}, {82, 45}}, {{10, 45}, {110, 45}}};
    EXPECT_EQ(trackLayoutGlyphStrokes(TrackLayoutGlyph::IndividualShape::path(rect)), individual);
    EXPECT_EQ(trackLayoutGlyphStrokes(TrackLayoutGlyph::GroupedShape::path(rect)), grouped);
    // A height of 8 gives a frame 10 wide, and path() has to fill that frame from the origin.
    EXPECT_EQ(TrackLayoutGlyph(true, 8).path(), TrackLayoutGlyph::IndividualShape::path(QRectF(0, 0, 10, 8)));
    EXPECT_EQ(TrackLayoutGlyph(false, 8).path(), TrackLayoutGlyph::GroupedShape::path(QRectF(0, 0, 10, 8)));
}

TEST(TrackLayoutGlyph, MenuImageHasTwoPixelsPerPointAndInkOnlyOnTheStrokes)
{
    const struct {
        bool individual;
        std::vector<QPointF> ink;
        std::vector<QPointF> clear;
    } cases[] = {
        {true,
         {{0.31, 0.12}, {0.69, 0.5}, {0.31, 0.88}},
         {{0.85, 0.12}, {0.15, 0.5}, {0.85, 0.88}, {0.5, 0.31}, {0.5, 0.69}}},
        {false,
         {{0.2, 0.12}, {0.6, 0.31}, {0.2, 0.5}, {0.9, 0.5}, {0.6, 0.69}, {0.2, 0.88}},
         {{0.9, 0.12}, {0.9, 0.88}, {0.2, 0.31}, {0.2, 0.69}}},
    };
    // The sample points follow from the strokes. The outer individual strokes end at 0.62 of the
    // width, so 0.85 is clear there, and 0.6, 0.31 is the midpoint of the grouped shape's upper
    // slanted line.
    for (const auto& c : cases) {
        const TrackLayoutGlyph::MenuImage menu = TrackLayoutGlyph::menuImage(c.individual, 10);
        ASSERT_TRUE(menu.hasImage()) << c.individual;
        const QImage& image = menu.image;
        // A height of 10 makes a frame of 12.5 by 10 points, doubled to 25 by 20 pixels.
        EXPECT_EQ(image.size(), QSize(25, 20)) << c.individual;
        EXPECT_TRUE(image.hasAlphaChannel());
        for (const QPointF& at : c.ink) {
            const QRgb pixel = trackLayoutGlyphPixel(image, at.x(), at.y());
            EXPECT_GT(qAlpha(pixel), 128) << c.individual << " ink at " << at.x() << "," << at.y();
            // The OR is zero just when all three channels are zero.
            EXPECT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0) << "black";
        }
        for (const QPointF& at : c.clear)
            EXPECT_EQ(qAlpha(trackLayoutGlyphPixel(image, at.x(), at.y())), 0)
                << c.individual << " clear at " << at.x() << "," << at.y();
    }
}

TEST(TrackLayoutGlyph, WithoutAnImageTheMenuShowsASymbolPerLayout)
{
    // Heights that cannot give an image: none, negative, not a number, and one whose doubled width
    // of 2.5 billion pixels exceeds an int.
    for (const double height : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), 1e9}) {
        EXPECT_FALSE(TrackLayoutGlyph::menuImage(true, height).hasImage()) << height;
        EXPECT_EQ(TrackLayoutGlyph::menuImage(true, height).symbol, "square.stack.3d.up");
        EXPECT_EQ(TrackLayoutGlyph::menuImage(false, height).symbol, "waveform");
    }
    // Both names must also exist in the symbol table, which comparing strings alone would not
    // show.
    EXPECT_TRUE(SymbolTable::contains(TrackLayoutGlyph::fallbackSymbol(true)));
    EXPECT_TRUE(SymbolTable::contains(TrackLayoutGlyph::fallbackSymbol(false)));
}

TEST(TrackLayoutGlyphImageProvider, ServesTheGlyphInTheRequestedColour)
{
    TrackLayoutGlyphImageProvider provider;
    // An id is layout, height and an optional colour with alpha first, so 80ffffff is white at
    // alpha 128. An unknown layout, a height that is no number or is 0, a bad colour and a missing
    // height each give a null image.
    const struct {
        const char* id;
        QSize size;
        QColor ink;
    } cases[] = {
        {"individual/10", {25, 20}, Qt::black},
        {"single/14/ff3366cc", {35, 28}, QColor(0x33, 0x66, 0xcc)},
        {"individual/10/80ffffff", {25, 20}, QColor(255, 255, 255, 128)},
        {"grouped/10", {0, 0}, {}},
        {"single/ten", {0, 0}, {}},
        {"single/10/nocolour", {0, 0}, {}},
        {"single/0", {0, 0}, {}},
        {"single", {0, 0}, {}},
    };
    for (const auto& c : cases) {
        QSize size;
        const QImage image = provider.requestImage(QString::fromLatin1(c.id), &size, {});
        EXPECT_EQ(image.size(), c.size) << c.id;
        // A default QSize is -1 by -1, so this also proves that the provider writes the size when
        // it fails.
        EXPECT_EQ(size, image.size()) << c.id;
        if (image.isNull())
            continue;
        // Fully covered pixels on the middle stroke carry the colour itself.
        const QColor middle = image.pixelColor(image.width() * 3 / 4, image.height() / 2);
        EXPECT_NEAR(middle.red(), c.ink.red(), 1) << c.id;
        EXPECT_NEAR(middle.green(), c.ink.green(), 1) << c.id;
        EXPECT_NEAR(middle.blue(), c.ink.blue(), 1) << c.id;
        EXPECT_EQ(middle.alpha(), c.ink.alpha()) << c.id;
        EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0) << c.id;
    }
}

} // namespace
} // namespace quenda::ui
