/*
 * Turns what the pointer and the layout report into the row's colours, and passes the click on as
 * createRequested without making a print itself. State goes in through setters that emit changed()
 * when a value differs, and the colour getters read that state afresh.
 */
#include <Quenda2/export/CreatePrintRowModel.h>

#include <Quenda2/ui/Theme.h>

#include <algorithm>

namespace quenda::exportscreens {

CreatePrintRowModel::CreatePrintRowModel(QObject* parent) : QObject(parent) {}

void CreatePrintRowModel::setHover(bool hover)
{
    if (hover == isHover_) {
        return;
    }
    isHover_ = hover;
    emit changed();
}

void CreatePrintRowModel::setShowsShortcutsNote(bool shows)
{
    if (shows == showsShortcutsNote_) {
        return;
    }
    showsShortcutsNote_ = shows;
    emit changed();
}

void CreatePrintRowModel::setLabelEnd(double end)
{
    // Layout may report the same edge again and again; stopping here keeps an unchanged report
    // from setting off another round of updates.
    if (end == labelEnd_) {
        return;
    }
    labelEnd_ = end;
    emit changed();
}

QColor CreatePrintRowModel::titleColor() const
{
    return isHover_ ? ui::Theme::ember() : ui::Theme::textSecondary();
}

QColor CreatePrintRowModel::infoColor() const
{
    return showsShortcutsNote_ ? ui::Theme::ember() : ui::Theme::textSecondary();
}

QColor CreatePrintRowModel::fillColor() const
{
    return isHover_ ? ui::Theme::withOpacity(ui::Theme::textPrimary(), 0.05) : QColor(Qt::transparent);
}

QColor CreatePrintRowModel::outlineColor()
{
    return ui::Theme::textSecondary();
}

bool CreatePrintRowModel::contains(const QPointF& point) const
{
    const double radius = infoButtonSize / 2;
    const double dx = point.x() - radius;
    const double dy = point.y() - radius;
    // Comparing squares avoids a root. With radius r, the frame's corner gives 2r², more than r²,
    // and is outside; a point on the rim is inside.
    return dx * dx + dy * dy <= radius * radius;
}

void CreatePrintRowModel::create()
{
    emit createRequested();
}

double CreatePrintRowModel::combinedReports(std::initializer_list<double> reports)
{
    double result = 0;
    // Order doesn't matter, and a negative report loses to the initial 0.
    for (double report : reports) {
        result = std::max(result, report);
    }
    return result;
}

} // namespace quenda::exportscreens
