#pragma once

// The editor's palette: the timeline canvas, row wash, separators, gridlines and playhead, the
// opacities applied to category colours, and the contrast routine that keeps a category colour
// legible over the canvas. The application is always dark; the light branch serves the tests and
// any host that draws the editor light.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace ve {

namespace EditorInk {

enum class GridRung { bar, beat, subdivision };

inline constexpr double playheadLineOpacity = 0.62;
inline constexpr float waveBodyOpacity = 0.62F;
inline constexpr float waveCoreOpacity = 1.0F;
inline constexpr float waveEdgeOpacity = 0.7F;
inline constexpr double categoryWashOpacity = 0.1;
// A clip card's fill: the category's ink at this opacity over the canvas, under the waveform.
inline constexpr float cardTintOpacity = 0.22F;

namespace ContrastTarget {
inline constexpr double text = 4.5;
inline constexpr double graphic = 3.0;
} // namespace ContrastTarget

// Always true here: the application has one, dark, look.
bool isDarkAppearance();

QColor canvas(bool dark);
QColor rowWash(bool dark);
QColor separator(bool dark);
QColor gridline(GridRung rung, bool dark);
double gridlineOpacity(GridRung rung);
QColor playhead();

// Components in 0 … 1, through the sRGB transfer function and the WCAG 2 weights.
double relativeLuminance(double red, double green, double blue);
// Against the canvas of the appearance; only the low 24 bits of `rgb` are read.
double contrastRatio(std::uint32_t rgb, bool dark);
// The colour, lightened (dark) or darkened (light) just enough to reach the target ratio against
// the canvas; returned unchanged when it already does. 0xRRGGBB in and out.
std::uint32_t color(std::uint32_t rgb, bool dark, double target);

} // namespace EditorInk

// The palette for the editor's QML: EditorInkPalette.canvas, .categoryColor(rgb, forText).
class EditorInkPalette : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(EditorInk)
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark CONSTANT)
    Q_PROPERTY(QColor canvas READ canvas CONSTANT)
    Q_PROPERTY(QColor rowWash READ rowWash CONSTANT)
    Q_PROPERTY(QColor separator READ separator CONSTANT)
    Q_PROPERTY(QColor playhead READ playhead CONSTANT)
    Q_PROPERTY(double playheadLineOpacity READ playheadLineOpacity CONSTANT)
    Q_PROPERTY(double categoryWashOpacity READ categoryWashOpacity CONSTANT)
    Q_PROPERTY(double cardTintOpacity READ cardTintOpacity CONSTANT)

public:
    using QObject::QObject;

    bool isDark() const { return EditorInk::isDarkAppearance(); }
    QColor canvas() const { return EditorInk::canvas(isDark()); }
    QColor rowWash() const { return EditorInk::rowWash(isDark()); }
    QColor separator() const { return EditorInk::separator(isDark()); }
    QColor playhead() const { return EditorInk::playhead(); }
    double playheadLineOpacity() const { return EditorInk::playheadLineOpacity; }
    double categoryWashOpacity() const { return EditorInk::categoryWashOpacity; }
    double cardTintOpacity() const { return EditorInk::cardTintOpacity; }

    // 0 bar, 1 beat, 2 subdivision.
    Q_INVOKABLE QColor gridline(int rung) const;
    // A category colour (ARGB or 0xRRGGBB) adapted for text or for graphics over the canvas.
    Q_INVOKABLE QColor categoryColor(quint32 rgb, bool forText) const;
};

} // namespace ve
