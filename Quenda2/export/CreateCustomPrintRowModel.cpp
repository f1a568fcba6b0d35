/*
 * Keeps the row's hover, note and title measurement and works out its colours from them on demand,
 * with no cached copy. The setters ignore an unchanged value and otherwise emit the shared
 * changed(), on which the bound properties are read again.
 */
#include <Quenda2/export/CreateCustomPrintRowModel.h>

#include <Quenda2/ui/Theme.h>

#include <algorithm>

namespace quenda::exportscreens {

CreateCustomPrintRowModel::CreateCustomPrintRowModel(QObject* parent) : QObject(parent) {}

void CreateCustomPrintRowModel::setHover(bool hover)
{
    if (hover == isHover_) {
        return;
    }
    isHover_ = hover;
    emit changed();
}

void CreateCustomPrintRowModel::setShowsShortcutsNote(bool shows)
{
    if (shows == showsShortcutsNote_) {
        return;
    }
    showsShortcutsNote_ = shows;
    emit changed();
}

void CreateCustomPrintRowModel::setLabelEnd(double end)
{
    if (end == labelEnd_) {
        return;
    }
    labelEnd_ = end;
    emit changed();
}

QColor CreateCustomPrintRowModel::titleColor() const
{
    return isHover_ ? ui::Theme::ember() : ui::Theme::textSecondary();
}

QColor CreateCustomPrintRowModel::infoColor() const
{
    return showsShortcutsNote_ ? ui::Theme::ember() : ui::Theme::textSecondary();
}

QColor CreateCustomPrintRowModel::fillColor() const
{
    return isHover_ ? ui::Theme::withOpacity(ui::Theme::textPrimary(), 0.05) : QColor(Qt::transparent);
}

QColor CreateCustomPrintRowModel::outlineColor()
{
    return ui::Theme::textSecondary();
}

bool CreateCustomPrintRowModel::contains(const QPointF& point) const
{
    const double radius = infoButtonSize / 2;
    const double dx = point.x() - radius;
    // The point is relative to the button's frame, whose centre is (10, 10). The corner (0, 0)
    // gives 100 + 100 = 200, more than 100, and misses; (10, 0) gives exactly 100 and hits, as the
    // rim counts.
    const double dy = point.y() - radius;
    return dx * dx + dy * dy <= radius * radius;
}

void CreateCustomPrintRowModel::create()
{
    emit createRequested();
}

double CreateCustomPrintRowModel::combinedReports(std::initializer_list<double> reports)
{
    // Starting at 0 also sets the floor: {118, 120} gives 120, {-3} gives 0.
    double result = 0;
    for (double report : reports) {
        result = std::max(result, report);
    }
    return result;
}

} // namespace quenda::exportscreens
