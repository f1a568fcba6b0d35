#include <uikit-helpers/compat/CompatibilityModifiers.h>

#include <algorithm>

namespace quenda::uikit {

std::optional<bool> bouncesAlongAxis(CompatibleScrollBounceBehavior behavior, double contentLength,
                                     double viewportLength)
{
    switch (behavior) {
    case CompatibleScrollBounceBehavior::automatic:
        return std::nullopt;
    case CompatibleScrollBounceBehavior::always:
        return true;
    case CompatibleScrollBounceBehavior::basedOnSize:
        return contentLength > viewportLength;
    }
    return std::nullopt;
}

HiddenPresentation hiddenPresentation(bool isHidden, bool remove)
{
    if (!isHidden) {
        return HiddenPresentation::shown;
    }
    return remove ? HiddenPresentation::removed : HiddenPresentation::hidden;
}

double containerRelativeLength(double containerLength, int count, int span, double spacing)
{
    const int cells = std::max(count, 1);
    const int taken = std::clamp(span, 1, cells);
    const double cell = (containerLength - spacing * (cells - 1)) / cells;
    return std::max(0.0, cell * taken + spacing * (taken - 1));
}

double presentationCornerRadius(std::optional<double> radius, double systemDefault)
{
    return radius.value_or(systemDefault);
}

} // namespace quenda::uikit
