// The routing step: the words of each mode, the status line, the warnings about destinations the
// session lacks, which rows a choice applies to, and the route popover's search and groups.
#include "ImportModelWorld.h"

#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <Quenda2/importmodel/RoutePickerList.h>
#include <Quenda2/importmodel/RoutingStepTexts.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::test;
namespace Step = quenda::RoutingStepTexts;

// Headings come through as entries with ids of their own, so comparing this flat list checks the
// grouping and the order within each group at once.
std::vector<std::string> ids(const std::vector<RoutePickerEntry>& entries)
{
    std::vector<std::string> result;
    for (const RoutePickerEntry& entry : entries) {
        result.push_back(entry.id());
    }
    return result;
}

// One model is carried through all the steps, each changing the state the previous one left, so
// the order of the checks matters.
TEST(RoutingStep, TheStatusLineCountsTracksWithoutADestination)
{
    ImportModelWorld world;
    auto& model = *world.model;
    std::vector<ve::Track> tracks;
    for (int i = 0; i < 12; ++i) {
        tracks.push_back(editorTrack("T" + std::to_string(i), "Drums"));
        // The first track alone is left without a route, which gives the 1 of 12 below.
        if (i > 0) {
            ImportSessionStateAccess::of(model).selectedRoutes[tracks.back().id] = bus("Bus 1");
        }
    }
    // With no tracks the line equals a default StatusLine, not the "Every track has" sentence,
    // although no track lacks an output.
    EXPECT_EQ(Step::statusLine(model, {}), Step::StatusLine{});
    EXPECT_EQ(Step::statusLine(model, tracks), (Step::StatusLine{"1 of 12 still without a output.", false}));
    // This fills the one gap, so the count drops from 1 to 0 and the sentence and its flag both
    // change.
    ImportSessionStateAccess::of(model).selectedRoutes[tracks[0].id] = bus("Bus 1");
    EXPECT_EQ(Step::statusLine(model, tracks), (Step::StatusLine{"Every track has its output.", true}));
    // Routes do not count as destinations in this mode: the same 12 routed tracks now read as 12
    // of 12 lacking one.
    ImportSessionStateAccess::of(model).placementMode = ImportMode::matchTemplate;
    EXPECT_EQ(Step::statusLine(model, tracks).text, "12 of 12 still without a template track.");
    EXPECT_EQ(Step::kindTexts(ImportDestinationKind::trackPreset).title, "Recall Presets");
    // A running discovery takes precedence over the count. All 12 tracks still lack a template
    // track, yet the line reports the reading, and refresh is disabled.
    ImportSessionStateAccess::of(model).isDiscoveringRoutes = true;
    EXPECT_EQ(Step::statusLine(model, tracks).text, "Reading routing from Pro Tools\u2026");
    EXPECT_FALSE(Step::refreshEnabled(model));
}

// The status line's sentence in every mode, for the import screen's files and the organise screen's
// session tracks alike: the count of tracks still lacking their destination of all the editor's
// tracks, the mode's word after "a" as the sentence has always read, or the quieter "Every track
// has its …" once none lacks one.
TEST(RoutingStep, TheStatusLineReadsTheSameSentenceOfEachModeOnBothRoads)
{
    struct Case {
        ImportMode mode;
        int tracks;
        int routed; // the first `routed` tracks get a route (the output mode's destination)
        Step::StatusLine expected;
    };
    // The expected count is tracks minus routed, so 12 tracks with 11 routed leave 1. The row
    // without tracks expects the default StatusLine.
    const Case cases[] = {
        {ImportMode::routing, 4, 0, {"4 of 4 still without a output.", false}},
        {ImportMode::routing, 4, 3, {"1 of 4 still without a output.", false}},
        {ImportMode::routing, 12, 11, {"1 of 12 still without a output.", false}},
        {ImportMode::routing, 1, 0, {"1 of 1 still without a output.", false}},
        {ImportMode::routing, 4, 4, {"Every track has its output.", true}},
        {ImportMode::matchTemplate, 3, 0, {"3 of 3 still without a template track.", false}},
        {ImportMode::trackPreset, 2, 0, {"2 of 2 still without a track preset.", false}},
        {ImportMode::routing, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // A fresh world for each row keeps the mode and routes of one case from counting in the
        // next.
        ImportModelWorld world;
        auto& model = *world.model;
        ImportSessionStateAccess::of(model).placementMode = c.mode;
        std::vector<ve::Track> tracks;
        for (int i = 0; i < c.tracks; ++i) {
            tracks.push_back(editorTrack("T" + std::to_string(i), "Drums"));
            if (i < c.routed) {
                ImportSessionStateAccess::of(model).selectedRoutes[tracks.back().id] = output("Out 1-2");
            }
        }
        EXPECT_EQ(Step::statusLine(model, tracks), c.expected) << c.expected.text;
    }
}

// The steps share one model and set one source of warnings after another; each check reads just
// the text fed by the state set before it.
TEST(RoutingStep, WarningsNameTheCountTheFirstAndEveryItemInTheTooltip)
{
    ImportModelWorld world;
    auto& model = *world.model;
    EXPECT_EQ(Step::templateMismatchWarning(model), std::nullopt);
    // The first list holds folders and the second routes. A single missing item is quoted by name,
    // in a sentence written for one.
    ImportSessionStateAccess::of(model).templateSessionMismatch = TemplateSessionMismatch{{"Drums"}, {}};
    EXPECT_EQ(Step::templateMismatchWarning(model)->text,
              "\u201cDrums\u201d is in your template but not in this session. Tracks aimed at it will land on the "
              "session\u2019s main output instead.");
    // Folders and routes are counted together, 1 + 1 = 2. The text names the first folder and
    // shortens the rest to an ellipsis, while the tooltip lists both, folder first.
    ImportSessionStateAccess::of(model).templateSessionMismatch = TemplateSessionMismatch{{"Drums"}, {"Bus 3"}};
    EXPECT_EQ(Step::templateMismatchWarning(model),
              (Step::Warning{"2 destinations from your template aren\u2019t in this session (Drums, \u2026). Tracks "
                             "aimed at them will land on the session\u2019s main output instead.",
                             "Drums, Bus 3"}));
    ImportSessionStateAccess::of(model).missingResumedDestinations = {"FX"};
    EXPECT_EQ(Step::resumedDestinationsWarning(model)->text,
              "\u201cFX\u201d was set when this job was queued but isn\u2019t in this session anymore. Pick a new "
              "destination for its tracks.");
    const QUuid a = QUuid::createUuid();
    // Two lost routes share one substitute. The warning counts the lost routes, 2, and names the
    // substitute once, without its state word "Active.".
    ImportSessionStateAccess::of(model).prefillReport.fellBackRoutes = {{"VOX", output("Out 1-2 Active.")},
                                                                        {"GTR", output("Out 1-2 Active.")}};
    // The row tooltip is looked up by track id, so it needs this per-track entry; the list above
    // holds no track ids.
    ImportSessionStateAccess::of(model).prefillReport.fallbackByTrack[a] = {"VOX", output("Out 1-2 Active.")};
    // The selected route equals the recorded substitute, which is the state a prefill leaves
    // behind.
    ImportSessionStateAccess::of(model).selectedRoutes[a] = output("Out 1-2 Active.");
    EXPECT_EQ(Step::routeFallbackWarning(model),
              "2 routes aren\u2019t available in this session. Those tracks are routed to \u201cOut 1-2\u201d instead.");
    EXPECT_EQ(Step::rowFallbackTooltip(model, a),
              "\u201cVOX\u201d isn\u2019t available in this session. This track is routed to \u201cOut 1-2\u201d "
              "instead.");
    // The prefill report is still filled, but both fallback texts belong to the routing mode and
    // vanish in another one.
    ImportSessionStateAccess::of(model).placementMode = ImportMode::trackPreset;
    EXPECT_EQ(Step::routeFallbackWarning(model), std::nullopt);
    EXPECT_EQ(Step::rowFallbackTooltip(model, a), std::nullopt);
}

TEST(RoutingStep, TheRouteButtonsTooltipNamesTheChosenRouteOrWhatTheButtonIsFor)
{
    struct Case {
        std::optional<RouteOutput> selected;
        const char* tooltip;
    };
    const Case cases[] = {
        {std::nullopt, "Pick an output or bus for this track"},
        {output("Out 1-2"), "Out 1-2"},
        // Pro Tools' state word is left out, as on the button.
        {bus("Verb Send Inactive."), "Verb Send"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooltip);
        EXPECT_EQ(Step::routeButtonTooltip(c.selected), c.tooltip);
    }
}

TEST(RoutingStep, AChoiceOnASelectedRowAppliesToTheWholeSelection)
{
    ImportModelWorld world;
    auto& model = *world.model;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(), d = QUuid::createUuid();
    ImportSessionStateAccess::of(model).routingSelection = {a, b, c};
    // b is in the selection, so the choice reaches a, b and c. d is outside it, so the choice
    // reaches d alone and leaves the selected rows out.
    EXPECT_EQ(Step::choiceTargets(model, b), (std::set<QUuid>{a, b, c}));
    EXPECT_EQ(Step::choiceTargets(model, d), std::set<QUuid>{d});
    ImportSessionStateAccess::of(model).routingSelection = {a};
    EXPECT_EQ(Step::choiceTargets(model, a), std::set<QUuid>{a});
    ImportDefaults settings;
    settings.categories = {importCategory("Drums")};
    // The stored colour carries an alpha byte in front; the option drops it, so 0xFFFF6B3D becomes
    // 0xFF6B3D.
    settings.categories[0].colorArgb = 0xFFFF6B3D;
    EXPECT_EQ(Step::categoryOptions(settings).front().color, 0xFF6B3Du);
    // The monochrome style overrides the category's own colour, which is still set.
    settings.naming.colourStyle = ColourStyle::monochrome;
    EXPECT_EQ(Step::categoryOptions(settings).front().color, 0x11225Fu);
}

TEST(RoutingStep, ThePopoversSearchIndexKeepsTheRoutesWhoseFoldedNameHoldsTheQuery)
{
    // GIVEN routes with accents (composed and not), a sharp s, Greek, a state word and doubled blanks
    const RoutePickerList::SearchIndex index({bus("\u00C9CLAIR 1-2"), bus("Stra\u00DFe  Bus"), bus("\u03A3igma Inactive."),
                                              output("Out 1-2"), bus("Cafe\u0301"), bus("")});
    // The numbers are positions in the index's list. Case is folded and blanks are trimmed and
    // collapsed, so "ße b" finds the name with two blanks. Folding stops there: "STRASSE" does not
    // match the sharp s, and a composed é does not match an e with a combining accent. State words
    // are not searched. A blank query keeps every position, even that of the empty name.
    const struct {
        const char* query;
        std::vector<std::size_t> kept;
    } cases[] = {
        {"\u00E9cl", {0}},   {"1-2", {0, 3}},     {"\u00DFe b", {1}}, {"STRASSE", {}}, {"\u03C3ig", {2}},
        {"inactive", {}},    {"e\u0301", {4}},   {"caf\u00E9", {}},  {"  bus ", {1}}, {"", {0, 1, 2, 3, 4, 5}},
        {"\t", {0, 1, 2, 3, 4, 5}}, {"out 1-2 ", {3}}, {"o", {3}},
    };
    for (const auto& c : cases) {
        // WHEN a query is typed THEN the positions of the routes it keeps, in order
        EXPECT_EQ(index.filtered(c.query), c.kept) << c.query;
    }
}

TEST(RoutingStep, ThePopoverSearchesCleanedNamesAndGroupsTheRoutes)
{
    const std::vector<RouteOutput> routes{bus("Bus 10"), bus("bus 2 Inactive."), output("Out 1-2"),
                                          RouteOutput{"Drums", RouteOutputType::routingFolder, std::nullopt},
                                          RouteOutput{"Verb", std::nullopt, std::nullopt}};
    EXPECT_EQ(RoutePickerList::filteredRoutes(routes, " \t").size(), 5U);
    // Matching uses the cleaned name, but the routes come back unchanged and in their given order,
    // so "Inactive." is still in the second one.
    EXPECT_EQ(RoutePickerList::filteredRoutes(routes, " BUS "), (std::vector{bus("Bus 10"), bus("bus 2 Inactive.")}));
    EXPECT_TRUE(RoutePickerList::filteredRoutes(routes, "inactive").empty());
    // The groups have a fixed order: outputs lead although the input starts with a bus. Within the
    // buses, numbers compare by value and case is ignored, so "bus 2" precedes "Bus 10"; a plain
    // character comparison would reverse them. Ids keep the full name with its state word, and a
    // route without a type goes into the last group.
    EXPECT_EQ(ids(RoutePickerList::sections(routes, RoutePickerSubject::route)),
              (std::vector<std::string>{"heading:Outputs", "option:out:Out 1-2", "heading:Buses",
                                        "option:bus:bus 2 Inactive.", "option:bus:Bus 10", "heading:Routing Folders",
                                        "option:folder:Drums", "heading:Buses & Outputs", "option:untyped:Verb"}));
    // No routes means no headings either.
    EXPECT_TRUE(RoutePickerList::sections({}, RoutePickerSubject::route).empty());
    // The subject decides the heading of untyped entries: "Template Tracks" here, "Buses &
    // Outputs" above. The id prefix stays the same.
    EXPECT_EQ(ids(RoutePickerList::sections({RouteOutput{"Kick"}}, RoutePickerSubject::templateTrack)),
              (std::vector<std::string>{"heading:Template Tracks", "option:untyped:Kick"}));
}

} // namespace
