/*
 * Stores a toolbar button's title, help and visibility behind setters that ignore equal values.
 */
#include <Quenda2/ui/GlassToolbarButton.h>

namespace quenda::ui {

GlassToolbarButtonItemModel::GlassToolbarButtonItemModel(QObject* parent) : QObject(parent) {}

void GlassToolbarButtonItemModel::setTitle(const QString& title)
{
    if (title == title_) {
        return;
    }
    title_ = title;
    emit changed();
}

void GlassToolbarButtonItemModel::setHelp(const QString& help)
{
    if (help == help_) {
        return;
    }
    help_ = help;
    emit changed();
}

void GlassToolbarButtonItemModel::setIsVisible(bool isVisible)
{
    if (isVisible == isVisible_) {
        return;
    }
    isVisible_ = isVisible;
    // The enabled, shown, accessible and tooltip properties derive from this flag, so the shared
    // signal refreshes them too.
    emit changed();
}

} // namespace quenda::ui
