// Which source each print is bounced from: the checks of a print against the open session, the
// session's main output read from the I/O Setup once per run, and the list a print goes on with.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "../ExportFixture.h"

#include <SystemKit/workspace/BundleInfo.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

using namespace test::exporting;
using Type = ptk::PTSLExportSourceType;
using Sources = std::vector<ptk::ExportSource>;
using Verdict = ProToolsExport::PrintMixSourceVerdict;
using Presence = ProToolsExport::PrintTrackPresenceVerdict;

// Starts with the quote that closes the source name, as skippedTail starts with the bracket that
// closes the requirement. Expected texts therefore leave the name open: "mix source 'Drum Bus" +
// this + "category 'Drums'" + skippedTail reads as one sentence. Both strings must stay above
// checkCases, because globals in one source file are initialised in the order they are defined and
// the table copies them.
const std::string notAssigned = "' (required by ";
const std::string skippedTail =
    ") is not assigned to any track in the session \u2014 skipped rather than bouncing the main mix under this name";
// The skip reason for a print with no route anywhere, when the I/O Setup gave neither a main
// output nor a note. defaultCases copies it during initialisation, so it has to be defined above
// that table.
const std::string noMixSource =
    "no mix source: no bus in Pro Tools' I/O Setup is mapped to an output \u2014 pick a mix source in Print settings "
    "(Pro Tools would otherwise write every output into one file)";

// A verdict that lets the print go on with exactly one source. The skip reason, the last member,
// stays empty; a default Verdict{} has neither a source nor a reason, which is how "no route
// anywhere" is told apart from both helpers' results.
Verdict sending(Type type, std::string name)
{
    return Verdict{{ptk::ExportSource{type, std::move(name)}}, std::nullopt, std::nullopt};
}

// A verdict that stops the print: the source list is empty and the reason sits in the last member.
// Verdicts are compared whole, so a skip that also carried a source would fail the comparison.
Verdict skipping(std::string reason)
{
    return Verdict{{}, std::nullopt, std::move(reason)};
}

// --- The mix-source check ---

struct CheckCase {
    const char* label;
    // The three routes are listed in order of precedence. They also differ when the name is
    // missing from a filled pool: an own or export route is sent anyway, as with 'Bus 5' or 'Out
    // 3-4', while an inherited one skips the print.
    std::optional<RouteOutput> own;
    std::optional<RouteOutput> inherited;
    std::optional<RouteOutput> exported;
    std::vector<std::string> categories;
    // The names a route is looked up in. An empty pool does not count as "missing": the inherited
    // 'Drum Bus' is sent with {} but skipped with {"Out 1-2"}.
    Strings pool;
    Verdict expected;
};

// clang-format off
const CheckCase checkCases[] = {
    {"no route anywhere: neither sources nor a skip", std::nullopt, std::nullopt, std::nullopt, {}, {"Out 1-2"},
     Verdict{}},
    {"the print's own bus missing from the pool is still sent", route("Bus 5", RouteOutputType::bus), std::nullopt,
     std::nullopt, {}, {"Out 1-2", "FX 1"}, sending(Type::bus, "Bus 5")},
    {"found in the pool: sent as the pool spells it", route("Drum Bus", RouteOutputType::bus), std::nullopt,
     std::nullopt, {}, {"Out 1-2", "drum bus"}, sending(Type::bus, "drum bus")},
    {"a requested 'bus 1' is sent as the pool's 'Bus 1'", route("bus 1", RouteOutputType::bus), std::nullopt,
     std::nullopt, {}, {"Bus 1"}, sending(Type::bus, "Bus 1")},
    {"a copy in the pool gives the shorter name", route("Drum Bus"), std::nullopt, std::nullopt, {}, {"Drum Bus (2)"},
     sending(Type::output, "Drum Bus")},
    {"a requested copy gives the pool's shorter name", route("Drum Bus (2)"), std::nullopt, std::nullopt, {},
     {"Drum Bus"}, sending(Type::output, "Drum Bus")},
    {"'Reverb' with 'Reverb (Stereo)' in the pool", route("Reverb"), std::nullopt, std::nullopt, {},
     {"Reverb (Stereo)"}, sending(Type::output, "Reverb")},
    {"'Reverb (Stereo)' with 'Reverb' in the pool", route("Reverb (Stereo)"), std::nullopt, std::nullopt, {},
     {"Reverb"}, sending(Type::output, "Reverb")},
    {"the state word is cleaned off", route("Bus 3 Inactive.", RouteOutputType::bus), std::nullopt, std::nullopt, {},
     {}, sending(Type::bus, "Bus 3")},
    {"a routing folder is sent as an output", route("Drums", RouteOutputType::routingFolder), std::nullopt,
     std::nullopt, {}, {}, sending(Type::output, "Drums")},
    {"an untyped route is sent as an output", route("Stems"), std::nullopt, std::nullopt, {}, {},
     sending(Type::output, "Stems")},
    {"the own route wins over the inherited and the export's", route("Bus 5", RouteOutputType::bus),
     route("Drum Bus", RouteOutputType::bus), route("Out 1-2", RouteOutputType::output), {}, {},
     sending(Type::bus, "Bus 5")},
    {"the inherited route wins over the export's", std::nullopt, route("Drum Bus", RouteOutputType::bus),
     route("Out 1-2", RouteOutputType::output), {}, {"Drum Bus"}, sending(Type::bus, "Drum Bus")},
    {"an inherited route missing from the pool skips, naming the first category", std::nullopt,
     route("Drum Bus  Active.", RouteOutputType::bus), std::nullopt, {"Drums", "Perc"}, {"Out 1-2"},
     skipping("mix source 'Drum Bus" + notAssigned + "category 'Drums'" + skippedTail)},
    {"an inherited route missing from the pool of a print without categories", std::nullopt,
     route("Drum Bus", RouteOutputType::bus), std::nullopt, {}, {"Out 1-2"},
     skipping("mix source 'Drum Bus" + notAssigned + "this print" + skippedTail)},
    {"an inherited route with an empty pool is sent", std::nullopt, route("Drum Bus", RouteOutputType::bus),
     std::nullopt, {"Drums"}, {}, sending(Type::bus, "Drum Bus")},
    {"the export's route missing from the pool is sent", std::nullopt, std::nullopt,
     route("Out 3-4", RouteOutputType::output), {}, {"Out 1-2"}, sending(Type::output, "Out 3-4")},
};
// clang-format on

TEST(PrintMixSourceCheck, TakesTheFirstRouteAndLooksItUpInThePool)
{
    // One row traced: the inherited 'Drum Bus  Active.' is cleaned to 'Drum Bus', is not found in
    // {"Out 1-2"}, and so becomes a skip. The reason shows the cleaned name and 'Drums', the first
    // of the two categories; 'Perc' does not appear.
    for (const CheckCase& c : checkCases) {
        // GIVEN a print with these routes and categories, and the export's route
        Print print;
        print.routeOutput = c.own;
        print.inheritedSource = c.inherited;
        for (const std::string& name : c.categories) {
            // Every category gets a route of its own, 'Cat Bus', as a decoy. No expected verdict
            // names it, so the table also proves that this check ignores category routes; those
            // belong to categoryMixSource.
            print.categories.push_back(category(name, route("Cat Bus", RouteOutputType::bus)));
        }
        ExportData data;
        data.routeOutput = c.exported;

        // WHEN it is checked against the pool THEN the verdict is the expected one
        EXPECT_EQ(ProToolsExport::printMixSourceCheck(print, data, c.pool), c.expected) << c.label;
    }
}

// --- Track presence ---

TEST(PrintTrackPresence, WarnsAboutMissingTracksAndSkipsWhenNoneIsThere)
{
    struct Case {
        const char* label;
        // How many of the names A to E the print gets as tracks, counted from A. It must not
        // exceed 5, because it indexes the list of five names below.
        int tracks;
        Strings present;
        std::vector<std::string> categories;
        // The first member is the reason to skip the print, the second a warning with which it is
        // still bounced. With 5 tracks and A, B, C present the warning counts 5 - 3 = 2 missing;
        // with 2 tracks and three names present there is nothing to warn about.
        Presence expected;
    };
    const Strings five{"A", "B", "C", "D", "E"};
    // clang-format off
    const Case cases[] = {
        {"3 of 5 present", 5, {"A", "B", "C"}, {},
         Presence{std::nullopt, "2 of 5 track(s) not in the open session \u2014 bounced without them"}},
        {"none present", 5, {}, {"Drums"}, Presence{"none of its 5 track(s) are in the open session", std::nullopt}},
        {"all present", 5, five, {}, Presence{}},
        {"more names than tracks", 2, {"A", "B", "C"}, {}, Presence{}},
        {"no tracks, no categories", 0, {}, {}, Presence{}},
        {"no tracks, two categories", 0, {}, {"Drums", "Bass"},
         Presence{"no track in the open session belongs to Drums, Bass", std::nullopt}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Print print;
        for (int i = 0; i < c.tracks; ++i) {
            print.tracks.push_back(track(five[static_cast<std::size_t>(i)]));
        }
        for (const std::string& name : c.categories) {
            // Categories matter to the verdict when the print has no tracks: the reason then lists
            // their names, joined by a comma. In the "none present" row the print has both 5
            // tracks and the category 'Drums', and the reason speaks of the tracks.
            print.categories.push_back(category(name));
        }
        EXPECT_EQ(ProToolsExport::printTrackPresence(print, c.present), c.expected) << c.label;
    }
}

// --- The category route of a print that cannot be traced ---

TEST(CategoryMixSource, IsTheOnlyCategorysRouteBouncedAsABusUnlessItIsAnOutput)
{
    // The type rule differs from printMixSourceCheck. There a routing folder or an untyped route
    // is sent as an output; here both become a bus, and an output stays an output only when the
    // route says so.
    struct Case {
        const char* label;
        std::optional<RouteOutput> own;
        std::vector<ExportCategory> categories;
        Strings pool;
        std::optional<ptk::ExportSource> expected;
    };
    // Shared by both categories of the "two categories, both routed" row. The two routes are
    // identical and the result is still empty, so it is the number of categories that decides, not
    // whether their routes agree.
    const auto bus = route("Drum Bus", RouteOutputType::bus);
    // clang-format off
    const Case cases[] = {
        {"a bus route", std::nullopt, {category("Drums", bus)}, {}, ptk::ExportSource{Type::bus, "Drum Bus"}},
        {"an output route", std::nullopt, {category("Drums", route("Out 3-4", RouteOutputType::output))}, {},
         ptk::ExportSource{Type::output, "Out 3-4"}},
        {"a routing folder is captured as a bus", std::nullopt,
         {category("Drums", route("Drums", RouteOutputType::routingFolder))}, {}, ptk::ExportSource{Type::bus, "Drums"}},
        {"an untyped route is captured as a bus", std::nullopt, {category("Drums", route("Stems"))}, {},
         ptk::ExportSource{Type::bus, "Stems"}},
        {"cleaned and spelled as the pool spells it", std::nullopt,
         {category("Drums", route("drum  bus Active.", RouteOutputType::bus))}, {"Out 1-2", "Drum Bus"},
         ptk::ExportSource{Type::bus, "Drum Bus"}},
        {"not in the pool: the cleaned name", std::nullopt, {category("Drums", route("Drum Bus Inactive."))},
         {"Out 1-2"}, ptk::ExportSource{Type::bus, "Drum Bus"}},
        {"a print with a route of its own", route("Out 1-2", RouteOutputType::output), {category("Drums", bus)}, {},
         std::nullopt},
        {"two categories, both routed", std::nullopt, {category("Drums", bus), category("Perc", bus)}, {},
         std::nullopt},
        {"one category without a route", std::nullopt, {category("Drums")}, {}, std::nullopt},
        {"no category", std::nullopt, {}, {}, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        Print print;
        // A route of the print's own rules out the category route, even with a single routed
        // category: 'Out 1-2' beside 'Drums' on 'Drum Bus' gives no source here.
        print.routeOutput = c.own;
        print.categories = c.categories;
        EXPECT_EQ(ProToolsExport::categoryMixSource(print, c.pool), c.expected) << c.label;
    }
}

// --- The session's default mix source ---

class SessionDefault : public ::testing::Test {
protected:
    // Runs the read to its end on the fixture's one cache. Calling it again within a test
    // therefore stands for the next print of the same run, not for a new run.
    std::optional<ptk::ExportSource> read()
    {
        return world.finish(world.automation.exporting().sessionDefaultMixSource(cache));
    }

    ExportWorld world;
    // googletest builds a new fixture for every test, so each test starts with an unread cache.
    // Within a test it carries the answer from one read to the next.
    SessionDefaultMixSourceCache cache;
};

// The routes are tried in order: 'Out 1-2 Inactive.' falls out for its state and 'Dead Bus' for
// its 'PATH N/A' mapping, so the third wins. Its stored name 'Mix  Bus Active.' loses the state
// word and the doubled space and is sent as 'Mix Bus'.
TEST_F(SessionDefault, IsTheFirstActiveRouteMappedToARealOutputReadOnceUnderTheGate)
{
    // GIVEN an I/O Setup whose first route is inactive, then a bus with no usable path, then an
    // active bus mapped to Out 3-4
    world.routeDiscovery.catalogue.routes = {route("Out 1-2 Inactive.", RouteOutputType::output, "Out 1-2"),
                                             route("Dead Bus", RouteOutputType::bus, "Out 9-10 PATH N/A"),
                                             route("Mix  Bus Active.", RouteOutputType::bus, "Out 3-4")};

    // WHEN three prints ask for it in one run
    const auto first = read();
    // Answered from the cache that the first call filled; a second visit to the I/O Setup would
    // add another entry to the calls checked below.
    const auto second = read();
    const auto third = read();

    // THEN the I/O Setup is read once, under its gate, and all three get the cleaned bus
    const ptk::ExportSource expected{Type::bus, "Mix Bus"};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(third, expected);
    // The recorded call also says whether the gate was held at that moment, so this one comparison
    // checks both the number of reads and the locking.
    EXPECT_EQ(world.routeDiscovery.calls, Strings{"discoverAllRoutes, gate held"});
    // The leading true marks the I/O Setup as read. It is needed beside the source, since an empty
    // source alone could mean either "not read yet" or "read, nothing found".
    EXPECT_EQ(cache, (SessionDefaultMixSourceCache{true, expected, std::nullopt}));
    EXPECT_EQ(world.automationLines(), Strings{"export: session default mix source 'Mix Bus' (mapped to 'Out 3-4')"});
}

TEST_F(SessionDefault, AnOutputRouteIsSentAsAnOutput)
{
    world.routeDiscovery.catalogue.routes = {route("Out 1-2", RouteOutputType::output, "Out 1-2")};
    EXPECT_EQ(read(), (ptk::ExportSource{Type::output, "Out 1-2"}));
}

TEST_F(SessionDefault, WaitsItsTurnAtTheIOSetupGate)
{
    // GIVEN another reader holding the I/O Setup gate
    auto& gate = ProToolsRouteDiscovery::IOSetupGate::shared();
    // Asserted rather than expected: the rest of the test only makes sense while the gate is held,
    // and the release further down must match a successful acquire.
    ASSERT_FALSE(world.errorOf(gate.acquire()));
    world.routeDiscovery.catalogue.routes = {route("Out 1-2", RouteOutputType::output, "Out 1-2")};

    // WHEN the export asks for the default
    auto reading = world.automation.exporting().sessionDefaultMixSource(cache);
    // Lets the task run as far as it can. Without this step the empty call list below could merely
    // mean that the read had not got going yet.
    world.time.runUntilIdle();

    // THEN it reads nothing until the other lets go, and then holds the gate for its read
    EXPECT_TRUE(world.routeDiscovery.calls.empty());
    // Must come before finish, which waits for a task that is itself waiting for this gate. The
    // release also leaves the gate free for the tests that run after this one.
    gate.release();
    EXPECT_EQ(world.finish(std::move(reading)), (ptk::ExportSource{Type::output, "Out 1-2"}));
    EXPECT_EQ(world.routeDiscovery.calls, Strings{"discoverAllRoutes, gate held"});
}

// A note means the prints go on with an empty source list; no note means they are skipped.
// Versions are compared by year and month with the century optional, so 26.11 and 2026.11 both
// count as recent enough, while 2025.6 and 2026.10 are older and give a note.
struct NoteCase {
    const char* label;
    std::optional<std::string> version; // the running Pro Tools' version; none: Pro Tools not running
    const char* bundle;
    // Changes what an unknown version leads to: with an incomplete read it still gives a note,
    // while after a complete read it gives none and the prints are skipped.
    bool leftUnread;
    // Overrides the rest: 2025.6.0 with an incomplete read would give a note in the foreground,
    // but gives none when running as a background agent.
    bool backgroundAgent;
    std::optional<std::string> note;
};

// clang-format off
const NoteCase noteCases[] = {
    {"fully read, Pro Tools 26.11", "26.11.0", "com.avid.ProTools", false, false, std::nullopt},
    {"fully read, Pro Tools 2026.11", "2026.11", "com.avid.ProTools", false, false, std::nullopt},
    {"fully read, Pro Tools 2025.6", "2025.6.0", "com.avid.ProTools", false, false,
     "Pro Tools 2025.6.0 predates 26.11; using its default mix"},
    {"left unread, Pro Tools 24.6.1", "24.6.1", "com.avid.ProTools", true, false,
     "I/O Setup could not be read; Pro Tools 24.6.1 predates 26.11, using its default mix"},
    {"left unread, the developer build 2026.10", "2026.10.1", "com.avid.ProToolsDeveloper", true, false,
     "I/O Setup could not be read; Pro Tools 2026.10.1 predates 26.11, using its default mix"},
    {"left unread, Pro Tools not running", std::nullopt, "", true, false,
     "I/O Setup could not be read and the Pro Tools version is unknown; using Pro Tools' default mix"},
    {"left unread, a version that does not read", "beta", "com.avid.ProTools", true, false,
     "I/O Setup could not be read and the Pro Tools version is unknown; using Pro Tools' default mix"},
    {"fully read, Pro Tools not running", std::nullopt, "", false, false, std::nullopt},
    {"left unread, but running as a background agent", "2025.6.0", "com.avid.ProTools", true, true, std::nullopt},
};
// clang-format on

TEST(SessionDefaultNote, WithoutAMainOutputTheNoteDecidesBetweenPrintingPToolsMixAndSkipping)
{
    for (const NoteCase& c : noteCases) {
        // GIVEN an I/O Setup with two routes and no usable path, read whole or in part
        ExportWorld world;
        // Neither route can serve as the main output: the first is inactive and the second has no
        // mapped path. Both still count as read, hence the "2 path(s) read" in the line expected
        // without a note.
        world.routeDiscovery.catalogue.routes = {route("Out 1-2 Inactive.", RouteOutputType::output, "Out 1-2"),
                                                 route("FX", RouteOutputType::bus)};
        if (c.leftUnread) {
            world.routeDiscovery.catalogue.missing = {"the route catalogue (the read was cancelled)"};
        }
        // Pro Tools counts as running while this handle is kept, so it has to outlive the read
        // below. With no version there is no launch, and the row's empty bundle name is not used.
        const auto proTools = c.version ? world.launchProTools(*c.version, c.bundle) : nullptr;
        sk::BundleInfo info;
        if (c.backgroundAgent) {
            info.entries.emplace(std::string(sk::BundleInfo::uiElementKey), true);
        }
        const sk::ScopedBundleInfo bundle(info);
        // A new cache for every row; one shared across the loop would hand the first row's answer
        // to all the later ones.
        SessionDefaultMixSourceCache cache;

        // WHEN the default is read
        const auto found = world.finish(world.automation.exporting().sessionDefaultMixSource(cache));

        // THEN there is none; the note is set as the case says, and so is the one line
        EXPECT_EQ(found, std::nullopt) << c.label;
        // Finding nothing also marks the cache as read, and the note is stored with it, so a later
        // print of the run gets the same answer without another read.
        EXPECT_EQ(cache, (SessionDefaultMixSourceCache{true, std::nullopt, c.note})) << c.label;
        const Strings expectedLines{
            c.note ? "export: " + *c.note + "; sending an empty mix_source_list"
                   : "export: no bus in I/O Setup is mapped to a real output (2 path(s) read) \u2014 prints without "
                     "a mix source will be skipped"};
        EXPECT_EQ(world.automationLines(), expectedLines) << c.label;
        // The single line is an error only without a note, when prints will be lost. With a note
        // they are still bounced, and the line is an ordinary one.
        EXPECT_EQ(world.automationErrors().size(), c.note ? 0U : 1U) << c.label;
    }
}

// --- The source list of one print ---

class PrintMixSource : public ::testing::Test {
protected:
    // The result is the reason to skip, so an empty one means the print goes on, with its list
    // left in turn.sources. The run is passed along as well: it supplies the pool and the export's
    // route, and carries the session default from one print to the next.
    std::optional<std::string> resolve(PrintTurn& turn)
    {
        return world.finish(world.automation.exporting().resolvePrintMixSource(world.run, turn));
    }
    // Static so that the captureless lambda in the Master test can call it without a fixture
    // object.
    static Print named(std::string name)
    {
        Print print;
        print.name = std::move(name);
        return print;
    }

    ExportWorld world;
};

TEST_F(PrintMixSource, APrintsOwnRouteIsSentAndDescribedWithoutReadingTheIOSetup)
{
    // GIVEN a print "Vox" in category Vocals whose own route is the bus 'Bus 5', missing from the pool
    Print print = named("Vox");
    print.routeOutput = route("Bus 5", RouteOutputType::bus);
    print.categories = {category("Vocals")};
    // The pool lacks 'Bus 5' on purpose: an own route is sent even so, and the diagnostic line
    // prints the pool next to it, which makes the mismatch visible in the log.
    world.run.routePool = {"Out 1-2", "FX 1"};
    PrintTurn turn = world.turnFor(print);

    // WHEN its mix source is resolved
    const auto skip = resolve(turn);

    // THEN it goes on with that bus, its diagnostic line written, and the I/O Setup untouched
    EXPECT_EQ(skip, std::nullopt);
    EXPECT_EQ(turn.sources, (Sources{{Type::bus, "Bus 5"}}));
    EXPECT_EQ(world.automationLines(),
              Strings{"export 'Vox' mix source \u2014 category:'Vocals' required stored:'Bus 5' display:'Bus 5' "
                      "type:bus wire:[Bus:Bus 5] pool:[Out 1-2 | FX 1]"});
    EXPECT_TRUE(world.routeDiscovery.calls.empty());
}

TEST_F(PrintMixSource, AnInheritedSourceShowsTheExportsRouteAsStored)
{
    // GIVEN an unnamed print inheriting 'Drum Bus', and an export routed to 'Out 1-2 Active.'
    Print print;
    print.inheritedSource = route("Drum Bus", RouteOutputType::bus);
    // The state word is kept on purpose. The line shows it under "stored" and the cleaned 'Out
    // 1-2' under "display", while "wire" shows 'Drum Bus', the source really sent.
    world.run.data.routeOutput = route("Out 1-2 Active.", RouteOutputType::output);
    world.run.routePool = {"Out 1-2", "Drum Bus"};
    PrintTurn turn = world.turnFor(print);

    EXPECT_EQ(resolve(turn), std::nullopt);

    // THEN the line says "required" and shows the export's route, never the inherited one
    EXPECT_EQ(turn.sources, (Sources{{Type::bus, "Drum Bus"}}));
    EXPECT_EQ(world.automationLines(),
              Strings{"export 'Print 1' mix source \u2014 category:'<none>' required stored:'Out 1-2 Active.' "
                      "display:'Out 1-2' type:output wire:[Bus:Drum Bus] pool:[Out 1-2 | Drum Bus]"});
}

TEST_F(PrintMixSource, AnInheritedSourceMissingFromThePoolSkipsWithoutALineOrARead)
{
    Print print = named("Drums");
    print.inheritedSource = route("Drum Bus", RouteOutputType::bus);
    print.categories = {category("Drums")};
    // The pool must hold at least one name for this skip to happen; with an empty pool the
    // inherited 'Drum Bus' would be sent.
    world.run.routePool = {"Out 1-2"};
    PrintTurn turn = world.turnFor(print);

    EXPECT_EQ(resolve(turn), "mix source 'Drum Bus" + notAssigned + "category 'Drums'" + skippedTail);
    // A skipped print leaves its list empty, and so does one that is sent with an empty list. The
    // returned reason is what tells the two apart.
    EXPECT_TRUE(turn.sources.empty());
    EXPECT_TRUE(world.automationLines().empty());
    EXPECT_TRUE(world.routeDiscovery.calls.empty());
}

// Covers the three ways a print without any route can end. The last two rows both expect no
// sources and differ in whether the I/O Setup was read completely.
struct DefaultCase {
    const char* label;
    std::vector<RouteOutput> ioSetup;
    bool leftUnread;
    std::optional<std::string> skip;
    Sources sources;
    // The text expected between the brackets of "wire:[...]": type and name joined by a colon, or
    // nothing at all for an empty list.
    std::string wire;
};

// clang-format off
const DefaultCase defaultCases[] = {
    {"a main output: both prints send it", {route("Main Bus", RouteOutputType::bus, "Out 1-2")}, false, std::nullopt,
     {{Type::bus, "Main Bus"}}, "Bus:Main Bus"},
    {"no main output but a note: both send an empty list", {}, true, std::nullopt, {}, ""},
    {"no main output and no note: both are skipped", {}, false, noMixSource, {}, ""},
};
// clang-format on

TEST_F(PrintMixSource, TwoPrintsWithoutARouteShareOneReadOfTheIOSetup)
{
    for (const DefaultCase& c : defaultCases) {
        // GIVEN a run with two prints that name no route, and this I/O Setup
        ExportWorld run;
        run.routeDiscovery.catalogue.routes = c.ioSetup;
        if (c.leftUnread) {
            // No Pro Tools is launched in this test, so the version is unknown. Together with the
            // incomplete read that gives a note, and both prints go on with an empty list; without
            // this entry they are skipped.
            run.routeDiscovery.catalogue.missing = {"the Bus tab"};
        }
        run.run.routePool = {"Out 1-2"};
        PrintTurn first = run.turnFor(named("Drums"), 0);
        PrintTurn second = run.turnFor(named("Bass"), 1);

        // WHEN both are resolved
        const auto firstSkip = run.finish(run.automation.exporting().resolvePrintMixSource(run.run, first));
        const auto secondSkip = run.finish(run.automation.exporting().resolvePrintMixSource(run.run, second));

        // THEN the I/O Setup was read once and both met the same outcome
        EXPECT_EQ(run.routeDiscovery.calls.size(), 1U) << c.label;
        EXPECT_EQ(firstSkip, c.skip) << c.label;
        EXPECT_EQ(secondSkip, c.skip) << c.label;
        EXPECT_EQ(first.sources, c.sources) << c.label;
        EXPECT_EQ(second.sources, c.sources) << c.label;
        // Looks at the second print's line, the one whose answer came from the remembered default.
        // Its "wire" must still show the full source.
        const Strings lines = run.automationLinesStartingWith("export 'Bass' mix source");
        if (c.skip) {
            // The diagnostic line describes what is sent, so a print that is skipped writes none.
            EXPECT_TRUE(lines.empty()) << c.label;
        } else {
            EXPECT_EQ(lines, Strings{"export 'Bass' mix source \u2014 category:'<none>' inherited stored:'<none>' "
                                     "display:'<none>' type:none wire:["
                                     + c.wire + "] pool:[Out 1-2]"})
                << c.label;
        }
    }
}

TEST_F(PrintMixSource, TheMasterPrintTakesTheExportsRouteOrElseTheSessionDefault)
{
    // GIVEN the Master print, which carries the export's route as its own: first an export with a
    // route, then one without
    const auto master = [](const std::optional<RouteOutput>& exportRoute) {
        Print print = named("Master");
        print.routeOutput = exportRoute;
        return print;
    };
    world.run.data.routeOutput = route("Out 3-4", RouteOutputType::output);
    world.routeDiscovery.catalogue.routes = {route("Out 1-2", RouteOutputType::output, "Out 1-2")};
    PrintTurn withRoute = world.turnFor(master(world.run.data.routeOutput));
    EXPECT_EQ(resolve(withRoute), std::nullopt);
    // Needed for the second half: the export's route is the last one tried before the session
    // default, so if it stayed set the second print would be sent to 'Out 3-4' again.
    world.run.data.routeOutput.reset();
    PrintTurn withoutRoute = world.turnFor(master(std::nullopt));
    EXPECT_EQ(resolve(withoutRoute), std::nullopt);

    // THEN the first is resolved like any own route, "required"; the second takes the session's
    // default, "inherited"
    EXPECT_EQ(withRoute.sources, (Sources{{Type::output, "Out 3-4"}}));
    // 'Out 1-2' occurs only in the I/O Setup catalogue here, neither in the print nor in the
    // export, so this value can only have come from the session default.
    EXPECT_EQ(withoutRoute.sources, (Sources{{Type::output, "Out 1-2"}}));
    EXPECT_EQ(world.automationLinesStartingWith("export 'Master' mix source"),
              (Strings{"export 'Master' mix source \u2014 category:'<none>' required stored:'Out 3-4' "
                       "display:'Out 3-4' type:output wire:[Output:Out 3-4] pool:[]",
                       "export 'Master' mix source \u2014 category:'<none>' inherited stored:'<none>' "
                       "display:'<none>' type:none wire:[Output:Out 1-2] pool:[]"}));
}

} // namespace
} // namespace quenda
