#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Discovery = ProToolsRouteDiscovery;

TEST(RouteDiscoveryTexts, TrackGroupNameCutsTheTrackKindAndTrimsBlanksAndTabs)
{
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> name;
    };
    const std::vector<Case> cases{
        {"Kick - Audio Track ", "Kick"},
        {"Drums - Routing Folder Track ", "Drums"},
        {"Verb - Aux Track ", "Verb"},
        {"Strings - VCA Track ", "Strings"},
        {" \tLead Vox  - Audio Track ", "Lead Vox"},
        // The first suffix that ends the title is cut, once.
        {"Kick - Audio Track  - Aux Track ", "Kick - Audio Track"},
        {"Synth - Instrument Track ", std::nullopt},
        {"Master 1 - Master Track ", std::nullopt},
        {"Kick - Audio Track", std::nullopt}, // without its closing blank it is another title
        {" - Audio Track ", std::nullopt},
        {"\t  - Aux Track ", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // GIVEN a group title; WHEN its track name is taken; THEN it is the name before the kind
        EXPECT_EQ(Discovery::trackGroupName(c.title), c.name) << c.title.value_or("(no title)");
    }
}

TEST(RouteDiscoveryTexts, APlausibleTextHasTwoCharactersOnceTrimmed)
{
    struct Case {
        std::string text;
        bool plausible;
    };
    const std::vector<Case> cases{
        {"Bus 1-2", true},  {"A1", true},       {" \n Bus\t", true}, {"Ö1", true},
        {"", false},        {"B", false},       {"  B \n", false},   {"\u00A0B\u2028", false},
        {"\t\r\n ", false}, {"e\u0301", false}, // a letter and its accent are one character
        {"Ö", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Discovery::isPlausibleText(c.text), c.plausible) << "'" << c.text << "'";
    }
}

} // namespace
} // namespace quenda
