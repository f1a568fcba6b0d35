/*
 * Picks a screen's backdrop colour from the panel chrome flag and the colour scheme, emitting
 * changed only when a setter alters the stored value.
 */
#include <Quenda2/ui/ScreenBackdrop.h>
#include <Quenda2/ui/Theme.h>

namespace quenda::ui {

ScreenBackdropModel::ScreenBackdropModel(QObject* parent) : QObject(parent) {}

QColor ScreenBackdropModel::color(bool usesPanelChrome, PanelColorScheme scheme)
{
    if (usesPanelChrome) {
        return PanelSurfaceBackgroundModel::color(PanelSurface::screen, scheme);
    }
    return Theme::windowBackground();
}

void ScreenBackdropModel::setUsesPanelChrome(bool value)
{
    if (value == usesPanelChrome_) {
        return;
    }
    usesPanelChrome_ = value;
    emit changed();
}

void ScreenBackdropModel::setColorSchemeValue(int value)
{
    // Any value other than light becomes dark. Comparing after this mapping means an unknown
    // number emits nothing while the scheme is already dark.
    const PanelColorScheme scheme =
        value == int(PanelColorScheme::light) ? PanelColorScheme::light : PanelColorScheme::dark;
    if (scheme == colorScheme_) {
        return;
    }
    colorScheme_ = scheme;
    emit changed();
}

} // namespace quenda::ui
