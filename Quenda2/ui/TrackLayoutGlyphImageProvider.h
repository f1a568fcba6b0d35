#pragma once

// Serves the track layout glyph to QML as "image://trackLayoutGlyph/<individual|single>/<height>"
// with an optional last segment, the colour as aarrggbb hex, in which the template is drawn
// (black without it): Qt Quick 6.4 has no effect that tints a template image.

#include <QColor>
#include <QQuickImageProvider>
#include <QString>

#include <optional>

class QQmlEngine;

namespace quenda::ui {

class TrackLayoutGlyphImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "trackLayoutGlyph";

    TrackLayoutGlyphImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    struct Request {
        bool individual = false;
        double height = 0;
        QColor color;
    };
    // Null for an id that names no glyph.
    static std::optional<Request> parse(const QString& id);
    // Installs the provider on the engine unless it has one (the engine owns it).
    static void install(QQmlEngine& engine);
};

} // namespace quenda::ui
