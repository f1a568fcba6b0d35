// How the routing run reads what Pro Tools shows: which Search Outputs entry is the route's, when a
// pop-up's value counts as the route, and the ASCII form that is typed.

#include <Quenda2/automation/routing/ProToolsRouting.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::ProToolsRouting;
using Match = ProToolsRouting::RouteValueMatch;

TEST(ProToolsRoutingEntryIndex, ChoosesTheEntryThatNamesTheRouteFirst)
{
    struct Case {
        const char* what;
        std::vector<std::string> titles;
        std::string requested;
        std::string typed;
        std::optional<std::size_t> index;
    };
    const std::vector<Case> cases{
        {"begins-with wins over an earlier contains", {"Pre Drums (Stereo)", "Drums (Stereo)"}, "Drums", "Drums", 1},
        {"contains when nothing begins with it", {"Out 1-2", "Bus: Drums (Stereo)"}, "Drums", "Drums", 1},
        {"a route that begins another's name is not that route",
         {"Bus 10 (Stereo)", "Bus 1 (Stereo)"},
         "Bus 1",
         "Bus 1",
         1},
        {"a prefix route with no entry of its own finds nothing", {"Bus 10 (Stereo)"}, "Bus 1", "Bus 1", std::nullopt},
        {"the typed form finds a non-ASCII route's entry",
         {"Reverb (Stereo)", "Drums (Stereo)"},
         "Drums\u00A0\u2605",
         "Drums",
         1},
        {"an empty typed route skips the typed pass",
         {" (Stereo)", "Drums (Stereo)"},
         "\u2605\u2605",
         "",
         std::nullopt},
        {"comparisons keep case", {"drums (Stereo)"}, "Drums", "Drums", std::nullopt},
        {"the name must be followed by \" (\"", {"Drums(Stereo)", "Drums Stereo"}, "Drums", "Drums", std::nullopt},
        {"no entries", {}, "Drums", "Drums", std::nullopt},
    };
    for (const Case& c : cases) {
        // GIVEN the entry titles WHEN the route's entry is chosen THEN it is the expected one
        EXPECT_EQ(ProToolsRouting::routeEntryIndex(c.titles, c.requested, c.typed), c.index) << c.what;
    }
}

TEST(ProToolsRoutingMatch, AcceptsTheRouteExactlyOrAfterCanonicalisationOnly)
{
    struct Case {
        std::optional<std::string> shown;
        std::string requested;
        Match match;
    };
    const std::vector<Case> cases{
        {"Bus 1", "Bus 1", Match::exact},
        {std::nullopt, "Bus 1", Match::none},
        {"  Bus 1\t", "Bus 1", Match::canonical},
        {"\u00A0Bus 1\u2003", "Bus 1", Match::canonical},
        {"Bus 1 <", "Bus 1", Match::canonical},
        {"Bus 1 >", "Bus 1", Match::canonical},
        {" Bus 1 < ", "Bus 1", Match::canonical},
        {"Bus 1 < <", "Bus 1", Match::none}, // only one arrow is taken off
        {"Bus 1 \u25B8", "Bus 1", Match::canonical},
        {"\u2605Bus 1", "Bus 1\u2605", Match::canonical},
        {"Bus 1", "Bus 1 \u2605", Match::canonical},
        {"bus 1", "Bus 1", Match::none},
        {"Bus 10", "Bus 1", Match::none},
        {"Bus 1\n", "Bus 1", Match::none}, // a line break is not trimmed
        {"", "", Match::exact},
        {" ", "", Match::none},            // an empty canonical value is never accepted
        {"\u2605", "\u2606", Match::none}, // both canonical forms empty
        {" < ", "\u2605 <", Match::none},
    };
    for (const Case& c : cases) {
        // GIVEN what the pop-up shows WHEN it is compared with the route THEN the match is as listed
        EXPECT_EQ(ProToolsRouting::matchRouteValue(c.shown, c.requested), c.match)
            << "shown '" << c.shown.value_or("(none)") << "' requested '" << c.requested << "'";
    }
}

TEST(ProToolsRoutingCanonical, TrimsOneArrowAndEverythingNotASCII)
{
    struct Case {
        std::string text;
        std::string canonical;
    };
    const std::vector<Case> cases{
        {"Bus 1", "Bus 1"},
        {"  Bus 1  ", "Bus 1"},
        {"\tBus 1\u3000", "Bus 1"},
        {"Bus 1 <", "Bus 1"},
        {"Bus 1 >", "Bus 1"},
        {"Bus 1 > <", "Bus 1 >"},
        {"Bus 1<", "Bus 1<"},
        {"Bus \u2605 1 \u2605", "Bus  1"},
        {"\u2605 Bus 1", "Bus 1"},
        {"Bus 1\n", "Bus 1\n"},
        {"Mix Bus", "Mix Bus"},
        {"", ""},
        {"\u00E9", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProToolsRouting::canonicalRouteValue(c.text), c.canonical) << "'" << c.text << "'";
    }
}

TEST(ProToolsRoutingAsciiOnly, KeepsTheScalarsUpTo127InOrder)
{
    struct Case {
        std::string text;
        std::string ascii;
    };
    const std::vector<Case> cases{
        {"", ""},
        {"Drums", "Drums"},
        {"Dr\u00FCms", "Drms"},
        {"\u65E5\u672C Bus", " Bus"},
        {"A\U0001F941B", "AB"},
        {std::string("a\x7F"
                     "b",
                     3),
         std::string("a\x7F"
                     "b",
                     3)},
        {"\u00A0Bus\u00A0", "Bus"},
        {"\u2605\u2605", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProToolsRouting::asciiOnly(c.text), c.ascii) << "'" << c.text << "'";
    }
}

} // namespace
