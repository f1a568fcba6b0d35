#pragma once

// The decisions behind the compatibility and conditional modifiers. Here there is one look and
// no system version to test: the modifiers that older macOS systems lack (scroll clipping,
// content margins, indicator flashes, container-relative frames, scroll position) always apply,
// and the glass and background-extension effects of the newest systems never do.

#include <optional>

namespace quenda::uikit {

// In the order of the cases.
enum class CompatibleScrollBounceBehavior { automatic, always, basedOnSize };

// Whether a scroll area may be dragged past its ends along one axis. `automatic` leaves the
// decision to the scroll area (nullopt: keep its own setting); `basedOnSize` bounces only when
// the content is larger than the viewport along that axis.
std::optional<bool> bouncesAlongAxis(CompatibleScrollBounceBehavior behavior, double contentLength,
                                     double viewportLength);

// What `hidden(_:remove:)` makes of a view.
enum class HiddenPresentation {
    shown,   // unchanged
    hidden,  // invisible and not hit-testable, still taking its space
    removed, // not built, takes no space
};
HiddenPresentation hiddenPresentation(bool isHidden, bool remove);

// The length of `span` cells out of `count` in a container of `containerLength`, the cells
// separated by `spacing`. A count below 1 counts as 1; the span is held to 1...count.
double containerRelativeLength(double containerLength, int count, int span, double spacing);

// The glass effect and the background extension: drawn by the newest systems only, so never here.
constexpr bool glassEffectApplies()
{
    return false;
}
constexpr bool backgroundExtensionEffectApplies()
{
    return false;
}

// A sheet's corner radius: the given one, else the system's default.
double presentationCornerRadius(std::optional<double> radius, double systemDefault);

} // namespace quenda::uikit
