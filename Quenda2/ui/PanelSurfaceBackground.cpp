/*
 * Maps a surface and a colour scheme to one opaque grey, and signals when either really changes.
 * The integer setters used by QML fold their input into the enumerations, then go through the
 * typed setters.
 */
#include <Quenda2/ui/PanelSurfaceBackground.h>

namespace quenda::ui {

PanelSurfaceBackgroundModel::PanelSurfaceBackgroundModel(QObject* parent) : QObject(parent) {}

int PanelSurfaceBackgroundModel::whiteLevel(PanelSurface surface, PanelColorScheme scheme)
{
    if (scheme == PanelColorScheme::dark) {
        return surface == PanelSurface::screen ? 38 : 31;
    }
    return surface == PanelSurface::screen ? 237 : 245;
}

QColor PanelSurfaceBackgroundModel::color(PanelSurface surface, PanelColorScheme scheme)
{
    const int level = whiteLevel(surface, scheme);
    return QColor(level, level, level);
}

void PanelSurfaceBackgroundModel::setSurface(PanelSurface surface)
{
    if (surface == surface_) {
        return;
    }
    surface_ = surface;
    emit changed();
}

void PanelSurfaceBackgroundModel::setColorScheme(PanelColorScheme scheme)
{
    if (scheme == colorScheme_) {
        return;
    }
    colorScheme_ = scheme;
    emit changed();
}

void PanelSurfaceBackgroundModel::setSurfaceValue(int value)
{
    // Any number other than settings becomes screen, so surface_ never holds a value outside the
    // enumeration.
    setSurface(value == int(PanelSurface::settings) ? PanelSurface::settings : PanelSurface::screen);
}

void PanelSurfaceBackgroundModel::setColorSchemeValue(int value)
{
    // Here the fallback is dark, the same as the initial scheme.
    setColorScheme(value == int(PanelColorScheme::light) ? PanelColorScheme::light : PanelColorScheme::dark);
}

} // namespace quenda::ui
