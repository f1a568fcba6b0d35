/*
 * Checks, in two separate tables, how the names read from I/O Setup's Output and Bus tabs become a
 * route catalogue. The first gives catalogueNotes the two lists, either of which may be absent,
 * with a timeout flag for each tab, and compares the lists it lets through and the notes it words.
 * The second gives catalogueRoutes plain name lists with a mapping table and compares the
 * resulting routes in order. The rows share constants but no mutable state, so they can run in any
 * order.
 */
#include "tests/support/RouteFields.h"

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using quenda::ProToolsRouteDiscovery;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using Names = std::vector<std::string>;
using Notes = ProToolsRouteDiscovery::CatalogueNotes;

const std::string outputsUnreadable = "the session\u2019s outputs (I/O Setup\u2019s Output tab couldn\u2019t be read)";
const std::string outputsTimedOut = "the session\u2019s outputs (I/O Setup\u2019s Output tab read timed out)";
const std::string busesUnreadable = "the session\u2019s buses (I/O Setup\u2019s Bus tab couldn\u2019t be read)";
const std::string busesTimedOut =
    "the session\u2019s buses (I/O Setup\u2019s Bus tab read timed out \u2014 folder buses come from the Edit window)";

// The sizes of these two lists show up in expected texts: outs given for both tabs yields "same 2
// row(s)", and buses beside an empty Output tab yields "3 path(s)". Adding or removing a name
// means changing those texts too.
const Names outs{"Main Active.", "Cue Inactive."};
const Names buses{"Verb Active.", "Delay Active.", "FX Active."};

// The name also becomes part of the GoogleTest test name, so it must be unique within its table
// and hold no blanks or punctuation.
struct NotesCase {
    const char* name;
    // std::nullopt means the tab gave no list, while an empty list means it was read and held
    // nothing. Only the former earns an unreadable or timed-out note: with outputs empty and buses
    // absent, just the buses are noted.
    std::optional<Names> outputs;
    std::optional<Names> buses;
    // The rows set a flag only where that tab's list is absent. Inside this struct the two flags
    // hide the note strings of the same names; the rows below stand outside it and so mean the
    // strings.
    bool outputsTimedOut;
    bool busesTimedOut;
    // In order: the outputs kept, the buses kept, the notes for unreadable tabs or identical rows,
    // and the notes for timeouts or an Output tab that read empty beside a filled Bus tab.
    Notes expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. A failing row is then printed by its label.
void PrintTo(const NotesCase& c, std::ostream* out)
{
    *out << c.name;
}

class CatalogueNotesTable : public ::testing::TestWithParam<NotesCase> {};

TEST_P(CatalogueNotesTable, TheTabsAreCrossCheckedAndTheNotesWorded)
{
    const NotesCase& c = GetParam();
    // GIVEN what the two tabs gave, WHEN the notes are made, THEN the lists and notes are these
    EXPECT_EQ(ProToolsRouteDiscovery::catalogueNotes(c.outputs, c.buses, c.outputsTimedOut, c.busesTimedOut),
              c.expected);
}

// Equal lists are compared with their order: outs on both tabs empties both lists and leaves one
// note, while {A, B} against {B, A} passes as two real tabs. Two empty lists are equal as well but
// give no note. An empty Output tab is noted only when buses were found; an empty Bus tab beside
// filled outputs is not.
INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogueNotesTable,
    ::testing::Values(
        NotesCase{"sameRowsOnBothTabs",
                  outs,
                  outs,
                  false,
                  false,
                  {{},
                   {},
                   {"the route catalogue (both I/O Setup tabs returned the same 2 row(s) \u2014 the tab switch never "
                    "happened)"},
                   {}}},
        NotesCase{"sameNamesInAnotherOrderAreTwoTabs",
                  Names{"A", "B"},
                  Names{"B", "A"},
                  false,
                  false,
                  {{"A", "B"}, {"B", "A"}, {}, {}}},
        NotesCase{"bothRead", outs, buses, false, false, {outs, buses, {}, {}}},
        NotesCase{"outputsReadBusesEmpty", outs, Names{}, false, false, {outs, {}, {}, {}}},
        NotesCase{"outputsEmptyBusesNot",
                  Names{},
                  buses,
                  false,
                  false,
                  {{},
                   buses,
                   {},
                   {"the session\u2019s outputs (the Output tab read empty while the Bus tab holds 3 path(s))"}}},
        NotesCase{"bothEmpty", Names{}, Names{}, false, false, {{}, {}, {}, {}}},
        NotesCase{"outputsUnreadable", std::nullopt, buses, false, false, {{}, buses, {outputsUnreadable}, {}}},
        NotesCase{"outputsTimedOut", std::nullopt, buses, true, false, {{}, buses, {}, {outputsTimedOut}}},
        NotesCase{
            "outputsUnreadableBusesEmpty", std::nullopt, Names{}, false, false, {{}, {}, {outputsUnreadable}, {}}},
        NotesCase{"bothUnreadable",
                  std::nullopt,
                  std::nullopt,
                  false,
                  false,
                  {{}, {}, {outputsUnreadable, busesUnreadable}, {}}},
        NotesCase{
            "bothTimedOut", std::nullopt, std::nullopt, true, true, {{}, {}, {}, {outputsTimedOut, busesTimedOut}}},
        NotesCase{"outputsTimedOutBusesUnreadable",
                  std::nullopt,
                  std::nullopt,
                  true,
                  false,
                  {{}, {}, {busesUnreadable}, {outputsTimedOut}}},
        NotesCase{"outputsUnreadableBusesTimedOut",
                  std::nullopt,
                  std::nullopt,
                  false,
                  true,
                  {{}, {}, {outputsUnreadable}, {busesTimedOut}}},
        NotesCase{"busesUnreadable", outs, std::nullopt, false, false, {outs, {}, {busesUnreadable}, {}}},
        NotesCase{"busesTimedOut", outs, std::nullopt, false, true, {outs, {}, {}, {busesTimedOut}}},
        NotesCase{"outputsEmptyBusesUnreadable", Names{}, std::nullopt, false, false, {{}, {}, {busesUnreadable}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

using Route = quenda::testsupport::RouteFields;
using quenda::testsupport::fields;

constexpr auto outKind = RouteOutputType::output;
constexpr auto busKind = RouteOutputType::bus;

struct RoutesCase {
    const char* name;
    Names outputs;
    Names buses;
    // Keyed by the name with its ends trimmed but its state word kept, so " Verb Active. " finds
    // the row "Verb Active.".
    std::map<std::string, std::string> mappings;
    // Each entry is name, type and mapping. An empty mapping means no row was found for the name,
    // and a std::nullopt type means the route could not be told to be an output or a bus.
    std::vector<Route> expected;
};

void PrintTo(const RoutesCase& c, std::ostream* out)
{
    *out << c.name;
}

// A second fixture is needed because a parameterised suite has one parameter type.
class CatalogueRoutesTable : public ::testing::TestWithParam<RoutesCase> {};

TEST_P(CatalogueRoutesTable, NamesBecomeRoutesOnceEachTypedAndMapped)
{
    const RoutesCase& c = GetParam();
    // GIVEN the names of both tabs and the buses' mappings, WHEN they become routes
    // THEN each route is there once, as first read, with its type and mapping
    EXPECT_EQ(fields(ProToolsRouteDiscovery::catalogueRoutes(c.outputs, c.buses, c.mappings)), c.expected);
}

// Names are compared without case, state word or differing blanks, yet the first spelling is what
// is kept: "  Out   1-2 Active.\n" comes out as "Out   1-2 Active.", trimmed at the ends only, and
// the later "Out 1-2" is dropped as its duplicate. Outputs go first, so they win over buses of the
// same name. With no outputs at all, the buses stay untyped. A dropped duplicate's mapping goes
// with it: "VERB Active." does not hand "Cue" to "Verb Active.", which keeps "Main".
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueRoutesTable,
    ::testing::Values(
        RoutesCase{"outputsThenBusesTyped",
                   {"Main Active.", "Cue Inactive."},
                   {"Verb Active."},
                   {},
                   {{"Main Active.", outKind, {}}, {"Cue Inactive.", outKind, {}}, {"Verb Active.", busKind, {}}}},
        RoutesCase{"caseDuplicatesKeepTheFirst",
                   {"Main Active.", "MAIN Active."},
                   {"main Active."},
                   {},
                   {{"Main Active.", outKind, {}}}},
        RoutesCase{"stateWordDuplicatesKeepTheFirstAcrossTabs",
                   {"Cue Inactive."},
                   {"Cue Active.", "Cue"},
                   {},
                   {{"Cue Inactive.", outKind, {}}}},
        RoutesCase{"blankRunsAndEndsAreOneName",
                   {"  Out   1-2 Active.\n", "Out 1-2 Active."},
                   {"Out 1-2"},
                   {},
                   {{"Out   1-2 Active.", outKind, {}}}},
        RoutesCase{"namesCleaningToNothingAreDropped",
                   {"   ", "Active.", "Main Active."},
                   {" Inactive. ", ""},
                   {},
                   {{"Main Active.", outKind, {}}}},
        RoutesCase{"emptyOutputsLeaveBusesUntyped",
                   {},
                   {"Verb Active.", "Delay Inactive."},
                   {},
                   {{"Verb Active.", std::nullopt, {}}, {"Delay Inactive.", std::nullopt, {}}}},
        RoutesCase{"busesLookUpTheirMappingByTheNameAsRead",
                   {"Main Active."},
                   {"Verb Active.", "Dry Active."},
                   {{"Verb Active.", "Main"}},
                   {{"Main Active.", outKind, {}}, {"Verb Active.", busKind, "Main"}, {"Dry Active.", busKind, {}}}},
        RoutesCase{"outputsLookUpTooAndTrimmedNamesFindTheirRow",
                   {"Main Active."},
                   {" Verb Active. "},
                   {{"Main Active.", "A 1-2"}, {"Verb Active.", "Main"}},
                   {{"Main Active.", outKind, "A 1-2"}, {"Verb Active.", busKind, "Main"}}},
        RoutesCase{"theSecondOfTwoSameNamedBusesIsDroppedWithItsMapping",
                   {"Main Active.", "Cue Active."},
                   {"Verb Active.", "VERB Active."},
                   {{"Verb Active.", "Main"}, {"VERB Active.", "Cue"}},
                   {{"Main Active.", outKind, {}}, {"Cue Active.", outKind, {}}, {"Verb Active.", busKind, "Main"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
