/*
 * Keeps the raw measurement and the last usable height apart, so a section whose content measures
 * zero still has a height to open to.
 */
#include <Quenda2/ui/Collapsible.h>

#include <cmath>

namespace quenda::ui {

CollapsibleModel::CollapsibleModel(QObject* parent) : QObject(parent) {}

double CollapsibleModel::heightAfterMeasuring(double stored, double measured)
{
    // NaN and negative sizes are no measurement at all.
    if (!(measured > 0) || !std::isfinite(measured)) {
        return stored;
    }
    return measured;
}

void CollapsibleModel::setExpanded(bool expanded)
{
    if (expanded == expanded_) {
        return;
    }
    expanded_ = expanded;
    emit changed();
}

void CollapsibleModel::setMeasuredHeight(double height)
{
    const double stored = heightAfterMeasuring(contentHeight_, height);
    // Both values count: after 120, a measurement of 0 leaves contentHeight at 120 but still
    // changes measuredHeight.
    if (height == measuredHeight_ && stored == contentHeight_) {
        return;
    }
    measuredHeight_ = height;
    contentHeight_ = stored;
    emit changed();
}

} // namespace quenda::ui
