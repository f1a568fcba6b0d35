/*
 * Checks the sentence, or its absence, that `routingIssue` gives for a print, and the Pro Tools
 * versions for which the mix source checks apply. The print's first category and the source mode
 * choose the test: folders are held against the session's track names, a bus against the routes
 * read so far, and a print without categories is judged by its own or its inherited source. An
 * empty result means either that nothing is wrong or that the routes can't be judged yet, so the
 * cases set unread and half-read routes beside finished ones. `routingCheckRoutes` stands for such
 * a finished read.
 */
#include <Quenda2/exportmodel/PrintRoutingChecks.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using quenda::ExportCategory;
using quenda::ExportCategorySourceMode;
using quenda::Print;
using quenda::RouteOutput;
using quenda::RouteOutputType;

// `mapped` is the output path the bus leads to; a print whose source is that path counts the bus
// as a match.
RouteOutput routingCheckBus(std::string name, std::optional<std::string> mapped = std::nullopt)
{
    return RouteOutput{std::move(name), RouteOutputType::bus, std::move(mapped)};
}

// The print's own name does not reach the expected sentences, which quote the category instead.
Print routingCheckCategoryPrint(std::vector<ExportCategory> categories)
{
    Print print;
    print.name = "Stem";
    print.categories = std::move(categories);
    return print;
}

ExportCategory routingCheckFolderCategory(std::string name, std::vector<std::string> folders)
{
    // `name` fills two fields, so it is copied into both; moving it into the first would leave
    // nothing certain for the second.
    return ExportCategory{.id = name, .categoryName = name, .folders = std::move(folders)};
}

ExportCategory routingCheckBusCategory(std::string name, std::optional<RouteOutput> route)
{
    return ExportCategory{.id = name, .categoryName = name, .routeOutput = std::move(route)};
}

// Must not be empty, since an empty list means the routes were never read. It must also lack KEYS
// BUS and FX BUS, which the missing-bus cases count on.
const std::vector<RouteOutput> routingCheckRoutes{routingCheckBus("DRUMS BUS"), routingCheckBus("VOX BUS"),
                                                  RouteOutput{"Out 1-2", RouteOutputType::output, "Out 1-2"}};

TEST(PrintRoutingChecks, AFolderCategoryPrintNamesTheFoldersTheSessionLacks)
{
    // The session's names go in as lower case, and "Drums" and "KICK" still find them.
    const std::set<std::string> sessionNames{"drums", "kick", "snare"};
    // One missing folder is named in a sentence of its own, several are counted and listed. Of
    // Keys, Drums, Bass and Gtr the session has just Drums, which gives "3 routing folders" and
    // "(Keys, Bass, Gtr)".
    const struct {
        const char* what;
        std::vector<std::string> folders;
        std::optional<std::string> issue;
    } cases[] = {
        {"no folders",
         {},
         "\u201CStem Cat\u201D has no routing folders, so there\u2019s nothing to print. Pick one in Settings \u25B8 "
         "Export."},
        {"all present, any letter case", {"Drums", "KICK"}, std::nullopt},
        {"one missing",
         {"Drums", "Bass"},
         "Routing folder \u201CBass\u201D isn\u2019t in this session, so \u201CStem Cat\u201D can\u2019t be printed."},
        {"three missing, in the category's order",
         {"Keys", "Drums", "Bass", "Gtr"},
         "3 routing folders aren\u2019t in this session (Keys, Bass, Gtr), so \u201CStem Cat\u201D can\u2019t be "
         "printed."},
    };
    for (const auto& c : cases) {
        const Print print = routingCheckCategoryPrint({routingCheckFolderCategory("Stem Cat", c.folders)});
        // The routing read plays no part in folders mode.
        EXPECT_EQ(quenda::routingIssue(print, ExportCategorySourceMode::folders, sessionNames, {}, true), c.issue)
            << c.what;
        EXPECT_EQ(
            quenda::routingIssue(print, ExportCategorySourceMode::folders, sessionNames, routingCheckRoutes, false),
            c.issue)
            << c.what;
    }
}

TEST(PrintRoutingChecks, OnlyTheFirstCategoryOfAPrintIsChecked)
{
    // The broken category goes unreported in second place and is reported in first place below, so
    // the order of `categories` decides the result.
    const Print print = routingCheckCategoryPrint(
        {routingCheckFolderCategory("Fine", {"Drums"}), routingCheckFolderCategory("Broken", {"Nowhere"})});
    EXPECT_EQ(quenda::routingIssue(print, ExportCategorySourceMode::folders, {"drums"}, {}, false), std::nullopt);

    const Print reversed = routingCheckCategoryPrint(
        {routingCheckFolderCategory("Broken", {"Nowhere"}), routingCheckFolderCategory("Fine", {"Drums"})});
    EXPECT_NE(quenda::routingIssue(reversed, ExportCategorySourceMode::folders, {"drums"}, {}, false), std::nullopt);
}

// A category without a bus is reported whatever the state of the read, as no route could help it.
// A bus that is named can be called missing only when the list is filled and `loading` is false:
// KEYS BUS against the same routes gives nothing during the read and the sentence after it.
TEST(PrintRoutingChecks, ARoutingCategoryPrintIsJudgedByItsBusOnceTheRoutesAreRead)
{
    const std::string noSource = "\u201CKeys\u201D has no routing source, so there\u2019s nothing to print. Pick a bus "
                                 "in Settings \u25B8 Export.";
    const std::string busMissing =
        "Routing source \u201CKEYS BUS\u201D isn\u2019t in this session, so \u201CKeys\u201D can\u2019t be printed.";
    // Names are compared in cleaned form: "KEYS BUS  Active." is reported as KEYS BUS, and "vox
    // bus (2)" finds VOX BUS. A route marked "Inactive." does not count as present.
    const struct {
        const char* what;
        std::optional<RouteOutput> route;
        std::vector<RouteOutput> routes;
        bool loading;
        std::optional<std::string> issue;
    } cases[] = {
        {"no route, routes not read", std::nullopt, {}, false, noSource},
        {"no route, routes read", std::nullopt, routingCheckRoutes, false, noSource},
        {"routes never read", routingCheckBus("KEYS BUS"), {}, false, std::nullopt},
        {"routing read still running", routingCheckBus("KEYS BUS"), routingCheckRoutes, true, std::nullopt},
        {"bus missing, named by its cleaned name", routingCheckBus("KEYS BUS  Active."), routingCheckRoutes, false,
         busMissing},
        {"bus present", routingCheckBus("DRUMS BUS"), routingCheckRoutes, false, std::nullopt},
        {"bus present as a copy, other case", routingCheckBus("vox bus (2)"), routingCheckRoutes, false, std::nullopt},
        {"bus present but inactive",
         routingCheckBus("KEYS BUS"),
         {routingCheckBus("KEYS BUS Inactive."), routingCheckBus("DRUMS BUS")},
         false,
         busMissing},
    };
    for (const auto& c : cases) {
        const Print print = routingCheckCategoryPrint({routingCheckBusCategory("Keys", c.route)});
        // The routing check never looks at the folders in this mode.
        EXPECT_EQ(quenda::routingIssue(print, ExportCategorySourceMode::routing, {}, c.routes, c.loading), c.issue)
            << c.what;
    }
}

TEST(PrintRoutingChecks, APrintWithoutCategoriesIsJudgedByItsOwnOrItsInheritedSource)
{
    const std::string unavailable =
        "\u201CFX BUS\u201D isn\u2019t available in this session, so this print can\u2019t be printed.";
    // The print's own source goes first: with VOX BUS present, the missing FX BUS it inherits is
    // not reported. The inherited source is judged only when there is no own one.
    const struct {
        const char* what;
        std::optional<RouteOutput> own;
        std::optional<RouteOutput> inherited;
        std::vector<RouteOutput> routes;
        std::optional<std::string> issue;
    } cases[] = {
        {"neither source", std::nullopt, std::nullopt, routingCheckRoutes, std::nullopt},
        {"own source present", routingCheckBus("VOX BUS"), routingCheckBus("FX BUS"), routingCheckRoutes, std::nullopt},
        {"own source missing", routingCheckBus("FX BUS Active."), std::nullopt, routingCheckRoutes, unavailable},
        {"inherited source missing", std::nullopt, routingCheckBus("FX BUS"), routingCheckRoutes, unavailable},
        {"inherited source present", std::nullopt, routingCheckBus("DRUMS BUS"), routingCheckRoutes, std::nullopt},
        {"a mapped output path counts",
         routingCheckBus("Out 1-2"),
         std::nullopt,
         {routingCheckBus("MIX BUS", "Out 1-2")},
         std::nullopt},
        {"routes not read", std::nullopt, routingCheckBus("FX BUS"), {}, std::nullopt},
    };
    for (const auto& c : cases) {
        Print print;
        print.routeOutput = c.own;
        print.inheritedSource = c.inherited;
        // The session names are left empty here, because folders play no part for a print without
        // categories.
        EXPECT_EQ(quenda::routingIssue(print, ExportCategorySourceMode::folders, {}, c.routes, false), c.issue)
            << c.what;
        // The same routes in the middle of a read give nothing, even for the sources just reported
        // as missing.
        EXPECT_EQ(quenda::routingIssue(print, ExportCategorySourceMode::routing, {}, c.routes, true), std::nullopt)
            << c.what << " (while loading)";
    }
}

TEST(PrintRoutingChecks, MixSourceChecksApplyExceptForAProToolsOlderThan2611)
{
    // Year and number are compared, with a two-digit year read as 20xx: "26.10.2" and "2026.10"
    // both fall before 2026.11. A version that can't be shown to be older, such as "2026",
    // "2026.x", an empty text or none, keeps the checks on.
    const struct {
        std::optional<std::string> version;
        bool applies;
    } cases[] = {
        {"2026.10", false}, {"26.10.2", false},  {"2025.12.0", false}, {"24.6.1", false},
        {"26.11", true},    {"2026.11.3", true}, {"2027.1", true},     {"2026", true},
        {"2026.x", true},   {"", true},          {std::nullopt, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::mixSourceChecksApply(c.version), c.applies) << c.version.value_or("(not running)");
    }
}

} // namespace
