#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "SpringParameters.h"

class QQmlEngine;
class QJSEngine;

namespace quenda::ui {

// The shared look of every screen: the dark palette, the ember accent, fonts, sizes, durations and
// the app-wide springs. QML reads it as the singleton Theme; C++ through the static accessors.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The accent and the palette.
    Q_PROPERTY(QColor ember READ ember CONSTANT)
    Q_PROPERTY(QColor windowBackground READ windowBackground CONSTANT)
    Q_PROPERTY(QColor controlBackground READ controlBackground CONSTANT)
    Q_PROPERTY(QColor separator READ separator CONSTANT)
    // The system colours of the dark appearance.
    Q_PROPERTY(QColor systemGreen READ systemGreen CONSTANT)
    Q_PROPERTY(QColor systemYellow READ systemYellow CONSTANT)
    Q_PROPERTY(QColor systemRed READ systemRed CONSTANT)
    Q_PROPERTY(QColor destructive READ destructive CONSTANT)
    Q_PROPERTY(QColor controlAccent READ controlAccent CONSTANT)
    // Fills standing in for the platform's materials and hierarchical fills.
    Q_PROPERTY(QColor barMaterial READ barMaterial CONSTANT)
    Q_PROPERTY(QColor regularMaterial READ regularMaterial CONSTANT)
    Q_PROPERTY(QColor ultraThinMaterial READ ultraThinMaterial CONSTANT)
    Q_PROPERTY(QColor quaternaryFill READ quaternaryFill CONSTANT)
    // Dialog surfaces and the rounded-border text field.
    Q_PROPERTY(QColor dialogBackground READ dialogBackground CONSTANT)
    Q_PROPERTY(int dialogCornerRadius READ dialogCornerRadius CONSTANT)
    Q_PROPERTY(int dialogPadding READ dialogPadding CONSTANT)
    Q_PROPERTY(QColor textFieldBackground READ textFieldBackground CONSTANT)
    Q_PROPERTY(QColor textFieldBorder READ textFieldBorder CONSTANT)
    Q_PROPERTY(int textFieldCornerRadius READ textFieldCornerRadius CONSTANT)
    Q_PROPERTY(QColor focusRing READ focusRing CONSTANT)
    // The system's label colours in the dark appearance.
    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textTertiary READ textTertiary CONSTANT)
    Q_PROPERTY(QColor textQuaternary READ textQuaternary CONSTANT)
    // Fonts: Inter for text, the Material Design icons for symbols.
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(QFont bodyFont READ bodyFont CONSTANT)
    Q_PROPERTY(QFont headlineFont READ headlineFont CONSTANT)
    Q_PROPERTY(QFont captionFont READ captionFont CONSTANT)
    Q_PROPERTY(QFont subheadlineFont READ subheadlineFont CONSTANT)
    Q_PROPERTY(QFont footnoteFont READ footnoteFont CONSTANT)
    // The body size in a monospaced design (digits and separators line up).
    Q_PROPERTY(QFont monospacedBodyFont READ monospacedBodyFont CONSTANT)
    Q_PROPERTY(int bodyFontSize READ bodyFontSize CONSTANT)
    Q_PROPERTY(int calloutFontSize READ calloutFontSize CONSTANT)
    Q_PROPERTY(int subheadlineFontSize READ subheadlineFontSize CONSTANT)
    Q_PROPERTY(int captionFontSize READ captionFontSize CONSTANT)
    Q_PROPERTY(int caption2FontSize READ caption2FontSize CONSTANT)
    Q_PROPERTY(int footnoteFontSize READ footnoteFontSize CONSTANT)
    Q_PROPERTY(int title3FontSize READ title3FontSize CONSTANT)
    Q_PROPERTY(int title2FontSize READ title2FontSize CONSTANT)
    Q_PROPERTY(int titleFontSize READ titleFontSize CONSTANT)
    Q_PROPERTY(int largeTitleFontSize READ largeTitleFontSize CONSTANT)
    Q_PROPERTY(int toolTipDelay READ toolTipDelay CONSTANT)
    // Animations: the springs and the hover ease.
    Q_PROPERTY(quenda::ui::SpringParameters* entranceSpring READ entranceSpring CONSTANT)
    Q_PROPERTY(quenda::ui::SpringParameters* quickSpring READ quickSpring CONSTANT)
    Q_PROPERTY(int quickEaseOutDuration READ quickEaseOutDuration CONSTANT)
    Q_PROPERTY(QVariantList easeOutCurve READ easeOutCurve CONSTANT)

public:
    explicit Theme(QObject* parent = nullptr);

    static QColor ember();
    static QColor windowBackground();
    static QColor controlBackground();
    static QColor separator();
    static QColor textPrimary();
    static QColor textSecondary();
    static QColor textTertiary();
    static QColor textQuaternary();
    static QColor white() { return QColor(255, 255, 255); }
    static QColor systemGreen() { return QColor(0x30, 0xd1, 0x58); }
    static QColor systemYellow() { return QColor(0xff, 0xd6, 0x0a); }
    static QColor systemRed() { return QColor(0xff, 0x45, 0x3a); }
    static QColor destructive() { return systemRed(); }
    static QColor controlAccent() { return QColor(0x0a, 0x84, 0xff); }
    static QColor barMaterial();
    static QColor regularMaterial();
    static QColor ultraThinMaterial();
    static QColor quaternaryFill();
    static QColor dialogBackground();
    static int dialogCornerRadius() { return 10; }
    static int dialogPadding() { return 20; }
    static QColor textFieldBackground();
    static QColor textFieldBorder();
    static int textFieldCornerRadius() { return 5; }
    static QColor focusRing();

    static QString fontFamily();
    // The family of the icon font, which is loaded once from the system's font folder.
    static QString iconFontFamily();
    static QFont bodyFont();
    static QFont headlineFont();
    static QFont captionFont();
    static QFont subheadlineFont();
    static QFont footnoteFont();
    static QFont monospacedBodyFont();
    static int bodyFontSize() { return 13; }
    static int calloutFontSize() { return 12; }
    static int subheadlineFontSize() { return 11; }
    static int captionFontSize() { return 10; }
    static int caption2FontSize() { return 10; }
    static int footnoteFontSize() { return 10; }
    static int title3FontSize() { return 15; }
    static int title2FontSize() { return 17; }
    static int titleFontSize() { return 22; }
    static int largeTitleFontSize() { return 26; }
    // Milliseconds before a tooltip first shows: the application shortens the platform's delay.
    static int toolTipDelay() { return 100; }

    static SpringResponse entranceSpringResponse() { return {0.45, 0.72}; }
    static SpringResponse quickSpringResponse() { return {0.4, 0.72}; }
    SpringParameters* entranceSpring() const { return m_entranceSpring; }
    SpringParameters* quickSpring() const { return m_quickSpring; }
    static int quickEaseOutDuration() { return 150; }
    // The ease-out curve as Easing.BezierSpline takes it.
    static QVariantList easeOutCurve();

    // A colour given in the Display P3 space, in its nearest sRGB form (channels clipped).
    static QColor fromDisplayP3(double red, double green, double blue, double alpha = 1.0);
    Q_INVOKABLE QColor displayP3(double red, double green, double blue, double alpha = 1.0) const
    {
        return fromDisplayP3(red, green, blue, alpha);
    }
    // A colour at an opacity: its own alpha multiplied, as a view's opacity does.
    Q_INVOKABLE static QColor withOpacity(const QColor& color, double opacity);

    // The glyph of a system symbol name in the icon font ("chevron.left"), empty for a name the
    // symbol table does not hold.
    Q_INVOKABLE static QString symbol(const QString& name);

private:
    SpringParameters* m_entranceSpring;
    SpringParameters* m_quickSpring;
};

} // namespace quenda::ui
