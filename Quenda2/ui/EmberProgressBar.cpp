/*
 * Derives what the bar draws and speaks from one raw value: fraction, percent, phrase and fill
 * width all pass through the same clamp, so they agree on odd input.
 */
#include "EmberProgressBar.h"

#include <SystemKit/text/Text.h>

#include <cmath>

namespace quenda::ui {

double clampedProgressFraction(double value)
{
    // Comparisons with NaN are false, so without the isnan test NaN would slip past both checks
    // and be returned.
    if (std::isnan(value) || value <= 0) {
        return 0;
    }
    return value > 1 ? 1 : value;
}

std::int64_t progressPercent(double value)
{
    return static_cast<std::int64_t>(std::round(clampedProgressFraction(value) * 100));
}

std::string spokenPercent(double value)
{
    return sk::text::formatInteger(progressPercent(value)) + " percent";
}

EmberProgressBarModel::EmberProgressBarModel(QObject* parent)
    : QObject(parent)
    , spring_(new SpringParameters(fillSpring(), this))
{
}

void EmberProgressBarModel::setValue(double value)
{
    // NaN never equals itself; a second NaN changes nothing the bar shows.
    if (value == value_ || (std::isnan(value) && std::isnan(value_))) {
        return;
    }
    value_ = value;
    Q_EMIT valueChanged();
}

double EmberProgressBarModel::fillWidth(double width) const
{
    return width > 0 ? width * fraction() : 0;
}

} // namespace quenda::ui
