// The route checks between the preflight and the routing pass, and the routing folder a track's
// route feeds.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/routing/RoutingSteps.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using quenda::ProToolsAutomation;
using quenda::RouteAssignment;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::RoutePreflight;
using quenda::RoutingSteps;
using Names = std::vector<std::string>;
using FolderMap = std::map<std::string, std::string>;

RouteOutput bus(std::string name)
{
    return RouteOutput{std::move(name), RouteOutputType::bus, std::string("Out 3-4")};
}

RouteOutput output(std::string name)
{
    return RouteOutput{std::move(name), RouteOutputType::output, std::string("Analog 1-2")};
}

// --- Missing and unjudged routes ---

struct JudgementCase {
    const char* label;
    Names requested;
    std::vector<RouteOutput> routes;
    FolderMap folders; // folder -> input bus
    Names missing;
    Names unjudged;
};

TEST(RouteChecks, MissingAndUnjudgedRoutesJudgeEachNameOnceInFirstAppearanceOrder)
{
    const std::vector<RouteOutput> catalogue{output("Out 1-2"), bus("Bus 1"), bus("Reverb (2)"), bus("Amb")};
    // clang-format off
    const JudgementCase cases[] = {
        {"nothing requested", {}, catalogue, {}, {}, {}},
        {"every route found", {"Out 1-2", "Bus 1", "Amb"}, catalogue, {}, {}, {}},
        {"spellings of one name are judged once, the first spelling kept",
         {"Bus 9", "bus 9", "Bus 2", "BUS 2"}, catalogue, {}, {"Bus 9", "Bus 2"}, {"Bus 9", "Bus 2"}},
        {"Bus 1, bus 1 and Bus 2 are the two names Bus 1 and Bus 2",
         {"Bus 1", "bus 1", "Bus 2"}, catalogue, {}, {"Bus 2"}, {"Bus 2"}},
        {"a copy suffix on the session's side still matches", {"Reverb"}, catalogue, {}, {}, {}},
        {"a copy suffix on the request still matches", {"Amb (3)"}, catalogue, {}, {}, {}},
        {"state words and doubled blanks are cleaned before matching", {"Amb  Inactive."}, catalogue, {}, {}, {}},
        {"a routing folder is found by name, in any case", {"drums", "Keys"}, catalogue,
         {{"Drums", "Drum In"}, {"Keys", ""}}, {}, {}},
        {"a folder's input bus is no route name of its own", {"Drum In"}, {}, {{"Drums", "Drum In"}},
         {"Drum In"}, {"Drum In"}},
        {"folders alone make the names judgeable", {"Vox"}, {}, {{"Drums", "Drum In"}}, {"Vox"}, {"Vox"}},
        {"an empty catalogue and no folders: all unverifiable, none missing",
         {"Bus 1", "Drums", "bus 1"}, {}, {}, {}, {"Bus 1", "Drums"}},
        {"the order of the requests holds", {"Zed", "Amb", "Alpha"}, catalogue, {}, {"Zed", "Alpha"}, {"Zed", "Alpha"}},
    };
    // clang-format on
    for (const JudgementCase& c : cases) {
        // GIVEN requested routes and the session's catalogue and routing folders
        // WHEN the routes are judged
        // THEN the missing ones fell back to the main output; the unjudged ones are all but exact
        EXPECT_EQ(RoutingSteps::missingRoutes(c.requested, c.routes, c.folders), c.missing) << c.label;
        EXPECT_EQ(RoutingSteps::unjudgedRoutes(c.requested, c.routes, c.folders), c.unjudged) << c.label;
    }
}

// --- The warning for routes left unverified ---

struct MessageCase {
    const char* label;
    RoutePreflight verdict;
    std::optional<std::string> expected;
};

TEST(RouteChecks, UnverifiedRoutesMessageTellsWhatWasLeftUnrouted)
{
    // clang-format off
    const MessageCase cases[] = {
        {"verified", RoutePreflight::verified(), std::nullopt},
        {"unverifiable, its reason not shown", RoutePreflight::unverifiable("the route catalogue (the read was cancelled)"),
         "The session\u2019s routes couldn\u2019t be verified \u2014 tracks were left unrouted"},
        {"two names, sorted", RoutePreflight::partiallyVerified({"Drum Bus", "Amb"}),
         "2 route(s) couldn\u2019t be verified (Amb, Drum Bus) \u2014 their tracks were left unrouted"},
        {"plain character order puts capitals first", RoutePreflight::partiallyVerified({"amb", "Bus 2", "Bus 10"}),
         "3 route(s) couldn\u2019t be verified (Bus 10, Bus 2, amb) \u2014 their tracks were left unrouted"},
        {"no names", RoutePreflight::partiallyVerified({}),
         "0 route(s) couldn\u2019t be verified () \u2014 their tracks were left unrouted"},
    };
    // clang-format on
    for (const MessageCase& c : cases) {
        // GIVEN a preflight verdict
        // WHEN its warning is asked for
        // THEN the text is exact, or there is none
        EXPECT_EQ(RoutingSteps::unverifiedRoutesMessage(c.verdict), c.expected) << c.label;
    }
}

// --- Which assignments the routing pass applies ---

struct RoutableCase {
    const char* label;
    RoutePreflight verdict;
    std::set<std::string> leftOut;
    std::vector<RouteAssignment> expected;
};

TEST(RouteChecks, RoutableAssignmentsFollowTheVerdictAndLeaveOutNamedTracks)
{
    const std::vector<RouteAssignment> assignments{
        {"Kick", "Drum Bus"}, {"Snare", "Drum Bus"}, {"Vox", "bus 1"}, {"Gtr", "Bus 1"}, {"Pad", "Amb"}};
    // clang-format off
    const RoutableCase cases[] = {
        {"unverifiable routes nothing", RoutePreflight::unverifiable("I/O Setup"), {}, {}},
        {"unverifiable routes nothing even with nothing left out", RoutePreflight::unverifiable(""), {"Kick"}, {}},
        {"verified routes everything", RoutePreflight::verified(), {}, assignments},
        {"verified leaves out the named tracks", RoutePreflight::verified(), {"Snare", "Pad"},
         {{"Kick", "Drum Bus"}, {"Vox", "bus 1"}, {"Gtr", "Bus 1"}}},
        {"left-out names match exactly", RoutePreflight::verified(), {"kick", "Snare "}, assignments},
        {"partial drops the skipped routes; another case passes", RoutePreflight::partiallyVerified({"Bus 1"}), {},
         {{"Kick", "Drum Bus"}, {"Snare", "Drum Bus"}, {"Vox", "bus 1"}, {"Pad", "Amb"}}},
        {"partial with tracks left out too", RoutePreflight::partiallyVerified({"Drum Bus", "Amb"}), {"Vox"},
         {{"Gtr", "Bus 1"}}},
    };
    // clang-format on
    for (const RoutableCase& c : cases) {
        // GIVEN the run's route assignments, a verdict and tracks to leave out
        // WHEN the routing pass asks which it may apply
        // THEN those come back in their order
        EXPECT_EQ(RoutingSteps::routableAssignments(assignments, c.verdict, c.leftOut), c.expected) << c.label;
    }
}

// --- A routing folder's input bus ---

struct InputBusCase {
    const char* label;
    std::string route;
    FolderMap folders;
    std::optional<std::string> expected;
};

TEST(RouteChecks, FolderInputBusTurnsAFolderRouteIntoItsInputBus)
{
    // clang-format off
    const InputBusCase cases[] = {
        {"a folder route gives its trimmed input bus", "  Drums\t", {{"drums", "  Drums In  "}}, "Drums In"},
        {"a folder name with blanks and capitals", "drums", {{" DRUMS ", "Kit In"}}, "Kit In"},
        {"a folder without a readable input bus gives nothing", "Drums", {{"drums", ""}}, std::nullopt},
        {"an input bus of blanks gives nothing", "Drums", {{"Drums", " \t "}}, std::nullopt},
        {"a route naming no folder comes back unchanged", " Bus 1 ", {{"Drums", "Drums In"}}, " Bus 1 "},
        {"no folders at all", "Out 1-2", {}, "Out 1-2"},
        {"no suffix is removed", "Drums (Stereo)", {{"Drums", "Drums In"}}, "Drums (Stereo)"},
        {"folders differing in case: the first in character order", "amb",
         {{"amb", "Lower In"}, {"AMB", "Upper In"}}, "Upper In"},
    };
    // clang-format on
    for (const InputBusCase& c : cases) {
        // GIVEN a route and the routing folders with their input buses
        // WHEN the routing pass asks for the route to apply
        // THEN a folder gives its input bus, any other route stays as it is
        EXPECT_EQ(RoutingSteps::folderInputBus(c.route, c.folders), c.expected) << c.label;
    }
}

// --- The routing folder a route feeds ---

struct FolderMatchCase {
    const char* label;
    std::string route;
    std::set<std::string> folderNames;
    FolderMap folderInputs; // input bus -> folder
    std::optional<std::string> expected;
};

TEST(RoutingFolderMatch, MatchRouteToFolderTriesInputBusesThenFolderNames)
{
    // clang-format off
    const FolderMatchCase cases[] = {
        {"an input bus of any capitals and blanks wins over a folder of the route's name", "Drums Bus",
         {"Drums Bus", "Kit"}, {{"  drums BUS ", "Kit"}}, "Kit"},
        {"no input of that key: the folder named so, as PTSL reports it", "Drums Bus",
         {"drums bus", "Vox"}, {{"Vox In", "Vox"}}, "drums bus"},
        {"a folder name with blanks around it", "Vox", {"\tVox "}, {}, "\tVox "},
        {"a channel format is not removed", "Drums Bus (Stereo)", {"Drums"}, {{"Drums Bus", "Drums"}}, std::nullopt},
        {"state words take part unchanged", "Amb Inactive.", {"Amb"}, {{"Amb", "Amb"}}, std::nullopt},
        {"inner spaces take part unchanged", "Drums  Bus", {"Drums Bus"}, {{"Drums Bus", "Drums"}}, std::nullopt},
        {"the route is trimmed as well", " Vox In\t", {}, {{"Vox In", "Vocals"}}, "Vocals"},
        {"two input buses of one key: the first in character order", "amb",
         {}, {{"amb", "Lower"}, {"AMB", "Upper"}}, "Upper"},
        {"no folders at all imports loose", "Drums Bus", {}, {}, std::nullopt},
        {"nothing matches", "Bass", {"Drums"}, {{"Drum In", "Drums"}}, std::nullopt},
    };
    // clang-format on
    for (const FolderMatchCase& c : cases) {
        // GIVEN a track's cleaned route, the session's routing folders and their read input buses
        // WHEN the folder resolver asks which folder the route feeds
        // THEN the folder, or none when the track imports loose
        EXPECT_EQ(RoutingSteps::matchRouteToFolder(c.route, c.folderNames, c.folderInputs), c.expected) << c.label;
    }
}

} // namespace
