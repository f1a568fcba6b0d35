// What the export asks of its prints and the session's tracks before printing, and the route,
// category and print helpers shared by import, organise and export.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/export/ProToolsExport.h>
#include <Quenda2/automation/organise/ProToolsOrganize.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/model/CategoryEntries.h>

#include <gtest/gtest.h>

#include <QUuid>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ptk::TrackType;
using quenda::ExportData;
using quenda::MarkerEndpoint;
using quenda::MarkerRange;
using quenda::normalizedCategoryEntries;
using quenda::Print;
using quenda::ProToolsAutomation;
using quenda::ProToolsExport;
using quenda::ProToolsOrganize;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::RoutingSteps;
using quenda::StripSilenceParams;
using Names = std::vector<std::string>;

ptk::Track track(std::string name, TrackType type = TrackType::audio, bool online = false, std::string output = {})
{
    ptk::Track t;
    t.name = std::move(name);
    t.type = type;
    t.isOnline = online;
    t.output = std::move(output);
    return t;
}

Names namesOf(const std::vector<ptk::Track>& tracks)
{
    return ptk::names(tracks);
}

// --- Online tracks and non-empty names ---

TEST(PrintChecks, OnlineTracksKeepsTheOnlineOnesInOrder)
{
    // GIVEN a track list mixing online and offline tracks, and an empty one
    const std::vector<ptk::Track> tracks{track("Kick", TrackType::audio, true), track("Snare"),
                                         track("Bus", TrackType::aux, true), track("Hat", TrackType::audio, true)};

    // WHEN the online tracks are taken
    // THEN the online ones come back in their order, and none from an empty list
    EXPECT_EQ(namesOf(ProToolsExport::onlineTracks(tracks)), (Names{"Kick", "Bus", "Hat"}));
    EXPECT_TRUE(ProToolsExport::onlineTracks({}).empty());
}

TEST(PrintChecks, NonEmptyNamesDropsOnlyTheEmptyText)
{
    // GIVEN output names with an empty text, a single blank and a tab among them
    const Names outputs{"Out 1-2", "", " ", "Bus 3", "", "\t"};

    // WHEN the non-empty names are taken
    // THEN the blank and the tab stay, untrimmed; the empty texts are gone
    EXPECT_EQ(ProToolsExport::nonEmptyNames(outputs), (Names{"Out 1-2", " ", "Bus 3", "\t"}));
    EXPECT_TRUE(ProToolsExport::nonEmptyNames({}).empty());
}

// --- Timeline selection ---

Print timedPrint(std::string start, std::string stop, bool withMarkerRange = false)
{
    Print print;
    print.startTime = std::move(start);
    print.stopTime = std::move(stop);
    if (withMarkerRange) {
        print.markerRange = MarkerRange{};
    }
    return print;
}

struct SelectionCase {
    const char* label;
    std::vector<Print> prints;
    bool timelineRecall;
    bool expected;
};

TEST(PrintChecks, NeedsTimelineSelectionWhenSomePrintHasNeitherMarkersNorRecalledTimes)
{
    // clang-format off
    const SelectionCase cases[] = {
        {"no prints", {}, true, false},
        {"no prints, recall off", {}, false, false},
        {"recall on, both times set", {timedPrint("00:00:01:00", "00:01:00:00")}, true, false},
        {"recall on, stop time empty", {timedPrint("00:00:01:00", "")}, true, true},
        {"recall on, start time empty", {timedPrint("", "00:01:00:00")}, true, true},
        {"recall off, both times set", {timedPrint("00:00:01:00", "00:01:00:00")}, false, true},
        {"a marker range without times", {timedPrint("", "", true)}, false, false},
        {"a marker range with recall on and no times", {timedPrint("", "", true)}, true, false},
        {"one timed print among others that need it",
         {timedPrint("1|1|000", "9|1|000"), timedPrint("", "", true), timedPrint("1|1|000", "")}, true, true},
        {"every print covered", {timedPrint("1|1|000", "9|1|000"), timedPrint("", "", true)}, true, false},
    };
    // clang-format on
    for (const SelectionCase& c : cases) {
        // GIVEN prints and the run's recall setting
        ExportData data;
        data.timelineRecall = c.timelineRecall;

        // WHEN the export asks whether it must read the timeline selection
        // THEN the answer follows the prints' ranges and times
        EXPECT_EQ(ProToolsExport::needsTimelineSelection(c.prints, data), c.expected) << c.label;
    }
}

// --- Solo-source routing read ---

Print soloPrint(std::vector<ptk::Track> tracks, bool setSolo = true)
{
    Print print;
    print.tracks = std::move(tracks);
    print.isSetSoloExport = setSolo;
    return print;
}

struct SoloRoutingCase {
    const char* label;
    std::vector<Print> prints;
    std::vector<ptk::Track> session;
    bool expected;
};

TEST(PrintChecks, NeedsSoloSourceRoutingWhenASoloPrintHoldsASummingTrack)
{
    const std::vector<ptk::Track> session{track("Drums", TrackType::routingFolder), track("Verb", TrackType::aux),
                                          track("Kick"), track("Drums", TrackType::audio),
                                          track("Group", TrackType::basicFolder)};
    // clang-format off
    const SoloRoutingCase cases[] = {
        {"no prints", {}, session, false},
        {"audio tracks only", {soloPrint({track("Kick")})}, session, false},
        {"the session's routing folder wins over a stored audio type", {soloPrint({track("Drums")})}, session, true},
        {"the first of a repeated session name decides",
         {soloPrint({track("Drums", TrackType::aux)})}, {track("Drums"), track("Drums", TrackType::aux)}, false},
        {"an aux no longer in the session counts by its stored type",
         {soloPrint({track("Old Verb", TrackType::aux)})}, session, true},
        {"a stored aux now audio in the session does not count", {soloPrint({track("Kick", TrackType::aux)})}, session,
         false},
        {"a basic folder counts", {soloPrint({track("Group")})}, session, true},
        {"names match exactly, case included", {soloPrint({track("verb")})}, session, false},
        {"a mute print with an aux is not examined", {soloPrint({track("Verb")}, false)}, session, false},
        {"a later solo print qualifies", {soloPrint({track("Verb")}, false), soloPrint({track("Kick"), track("Verb")})},
         session, true},
        {"an empty session keeps stored types", {soloPrint({track("Bus", TrackType::aux)})}, {}, true},
        {"a solo print without tracks", {soloPrint({})}, session, false},
    };
    // clang-format on
    for (const SoloRoutingCase& c : cases) {
        // GIVEN prints and the session's track list
        // WHEN the export asks whether it must read the solo sources' routing
        // THEN only a solo print with a summing track, by the session's type, makes it
        EXPECT_EQ(ProToolsExport::needsSoloSourceRouting(c.prints, c.session), c.expected) << c.label;
    }
}

// --- Route names and mix-source descriptions ---

TEST(SharedRouteFunctions, CanonicalRouteNamesAreTheCleanedNamesInOrder)
{
    // GIVEN routes as I/O Setup shows them, with state words, doubled blanks and a format suffix
    const std::vector<RouteOutput> routes{
        {"Out 1-2", RouteOutputType::output, std::nullopt},
        {"Drums  Inactive.", RouteOutputType::bus, std::nullopt},
        {"Active. Verb   Bus ", RouteOutputType::bus, std::string("Out 3-4")},
        {"Bass (Stereo)", RouteOutputType::bus, std::nullopt},
    };

    // WHEN their canonical names are taken
    // THEN the state words and extra blanks are gone, the format suffix stays, the order holds
    EXPECT_EQ(ProToolsExport::canonicalRouteNames(routes), (Names{"Out 1-2", "Drums", "Verb Bus", "Bass (Stereo)"}));
    EXPECT_TRUE(ProToolsExport::canonicalRouteNames({}).empty());
}

TEST(SharedRouteFunctions, RouteDescriptionsNameEachKindWithoutSpaces)
{
    // GIVEN one mix source of each kind
    const std::vector<ptk::ExportSource> sources{
        {ptk::PTSLExportSourceType::output, "Out 1-2"},
        {ptk::PTSLExportSourceType::bus, "FX 1"},
        {ptk::PTSLExportSourceType::physicalOut, "Analog 1-2"},
        {ptk::PTSLExportSourceType::renderer, "Atmos"},
        {ptk::PTSLExportSourceType::bus, ""},
    };

    // WHEN they are described for the log
    // THEN each reads as its kind word, a colon and its name
    EXPECT_EQ(ProToolsExport::routeDescriptions(sources),
              (Names{"Output:Out 1-2", "Bus:FX 1", "PhysicalOut:Analog 1-2", "Renderer:Atmos", "Bus:"}));
}

// --- Category entries ---

TEST(SharedRouteFunctions, NormalizedCategoryEntriesUseTheVocabularyKeyInCharacterOrderUnmerged)
{
    // GIVEN categories whose keys normalise alike, one of three characters, one with blanks
    const sk::text::CanonicalMap<std::string> templates{
        {"Vocals", "Lead Vox"}, {"Keys", "Rhodes"}, {"Bus", "Verb"}, {"keys", "Piano"}, {" Drums\t", "Kit"}};
    const sk::text::CanonicalMap<StripSilenceParams> tunings{{"Vocals", StripSilenceParams{-40, 0.2, 5, 10}},
                                                             {"Sfx", StripSilenceParams{}}};

    // WHEN their entries are normalised
    const auto names = normalizedCategoryEntries(templates);
    const auto params = normalizedCategoryEntries(tunings);

    // THEN the keys are in plain character order of the originals, each normalised; none merged
    const std::vector<std::pair<std::string, std::string>> expectedNames{
        {"drum", "Kit"}, {"bus", "Verb"}, {"key", "Rhodes"}, {"vocal", "Lead Vox"}, {"key", "Piano"}};
    EXPECT_EQ(names, expectedNames);
    const std::vector<std::pair<std::string, StripSilenceParams>> expectedParams{
        {"sfx", StripSilenceParams{}}, {"vocal", StripSilenceParams{-40, 0.2, 5, 10}}};
    EXPECT_EQ(params, expectedParams);
}

TEST(SharedRouteFunctions, InvertedAndArrowedEntriesFollowTheMapOrder)
{
    // GIVEN folders and their input buses, one bus shared by two folders
    const std::map<std::string, std::string> folderBuses{{"Drums", "Drum Bus"}, {"Amb", "Verb"}, {"FX", "Verb"}};

    // WHEN the map is inverted and written for the log
    // THEN both follow the map's order, the arrow without spaces
    const std::vector<std::pair<std::string, std::string>> inverted{
        {"Verb", "Amb"}, {"Drum Bus", "Drums"}, {"Verb", "FX"}};
    EXPECT_EQ(RoutingSteps::invertedEntries(folderBuses), inverted);
    EXPECT_EQ(RoutingSteps::arrowedEntries(folderBuses),
              (Names{"Amb\u2192Verb", "Drums\u2192Drum Bus", "FX\u2192Verb"}));
    EXPECT_TRUE(RoutingSteps::invertedEntries({}).empty());
    EXPECT_TRUE(RoutingSteps::arrowedEntries({}).empty());
}

// --- Questions about the print list ---

Print routedPrint(std::optional<RouteOutput> route, std::optional<RouteOutput> inherited = std::nullopt)
{
    Print print;
    print.routeOutput = std::move(route);
    print.inheritedSource = std::move(inherited);
    return print;
}

RouteOutput route(std::string name, std::optional<RouteOutputType> type)
{
    return RouteOutput{std::move(name), type, std::nullopt};
}

struct MainOutputCase {
    const char* label;
    std::vector<Print> prints;
    bool expected;
};

TEST(SharedPrintFunctions, AnyPrintLeavesMainOutputWhenSomeRouteIsNotTheOutputOut12)
{
    const RouteOutput main = route("Out 1-2", RouteOutputType::output);
    // clang-format off
    const MainOutputCase cases[] = {
        {"no prints", {}, false},
        {"every print to Out 1-2", {routedPrint(main), routedPrint(main)}, false},
        {"a single print to a bus", {routedPrint(route("FX 1", RouteOutputType::bus))}, true},
        {"a print with no route and no inherited source changes nothing", {routedPrint(std::nullopt), routedPrint(main)},
         false},
        {"only prints without a route", {routedPrint(std::nullopt)}, false},
        {"an inherited bus stands in for a missing route", {routedPrint(std::nullopt, route("Verb", RouteOutputType::bus))},
         true},
        {"an own route wins over the inherited one", {routedPrint(main, route("Verb", RouteOutputType::bus))}, false},
        {"Out 1-2 as a bus", {routedPrint(route("Out 1-2", RouteOutputType::bus))}, true},
        {"Out 1-2 without a type", {routedPrint(route("Out 1-2", std::nullopt))}, true},
        {"the name must match exactly", {routedPrint(route("out 1-2", RouteOutputType::output))}, true},
        {"another output", {routedPrint(main), routedPrint(route("Out 3-4", RouteOutputType::output))}, true},
    };
    // clang-format on
    for (const MainOutputCase& c : cases) {
        // GIVEN prints with their routes
        // WHEN the export asks whether some print leaves the main output
        // THEN only a route other than the output "Out 1-2" says so
        EXPECT_EQ(ProToolsExport::anyPrintLeavesMainOutput(c.prints), c.expected) << c.label;
    }
}

Print rangedPrint(std::optional<MarkerRange> range)
{
    Print print;
    print.markerRange = std::move(range);
    return print;
}

struct MarkerRangeCase {
    const char* label;
    std::vector<Print> prints;
    bool hasRange;
    bool usesSessionBounds;
};

TEST(SharedPrintFunctions, MarkerRangeQuestionsLookAtPresentRangesOnly)
{
    const MarkerEndpoint verse = MarkerEndpoint::marker(1, "Verse");
    const MarkerEndpoint chorus = MarkerEndpoint::marker(2, "Chorus");
    // clang-format off
    const MarkerRangeCase cases[] = {
        {"no prints", {}, false, false},
        {"no print has a range", {rangedPrint(std::nullopt), rangedPrint(std::nullopt)}, false, false},
        {"marker to marker", {rangedPrint(MarkerRange{verse, chorus})}, true, false},
        {"from the session start", {rangedPrint(MarkerRange{MarkerEndpoint::sessionStart(), chorus})}, true, true},
        {"to the session end", {rangedPrint(MarkerRange{verse, MarkerEndpoint::sessionEnd()})}, true, true},
        {"ending at the session start", {rangedPrint(MarkerRange{verse, MarkerEndpoint::sessionStart()})}, true, true},
        {"starting at the session end", {rangedPrint(MarkerRange{MarkerEndpoint::sessionEnd(), chorus})}, true, true},
        {"the whole session", {rangedPrint(MarkerRange{})}, true, true},
        {"one bounded range among marker ranges",
         {rangedPrint(MarkerRange{verse, chorus}), rangedPrint(std::nullopt), rangedPrint(MarkerRange{})}, true, true},
    };
    // clang-format on
    for (const MarkerRangeCase& c : cases) {
        // GIVEN prints with and without marker ranges
        // WHEN the export asks about their ranges
        // THEN a present range counts, and a session end at either side uses the session bounds
        EXPECT_EQ(ProToolsExport::anyPrintHasMarkerRange(c.prints), c.hasRange) << c.label;
        EXPECT_EQ(ProToolsExport::anyPrintRangeUsesSessionBounds(c.prints), c.usesSessionBounds) << c.label;
    }
}

TEST(SharedPrintFunctions, NamesByInstrumentIDKeepsTheFirstNameOfEachID)
{
    // GIVEN pairs where one id occurs twice
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();

    // WHEN they are made a dictionary
    const std::map<QUuid, std::string> names = ProToolsOrganize::namesByInstrumentID({{a, "X"}, {b, "Bass"}, {a, "Y"}});

    // THEN a maps to X, its first name, and b to its own
    EXPECT_EQ(names, (std::map<QUuid, std::string>{{a, "X"}, {b, "Bass"}}));
    EXPECT_TRUE(ProToolsOrganize::namesByInstrumentID({}).empty());
}

} // namespace
