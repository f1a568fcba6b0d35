/*
 * Runs routeSourceCaption over a table of catalogue states and route counts and compares the
 * symbol and the text it returns. The function gets plain values, so the test needs no window,
 * session or catalogue object.
 */
#include <Quenda2/settingswindow/RouteSourceCaption.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

using settingswindow::routeSourceCaption;
using RouteState = SessionRouteCatalogue::State;
using Kind = RouteState::Kind;

TEST(RouteSourceCaption, saysWhereTheRouteChoicesComeFrom)
{
    // With a live or template state the number comes from the state itself: live(12) with counts 4
    // and 3 says 12. Without a session, or with one that has no routes, the counts decide in
    // order. A template count above zero wins, so 5 and 3 gives 3; then a preset count, so 2 and 0
    // points to the categories; with both at zero the text says what to open or load.
    const struct {
        const char* name;
        RouteState state;
        // In the idle and reading rows both counts are above zero and still leave no trace in the
        // caption.
        int presetRoutes;
        int templateRoutes;
        const char* symbol;
        const char* text;
    } cases[] = {
        {"live", RouteState::live(12), 4, 3, "checkmark.circle", "12 destinations from the open session."},
        {"live, one route", RouteState::live(1), 0, 0, "checkmark.circle", "1 destinations from the open session."},
        {"template", RouteState::usingTemplate(7), 2, 9, "checkmark.circle", "7 destinations from the loaded template."},
        {"idle", RouteState::of(Kind::idle), 3, 5, "", ""},
        {"reading", RouteState::of(Kind::reading), 3, 5, "arrow.triangle.2.circlepath", "Reading the session’s outputs…"},
        {"no session, the template's count wins", RouteState::of(Kind::noSession), 5, 3, "info.circle",
         "No Pro Tools session is open — 3 destinations from the loaded template."},
        {"no session, categories only", RouteState::of(Kind::noSession), 2, 0, "info.circle",
         "No Pro Tools session is open — only the routes your categories name are offered."},
        {"no session, nothing", RouteState::of(Kind::noSession), 0, 0, "info.circle",
         "No Pro Tools session is open — open a session or load a template to get destinations."},
        {"no routes, categories only", RouteState::of(Kind::sessionWithoutRoutes), 2, 0, "exclamationmark.triangle",
         "The open session has no buses or outputs — only the routes your categories name are offered."},
        {"no routes, the template's", RouteState::of(Kind::sessionWithoutRoutes), 0, 1, "exclamationmark.triangle",
         "The open session has no buses or outputs — 1 destinations from the loaded template."},
        {"no routes, nothing", RouteState::of(Kind::sessionWithoutRoutes), 0, 0, "exclamationmark.triangle",
         "The open session has no buses or outputs — open a session or load a template to get destinations."},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure, since every row fails on the same two lines.
        SCOPED_TRACE(c.name);
        const auto caption = routeSourceCaption(c.state, c.presetRoutes, c.templateRoutes);
        EXPECT_EQ(caption.symbol, c.symbol);
        EXPECT_EQ(caption.text, c.text);
    }
}

} // namespace
} // namespace quenda::test
