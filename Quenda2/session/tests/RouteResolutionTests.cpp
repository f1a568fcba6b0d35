/*
 * Checks how a requested output name is turned into a route, a routing folder or a fallback, using
 * plain route lists without a running Pro Tools. Most tests are tables whose order of routes
 * matters, because the first fitting route wins. The same requests are also put to a prebuilt
 * index, which must agree with the list. The remaining tests cover the version check that decides
 * when the default mix is used, the note that explains it, and the error for a session that
 * changed during an export.
 */
#include <Quenda2/automation/routing/RouteResolution.h>

#include <Quenda2/session/QueueErrorMessage.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::RouteResolution;
using quenda::SessionChangedDuringExport;
using quenda::ProToolsVersion::predatesIOSetupRead;
using Origin = RouteResolution::Origin;
using Routes = std::vector<RouteOutput>;

// Leaving out the mapped output means the route has none, which the tests keep apart from an empty
// or "path n/a" one, though none of these is usable.
RouteOutput bus(std::string name, std::optional<std::string> mapped = std::nullopt)
{
    return {std::move(name), RouteOutputType::bus, std::move(mapped)};
}
RouteOutput outputRoute(std::string name, std::optional<std::string> mapped = std::nullopt)
{
    return {std::move(name), RouteOutputType::output, std::move(mapped)};
}

// Turns a missing route into a text, so that tables can state either outcome as a plain string.
std::string nameOf(const std::optional<RouteOutput>& route)
{
    return route ? route->name : "(none)";
}

// In the first case FX fails as inactive despite its path, Stems for "path n/a", Dialog for having
// no path and Empty for a blank one. That leaves Mix, which comes before Later.
TEST(RouteResolution, TheMainOutputIsTheFirstActiveRouteWithAUsablePath)
{
    const struct {
        const char* name;
        Routes routes;
        const char* main;
    } cases[] = {
        {"inactive and unmapped routes are passed over",
         {bus("FX Inactive.", "Out 1-2"), bus("Stems", "path n/a"), bus("Dialog"), bus("Empty", ""),
          outputRoute("Mix", "Out 3-4"), outputRoute("Later", "Out 5-6")},
         "Mix"},
        {"every path n/a, whatever its case", {outputRoute("Out 1-2", "PATH N/A"), bus("A", "Path n/a")}, "(none)"},
        {"no routes", {}, "(none)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameOf(RouteResolution::mainOutput(c.routes)), c.main) << c.name;
    }
}

// The cases follow the order of the fallbacks: main output, active Out 1-2, any active output, and
// last an inactive route that has a usable path. Each list fails the earlier steps, so moving a
// step changes a result.
TEST(RouteResolution, TheDefaultOutputFallsBackStepByStep)
{
    const struct {
        const char* name;
        Routes routes;
        const char* fallback;
    } cases[] = {
        {"the main output", {outputRoute("Out 1-2", "path n/a"), bus("Mix", "Analog 1-2")}, "Mix"},
        {"Out 1-2 among the active routes, ignoring case",
         {outputRoute("Out 1-2 Inactive.", "PATH N/A"), bus("A", "path n/a"), outputRoute("out 1-2", "Path n/a")},
         "out 1-2"},
        {"Out 1-2 with a copy suffix", {bus("A"), bus("Out 1-2 (2)")}, "Out 1-2 (2)"},
        {"the first active output",
         {bus("Bus A"), outputRoute("Phones Inactive."), outputRoute("Monitor", "path n/a")},
         "Monitor"},
        {"an inactive route with a usable path", {bus("X Inactive."), bus("Y Inactive.", "Out 5-6")}, "Y Inactive."},
        {"nothing usable", {bus("X Inactive."), bus("Z")}, "(none)"},
        {"no routes", {}, "(none)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameOf(RouteResolution::defaultOutput(c.routes)), c.fallback) << c.name;
    }
}

// A bracketed ending is ignored on both sides, whether a number or a word: "Drums (3)" finds Drums
// and "Vox" finds "Vox (Lead)". A bare number or an unclosed bracket is part of the name, so
// "Drums 2" and "Vox (" find nothing.
TEST(RouteResolution, MatchIgnoresCaseCopySuffixesAndActivityAndTakesTheFirst)
{
    const Routes routes{bus("Verb Inactive."), bus("Drums"), bus("Drums (2)"), bus("Vox (Lead)"), bus("BASS")};
    const struct {
        const char* request;
        const char* match;
    } cases[] = {
        {"Drums", "Drums"},    {"drums (2)", "Drums"},     {"Drums (3)", "Drums"}, {"Vox", "Vox (Lead)"},
        {"bass", "BASS"},      {"Verb", "Verb Inactive."}, {"Drums 2", "(none)"},  {"Vox (", "(none)"},
        {"  Bass   ", "BASS"}, {"Keys", "(none)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameOf(RouteResolution::match(c.request, routes)), c.match) << c.request;
    }
}

TEST(RouteResolution, OutputNamesListEachUsablePathOnceAsFirstWritten)
{
    // GIVEN routes sharing paths in different spellings, one inactive, some without a usable path
    const Routes routes{bus("A", " Out 1-2\n"),
                        bus("B", "OUT 1-2"),
                        bus("C", "Out 3-4"),
                        bus("D Inactive.", "Out 5-6"),
                        bus("E", "path N/A"),
                        bus("F", "   "),
                        bus("G")};

    // WHEN the session's output paths are listed
    const Routes outputs = RouteResolution::outputNames(routes);

    // THEN each path once, trimmed, as an output route without a mapped output
    EXPECT_EQ(outputs, (Routes{outputRoute("Out 1-2"), outputRoute("Out 3-4"), outputRoute("Out 5-6")}));
    for (const RouteOutput& route : outputs) {
        // Checked apart from the comparison above, so the result does not hang on whether route
        // equality looks at the mapped output.
        EXPECT_EQ(route.mappedOutput, std::nullopt) << route.name;
    }
}

// An inactive route does not make its own name usable, but its path is: "Verb" is refused while
// "out 7-8 " is accepted, with case and outer spaces ignored.
TEST(RouteResolution, ARequestIsUsableWhenItNamesAnActiveRouteOrAnOutputPath)
{
    const Routes routes{bus("Verb Inactive.", "Out 7-8"), bus("Drums", "Out 1-2"), bus("Pad Inactive.", "Out 9-10")};
    const struct {
        const char* request;
        bool usable;
    } cases[] = {
        {"Drums", true}, {"Drums (2)", true}, {"out 7-8 ", true}, {"OUT 9-10", true},
        {"Verb", false}, {"Pad", false},      {"Nope", false},    {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RouteResolution::resolve(c.request, routes), c.usable) << c.request;
    }
}

// Unlike the usable check, a name that matches an inactive route counts as exact here. Strings
// falls back to Drums because Verb, though it has a path, is inactive.
TEST(RouteResolution, ResolvingANameGivesTheRouteTheFolderOrTheFallbackWithItsOrigin)
{
    const Routes session{bus("Verb Inactive.", "Out 7-8"), bus("Drums", "Out 3-4"), outputRoute("Main", "Out 1-2")};
    const std::set<std::string> folders{"Drum Folder"};
    const struct {
        const char* name;
        std::string request;
        Routes routes;
        std::set<std::string> folders;
        // The expected name is the request with outer spaces trimmed and inner runs reduced to
        // one, while an unverifiable route keeps the request untouched. That origin needs both
        // routes and folders to be empty: with a folder known, the last case falls back to Out 1-2
        // instead.
        RouteResolution expected;
    } cases[] = {
        {"nothing known: the request as given",
         "Lead  Vox ",
         {},
         {},
         {"Lead Vox", RouteOutput{"Lead  Vox ", std::nullopt, std::nullopt}, Origin::unverifiable}},
        {"a route", "drums (2)", session, folders, {"drums (2)", bus("Drums"), Origin::exact}},
        {"an inactive route still matches", "Verb", session, folders, {"Verb", bus("Verb Inactive."), Origin::exact}},
        {"a routing folder, ignoring case",
         " drum folder",
         session,
         folders,
         {"drum folder", RouteOutput{"Drum Folder", RouteOutputType::routingFolder}, Origin::exact}},
        {"nothing of that name: the first active route with a path",
         "Strings",
         session,
         folders,
         {"Strings", bus("Drums"), Origin::fellBackToMainOutput}},
        {"no route to fall back on: Out 1-2",
         "Strings",
         {},
         folders,
         {"Strings", outputRoute("Out 1-2"), Origin::fellBackToMainOutput}},
    };
    for (const auto& c : cases) {
        const RouteResolution resolution = RouteResolution::resolveName(c.request, c.routes, c.folders);
        EXPECT_EQ(resolution, c.expected) << c.name << ": " << nameOf(resolution.resolved);
    }
}

// Guards two ways of answering the same question: a change to the matching rules in one has to be
// made in the other. No result is spelled out, only that both agree for every list and request.
TEST(RouteResolution, ResolvingAgainstTheIndexedRoutesGivesWhatTheRouteListGives)
{
    // GIVEN route lists with and without a main output, copies before their originals, inactive
    // routes and "Out 1-2" only as an inactive route, a copy or an unmapped output
    const std::vector<Routes> lists{
        {bus("Drums (2)"), bus("Drums", "Out 3-4"), bus("verb Inactive.", "Out 1-2"), outputRoute("Main", "Out 1-2")},
        {bus("Out 1-2 Inactive."), bus("out 1-2 (2)"), outputRoute("Out 3-4"), bus("Caf\u00E9 (Lead)")},
        {outputRoute("Out 1-2 Inactive."), outputRoute("Out 5-6"), bus("BASS"), bus("Bass (x) (2)")},
        {bus("A Inactive."), bus("B", "path N/A"), bus("C", "Out 9-10")},
        {bus("A Inactive.")},
        {},
    };
    const std::set<std::string> folders{"Drum Folder", "Vox (2)"};
    // Includes one accented name in composed and decomposed form, stacked bracket endings and the
    // empty request, where an index lookup could most easily part from a scan of the list.
    const char* const requests[] = {"Drums",      "drums (3)", "Verb",    "Main (2)", "out 1-2", "Out 1-2 (5)",
                                    "Cafe\u0301", "caf\u00E9 (lead) (2)", "bass", "Bass (x)", "Bass (y)",
                                    " drum folder", "vox (2)", "Vox",     "C",        "Nope",    ""};
    for (const Routes& routes : lists) {
        // Built once per list and used for all requests; the list it was made from outlives it
        // within this pass.
        const quenda::RouteIndex index(routes);
        EXPECT_EQ(nameOf(index.defaultOutput()), nameOf(RouteResolution::defaultOutput(routes)));
        for (const char* request : requests) {
            // WHEN the request is resolved against the list and against its index
            const RouteResolution listed = RouteResolution::resolveName(request, routes, folders);
            const RouteResolution indexed = RouteResolution::resolveName(request, index, folders);
            // THEN the same route (mapped output included), folder or fallback, with the same origin
            EXPECT_EQ(indexed, listed) << request << " over " << routes.size() << " routes";
            // A result without a route is treated as having no mapped output, so the optional is
            // not dereferenced when empty.
            EXPECT_EQ(indexed.resolved ? indexed.resolved->mappedOutput : std::nullopt,
                      listed.resolved ? listed.resolved->mappedOutput : std::nullopt)
                << request;
            EXPECT_EQ(nameOf(index.match(request)), nameOf(RouteResolution::match(request, routes))) << request;
        }
    }
}

// Years may have two or four digits, so 24.6.1 and 2024 are both before 26.11. Empty parts between
// dots are skipped, making "..2024..3" a version of 2024. A missing second number, a letter or a
// space gives no answer, which is kept apart from false.
TEST(ProToolsVersion, PredatesTheIOSetupReadBefore26_11)
{
    const struct {
        const char* version;
        std::optional<bool> predates;
    } cases[] = {
        {"2025.10.0", true},       {"2026.10", true},           {"24.6.1", true},
        {"26.11", false},          {"2026.11", false},          {"2027.1", false},
        {"99.1", false},           {"..2024..3", true},         {"25", std::nullopt},
        {"", std::nullopt},        {"PT.2024.1", std::nullopt}, {"2024.x", std::nullopt},
        {"2024 .6", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(predatesIOSetupRead(c.version), c.predates) << c.version;
    }
}

TEST(RouteResolution, TheDefaultMixNoteNamesWhyTheExportUsesIt)
{
    // Shared by a missing version and one that cannot be parsed, which must read the same to the
    // user.
    const std::string unknown =
        "I/O Setup could not be read and the Pro Tools version is unknown; using Pro Tools' default mix";
    // A version before 26.11 gives a note whether or not the setup could be read. An unknown
    // version gives one only when reading failed, and a version from 26.11 on gives none.
    const struct {
        bool unreadable;
        std::optional<std::string> version;
        std::optional<std::string> note;
    } cases[] = {
        {true, "2025.10.0", "I/O Setup could not be read; Pro Tools 2025.10.0 predates 26.11, using its default mix"},
        {false, "2025.10.0", "Pro Tools 2025.10.0 predates 26.11; using its default mix"},
        {true, "2026.11", std::nullopt},
        {false, "26.11", std::nullopt},
        {true, std::nullopt, unknown},
        {true, "unknown", unknown},
        {false, std::nullopt, std::nullopt},
        {false, "unknown", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RouteResolution::ioSetupFallbackNote(c.unreadable, c.version), c.note)
            << c.unreadable << " " << c.version.value_or("(none)");
    }
}

TEST(SessionChangedDuringExport, NamesTheSessionItBeganWithAndTheOneOpenNow)
{
    const SessionChangedDuringExport switched("Song A", "Song B");
    const SessionChangedDuringExport closed("Song A", std::nullopt);

    EXPECT_EQ(switched.message(), "The session in Pro Tools changed from \u201CSong A\u201D to \u201CSong B\u201D "
                                  "during the export.");
    EXPECT_EQ(closed.message(),
              "The session in Pro Tools changed from \u201CSong A\u201D to \u201Cno session\u201D during the export.");
    // Passing the error as an exception pointer checks that the queue shows its own message and
    // not a general one.
    EXPECT_EQ(quenda::queueErrorMessage(std::make_exception_ptr(closed)), closed.message());
    // Both produce the same message, yet they differ: no open session is kept as an absent name,
    // not as the words "no session".
    EXPECT_NE(closed, SessionChangedDuringExport("Song A", "no session"));
    EXPECT_EQ(switched, SessionChangedDuringExport("Song A", "Song B"));
}

} // namespace
