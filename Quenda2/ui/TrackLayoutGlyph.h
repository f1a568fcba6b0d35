#pragma once

// The small line drawing of a print's file layout: three separate staggered strokes for one file
// per track, two strokes merging into one for a single summed file. Menus show it as a template
// image (black on transparent) that they tint with their text colour.

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace quenda::ui {

class TrackLayoutGlyph {
public:
    // The figures, as strokes in a rectangle (coordinates from its top-left corner, y down).
    struct IndividualShape {
        static QPainterPath path(const QRectF& rect);
    };
    struct GroupedShape {
        static QPainterPath path(const QRectF& rect);
    };

    // What a menu item shows: the rendered template image, or when rendering yielded none, the
    // symbol that still tells the two layouts apart.
    struct MenuImage {
        QImage image; // two pixels per point; null when it could not be rendered
        QString symbol;
        bool hasImage() const { return !image.isNull(); }
    };

    static constexpr double minimumLineWidth = 1.2;
    static constexpr double widthPerHeight = 1.25;
    static constexpr double menuImageScale = 2;

    TrackLayoutGlyph(bool individual, double height) : individual_(individual), height_(height) {}

    bool individual() const { return individual_; }
    double height() const { return height_; }
    double lineWidth() const;
    QSizeF size() const;
    // The stroked figure of this glyph, centred in its frame.
    QPainterPath path() const;

    // Main thread only, as every drawing of the glyph.
    static MenuImage menuImage(bool individual, double height);
    static QString fallbackSymbol(bool individual);

private:
    bool individual_;
    double height_;
};

} // namespace quenda::ui
