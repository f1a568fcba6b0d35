/*
 * Describes the glyph's strokes as fractions of a rectangle and renders them in black on a
 * transparent image. The same paths serve at every size, since only the frame and the line width
 * depend on the height. menuImage puts the symbol into its result first, so each early return
 * still hands back something to show beside a null image.
 */
#include <Quenda2/ui/TrackLayoutGlyph.h>

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace quenda::ui {

namespace {

// Fractions run from 0 to 1 across the rectangle: in one of 20 by 16 at the origin, (0.62, 0.12)
// becomes (12.4, 1.92).
QPointF trackLayoutGlyphPoint(const QRectF& rect, double x, double y)
{
    return {rect.left() + x * rect.width(), rect.top() + y * rect.height()};
}

} // namespace

QPainterPath TrackLayoutGlyph::IndividualShape::path(const QRectF& rect)
{
    QPainterPath path;
    path.moveTo(trackLayoutGlyphPoint(rect, 0, 0.12));
    path.lineTo(trackLayoutGlyphPoint(rect, 0.62, 0.12));
    path.moveTo(trackLayoutGlyphPoint(rect, 0.38, 0.5));
    path.lineTo(trackLayoutGlyphPoint(rect, 1, 0.5));
    path.moveTo(trackLayoutGlyphPoint(rect, 0, 0.88));
    path.lineTo(trackLayoutGlyphPoint(rect, 0.62, 0.88));
    return path;
}

// The outer strokes bend at 0.48 and both end at (0.72, 0.5), a point on the middle stroke, which
// alone runs on to the right edge.
QPainterPath TrackLayoutGlyph::GroupedShape::path(const QRectF& rect)
{
    QPainterPath path;
    path.moveTo(trackLayoutGlyphPoint(rect, 0, 0.12));
    path.lineTo(trackLayoutGlyphPoint(rect, 0.48, 0.12));
    path.lineTo(trackLayoutGlyphPoint(rect, 0.72, 0.5));
    path.moveTo(trackLayoutGlyphPoint(rect, 0, 0.88));
    path.lineTo(trackLayoutGlyphPoint(rect, 0.48, 0.88));
    path.lineTo(trackLayoutGlyphPoint(rect, 0.72, 0.5));
    path.moveTo(trackLayoutGlyphPoint(rect, 0, 0.5));
    path.lineTo(trackLayoutGlyphPoint(rect, 1, 0.5));
    return path;
}

double TrackLayoutGlyph::lineWidth() const
{
    // The minimum takes over below a height of 8.4; a height of 14 gives a line of 2.
    return std::max(height_ / 7, minimumLineWidth);
}

QSizeF TrackLayoutGlyph::size() const
{
    return {widthPerHeight * height_, height_};
}

QPainterPath TrackLayoutGlyph::path() const
{
    const QRectF frame(QPointF(0, 0), size());
    return individual_ ? IndividualShape::path(frame) : GroupedShape::path(frame);
}

QString TrackLayoutGlyph::fallbackSymbol(bool individual)
{
    return individual ? QStringLiteral("square.stack.3d.up") : QStringLiteral("waveform");
}

TrackLayoutGlyph::MenuImage TrackLayoutGlyph::menuImage(bool individual, double height)
{
    const TrackLayoutGlyph glyph(individual, height);
    MenuImage result{QImage(), fallbackSymbol(individual)};
    // Past the raster painter's largest device there is nothing to draw into.
    constexpr double largestPixels = 32767;
    const QSizeF points = glyph.size();
    // Must come before the casts to int, which are undefined for NaN or huge values. Testing the
    // width is enough because it is 1.25 times the height: 13106 passes with 32765 pixels, 13107
    // fails with 32767.5.
    if (!std::isfinite(height) || height <= 0 || points.width() * menuImageScale > largestPixels)
        return result;
    // Rounded up so a fractional edge is not cut off: height 15 gives 37.5 by 30, hence 38 by 30
    // pixels.
    const QSize pixels(static_cast<int>(std::ceil(points.width() * menuImageScale)),
                       static_cast<int>(std::ceil(points.height() * menuImageScale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) // no memory for it
        return result;
    // The painter then draws in points, two pixels to each.
    image.setDevicePixelRatio(menuImageScale);
    // A new QImage holds uninitialised pixels, so it needs clearing before strokes are blended in.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, glyph.lineWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(glyph.path(), pen);
    // The painter has to let go of the image before it is moved into the result.
    painter.end();
    result.image = std::move(image);
    return result;
}

} // namespace quenda::ui
