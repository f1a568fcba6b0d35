// The route preflight: the job's requested routes against the session's catalogue and routing
// folders, read whole or in part, with the verdict, its log line and the blocking error.

#include "RoutesWorld.h"
#include <Quenda2/automation/routing/RoutingSteps.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using quenda::CoreError;
using quenda::Instrument;
using quenda::MultiTrackImportData;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::RoutePreflight;
using quenda::test::RoutesWorld;
using quenda::test::runToEnd;
using Names = std::vector<std::string>;

// These notes are both scripted as unread parts and spliced into the expected log lines and
// unverifiable reasons, so each wording is kept in one place. Where several apply, the expected
// text joins them with "; ".
const std::string outputTabTimedOut = "the session\u2019s outputs (I/O Setup\u2019s Output tab read timed out)";
const std::string catalogueUnopened = "the route catalogue (I/O Setup couldn\u2019t be opened)";
const std::string foldersUnread =
    "the routing folders\u2019 input buses (Pro Tools\u2019 I/O Setup window is open \u2014 close it and try again)";

// Catalogue entries carry a third value, while the routes built by jobRouting leave it empty. Rows
// that verify therefore also show that a match does not need that value to agree.
RouteOutput toBus(std::string name)
{
    return RouteOutput{std::move(name), RouteOutputType::bus, std::string("Out 3-4")};
}

// One track per entry, routed as given; none leaves the track without a route.
MultiTrackImportData jobRouting(const std::vector<std::optional<std::string>>& routes, bool routing = true)
{
    MultiTrackImportData data;
    data.routing = routing;
    int index = 0;
    for (const auto& route : routes) {
        Instrument track;
        // The index counts entries without a route too: for {"Bus 1", nullopt, "FX"} the track
        // routed to FX is "Track 3".
        track.name = "Track " + std::to_string(++index);
        if (route) {
            track.outputRoute = RouteOutput{*route, RouteOutputType::bus, std::nullopt};
        }
        data.tracks.push_back(track);
    }
    return data;
}

// Rows are filled by position, so a new field has to be added at the same place in every row. Each
// row sets either verdict or blocking and leaves the other empty; blocking decides which branch of
// the loop checks the outcome.
struct PreflightCase {
    const char* label;
    MultiTrackImportData data;
    // An empty list with nothing reported unread still verifies: "Bus 1" and "FX" both pass
    // against 0 paths.
    std::vector<RouteOutput> routes;
    std::map<std::string, std::string> folders; // routing folder -> input bus
    Names catalogueMissing;
    // An entry here makes the catalogue half read, and a route that isn't found then no longer
    // blocks the import. "Zed" beside a found "Bus 1" is skipped as unjudged, and when none of the
    // routes match the whole verdict is unverifiable.
    Names catalogueReservations;
    Names foldersMissing;
    // False where no usable route is left to check: routing is off, no track has a route, or each
    // route cleans to nothing. Such rows expect no discovery call and no log line.
    bool reads; // whether the session is read at all
    std::optional<RoutePreflight> verdict;
    std::optional<std::string> blocking; // the invalidState text thrown instead of a verdict
    // The complete expected log, empty for the unverifiable verdicts as well. The counts differ by
    // read: a whole read counts repeats, so Bus 1, Out 1-2, Bus 1 gives 3, while a half read
    // counts distinct names, so Bus 1, Reverb, Bus 1 gives 2.
    Names lines;
};

TEST(RoutePreflight, JudgesTheRequestedRoutesAgainstAWholeOrHalfReadCatalogue)
{
    // "Reverb (2)" and "Bus 1" exercise the copy suffix from both sides: the job asks for "Reverb"
    // and for "Bus 1 (2)", and both are found. The size of this list is the "4 path(s)" in the
    // expected lines, so adding an entry changes those texts.
    const std::vector<RouteOutput> catalogue{toBus("Out 1-2"), toBus("Bus 1"), toBus("Reverb (2)"), toBus("Drums")};
    // Requests match the folder's name, not its input bus: "strings FOLDER" is found through the
    // key.
    const std::map<std::string, std::string> folders{{"Strings Folder", "Str In"}};
    // clang-format off
    const PreflightCase cases[] = {
        {"routing off", jobRouting({"Bus 9"}, false), catalogue, folders, {}, {}, {}, false,
         RoutePreflight::verified(), std::nullopt, {}},
        {"no track with a route", jobRouting({std::nullopt, std::nullopt}), catalogue, folders, {}, {}, {}, false,
         RoutePreflight::verified(), std::nullopt, {}},
        {"every route cleans to nothing", jobRouting({"  Inactive. ", " "}), catalogue, folders, {}, {}, {}, false,
         RoutePreflight::verified(), std::nullopt, {}},
        {"whole read, every route found", jobRouting({"Bus 1", "Out 1-2", "Bus 1", std::nullopt}), catalogue,
         folders, {}, {}, {}, true, RoutePreflight::verified(), std::nullopt,
         {"preflight: 3 route(s) verified against 4 path(s) + 1 folder(s)"}},
        {"a state word and doubled blanks are cleaned away", jobRouting({"Drums  Inactive."}), catalogue, folders,
         {}, {}, {}, true, RoutePreflight::verified(), std::nullopt,
         {"preflight: 1 route(s) verified against 4 path(s) + 1 folder(s)"}},
        {"copy suffixes on either side", jobRouting({"Reverb", "Bus 1 (2)"}), catalogue, folders, {}, {}, {}, true,
         RoutePreflight::verified(), std::nullopt,
         {"preflight: 2 route(s) verified against 4 path(s) + 1 folder(s)"}},
        {"a routing folder's name, in any case", jobRouting({"strings FOLDER"}), catalogue, folders, {}, {}, {},
         true, RoutePreflight::verified(), std::nullopt,
         {"preflight: 1 route(s) verified against 4 path(s) + 1 folder(s)"}},
        {"an empty catalogue read whole blocks nothing", jobRouting({"Bus 1", "FX"}), {}, {}, {}, {}, {}, true,
         RoutePreflight::verified(), std::nullopt,
         {"preflight: 2 route(s) verified against 0 path(s) + 0 folder(s)"}},
        {"whole read, routes missing: one name per spelling, the first kept",
         jobRouting({"Bus 9", "Bus 1", "bus 9", "FX", "BUS 9"}), catalogue, folders, {}, {}, {}, true, std::nullopt,
         "2 routing destination(s) don\u2019t exist in this session: Bus 9, FX. Fix them in the import screen "
         "\u2014 it offers this session\u2019s real routes \u2014 then run the import again.",
         {"preflight: 2 requested route(s) don't exist in this session [Bus 9 | FX] \u2014 blocking the import "
          "before any track is created"}},
        {"half read, every route found", jobRouting({"Bus 1", "Reverb", "Bus 1"}), catalogue, folders, {},
         {outputTabTimedOut}, {}, true, RoutePreflight::verified(), std::nullopt,
         {"preflight: catalogue half-read (" + outputTabTimedOut + ") but all 2 requested route(s) resolved "
          "\u2014 routing proceeds"}},
        {"half read, some routes unjudged", jobRouting({"Zed", "Bus 1", "Alpha", "Zed"}), catalogue, folders,
         {}, {outputTabTimedOut}, {foldersUnread}, true, RoutePreflight::partiallyVerified({"Alpha", "Zed"}),
         std::nullopt,
         {"preflight: catalogue half-read (" + outputTabTimedOut + "; " + foldersUnread + ") \u2014 2 route(s) "
          "couldn't be judged and are skipped [Alpha | Zed]; the rest route normally"}},
        {"half read, no route matches", jobRouting({"Zed", "Alpha"}), catalogue, folders, {}, {outputTabTimedOut},
         {}, true, RoutePreflight::unverifiable(outputTabTimedOut), std::nullopt, {}},
        {"unread parts in their order: failed, timed out, folders", jobRouting({"Bus 1"}), {}, {},
         {catalogueUnopened}, {outputTabTimedOut}, {foldersUnread}, true,
         RoutePreflight::unverifiable(catalogueUnopened + "; " + outputTabTimedOut + "; " + foldersUnread),
         std::nullopt, {}},
    };
    // clang-format on
    for (const PreflightCase& c : cases) {
        // GIVEN a session whose catalogue and folder inputs read as scripted
        RoutesWorld world;
        // The world is new for each row, and its discovery has to be scripted before the preflight
        // runs, since the steps read from it.
        world.discovery.catalogue = {c.routes, c.catalogueMissing, c.catalogueReservations};
        world.discovery.inputs = {c.folders, c.foldersMissing, {}};

        // WHEN the job's routes are checked
        auto ended = runToEnd(world, world.subject.routingSteps().preflightRoutes(c.data));

        // THEN the verdict or the blocking error, one log line at most, Pro Tools' PTSL untouched
        if (c.blocking) {
            // This has to be an ASSERT: rethrowing an empty exception pointer below would be
            // undefined behaviour. A failure here ends the test, so later rows are not run.
            ASSERT_TRUE(ended.error) << c.label;
            try {
                // Only CoreError is caught; an exception of another type leaves the test body and
                // is reported by GoogleTest as a failure.
                std::rethrow_exception(ended.error);
            } catch (const CoreError& error) {
                EXPECT_EQ(error.kind(), CoreError::Kind::invalidState) << c.label;
                EXPECT_EQ(error.text(), *c.blocking) << c.label;
            }
        } else {
            ASSERT_FALSE(ended.error) << c.label;
            EXPECT_EQ(ended.value, c.verdict) << c.label;
        }
        EXPECT_EQ(world.automationLines(), c.lines) << c.label;
        EXPECT_TRUE(world.ptsl.calls.empty()) << c.label;
        // The gate is held for the catalogue read alone, and let go before the folder inputs.
        const Names reads = c.reads ? Names{"discoverAllRoutes, gate held", "routingFolderInputs"} : Names{};
        // The list is compared in order, so the catalogue has to be read before the folder inputs,
        // and each exactly once.
        EXPECT_EQ(world.discovery.calls, reads) << c.label;
        // Checked for blocking rows too, so the gate must also be released when the preflight ends
        // in an error. The state is asked of the class rather than of this row's world.
        EXPECT_FALSE(quenda::test::FakeRouteDiscovery::gateHeld()) << c.label;
    }
}

} // namespace
