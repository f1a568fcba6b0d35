#pragma once

// The look of the editor's views as QML reads it: the symbol glyphs and their font, the label
// colours, the accent, the fonts, the hover ease and the springs. The editor's own, so its views
// need none of the application's components.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ve {

class EditorStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor barBackground READ barBackground CONSTANT)
    Q_PROPERTY(QString textFontFamily READ textFontFamily CONSTANT)
    Q_PROPERTY(QString monospacedFontFamily READ monospacedFontFamily CONSTANT)
    Q_PROPERTY(int hoverEaseMilliseconds READ hoverEaseMilliseconds CONSTANT)
    Q_PROPERTY(double disabledOpacity READ disabledOpacity CONSTANT)
    // The roll of a readout digit (mass 1, stiffness 438, damping 36) as SpringAnimation takes it.
    Q_PROPERTY(double rollSpring READ rollSpring CONSTANT)
    Q_PROPERTY(double rollDamping READ rollDamping CONSTANT)
    Q_PROPERTY(double rollMass READ rollMass CONSTANT)
    // The declarative readout's digits (response 0.3 s, damping fraction 0.85).
    Q_PROPERTY(double digitSpring READ digitSpring CONSTANT)
    Q_PROPERTY(double digitDamping READ digitDamping CONSTANT)
    // The editor's interactive spring (response 0.4 s, damping fraction 0.82): reorders, the
    // return of dragged cards and headers, lifts and the trim handles.
    Q_PROPERTY(double interactiveSpring READ interactiveSpring CONSTANT)
    Q_PROPERTY(double interactiveDamping READ interactiveDamping CONSTANT)

public:
    using QObject::QObject;

    static QString iconFontFamily();
    static QColor primary();
    static QColor secondary();
    static QColor accent();
    static QColor barBackground();
    static QString textFontFamily() { return QStringLiteral("Inter"); }
    static QString monospacedFontFamily() { return QStringLiteral("DejaVu Sans Mono"); }
    static int hoverEaseMilliseconds() { return 120; }
    static double disabledOpacity() { return 0.35; }
    static double rollSpring();
    static double rollDamping();
    static double rollMass();
    static double digitSpring();
    static double digitDamping();
    static double interactiveSpring();
    static double interactiveDamping();

    // The glyph of a system symbol name ("play.fill") in the icon font.
    Q_INVOKABLE static QString symbol(const QString& name);
    // The primary colour at an opacity.
    Q_INVOKABLE static QColor primaryAt(double opacity);
    Q_INVOKABLE static QColor whiteAt(double opacity);
};

} // namespace ve
