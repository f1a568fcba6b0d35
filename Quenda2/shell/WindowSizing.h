#pragma once

// The main window's two sizes: a small fixed window outside the main content (the checking
// screen, the gates, the sign-in screens) and a large resizable one with it, and the curves of
// the resizes between them. Sizes are content sizes in points.

#include <QSizeF>

#include <optional>

namespace quenda::shell::windowSizing {

inline constexpr QSizeF loginContentSize{340, 495};
inline constexpr QSizeF dashboardContentSize{1250, 726};
inline constexpr QSizeF dashboardMinimumContentSize{342, 390};
// The main content's own minimum before the dashboard reports what it needs.
inline constexpr double initialDashboardMinWidth = 760;
inline constexpr double initialDashboardMinHeight = 482;

struct ResizeCurve {
    double duration = 0; // seconds
    double overshoot = 0;
    friend bool operator==(const ResizeCurve&, const ResizeCurve&) = default;
};

// Towards the dashboard size: 0.55 s with overshoot 0.9; with reduce motion at once.
ResizeCurve towardsDashboard(bool reduceMotion);
// Towards the login size or a new login height: 0.55 s with overshoot 0.4; with reduce motion at once.
ResizeCurve towardsLogin(bool reduceMotion);

// The content height the sign-in screens ask for: the needed height rounded up to a whole
// point, at least the login height.
double loginTargetHeight(double neededHeight);
// The new login height, or none when it is within 1 point of the current content height.
std::optional<double> loginHeightChange(double neededHeight, double currentContentHeight);

// A minimum the dashboard reports is taken only when it is above 0.
std::optional<double> reportedDashboardMinimum(double reported);

} // namespace quenda::shell::windowSizing
