/*
 * Picks the resize curves and cleans up the sizes the screens measure before a window is changed
 * by them.
 */
#include <Quenda2/shell/WindowSizing.h>

#include <algorithm>
#include <cmath>

namespace quenda::shell::windowSizing {

ResizeCurve towardsDashboard(bool reduceMotion)
{
    return reduceMotion ? ResizeCurve{0, 0} : ResizeCurve{0.55, 0.9};
}

ResizeCurve towardsLogin(bool reduceMotion)
{
    return reduceMotion ? ResizeCurve{0, 0} : ResizeCurve{0.55, 0.4};
}

double loginTargetHeight(double neededHeight)
{
    return std::max(std::ceil(neededHeight), loginContentSize.height());
}

std::optional<double> loginHeightChange(double neededHeight, double currentContentHeight)
{
    if (!std::isfinite(neededHeight)) {
        return std::nullopt; // a measurement that is not a number asks for nothing
    }
    // Needing 500.2 gives 501; against a current 500 that is exactly 1 point away and counts as no
    // change.
    const double target = loginTargetHeight(neededHeight);
    if (std::abs(target - currentContentHeight) <= 1) {
        return std::nullopt;
    }
    return target;
}

std::optional<double> reportedDashboardMinimum(double reported)
{
    // Negated so that NaN, which fails each comparison, is refused along with 0 and negative
    // values.
    if (!(reported > 0)) {
        return std::nullopt;
    }
    return reported;
}

} // namespace quenda::shell::windowSizing
