/*
 * Checks the grouping, sorting, filtering, marking and tagging of picker lines, then the model
 * that shows them. Lists of lines are compared as id strings, which carry the kind, type word and
 * stored name but not the mapped output. The name "Reverb  Inactive." recurs because it cleans to
 * "Reverb": it tells code that works on cleaned names from code that works on stored ones. The
 * model cases call setters on one object in sequence, so later expectations build on the state
 * left by earlier calls.
 */
#include <Quenda2/pickers/PickerModels.h>
#include <Quenda2/pickers/RoutePickerList.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quenda::pickers {
namespace {

// The mapped output is left empty in these four helpers; cases that need one build the RouteOutput
// themselves.
RouteOutput bus(const std::string& name) { return {name, RouteOutputType::bus, std::nullopt}; }
RouteOutput out(const std::string& name) { return {name, RouteOutputType::output, std::nullopt}; }
RouteOutput folder(const std::string& name) { return {name, RouteOutputType::routingFolder, std::nullopt}; }
RouteOutput untyped(const std::string& name) { return {name, std::nullopt, std::nullopt}; }

std::vector<std::string> ids(const std::vector<RoutePickerEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        out.push_back(entry.id());
    }
    return out;
}

std::vector<std::string> names(const std::vector<RouteOutput>& routes)
{
    std::vector<std::string> out;
    for (const auto& route : routes) {
        out.push_back(route.name);
    }
    return out;
}

// Comparing bytes would give "Bus 1", "Bus 10", "bus 2"; the expected order ignores case and reads
// 10 as a number greater than 2.
TEST(RoutePickerList, routesGroupUnderOutputsBusesFoldersThenUntypedEachInTheFileBrowsersOrder)
{
    const std::vector<RouteOutput> options{bus("Bus 10"), untyped("Main"), bus("bus 2"), out("Out 1-2"),
                                           folder("Drums"), bus("Bus 1")};
    EXPECT_EQ(ids(routePickerSections(options, RoutePickerSubject::route)),
              (std::vector<std::string>{"heading:Outputs", "option:out:Out 1-2", "heading:Buses", "option:bus:Bus 1",
                                        "option:bus:bus 2", "option:bus:Bus 10", "heading:Routing Folders",
                                        "option:folder:Drums", "heading:Buses & Outputs", "option:untyped:Main"}));
}

TEST(RoutePickerList, emptyGroupsAndEmptyOptionsShowNoHeadings)
{
    EXPECT_TRUE(routePickerSections({}, RoutePickerSubject::route).empty());
    EXPECT_TRUE(routePickerSections({}, RoutePickerSubject::trackPreset).empty());
    EXPECT_EQ(ids(routePickerSections({bus("FX")}, RoutePickerSubject::route)),
              (std::vector<std::string>{"heading:Buses", "option:bus:FX"}));
}

// Sorting would put "Kick" first; "Snare" staying ahead shows that these two subjects skip it.
TEST(RoutePickerList, templateTracksAndPresetsKeepTheHostsOrderUnderOneHeading)
{
    const std::vector<RouteOutput> options{untyped("Snare"), untyped("Kick")};
    EXPECT_EQ(ids(routePickerSections(options, RoutePickerSubject::templateTrack)),
              (std::vector<std::string>{"heading:Template Tracks", "option:untyped:Snare", "option:untyped:Kick"}));
    EXPECT_EQ(ids(routePickerSections(options, RoutePickerSubject::trackPreset)),
              (std::vector<std::string>{"heading:Track Presets", "option:untyped:Snare", "option:untyped:Kick"}));
}

// Three of the names clean to the same word when case is ignored, so they tie and keep their input
// order behind "Amb".
TEST(RoutePickerList, sortingIsByCleanedNameAndStable)
{
    std::vector<RouteOutput> routes{bus("Reverb  Inactive."), bus("reverb"), bus("Amb"), out("Reverb")};
    sortByCleanedName(routes);
    EXPECT_EQ(names(routes), (std::vector<std::string>{"Amb", "Reverb  Inactive.", "reverb", "Reverb"}));
}

TEST(RoutePickerList, theFilterSearchesCleanedNamesIgnoringCaseAndBlanksAroundTheQuery)
{
    const std::vector<RouteOutput> options{bus("Mix Bus"), bus("Drums"), bus("Reverb  Inactive."), out("Mixdown")};
    struct Case {
        std::string query;
        std::vector<std::string> kept;
    };
    // "inactive" finds nothing because cleaning removes the state word before the search. In the
    // last case the x matters: were the line break trimmed, "x" would be found in "Mix Bus" and
    // "Mixdown".
    const std::vector<Case> cases{
        {"", {"Mix Bus", "Drums", "Reverb  Inactive.", "Mixdown"}},
        {" \t ", {"Mix Bus", "Drums", "Reverb  Inactive.", "Mixdown"}},
        {"MIX", {"Mix Bus", "Mixdown"}},
        {"  mix ", {"Mix Bus", "Mixdown"}},
        {"bus", {"Mix Bus"}}, // the type word is not searched
        {"reverb", {"Reverb  Inactive."}},
        {"inactive", {}},
        {"x\n", {}}, // a line break is not trimmed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(filteredRoutes(options, c.query)), c.kept) << c.query;
    }
}

TEST(RoutePickerList, anIndexMadeOnceListsWhatFilteringAndSortingAtEachKeystrokeWouldList)
{
    // Names that tie, such as "bus 2" with "Bus 2" and "Reverb  Inactive." with "reverb", make the
    // comparison cover stability as well as order. The three names containing "mix" lie in three
    // different groups, none of them the buses, so that search has to drop the "Buses" heading.
    const std::vector<RouteOutput> options{bus("Bus 10"), untyped("Main Mix"), bus("bus 2"), out("Out 1-2"),
                                           folder("Drums"), bus("Bus 1"), bus("Reverb  Inactive."), bus("reverb"),
                                           out("Mixdown"), bus("Bus 2"), folder("Mix Folder")};
    for (const RoutePickerSubject subject :
         {RoutePickerSubject::route, RoutePickerSubject::templateTrack, RoutePickerSubject::trackPreset}) {
        const RoutePickerIndex index(options, subject);
        for (const std::string query : {"", " \t ", "mix", "BUS", " 2", "reverb", "inactive", "nothing"}) {
            EXPECT_EQ(ids(index.entries(query)), ids(routePickerSections(filteredRoutes(options, query), subject)))
                << query << " / subject " << static_cast<int>(subject);
        }
    }
}

TEST(RoutePickerList, aRowIsMarkedByTheExactStoredNameAndType)
{
    struct Case {
        std::optional<RouteOutput> selection;
        RouteOutput option;
        bool marked;
    };
    // The second case differs only in the mapped output and still marks. In the seventh the names
    // are equal after cleaning, but the stored ones differ, so the row stays unmarked.
    const std::vector<Case> cases{
        {bus("FX"), bus("FX"), true},
        {RouteOutput{"FX", RouteOutputType::bus, "Out 3-4"}, bus("FX"), true},
        {bus("fx"), bus("FX"), false},
        {out("FX"), bus("FX"), false},
        {untyped("FX"), bus("FX"), false},
        {untyped("FX"), untyped("FX"), true},
        {bus("Reverb"), bus("Reverb  Inactive."), false},
        {std::nullopt, bus("FX"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marksOption(c.selection, c.option), c.marked) << c.option.name;
    }
}

TEST(RoutePickerList, tagsAreLookedUpByTheLowerCasedCleanedName)
{
    // The key "Kick" is out of reach: the lookup asks for "kick".
    const RouteTags tags{{"reverb", "Aux"}, {"Kick", "VCA"}};
    EXPECT_EQ(tagOf(bus("Reverb  Inactive."), tags), "Aux");
    EXPECT_EQ(tagOf(bus("REVERB"), tags), "Aux");
    EXPECT_EQ(tagOf(bus("Kick"), tags), std::nullopt);
}

TEST(RoutePickerList, entryIdsNameTheTypeWordAndTheStoredName)
{
    EXPECT_EQ((RoutePickerEntry{RoutePickerEntry::Kind::option, {}, bus("Reverb  Inactive.")}.id()),
              "option:bus:Reverb  Inactive.");
    EXPECT_EQ((RoutePickerEntry{RoutePickerEntry::Kind::heading, "Buses", {}}.id()), "heading:Buses");
    // The entries are equal although one route has a mapped output, so a change to that alone does
    // not make an entry differ.
    EXPECT_EQ((RoutePickerEntry{RoutePickerEntry::Kind::option, {}, RouteOutput{"A", RouteOutputType::bus, "x"}}),
              (RoutePickerEntry{RoutePickerEntry::Kind::option, {}, bus("A")}));
}

TEST(RouteDestinationPickerModel, messagesPlaceholdersAndTheFaceFollowTheInputs)
{
    // A fresh model acts as for subject route with no options and no selection, so the face reads
    // "None" and the None row is marked.
    RouteDestinationPickerModel model;
    EXPECT_EQ(model.placeholder(), "Search outputs");
    EXPECT_EQ(model.message(), "No outputs or buses available");
    EXPECT_EQ(model.buttonText(), "None");
    EXPECT_TRUE(model.noneMarked());

    model.setSubject(RouteDestinationPickerModel::TemplateTrack);
    EXPECT_EQ(model.placeholder(), "Search tracks");
    EXPECT_EQ(model.message(), "No audio tracks in the template");
    model.setSubject(RouteDestinationPickerModel::TrackPreset);
    EXPECT_EQ(model.placeholder(), "Search presets");
    EXPECT_EQ(model.message(), "No Track Presets in the folder");

    model.setSubject(RouteDestinationPickerModel::Route);
    model.setOptions(routesVariant({bus("Mix Bus"), bus("Reverb  Inactive.")}));
    // The tag key is written in its cleaned, lower-cased form, which the button tag of "Reverb
    // Inactive." needs at the end.
    model.setOptionTags({{QStringLiteral("reverb"), QStringLiteral("Aux")}});
    model.setQuery(QStringLiteral("zzz"));
    EXPECT_EQ(model.message(), "No matches");
    model.setQuery(QStringLiteral(" reverb "));
    EXPECT_EQ(model.message(), "");

    // A selection no longer offered shows its cleaned name and marks no row, not even None.
    model.setSelection(routeVariant(bus("Gone  Active.")));
    EXPECT_EQ(model.buttonText(), "Gone");
    EXPECT_TRUE(model.hasSelection());
    EXPECT_FALSE(model.noneMarked());
    // Clearing the query brings both options back, so the marks are checked on every row and not
    // just on the search's hits.
    model.setQuery({});
    for (const QVariant& entry : model.entries()) {
        EXPECT_FALSE(entry.toMap().value("marked").toBool());
    }

    model.setSelection(routeVariant(bus("Reverb  Inactive.")));
    EXPECT_EQ(model.buttonText(), "Reverb");
    EXPECT_EQ(model.buttonTag(), "Aux");
}

TEST(RouteDestinationPickerModel, whileTheRoutesLoadTheMessageSaysSoWhateverTheOptionsAndTheSearch)
{
    struct Case {
        const char* name;
        std::vector<RouteOutput> options;
        const char* query;
        const char* afterLoading; // the message once the routes are read
    };
    const Case cases[] = {
        {"no routes yet", {}, "", "No outputs or buses available"},
        {"routes listed", {bus("Mix Bus"), out("Out 1-2")}, "", ""},
        {"a search without hits", {bus("Mix Bus")}, "zzz", "No matches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteDestinationPickerModel model;
        model.setOptions(routesVariant(c.options));
        model.setQuery(QString::fromUtf8(c.query));
        // The spy starts after the options and query are set, so it counts only the signals of the
        // loading switch: one for on, one for off.
        QSignalSpy listChanged(&model, &RouteDestinationPickerModel::listChanged);

        model.setLoadingRoutes(true);
        EXPECT_EQ(model.message(), QString::fromUtf8("Loading routes\u2026"));
        EXPECT_EQ(listChanged.count(), 1);

        model.setLoadingRoutes(false);
        // Once loading ends, the message again follows from the options and query, which were set
        // before it began and are not set again.
        EXPECT_EQ(model.message(), QString::fromUtf8(c.afterLoading));
        EXPECT_EQ(listChanged.count(), 2);
    }
}

TEST(RouteDestinationPickerModel, aChoiceIsTheOptionsWholeValueAndHeadingsOrNoneAreUndefined)
{
    RouteDestinationPickerModel model;
    model.setOptions(routesVariant({RouteOutput{"FX", RouteOutputType::bus, "Out 3-4"}}));
    // Entry 0 is the "Buses" heading and entry 1 the option, which is why choiceAt(1) gives a
    // route and choiceAt(0) an invalid value.
    ASSERT_EQ(model.entries().size(), 2);
    const std::optional<RouteOutput> chosen = routeOf(model.choiceAt(1));
    ASSERT_TRUE(chosen);
    // The mapped output has to survive the trip through QVariant; neither ids nor marks would
    // reveal its loss.
    EXPECT_EQ(chosen->mappedOutput, "Out 3-4");
    EXPECT_EQ(chosen->type, RouteOutputType::bus);
    EXPECT_FALSE(model.choiceAt(0).isValid());
    EXPECT_FALSE(model.choiceAt(-1).isValid());
}

} // namespace
} // namespace quenda::pickers
