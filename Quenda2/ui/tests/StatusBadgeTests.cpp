/*
 * Pins down how a badge's role decides its colours and its dot. The static functions of
 * StatusBadgeView are checked first, role by role, against Theme. StatusBadgeModel is then driven
 * through role numbers, as QML would, and its colour is compared with the view's look rather than
 * with Theme, so the second test relies on the first for the actual colours.
 */
#include <Quenda2/ui/StatusBadge.h>

#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

namespace quenda::ui {
namespace {

using BadgeRole = StatusBadgeView::Role;

const QColor badgeGreen = Theme::systemGreen();
const QColor badgeRed = Theme::systemRed();
const QColor badgeYellow = Theme::systemYellow();

TEST(StatusBadge, ColoursAndDotByRole)
{
    const struct {
        BadgeRole role;
        QColor color;
        double borderOpacity;
        bool dotWhenAsked;
    } cases[] = {
        {BadgeRole::neutral, Theme::textSecondary(), 0.25, false},
        {BadgeRole::success, badgeGreen, 0.55, true},
        {BadgeRole::failure, badgeRed, 0.55, true},
        {BadgeRole::warning, badgeYellow, 0.55, true},
        {BadgeRole::running, Theme::ember(), 0.55, true},
        {BadgeRole::live, Theme::ember(), 0.55, true},
    };
    for (const auto& c : cases) {
        const auto look = StatusBadgeView::look(c.role);
        const int role = static_cast<int>(c.role);
        EXPECT_EQ(look.roleColor, c.color) << role;
        // The border is the role's own colour made fainter: 0.25 for neutral, 0.55 for the others.
        EXPECT_EQ(look.borderColor, Theme::withOpacity(c.color, c.borderOpacity)) << role;
        EXPECT_EQ(StatusBadgeView::showsDot(c.role, true), c.dotWhenAsked) << role;
        EXPECT_FALSE(StatusBadgeView::showsDot(c.role, false)) << role;
    }
}

TEST(StatusBadge, ModelReadsTheRoleAsQmlNamesIt)
{
    // GIVEN a badge made from QML's role numbers
    StatusBadgeModel badge;
    badge.setText(QStringLiteral("Completed with issues"));
    // Asked for once and left on, so in the loop dotVisible depends on the role alone.
    badge.setShowsDot(true);

    const struct {
        StatusBadgeRole::Value qml;
        BadgeRole role;
    } cases[] = {{StatusBadgeRole::Neutral, BadgeRole::neutral}, {StatusBadgeRole::Success, BadgeRole::success},
                 {StatusBadgeRole::Failure, BadgeRole::failure}, {StatusBadgeRole::Warning, BadgeRole::warning},
                 {StatusBadgeRole::Running, BadgeRole::running}, {StatusBadgeRole::Live, BadgeRole::live}};
    for (const auto& c : cases) {
        badge.setRoleValue(c.qml);
        EXPECT_EQ(badge.role(), c.role);
        EXPECT_EQ(badge.dotVisible(), c.role != BadgeRole::neutral);
        EXPECT_EQ(badge.roleColor(), StatusBadgeView::look(c.role).roleColor);
    }
    // A number that names no role is neutral.
    badge.setRoleValue(17);
    // The loop left the badge on its last row, live, so this also shows that an unknown number
    // replaces the earlier role instead of being ignored.
    EXPECT_EQ(badge.role(), BadgeRole::neutral);
    EXPECT_EQ(badge.accessibleLabel(), "Completed with issues");
}

} // namespace
} // namespace quenda::ui
