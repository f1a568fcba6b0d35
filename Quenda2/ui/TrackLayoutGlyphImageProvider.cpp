/*
 * Turns an image id into a rendered glyph: parse reads the id, TrackLayoutGlyph::menuImage draws
 * the black template, and requestImage recolours it if asked. An id that does not parse, or a
 * height that cannot be rendered, ends as a null image with an empty size.
 */
#include <Quenda2/ui/TrackLayoutGlyphImageProvider.h>

#include <Quenda2/ui/TrackLayoutGlyph.h>

#include <QPainter>
#include <QQmlEngine>
#include <QStringList>

namespace quenda::ui {

TrackLayoutGlyphImageProvider::TrackLayoutGlyphImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

// "single/16/ff336699" gives the grouped figure, height 16 and an opaque colour. The height is
// only checked for being a number; menuImage turns down zero, negative and infinite ones.
std::optional<TrackLayoutGlyphImageProvider::Request> TrackLayoutGlyphImageProvider::parse(const QString& id)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    Request request;
    if (parts[0] == QLatin1String("individual"))
        request.individual = true;
    else if (parts[0] != QLatin1String("single"))
        return std::nullopt;
    bool isNumber = false;
    request.height = parts[1].toDouble(&isNumber);
    if (!isNumber)
        return std::nullopt;
    request.color = QColor(Qt::black);
    if (parts.size() == 3) {
        request.color = QColor(QLatin1Char('#') + parts[2]);
        if (!request.color.isValid())
            return std::nullopt;
    }
    return request;
}

QImage TrackLayoutGlyphImageProvider::requestImage(const QString& id, QSize* size, const QSize&)
{
    const auto request = parse(id);
    QImage image;
    if (request) {
        image = TrackLayoutGlyph::menuImage(request->individual, request->height).image;
    }
    // A non-null image implies that the request parsed, so the dereference is valid. Translucent
    // black differs from Qt::black and is still applied.
    if (!image.isNull() && request->color != QColor(Qt::black)) {
        // The template's coverage, filled with the colour.
        QPainter painter(&image);
        // SourceIn scales the colour by the alpha already there, so the background stays clear and
        // the smoothed edges stay smooth. The rectangle counts pixels while the painter works in
        // points, so the fill overshoots and is clipped to the image.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), request->color);
    }
    if (size)
        *size = image.size();
    return image;
}

void TrackLayoutGlyphImageProvider::install(QQmlEngine& engine)
{
    const QString id = QString::fromLatin1(providerId);
    if (engine.imageProvider(id) == nullptr)
        engine.addImageProvider(id, new TrackLayoutGlyphImageProvider);
}

} // namespace quenda::ui
