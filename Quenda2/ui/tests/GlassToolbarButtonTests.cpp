/*
 * Checks that a toolbar button's visibility flag alone switches its enabled, drawn, accessible and
 * tooltip state, while its spoken name stays.
 */
#include <Quenda2/ui/GlassToolbarButton.h>

#include <gtest/gtest.h>

using namespace quenda::ui;

TEST(GlassToolbarButtonTests, AHiddenButtonIsDisabledUndrawnSilentAndWithoutTooltip)
{
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        GlassToolbarButtonItemModel item;
        item.setTitle(QStringLiteral("Add Route"));
        item.setHelp(QStringLiteral("Add a route for the selected tracks"));
        // Set after the title and help text, so hiding has to suppress a tooltip that is already
        // there.
        item.setIsVisible(visible);
        EXPECT_EQ(item.isEnabled(), visible);
        EXPECT_EQ(item.isShown(), visible);
        EXPECT_EQ(item.isAccessible(), visible);
        EXPECT_EQ(item.toolTip(), visible ? QStringLiteral("Add a route for the selected tracks") : QString());
        // The icon-only button is spoken by its title, shown or not.
        EXPECT_EQ(item.accessibleName(), QStringLiteral("Add Route"));
    }
}
