/*
 * Gives QML fixed label colours, symbol glyphs and spring constants. The three springs are each
 * converted once, on first use, into the values SpringAnimation takes, and the getters read from
 * those cached results. Label colours are white at some opacity, built by one shared helper.
 */
#include <vEditorEngine/controls/EditorStyle.h>

#include <uikit-helpers/animation/Springs.h>
#include <uikit-helpers/symbols/SymbolTable.h>

namespace ve {

namespace {

const quenda::uikit::SpringAnimationValues& rollValues()
{
    // This spring is given as stiffness, damping and mass, so it passes through springResponse
    // first. The other two start directly as a response time and a damping fraction.
    static const quenda::uikit::SpringAnimationValues values =
        quenda::uikit::springAnimationValues(quenda::uikit::springResponse({438, 36, 1}));
    return values;
}

const quenda::uikit::SpringAnimationValues& digitValues()
{
    static const quenda::uikit::SpringAnimationValues values = quenda::uikit::springAnimationValues({0.3, 0.85});
    return values;
}

const quenda::uikit::SpringAnimationValues& interactiveValues()
{
    static const quenda::uikit::SpringAnimationValues values = quenda::uikit::springAnimationValues({0.4, 0.82});
    return values;
}

// Expects an opacity from 0 to 1, the range of setAlphaF.
QColor styleWhiteAt(double opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

} // namespace

QString EditorStyle::iconFontFamily()
{
    return quenda::uikit::SymbolTable::fontFamily();
}

QColor EditorStyle::primary()
{
    return styleWhiteAt(0.85);
}

QColor EditorStyle::secondary()
{
    return styleWhiteAt(0.55);
}

QColor EditorStyle::accent()
{
    // The system accent of the dark appearance (blue).
    return QColor(0x0A, 0x84, 0xFF);
}

QColor EditorStyle::barBackground()
{
    // The regular material over a dark window, without its blur.
    return QColor(0x26, 0x26, 0x29);
}

double EditorStyle::rollSpring()
{
    return rollValues().spring;
}

double EditorStyle::rollDamping()
{
    return rollValues().damping;
}

// Only the roll spring exposes its mass; the digit and interactive springs offer just spring and
// damping.
double EditorStyle::rollMass()
{
    return rollValues().mass;
}

double EditorStyle::digitSpring()
{
    return digitValues().spring;
}

double EditorStyle::digitDamping()
{
    return digitValues().damping;
}

double EditorStyle::interactiveSpring()
{
    return interactiveValues().spring;
}

double EditorStyle::interactiveDamping()
{
    return interactiveValues().damping;
}

QString EditorStyle::symbol(const QString& name)
{
    return quenda::uikit::SymbolTable::glyph(name);
}

QColor EditorStyle::primaryAt(double opacity)
{
    // The opacity scales the primary label's own 0.85, so 1 gives primary() and 0.5 gives 0.425,
    // where whiteAt(0.5) stays at 0.5. A change to the 0.85 in primary() must be repeated here.
    return styleWhiteAt(opacity * 0.85);
}

QColor EditorStyle::whiteAt(double opacity)
{
    return styleWhiteAt(opacity);
}

} // namespace ve
