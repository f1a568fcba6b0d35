#pragma once

// The flat grey behind a screen or a settings pane shown in the panel chrome: an opaque sRGB grey
// whose white level depends on the surface and the colour scheme. The program runs in the dark
// appearance; the light values are kept so a light scheme gets the right grey.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

enum class PanelSurface { screen, settings };
enum class PanelColorScheme { dark, light };

// The view model of PanelSurfaceBackground.qml; its enumerations are the C++ ones as QML names
// them (capitalised, same order and values).
class PanelSurfaceBackgroundModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int surface READ surfaceValue WRITE setSurfaceValue NOTIFY changed)             // a Surface value
    Q_PROPERTY(int colorScheme READ colorSchemeValue WRITE setColorSchemeValue NOTIFY changed) // a Scheme value
    Q_PROPERTY(QColor color READ color NOTIFY changed)

public:
    enum Surface { Screen = int(PanelSurface::screen), Settings = int(PanelSurface::settings) };
    Q_ENUM(Surface)
    enum Scheme { Dark = int(PanelColorScheme::dark), Light = int(PanelColorScheme::light) };
    Q_ENUM(Scheme)

    explicit PanelSurfaceBackgroundModel(QObject* parent = nullptr);

    // The white level, out of 255: dark 38 (screen) and 31 (settings), light 237 and 245.
    static int whiteLevel(PanelSurface surface, PanelColorScheme scheme);
    static QColor color(PanelSurface surface, PanelColorScheme scheme);

    PanelSurface surface() const { return surface_; }
    void setSurface(PanelSurface surface);
    PanelColorScheme colorScheme() const { return colorScheme_; }
    void setColorScheme(PanelColorScheme scheme);
    QColor color() const { return color(surface_, colorScheme_); }

    int surfaceValue() const { return int(surface_); }
    void setSurfaceValue(int value);
    int colorSchemeValue() const { return int(colorScheme_); }
    void setColorSchemeValue(int value);

signals:
    void changed();

private:
    PanelSurface surface_ = PanelSurface::screen;
    PanelColorScheme colorScheme_ = PanelColorScheme::dark;
};

} // namespace quenda::ui
