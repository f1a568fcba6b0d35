/*
 * Drives the print editor of the export model from opening a draft to the stored print, over the
 * fakes of `ExportModelWorld`. A typical test opens the editor, changes a copy of the draft,
 * writes it back through `draftStore()` and saves; the outcome is then read from the model's lists
 * and, for favourites, from the library. Opening must come first, because it builds the draft anew
 * and would discard earlier edits. Formats, category offers, track clicks, Pro Tools' selection
 * and unique names are called directly, some of them on a bare model without dependencies.
 */
#include "exportmodel/tests/ExportModelWorld.h"

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace quenda::test {
namespace {

using DraftTestModel = ProToolsExportSessionViewModel;

// Takes the track by value and returns the changed copy, so it can wrap `exportTrack` inside an
// initialiser list.
ptk::Track draftTestHidden(ptk::Track track)
{
    track.isHidden = true;
    return track;
}

ExportCategory draftTestCategory(std::string id, std::vector<std::string> folders)
{
    ExportCategory category;
    // The name is copied before `id` is moved from on the next line; in the other order it would
    // be read from a moved-from string.
    category.categoryName = id;
    category.id = std::move(id);
    category.folders = std::move(folders);
    return category;
}

// A set forgets order and repeats, so checks on the order of tracks have to look at the vector
// itself.
std::set<std::string> draftTestNames(const std::vector<ptk::Track>& tracks)
{
    std::set<std::string> names;
    for (const ptk::Track& track : tracks) {
        names.insert(track.name);
    }
    return names;
}

// Finds the first print with exactly this name, letter case included, or gives null. The pointer
// leads into the model's own list, so it must not be held across a save; tests that go on to edit
// take a copy of the print first.
const Print* draftTestListed(const DraftTestModel& model, const std::string& name)
{
    const auto found = std::find_if(model.prints().begin(), model.prints().end(),
                                    [&](const Print& print) { return print.name == name; });
    return found == model.prints().end() ? nullptr : &*found;
}

// A configured model over a session with two folders (one routing folder holding two tracks, one
// basic folder holding a visible and a hidden track), a loose track, and the categories "drums"
// (the Drums folder), "rhythm" (Drums and Bass, sharing the drum tracks) and "strings" (Drums and
// a folder the session lacks). Categories resolve by folders.
struct DraftEditorWorld : ExportModelWorld {
    DraftEditorWorld()
    {
        settings.categories = {draftTestCategory("drums", {"Drums"}), draftTestCategory("rhythm", {"Drums", "Bass"}),
                               draftTestCategory("strings", {"Drums", "Strings"})};
        configure();
        // Seven tracks, of which six are not hidden. The outline sizes, the order of rows in a
        // range click and the session order of saved tracks all follow from this list, so a change
        // here shifts many expected values.
        model->setSessionTracks({
            exportTrack("Drums", ptk::TrackType::routingFolder),
            exportTrack("Kick", ptk::TrackType::audio, "Drums"),
            exportTrack("Snare", ptk::TrackType::audio, "Drums"),
            exportTrack("Bass"),
            exportTrack("Vox", ptk::TrackType::basicFolder),
            exportTrack("Lead", ptk::TrackType::audio, "Vox"),
            draftTestHidden(exportTrack("Pad", ptk::TrackType::audio, "Vox")),
        });
    }

    // Opens the editor for a new print and applies `edit` to its draft.
    void createDraft(const std::function<void(DraftTestModel::PrintDraft&)>& edit)
    {
        // Opening resets the draft, so it has to happen before the edit. The edit works on a copy,
        // and nothing reaches the model until `setDraft` writes it back.
        model->beginCreatePrint();
        DraftTestModel::PrintDraft draft = model->draft();
        edit(draft);
        model->draftStore().setDraft(std::move(draft));
    }
    // The draft starts from `print` and keeps whatever `edit` leaves alone, so an empty edit
    // yields the print's own draft.
    void editDraft(const Print& print, const std::function<void(DraftTestModel::PrintDraft&)>& edit)
    {
        model->beginEditPrint(print);
        DraftTestModel::PrintDraft draft = model->draft();
        edit(draft);
        model->draftStore().setDraft(std::move(draft));
    }
    // Saves a new session print in one go. The default track, Bass, is a plain audio track that
    // brings no category along, which keeps these prints out of the way of the category rules.
    void saveNamed(const std::string& name, std::set<std::string> tracks = {"Bass"})
    {
        createDraft([&](DraftTestModel::PrintDraft& draft) {
            draft.name = name;
            draft.trackNames = tracks;
        });
        model->saveDraft();
    }
};

// --- Opening the editor ---------------------------------------------------------------------------

TEST(ExportModelDraftEditor, CreatingResetsTheFilterTheDraftAndTheAnchor)
{
    DraftEditorWorld world;
    // Each piece of editor state gets a value that creating must not leave behind, so a reset that
    // is skipped shows up. The outline of one track, Pad alone, proves that the hidden filter had
    // taken effect before the editor opened.
    world.model->setTrackVisibility(DraftTestModel::TrackVisibility::hidden);
    world.model->draftStore().setDraft(DraftTestModel::PrintDraft{.name = "Old", .trackNames = {"Pad"}});
    world.model->setDraftAnchor(std::string("Pad"));
    world.model->setLastCreatedPrintID(QUuid::createUuid());
    ASSERT_EQ(world.model->trackOutline().size(), 1U);

    world.model->beginCreatePrint();

    EXPECT_EQ(world.model->editorMode(), DraftTestModel::EditorMode::create());
    EXPECT_EQ(world.model->trackVisibility(), DraftTestModel::TrackVisibility::active);
    EXPECT_EQ(draftTestNames(world.model->trackOutline()),
              (std::set<std::string>{"Drums", "Kick", "Snare", "Bass", "Vox", "Lead"}))
        << "the outline shows the active filter's tracks";
    EXPECT_EQ(world.model->draft(), DraftTestModel::emptyDraft());
    // A new draft starts with a time range whose two ends are empty, which is a different choice
    // from the whole session.
    EXPECT_EQ(world.model->draft().range, DraftTestModel::RangeChoice(DraftTestModel::TimeRange{}));
    EXPECT_FALSE(world.model->draftAnchor().has_value());
    EXPECT_FALSE(world.model->lastCreatedPrintID().has_value());
    EXPECT_TRUE(world.model->isEditorPresented());
}

TEST(ExportModelDraftEditor, EditingBuildsTheDraftFromThePrint)
{
    DraftEditorWorld world;
    const QUuid lastCreated = QUuid::createUuid();
    // Set beforehand to show that opening a print for editing, unlike creating one, leaves the
    // last created id alone.
    world.model->setLastCreatedPrintID(lastCreated);

    Print print;
    print.name = "Stems";
    print.format = Format{Channel::mono, true};
    print.tracks = {exportTrack("Kick"), exportTrack("Snare")};
    // The settings know "drums" but not "deleted", so just one of the two ids may reach the draft.
    print.categories = {draftTestCategory("drums", {"Drums"}), draftTestCategory("deleted", {"Gone"})};
    print.routeOutput = RouteOutput{"Mix Bus", RouteOutputType::bus};
    print.inheritedSource = RouteOutput{"Out 1-2", RouteOutputType::output};
    print.mode = Mode::mute;
    print.favorite = true;
    print.formatOverrides = std::vector<MultipleAudioFormat>{newExportAudioFormat()};
    print.startTime = "00:00:01:00";

    world.model->beginEditPrint(print);

    EXPECT_EQ(world.model->editorMode(), DraftTestModel::EditorMode::edit(print));
    const DraftTestModel::PrintDraft& draft = world.model->draft();
    EXPECT_EQ(draft.name, "Stems");
    EXPECT_EQ(draft.trackNames, (std::set<std::string>{"Kick", "Snare"}));
    // The two fields of the format, mono and one file per track, come together in a single layout
    // value.
    EXPECT_EQ(draft.layout, PrintLayout::individualMono);
    EXPECT_EQ(draft.mode, Mode::mute);
    EXPECT_EQ(draft.mixSource, print.routeOutput) << "the inherited source is not copied";
    EXPECT_EQ(draft.formatOverrides, print.formatOverrides);
    EXPECT_TRUE(draft.addToFavorites);
    EXPECT_FALSE(draft.isWholeMix);
    EXPECT_EQ(draft.categoryIDs, (std::set<std::string>{"drums"})) << "a category deleted since is dropped";
    // A start without a stop is still a time range; the open end stays empty.
    EXPECT_EQ(draft.range, DraftTestModel::RangeChoice(DraftTestModel::TimeRange{"00:00:01:00", ""}));
    EXPECT_EQ(world.model->lastCreatedPrintID(), lastCreated);
    EXPECT_TRUE(world.model->isEditorPresented());
}

TEST(ExportModelDraftEditor, EditingTakesTheRangeAndLayoutFromThePrint)
{
    MarkerRange verse{MarkerEndpoint::marker(1, "Verse"), MarkerEndpoint::marker(2, "Chorus")};
    // Markers go before times: the last case has both "00:01" to "00:02" and a marker range, and
    // the draft takes the markers. Without markers one filled time is enough for a time range, and
    // two empty ones mean the whole session.
    struct Case {
        std::string start, stop;
        std::optional<MarkerRange> markers;
        Format format;
        DraftTestModel::RangeChoice range;
        PrintLayout layout;
    } cases[] = {
        {"", "", std::nullopt, Format{Channel::stereo, false}, DraftTestModel::WholeSession{},
         PrintLayout::interleaved},
        {"", "00:01", std::nullopt, Format{Channel::mono, false}, DraftTestModel::TimeRange{"", "00:01"},
         PrintLayout::mono},
        {"00:01", "00:02", verse, Format{Channel::stereo, true}, verse, PrintLayout::individualInterleaved},
    };
    // One model can serve all cases in turn because each `beginEditPrint` builds the draft anew.
    DraftTestModel model;
    for (const Case& c : cases) {
        Print print;
        print.startTime = c.start;
        print.stopTime = c.stop;
        print.markerRange = c.markers;
        print.format = c.format;
        model.beginEditPrint(print);
        EXPECT_EQ(model.draft().range, c.range) << c.start << "|" << c.stop;
        EXPECT_EQ(model.draft().layout, c.layout) << c.start << "|" << c.stop;
        EXPECT_TRUE(model.draft().isWholeMix) << "no categories and no tracks";
        EXPECT_TRUE(model.draft().categoryIDs.empty());
    }
}

// Without settings no category id can be confirmed as live, so the draft keeps none. `isWholeMix`
// still comes out false, as it is judged by the categories the print carries and not by the ids
// left in the draft.
TEST(ExportModelDraftEditor, EditingWithoutDependenciesKeepsNoCategoryIDs)
{
    DraftTestModel model;
    Print print;
    print.categories = {draftTestCategory("drums", {"Drums"})};
    model.beginEditPrint(print);
    EXPECT_TRUE(model.draft().categoryIDs.empty());
    EXPECT_FALSE(model.draft().isWholeMix);
}

TEST(ExportModelDraftEditor, TheFilterShowsEverythingWhenEveryTrackIsHidden)
{
    ExportModelWorld world;
    // With no visible track the active filter would leave nothing to pick from. It falls back to
    // showing both hidden tracks, while the filter setting itself stays `active`.
    world.model->setSessionTracks({draftTestHidden(exportTrack("A")), draftTestHidden(exportTrack("B"))});
    EXPECT_EQ(world.model->trackVisibility(), DraftTestModel::TrackVisibility::active);
    EXPECT_EQ(draftTestNames(world.model->tracksForVisibility()), (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(world.model->trackOutline().size(), 2U);
}

TEST(ExportModelDraftEditor, LeavingTheActiveFilterWidensAFullSelectionByTheHiddenTracks)
{
    DraftEditorWorld world;
    world.createDraft([](DraftTestModel::PrintDraft& draft) {
        // These are all six tracks the active filter shows, so the selection counts as full.
        // Changing to all tracks therefore brings Pad in as well, and the outline grows from 6 to
        // 7.
        draft.trackNames = {"Drums", "Kick", "Snare", "Bass", "Vox", "Lead"};
    });
    world.model->setTrackVisibility(DraftTestModel::TrackVisibility::all);
    EXPECT_TRUE(world.model->draft().trackNames.contains("Pad"));
    EXPECT_EQ(world.model->trackOutline().size(), 7U);

    // Creating again puts the filter back to active, so the next change leaves it once more, this
    // time with one track of six. A partial selection is not widened, neither here nor on the
    // later step from all to hidden.
    world.createDraft([](DraftTestModel::PrintDraft& draft) { draft.trackNames = {"Bass"}; });
    world.model->setTrackVisibility(DraftTestModel::TrackVisibility::all);
    world.model->setTrackVisibility(DraftTestModel::TrackVisibility::hidden);
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Bass"}))
        << "only leaving the active filter touches the draft";
    EXPECT_EQ(draftTestNames(world.model->trackOutline()), (std::set<std::string>{"Pad"}));
}

// --- Validation -------------------------------------------------------------------------------------

TEST(ExportModelDraftValidate, AFavouriteNeedsACategoryItsFoldersOrTheWholeMix)
{
    DraftEditorWorld world;
    // No row asks for a favourite; the answer rests on tracks, categories and the whole mix flag.
    // Drums with Kick and Snare stands for the category "drums", but adding Bass puts a track
    // outside it. Vox is a folder that no category names. Bass alone fails although "rhythm" names
    // it, since "rhythm" needs Drums too.
    struct Case {
        const char* what;
        std::set<std::string> trackNames;
        std::set<std::string> categoryIDs;
        bool wholeMix;
        bool valid;
    } cases[] = {
        {"a category", {"Bass"}, {"drums"}, false, true},
        {"a folder that stands for a category, covering its tracks", {"Drums", "Kick", "Snare"}, {}, false, true},
        {"a folder plus a track it does not cover", {"Drums", "Kick", "Bass"}, {}, false, false},
        {"a folder no category stands for", {"Vox", "Lead"}, {}, false, false},
        {"plain tracks", {"Bass"}, {}, false, false},
        {"the whole mix", {}, {}, true, true},
    };
    for (const Case& c : cases) {
        world.createDraft([&](DraftTestModel::PrintDraft& draft) {
            draft.trackNames = c.trackNames;
            draft.categoryIDs = c.categoryIDs;
            draft.isWholeMix = c.wholeMix;
        });
        EXPECT_EQ(world.model->validateDraft(), c.valid) << c.what;
    }

    // This favourite holds a plain track and no category, which would fail for a new draft as in
    // the rows above. Opened for editing, it passes without a change.
    Print favorite;
    favorite.name = "Old Favourite";
    favorite.favorite = true;
    favorite.tracks = {exportTrack("Bass")};
    world.editDraft(favorite, [](DraftTestModel::PrintDraft&) {});
    EXPECT_TRUE(world.model->validateDraft()) << "a favourite stored without categories stays valid";
}

TEST(ExportModelDraftValidate, TheMatchedCategoriesAreThoseOfTheSelectedFolders)
{
    DraftEditorWorld world;
    // All three categories name the Drums folder, yet just "drums" is matched: "rhythm" also needs
    // Bass, which is not selected, and "strings" needs a folder the session lacks.
    world.createDraft([](DraftTestModel::PrintDraft& draft) { draft.trackNames = {"Drums", "Kick", "Snare"}; });
    const std::optional<std::vector<ExportCategory>> matched = world.model->draftMatchedCategories();
    ASSERT_TRUE(matched.has_value());
    ASSERT_EQ(matched->size(), 1U);
    EXPECT_EQ(matched->front().id, "drums");
}

// --- Saving -----------------------------------------------------------------------------------------

TEST(ExportModelDraftSave, WithoutDependenciesOnlyTheEditorCloses)
{
    // A bare model has no library or settings to save against. Saving then closes the editor and
    // must leave the lists and the last created id as they were.
    DraftTestModel model;
    model.beginCreatePrint();
    PrintDraft draft;
    draft.name = "Mix";
    model.draftStore().setDraft(draft);
    model.saveDraft();
    EXPECT_FALSE(model.isEditorPresented());
    EXPECT_TRUE(model.sessionPrints().empty());
    EXPECT_TRUE(model.prints().empty());
    EXPECT_FALSE(model.lastCreatedPrintID().has_value());
}

TEST(ExportModelDraftSave, CreatingBuildsTheSessionPrintSelectsItAndClosesTheEditor)
{
    DraftEditorWorld world;
    MarkerRange range{MarkerEndpoint::marker(1, "Verse"), MarkerEndpoint::sessionEnd()};
    world.createDraft([&](DraftTestModel::PrintDraft& draft) {
        // Spaces and tabs on both sides are trimmed, so the print is saved as "Lead Vox".
        draft.name = " \tLead Vox\t ";
        draft.trackNames = {"Lead", "Bass", "Gone"};
        draft.layout = PrintLayout::individualMono;
        draft.mixSource = RouteOutput{"Mix Bus", RouteOutputType::bus};
        draft.formatOverrides = std::vector<MultipleAudioFormat>{newExportAudioFormat()};
        draft.range = range;
    });
    world.model->saveDraft();

    ASSERT_EQ(world.model->prints().size(), 1U);
    const Print& print = world.model->prints().front();
    EXPECT_EQ(print.name, "Lead Vox");
    EXPECT_EQ(print.index, 0);
    EXPECT_EQ(print.format, (Format{Channel::mono, true}));
    ASSERT_EQ(print.tracks.size(), 2U) << "a name no longer in the session is dropped";
    EXPECT_EQ(print.tracks[0].name, "Bass") << "session order";
    EXPECT_EQ(print.tracks[1].name, "Lead");
    EXPECT_TRUE(print.categories.empty());
    EXPECT_EQ(print.routeOutput, (RouteOutput{"Mix Bus", RouteOutputType::bus}));
    EXPECT_FALSE(print.inheritedSource.has_value());
    EXPECT_EQ(print.mode, Mode::solo);
    EXPECT_TRUE(print.isSetSoloExport);
    EXPECT_FALSE(print.favorite);
    EXPECT_FALSE(print.fromShortcut);
    // A marker range is saved in its own field and the two times stay empty, so a print built from
    // a draft carries one kind of range and not a mixture.
    EXPECT_TRUE(print.startTime.empty());
    EXPECT_TRUE(print.stopTime.empty());
    EXPECT_EQ(print.markerRange, range);
    EXPECT_EQ(print.formatOverrides, (std::vector<MultipleAudioFormat>{newExportAudioFormat()}));

    EXPECT_EQ(world.model->lastCreatedPrintID(), print.id);
    EXPECT_EQ(world.model->selectedPrintIDs(), (std::set<QUuid>{print.id}));
    EXPECT_EQ(world.model->sessionPrints().size(), 1U);
    EXPECT_FALSE(world.model->isEditorPresented());
}

// One file per track needs solo mode and a selection of tracks. In mute mode `individualMono`
// falls back to a single mono file, and for a whole mix `individualInterleaved` falls back to a
// single stereo one. The channel follows the layout in each of these cases.
TEST(ExportModelDraftSave, TheFormatFollowsLayoutModeAndWholeMix)
{
    struct Case {
        PrintLayout layout;
        Mode mode;
        bool wholeMix;
        Format format;
    } cases[] = {
        {PrintLayout::interleaved, Mode::solo, false, {Channel::stereo, false}},
        {PrintLayout::mono, Mode::solo, false, {Channel::mono, false}},
        {PrintLayout::individualInterleaved, Mode::solo, false, {Channel::stereo, true}},
        {PrintLayout::individualMono, Mode::solo, false, {Channel::mono, true}},
        {PrintLayout::individualMono, Mode::mute, false, {Channel::mono, false}},
        {PrintLayout::individualInterleaved, Mode::solo, true, {Channel::stereo, false}},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the list at one print; in a shared one the second "P"
        // would be saved as "P_1".
        DraftEditorWorld world;
        world.createDraft([&](DraftTestModel::PrintDraft& draft) {
            draft.name = "P";
            draft.trackNames = {"Bass"};
            draft.layout = c.layout;
            draft.mode = c.mode;
            draft.isWholeMix = c.wholeMix;
        });
        world.model->saveDraft();
        ASSERT_EQ(world.model->prints().size(), 1U);
        EXPECT_EQ(world.model->prints().front().format, c.format)
            << rawValue(c.layout) << (c.mode == Mode::mute ? " mute" : " solo") << (c.wholeMix ? " whole mix" : "");
        // The solo flag follows the mode alone: it is set for the whole mix case too, although
        // that print solos no tracks.
        EXPECT_EQ(world.model->prints().front().isSetSoloExport, c.mode == Mode::solo);
    }
}

TEST(ExportModelDraftSave, TheRangeBecomesTimesOrNothing)
{
    // The whole session is stored as two empty times, which is the form the editor reads back as
    // the whole session when such a print is opened.
    struct Case {
        DraftTestModel::RangeChoice range;
        std::string start, stop;
    } cases[] = {
        {DraftTestModel::TimeRange{"00:00:01:00", "00:00:09:00"}, "00:00:01:00", "00:00:09:00"},
        {DraftTestModel::WholeSession{}, "", ""},
    };
    for (const Case& c : cases) {
        DraftEditorWorld world;
        world.createDraft([&](DraftTestModel::PrintDraft& draft) {
            // The draft names no tracks and no categories, and is saved all the same: a name and a
            // range are enough here.
            draft.name = "P";
            draft.range = c.range;
        });
        world.model->saveDraft();
        ASSERT_EQ(world.model->prints().size(), 1U);
        EXPECT_EQ(world.model->prints().front().startTime, c.start);
        EXPECT_EQ(world.model->prints().front().stopTime, c.stop);
        EXPECT_FALSE(world.model->prints().front().markerRange.has_value());
    }
}

TEST(ExportModelDraftSave, ASecondPrintOfTheSameNameIsNumbered)
{
    DraftEditorWorld world;
    world.saveNamed("Mix");
    // "mix" collides with "Mix" because letter case is ignored, so it gets a number, but it keeps
    // its own letters: "mix_1".
    world.saveNamed("mix");
    ASSERT_EQ(world.model->prints().size(), 2U);
    EXPECT_EQ(world.model->prints()[0].name, "Mix");
    EXPECT_EQ(world.model->prints()[1].name, "mix_1");
    EXPECT_EQ(world.model->prints()[1].index, 1);
    // Saving a new print adds it to the selection and does not replace what was selected before,
    // so both prints are selected now.
    EXPECT_EQ(world.model->selectedPrintIDs().size(), 2U);
}

TEST(ExportModelDraftSave, ABlankNameStaysEmptyAndThePrintGoesByItsID)
{
    DraftEditorWorld world;
    // A name of blanks is trimmed to nothing and then treated like an empty one. Empty names are
    // exempt from numbering, so neither print becomes "_1".
    world.saveNamed(" \t ");
    world.saveNamed("");
    ASSERT_EQ(world.model->prints().size(), 2U) << "unnamed prints are told apart by their ids";
    EXPECT_EQ(world.model->prints()[0].name, "");
    EXPECT_EQ(world.model->prints()[1].name, "");
}

TEST(ExportModelDraftSave, ANewUnnamedPrintTakesTheFirstNumberNoListedPrintGoesBy)
{
    const auto listedPrint = [](std::int64_t index, std::string name) {
        Print print;
        print.index = index;
        print.name = std::move(name);
        return print;
    };
    // An unnamed print is shown as "Print" and its index plus one. A new one starts at the count
    // of listed prints and moves up past names already shown. With one unnamed print of index 1,
    // shown as "Print 2", the new one would also start at "Print 2" and so becomes "Print 3".
    // Names that were typed in count as taken too, whatever their letter case.
    struct Case {
        const char* what;
        std::vector<Print> listed;
        std::string shownAs;
    };
    const std::vector<Case> cases{
        {"an empty list", {}, "Print 1"},
        {"named prints", {listedPrint(0, "Drums"), listedPrint(1, "Bass")}, "Print 3"},
        {"an unnamed print below the count", {listedPrint(0, "")}, "Print 2"},
        {"an unnamed print left with its number", {listedPrint(1, "")}, "Print 3"},
        {"two numbers in a row taken", {listedPrint(2, ""), listedPrint(1, "")}, "Print 4"},
        {"a name like the number, in another case", {listedPrint(0, "print 2")}, "Print 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GIVEN the listed prints
        DraftEditorWorld world;
        world.model->setSessionPrints(c.listed);
        world.model->rebuildPrintList();

        // WHEN a print is saved without a name
        world.saveNamed("");

        // THEN it is listed under a name of its own
        const std::optional<QUuid> created = world.model->lastCreatedPrintID();
        ASSERT_TRUE(created.has_value());
        std::vector<std::string> shown;
        std::string createdName;
        for (const Print& print : world.model->prints()) {
            shown.push_back(print.displayName());
            if (print.id == *created) {
                createdName = print.displayName();
            }
        }
        EXPECT_EQ(createdName, c.shownAs);
        // Counting, where a lookup would stop at the first hit, proves that no other listed print
        // is shown under the same name.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), c.shownAs), 1);
    }
}

TEST(ExportModelDraftSave, AWholeMixKeepsNoTracksAndNoCategories)
{
    DraftEditorWorld world;
    // The draft holds tracks and a category id along with the whole mix flag, and the flag
    // overrules both on saving. A print with neither is also what the editor opens as a whole mix
    // again.
    world.createDraft([](DraftTestModel::PrintDraft& draft) {
        draft.name = "Full";
        draft.trackNames = {"Drums", "Kick", "Snare"};
        draft.categoryIDs = {"drums"};
        draft.isWholeMix = true;
    });
    world.model->saveDraft();
    ASSERT_EQ(world.model->prints().size(), 1U);
    EXPECT_TRUE(world.model->prints().front().tracks.empty());
    EXPECT_TRUE(world.model->prints().front().categories.empty());
}

TEST(ExportModelDraftSave, CategoriesComeFromTheIDsElseFromTheSelectedFolders)
{
    DraftEditorWorld world;
    world.createDraft([](DraftTestModel::PrintDraft& draft) {
        draft.name = "By ids";
        draft.trackNames = {"Bass"};
        // Ids go before folders: Bass alone matches no category, yet two are saved. "unknown" is
        // not in the settings and is dropped, and "drums" comes before "rhythm" as it does there.
        draft.categoryIDs = {"rhythm", "drums", "unknown"};
    });
    world.model->saveDraft();
    world.createDraft([](DraftTestModel::PrintDraft& draft) {
        draft.name = "By folders";
        // No ids are set, so the selected folder supplies the category. Drums with its tracks
        // covers "drums" fully, whereas "rhythm" would also need Bass.
        draft.trackNames = {"Drums", "Kick", "Snare"};
    });
    world.model->saveDraft();

    // Both pointers are fetched after the last save, since a save changes the list they lead into.
    const Print* byIDs = draftTestListed(*world.model, "By ids");
    const Print* byFolders = draftTestListed(*world.model, "By folders");
    ASSERT_TRUE(byIDs && byFolders);
    ASSERT_EQ(byIDs->categories.size(), 2U);
    EXPECT_EQ(byIDs->categories[0].id, "drums") << "the settings' order";
    EXPECT_EQ(byIDs->categories[1].id, "rhythm");
    ASSERT_EQ(byFolders->categories.size(), 1U);
    EXPECT_EQ(byFolders->categories[0].id, "drums");
}

// The category "drums" covers Drums, Kick and Snare. A selection equal to that can be worked out
// again from the category, so nothing is remembered. {Drums, Kick} can't: the model keeps the set
// under the favourite's id, and without it the listed print would get Snare back.
TEST(ExportModelDraftSave, AFavouriteRemembersItsOwnTracksOnlyWhereTheyDifferFromItsCategories)
{
    struct Case {
        std::set<std::string> tracks;
        bool remembered;
    } cases[] = {
        {{"Drums", "Kick", "Snare"}, false},
        {{"Drums", "Kick"}, true},
    };
    for (const Case& c : cases) {
        DraftEditorWorld world;
        world.createDraft([&](DraftTestModel::PrintDraft& draft) {
            draft.name = "Drum Stem";
            draft.trackNames = c.tracks;
            draft.categoryIDs = {"drums"};
            draft.addToFavorites = true;
        });
        world.model->saveDraft();

        ASSERT_EQ(world.library.favorites().size(), 1U);
        const Print& stored = world.library.favorites().front();
        EXPECT_TRUE(stored.favorite);
        EXPECT_TRUE(stored.tracks.empty()) << "a favourite's tracks come from its categories";
        EXPECT_TRUE(world.model->sessionPrints().empty());
        const auto entry = world.model->favoriteSessionTracks().find(stored.id);
        EXPECT_EQ(entry != world.model->favoriteSessionTracks().end(), c.remembered);
        // A failed expectation does not end the test, so the iterator is checked again before it
        // is read.
        if (c.remembered && entry != world.model->favoriteSessionTracks().end()) {
            EXPECT_EQ(entry->second, c.tracks);
        }
        // The stored favourite has no tracks, but the listed one does: they are filled in for this
        // session from its categories or from the remembered set.
        const Print* listed = draftTestListed(*world.model, "Drum Stem");
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(draftTestNames(listed->tracks), c.tracks);
        EXPECT_EQ(world.model->selectedPrintIDs(), (std::set<QUuid>{listed->id}));
    }
}

TEST(ExportModelDraftSave, ANewFavouriteNamedLikeOneTheListDoesNotShowTakesAFreeName)
{
    // GIVEN a favourite "Drum Stem" in the library that this session's list does not show
    DraftEditorWorld world;
    Print hidden;
    hidden.name = "Drum Stem";
    hidden.favorite = true;
    // The favourite goes straight into the library and past the editor, so a free name can't be
    // found from the listed prints alone; the library's names have to be compared as well.
    world.library.assignFavorites({hidden});

    // WHEN a new favourite of the same name is saved
    world.createDraft([](DraftTestModel::PrintDraft& draft) {
        draft.name = "Drum Stem";
        draft.trackNames = {"Drums", "Kick", "Snare"};
        draft.categoryIDs = {"drums"};
        draft.addToFavorites = true;
    });
    world.model->saveDraft();

    // THEN both are kept: the new one under the first free name
    std::set<std::string> names;
    for (const Print& stored : world.library.favorites()) {
        names.insert(stored.name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"Drum Stem", "Drum Stem_1"}));
}

TEST(ExportModelDraftSave, AFavouriteWithoutACategoryIsSavedAsASessionPrint)
{
    DraftEditorWorld world;
    world.createDraft([](DraftTestModel::PrintDraft& draft) {
        draft.name = "Bass Only";
        // Bass alone leads to no category, and a favourite needs one. The wish is dropped, the
        // print is not: it is kept in the session, unflagged and with its tracks.
        draft.trackNames = {"Bass"};
        draft.addToFavorites = true;
    });
    world.model->saveDraft();
    EXPECT_TRUE(world.library.favorites().empty());
    ASSERT_EQ(world.model->sessionPrints().size(), 1U);
    EXPECT_FALSE(world.model->sessionPrints().front().favorite);
    EXPECT_EQ(draftTestNames(world.model->sessionPrints().front().tracks), (std::set<std::string>{"Bass"}));
}

TEST(ExportModelDraftSave, EditingReplacesThePrintInPlace)
{
    DraftEditorWorld world;
    world.saveNamed("Mix");
    world.saveNamed("Bass");
    // Clears what the two saves selected, so that an empty selection at the end shows that the
    // edit added nothing.
    world.model->setSelectedPrintIDs({});
    // A copy, because the save below changes the list, and the old id and index are compared
    // afterwards.
    const Print edited = world.model->prints()[0];

    // The name stays "Mix", which is already in the list as this very print. It must not count as
    // taken, or each edit would turn it into "Mix_1".
    world.editDraft(edited, [](DraftTestModel::PrintDraft& draft) { draft.trackNames = {"Lead"}; });
    world.model->saveDraft();

    ASSERT_EQ(world.model->prints().size(), 2U);
    const Print* mix = draftTestListed(*world.model, "Mix");
    ASSERT_NE(mix, nullptr) << "an unchanged name stays as it is";
    EXPECT_EQ(mix->id, edited.id);
    EXPECT_EQ(mix->index, edited.index);
    EXPECT_EQ(draftTestNames(mix->tracks), (std::set<std::string>{"Lead"}));
    EXPECT_EQ(world.model->sessionPrints().size(), 2U);
    // Saving "Bass" had set the last created id, and opening an edit does not touch it. Once the
    // edit is saved, no print counts as newly created any more.
    EXPECT_FALSE(world.model->lastCreatedPrintID().has_value());
    EXPECT_TRUE(world.model->selectedPrintIDs().empty()) << "editing selects nothing";
    EXPECT_FALSE(world.model->isEditorPresented());
}

// The new name is compared with the other prints, favourites included, and not with the edited
// print itself. That is why "mix" is accepted for "Mix" while "BASS" becomes "BASS_1". Saved under
// a name in use, one print could take the other's place, hence the checks that all three are still
// there.
TEST(ExportModelDraftSave, RenamingToAnotherListedPrintsNameKeepsBothPrints)
{
    struct Case {
        std::string newName;
        std::string saved;
    } cases[] = {
        {"Bass", "Bass_1"},           // another session print's name
        {"BASS", "BASS_1"},           // the same, in other letters
        {"mix", "mix"},               // its own name in other letters
        {"Drums", "Drums"},           // a free name
        {"Drum Stem", "Drum Stem_1"}, // a favourite's name
    };
    for (const Case& c : cases) {
        DraftEditorWorld world;
        world.saveNamed("Mix");
        world.saveNamed("Bass");
        world.createDraft([](DraftTestModel::PrintDraft& draft) {
            draft.name = "Drum Stem";
            draft.categoryIDs = {"drums"};
            draft.trackNames = {"Drums", "Kick", "Snare"};
            draft.addToFavorites = true;
        });
        world.model->saveDraft();
        ASSERT_EQ(world.model->prints().size(), 3U);
        // Copied out of the list, as the save in this test changes the list before the old id is
        // compared.
        const Print edited = *draftTestListed(*world.model, "Mix");

        world.editDraft(edited, [&](DraftTestModel::PrintDraft& draft) { draft.name = c.newName; });
        world.model->saveDraft();

        EXPECT_EQ(world.model->prints().size(), 3U) << c.newName << ": no print is replaced or dropped";
        const Print* renamed = draftTestListed(*world.model, c.saved);
        ASSERT_NE(renamed, nullptr) << c.newName;
        EXPECT_EQ(renamed->id, edited.id) << c.newName;
        EXPECT_NE(draftTestListed(*world.model, "Bass"), nullptr) << c.newName;
        EXPECT_NE(draftTestListed(*world.model, "Drum Stem"), nullptr) << c.newName;
        EXPECT_EQ(world.library.favorites().size(), 1U) << c.newName;
    }
}

TEST(ExportModelDraftSave, UnfavouritingInEditModeMovesThePrintToTheSession)
{
    DraftEditorWorld world;
    world.createDraft([](DraftTestModel::PrintDraft& draft) {
        draft.name = "Drum Stem";
        draft.categoryIDs = {"drums"};
        // Without Snare the selection differs from what "drums" covers, so the favourite has a
        // remembered set of tracks, and the move to the session has to deal with it.
        draft.trackNames = {"Drums", "Kick"};
        draft.addToFavorites = true;
    });
    world.model->saveDraft();
    ASSERT_EQ(world.library.favorites().size(), 1U);
    const Print edited = *draftTestListed(*world.model, "Drum Stem");
    ASSERT_TRUE(world.model->favoriteSessionTracks().contains(edited.id));

    world.editDraft(edited, [](DraftTestModel::PrintDraft& draft) { draft.addToFavorites = false; });
    world.model->saveDraft();

    EXPECT_TRUE(world.library.favorites().empty());
    // The persister writes from its own thread, so the store may be compared only after its queue
    // has drained.
    quenda::test::runTask(world.persister->drainedForTesting());
    EXPECT_TRUE(world.store->stored().favorites.empty()) << "the library is persisted";
    ASSERT_EQ(world.model->sessionPrints().size(), 1U);
    const Print& moved = world.model->sessionPrints().front();
    EXPECT_EQ(moved.id, edited.id);
    EXPECT_FALSE(moved.favorite);
    // A session print carries its own tracks. The remembered pair moves into the print, and the
    // entry kept under its id goes away, as nothing would look it up any more.
    EXPECT_EQ(draftTestNames(moved.tracks), (std::set<std::string>{"Drums", "Kick"}));
    EXPECT_FALSE(world.model->favoriteSessionTracks().contains(edited.id));
    // The print leaves the library and enters the session under the same id, and it must be listed
    // once, not in both places.
    ASSERT_EQ(world.model->prints().size(), 1U);
    EXPECT_EQ(world.model->prints().front().id, edited.id);
}

TEST(ExportModelDraftSave, EditingAFavouriteUpdatesItInTheLibrary)
{
    DraftEditorWorld world;
    world.createDraft([](DraftTestModel::PrintDraft& draft) {
        draft.name = "Drum Stem";
        draft.categoryIDs = {"drums"};
        draft.trackNames = {"Drums", "Kick", "Snare"};
        draft.addToFavorites = true;
    });
    world.model->saveDraft();
    const Print edited = *draftTestListed(*world.model, "Drum Stem");

    // Tracks, category and favourite flag stay as the opened draft has them, so the print still
    // qualifies as a favourite. Its id stays too, which lets the library entry be updated in
    // place: one favourite remains, under the new name and mode.
    world.editDraft(edited, [](DraftTestModel::PrintDraft& draft) {
        draft.name = "Drum Bus";
        draft.mode = Mode::mute;
    });
    world.model->saveDraft();

    ASSERT_EQ(world.library.favorites().size(), 1U);
    EXPECT_EQ(world.library.favorites().front().id, edited.id);
    EXPECT_EQ(world.library.favorites().front().name, "Drum Bus");
    EXPECT_EQ(world.library.favorites().front().mode, Mode::mute);
    EXPECT_TRUE(world.model->sessionPrints().empty());
}

// --- Formats and mix source -------------------------------------------------------------------------

TEST(ExportModelDraftFormats, AddingAndRemovingPerPrintFormats)
{
    // Formats live in the draft alone, so a model without dependencies is enough here. The first
    // addition turns a missing list into a list of one default format.
    DraftTestModel model;
    model.addDraftFormat();
    ASSERT_TRUE(model.draft().formatOverrides.has_value());
    EXPECT_EQ(*model.draft().formatOverrides, (std::vector<MultipleAudioFormat>{newExportAudioFormat()}));
    const MultipleAudioFormat& added = model.draft().formatOverrides->front();
    EXPECT_FALSE(added.routeOutput.has_value());
    EXPECT_EQ(added.fileFormat, FileFormat::interleaved);
    EXPECT_EQ(added.mp3Quality, MP3Quality::high);

    PrintDraft draft = model.draft();
    // Marks the first format. The one added next has the default values, so the bit depth tells
    // which of the two is left after a removal.
    draft.formatOverrides->front().bitDepth = 16;
    model.draftStore().setDraft(draft);
    model.addDraftFormat();
    ASSERT_EQ(model.draft().formatOverrides->size(), 2U);

    // With two formats the valid positions are 0 and 1. The values just outside, -1 and 2, must be
    // ignored and not clamped to the nearest entry.
    for (std::int64_t outside : {-1, 2}) {
        model.removeDraftFormat(outside);
        EXPECT_EQ(model.draft().formatOverrides->size(), 2U) << outside;
    }
    model.removeDraftFormat(1);
    ASSERT_EQ(model.draft().formatOverrides->size(), 1U);
    EXPECT_EQ(model.draft().formatOverrides->front().bitDepth, 16);
    // Taking out the last format clears the optional itself, so the print goes back to having no
    // formats of its own. One more removal finds no list and changes nothing.
    model.removeDraftFormat(0);
    EXPECT_FALSE(model.draft().formatOverrides.has_value()) << "none, not an empty list";
    model.removeDraftFormat(0);
    EXPECT_FALSE(model.draft().formatOverrides.has_value());
}

TEST(ExportModelDraftFormats, TheInheritedSourceIsTheEditedPrintsElseTheRuns)
{
    DraftTestModel model;
    ExportSettingsDraft settings;
    settings.mixSource = RouteOutput{"Out 1-2", RouteOutputType::output};
    model.setSettings(settings);
    // A new print has nothing to inherit from yet, so the mix source of the run's settings
    // applies.
    model.beginCreatePrint();
    EXPECT_EQ(model.draftInheritedSource(), settings.mixSource);

    Print print;
    print.inheritedSource = RouteOutput{"Stem Bus", RouteOutputType::bus};
    model.beginEditPrint(print);
    EXPECT_EQ(model.draftInheritedSource(), print.inheritedSource);

    // An edited print without an inherited source falls back to the run's as well; the stem bus of
    // the print opened before must not linger.
    model.beginEditPrint(Print{});
    EXPECT_EQ(model.draftInheritedSource(), settings.mixSource);
    // The editor is still open here. The source is looked up at each call and not kept from the
    // moment of opening, so a change of the settings shows at once.
    model.setSettings({});
    EXPECT_FALSE(model.draftInheritedSource().has_value());
}

TEST(ExportModelDraftFormats, TheMixSourceChoicesAreTheActiveRoutesThenTheOtherOutputPaths)
{
    DraftTestModel model;
    // Active routes come first, sorted by name, then the mapped output paths not listed yet. " out
    // 3-4 " is already there as an output, so it is not repeated, and "Out 1-2" appears once
    // although two buses lead to it in different letters. The inactive FX Bus is left out, but its
    // path "Out 5-6" is offered. "Path n/a" names no path.
    model.setRoutes({
        RouteOutput{"Stem Bus", RouteOutputType::bus, std::string(" out 3-4 ")},
        RouteOutput{"Out 3-4 Active.", RouteOutputType::output},
        RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")},
        RouteOutput{"FX Bus Inactive.", RouteOutputType::bus, std::string("Out 5-6")},
        RouteOutput{"Other Bus", RouteOutputType::bus, std::string("OUT 1-2")},
        RouteOutput{"Dead Bus", RouteOutputType::bus, std::string("Path n/a")},
    });
    EXPECT_EQ(model.mixSourceOptions(), (std::vector<RouteOutput>{
                                            RouteOutput{"Dead Bus", RouteOutputType::bus},
                                            RouteOutput{"Mix Bus", RouteOutputType::bus},
                                            RouteOutput{"Other Bus", RouteOutputType::bus},
                                            RouteOutput{"Out 3-4 Active.", RouteOutputType::output},
                                            RouteOutput{"Stem Bus", RouteOutputType::bus},
                                            RouteOutput{"Out 1-2", RouteOutputType::output},
                                            RouteOutput{"Out 5-6", RouteOutputType::output},
                                        }));
}

// --- Categories -------------------------------------------------------------------------------------

TEST(ExportModelDraftCategories, AnOfferIsUsableWithASourceOrWithRowsAndNothingMissing)
{
    const ptk::Track drums = exportTrack("Drums", ptk::TrackType::routingFolder);
    const RouteOutput bus{"FX Bus", RouteOutputType::bus};
    // A bus is enough by itself, even with no rows or with a folder missing. Without a bus there
    // have to be rows and no gaps: one folder found and one missing makes the offer unusable, not
    // partly usable.
    struct Case {
        const char* what;
        DraftCategoryOffer offer;
        bool usable;
    } cases[] = {
        {"a source without rows", {.source = bus}, true},
        {"a source with a missing name", {.missing = {"Gone"}, .source = bus}, true},
        {"rows, nothing missing", {.rows = {drums}}, true},
        {"rows and a missing folder", {.rows = {drums}, .missing = {"Strings"}}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DraftTestModel::isUsable(c.offer), c.usable) << c.what;
    }
}

TEST(ExportModelDraftCategories, TheCaptionsSayWhereTheTracksComeFrom)
{
    const auto folder = [](std::string name) { return exportTrack(std::move(name), ptk::TrackType::routingFolder); };
    // The name is shown cleaned: the state word and the doubled space go, and "FX Bus" is left.
    const RouteOutput bus{"Active. FX  Bus", RouteOutputType::bus};
    // With a bus the captions name the bus and the rows soloed. Without one they go by the
    // category's folders: Kick below Drums is neither counted nor named, and "drums" is shown as
    // the session spells it. A missing folder takes over both captions; with two of three missing,
    // the count reads "2 of 3 folders", and the plural follows the total.
    struct Case {
        DraftCategoryOffer offer;
        std::string caption;
        std::string sourceCaption;
    } cases[] = {
        {{.category = draftTestCategory("c", {}), .rows = {exportTrack("Kick"), exportTrack("Snare")}, .source = bus},
         "FX Bus",
         "Captured from FX Bus, soloing Kick, Snare"},
        {{.category = draftTestCategory("c", {}), .source = bus},
         "FX Bus",
         "Captured from FX Bus \u2014 no routing folder in this session feeds it"},
        {{.category = draftTestCategory("c", {})},
         "Not configured",
         "This category names no routing folder \u2014 pick one in Settings \u25B8 Export"},
        {{.category = draftTestCategory("c", {"drums"}), .rows = {folder("Drums"), exportTrack("Kick")}},
         "1 folder",
         "Solos Drums"},
        {{.category = draftTestCategory("c", {"Drums", "Vox"}), .rows = {folder("Drums"), folder("Vox")}},
         "2 folders",
         "Solos Drums, Vox"},
        {{.category = draftTestCategory("c", {"Drums", "Strings", "Horns"}),
          .rows = {folder("Drums")},
          .missing = {"Strings", "Horns"}},
         "2 of 3 folders not in this session",
         "Not in this session: Strings, Horns"},
        {{.category = draftTestCategory("c", {"Strings"}), .missing = {"Strings"}},
         "1 of 1 folder not in this session",
         "Not in this session: Strings"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DraftTestModel::mixSourceCaption(c.offer), c.caption);
        EXPECT_EQ(DraftTestModel::categorySourceCaption(c.offer), c.sourceCaption);
    }
}

TEST(ExportModelDraftCategories, TheOfferResolvesOverTheTracksThatAreNotHidden)
{
    DraftEditorWorld world;
    // The Vox folder holds Lead and the hidden Pad. Pad stays out of the rows, yet it is not
    // reported as missing, since the folder the category names was found.
    world.settings.categories.push_back(draftTestCategory("vox", {"Vox"}));
    const DraftCategoryOffer offer = world.model->draftCategoryOffer(world.settings.categories.back());
    EXPECT_EQ(draftTestNames(offer.rows), (std::set<std::string>{"Vox", "Lead"}));
    EXPECT_TRUE(offer.missing.empty());
    EXPECT_FALSE(offer.source.has_value());
}

TEST(ExportModelDraftCategories, DeselectingOneOfTwoCategoriesKeepsTheSharedTracks)
{
    DraftEditorWorld world;
    // Set by hand to watch it: the flag must outlast the removal of one category and fall with the
    // last one.
    world.createDraft([](DraftTestModel::PrintDraft& draft) { draft.addToFavorites = true; });
    world.model->setDraftAnchor(std::string("Bass"));
    world.model->toggleDraftCategory("drums");
    EXPECT_FALSE(world.model->draftAnchor().has_value());
    world.model->toggleDraftCategory("rhythm");
    EXPECT_EQ(world.model->draft().categoryIDs, (std::set<std::string>{"drums", "rhythm"}));
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Drums", "Kick", "Snare", "Bass"}));

    // "rhythm" covers Drums with its two tracks and Bass. Bass alone goes, as "drums" still covers
    // the other three; taking out everything "rhythm" brought in would leave a selected category
    // without its tracks.
    world.model->toggleDraftCategory("rhythm");
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Drums", "Kick", "Snare"}))
        << "the drum tracks stay while the drums category covers them";
    EXPECT_TRUE(world.model->draft().addToFavorites);

    world.model->toggleDraftCategory("drums");
    EXPECT_TRUE(world.model->draft().trackNames.empty());
    EXPECT_TRUE(world.model->draft().categoryIDs.empty());
    EXPECT_FALSE(world.model->draft().addToFavorites) << "without a category a print is no favourite";
}

TEST(ExportModelDraftCategories, AnUnknownOrUnresolvedCategoryChangesNothing)
{
    DraftEditorWorld world;
    world.createDraft([](DraftTestModel::PrintDraft& draft) { draft.trackNames = {"Bass"}; });
    world.model->setDraftAnchor(std::string("Bass"));
    int writes = 0;
    // Counting the signal as well as comparing drafts shows that listeners are not told of a
    // change either.
    QObject::connect(&world.model->draftStore(), &PrintDraftStore::draftChanged, [&] { ++writes; });

    world.model->toggleDraftCategory("unknown");
    world.model->toggleDraftCategory("strings"); // a folder missing from the session
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Bass"}));
    // The anchor stays as well, whereas a toggle that succeeds clears it.
    EXPECT_EQ(world.model->draftAnchor(), std::string("Bass"));
}

TEST(ExportModelDraftCategories, ACategoryCapturedFromABusWithoutTracksCanBeSelected)
{
    DraftEditorWorld world;
    // The model was given a pointer to these settings, so a mode and categories changed after
    // `configure()` are still taken into account.
    world.settings.sourceMode = ExportCategorySourceMode::routing;
    ExportCategory fx = draftTestCategory("fx", {});
    // The category names no folder, so the offer has no rows. The bus alone makes it usable, and
    // selecting it adds the id and leaves the track set empty.
    fx.routeOutput = RouteOutput{"FX Bus", RouteOutputType::bus};
    world.settings.categories = {fx};
    world.model->beginCreatePrint();
    world.model->toggleDraftCategory("fx");
    EXPECT_EQ(world.model->draft().categoryIDs, (std::set<std::string>{"fx"}));
    EXPECT_TRUE(world.model->draft().trackNames.empty());
}

TEST(ExportModelDraftCategories, AddingAndRemovingGroupsWriteOncePerCategory)
{
    DraftEditorWorld world;
    world.model->beginCreatePrint();
    world.model->setDraftAnchor(std::string("Bass"));
    int writes = 0;
    QObject::connect(&world.model->draftStore(), &PrintDraftStore::draftChanged, [&] { ++writes; });

    // The ids are worked through one by one. "rhythm" and "drums" write once each; "strings" lacks
    // a folder, "unknown" is not in the settings, and the second "drums" is already selected,
    // which leaves 2 writes for five ids.
    world.model->addDraftCategory({"rhythm", "strings", "drums", "unknown", "drums"});
    EXPECT_EQ(writes, 2) << "strings does not resolve, unknown names nothing";
    EXPECT_EQ(world.model->draft().categoryIDs, (std::set<std::string>{"drums", "rhythm"}));
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Drums", "Kick", "Snare", "Bass"}));
    EXPECT_FALSE(world.model->draftAnchor().has_value());

    writes = 0;
    world.model->addDraftCategory({"drums"});
    EXPECT_EQ(writes, 0) << "already there";

    // "strings" was never added, so removing both writes once. Bass leaves with "rhythm", and the
    // drum tracks stay for "drums".
    world.model->removeDraftCategory({"rhythm", "strings"});
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(world.model->draft().categoryIDs, (std::set<std::string>{"drums"}));
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Drums", "Kick", "Snare"}));
    world.model->removeDraftCategory({"drums"});
    EXPECT_TRUE(world.model->draft().categoryIDs.empty());
    EXPECT_TRUE(world.model->draft().trackNames.empty());
}

// --- Tracks -----------------------------------------------------------------------------------------

TEST(ExportModelDraftTracks, ARangeClickSelectsOrDeselectsEveryRowBetweenAnchorAndTarget)
{
    // The rows of the outline are Drums, Kick, Snare, Bass, Vox, Lead; Pad is hidden. The ranges
    // below run over this order.
    DraftEditorWorld world;
    world.model->beginCreatePrint();
    world.model->selectDraftTracks("Snare", false);
    EXPECT_EQ(world.model->draftAnchor(), std::string("Snare"));
    // The target's state before the click decides for the whole range: Lead is not selected, so
    // every row from Snare to Lead is switched on.
    world.model->selectDraftTracks("Lead", true);
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Snare", "Bass", "Vox", "Lead"}))
        << "both ends included; the folder Vox brings its shown descendants";
    EXPECT_EQ(world.model->draftAnchor(), std::string("Snare")) << "a range keeps the anchor";

    // Upwards from the anchor, the target selected: the rows between are deselected.
    world.model->selectDraftTracks("Bass", true);
    // Bass was selected, so Bass and Snare, the rows from target to anchor, are switched off. Vox
    // and Lead lie outside that range and stay.
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Vox", "Lead"}));
}

TEST(ExportModelDraftTracks, ARangeClickUsesTheGivenOrder)
{
    DraftEditorWorld world;
    world.model->beginCreatePrint();
    world.model->selectDraftTracks("Bass", false);
    // In the outline the rows from Bass up to Kick would include Snare. The order given here puts
    // Lead between them, so Lead is selected and Snare is not.
    world.model->selectDraftTracks("Kick", true, std::vector<std::string>{"Bass", "Lead", "Kick"});
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Bass", "Lead", "Kick"}));
}

TEST(ExportModelDraftTracks, ARangeWithoutAnchorOrOutsideTheRowsActsAsASingleClick)
{
    DraftEditorWorld world;
    world.model->beginCreatePrint();
    // Creating has cleared the anchor, so there is no range to span. The click toggles Bass alone
    // and makes it the anchor for the next range.
    world.model->selectDraftTracks("Bass", true);
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Bass"}));
    EXPECT_EQ(world.model->draftAnchor(), std::string("Bass"));

    // An anchor that is no row of the outline gives no range either. The click toggles Kick, keeps
    // Bass selected and moves the anchor to Kick, so the next range starts at a row that exists.
    world.model->setDraftAnchor(std::string("Gone"));
    world.model->selectDraftTracks("Kick", true);
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Bass", "Kick"}));
    EXPECT_EQ(world.model->draftAnchor(), std::string("Kick"));

    world.model->selectDraftTracks("Kick", false);
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Bass"}));
}

TEST(ExportModelDraftTracks, ClickingAFolderTakesItsDescendantsAlong)
{
    DraftEditorWorld world;
    world.model->beginCreatePrint();
    world.model->selectDraftTracks("Drums", false);
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Drums", "Kick", "Snare"}));
    // With the folder and both its tracks selected, a second click clears all three; clearing the
    // folder alone would leave Kick and Snare behind.
    world.model->selectDraftTracks("Drums", false);
    EXPECT_TRUE(world.model->draft().trackNames.empty());
}

TEST(ExportModelDraftTracks, GroupEditsReconcileFoldersAndClearTheAnchor)
{
    DraftEditorWorld world;
    world.model->beginCreatePrint();
    world.model->setDraftAnchor(std::string("Bass"));
    // Two names give four selected tracks, because a folder brings its tracks along. The count of
    // the outline agrees, as all four are shown under the active filter.
    world.model->addDraftTracks({"Drums", "Bass"});
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Drums", "Kick", "Snare", "Bass"}));
    EXPECT_FALSE(world.model->draftAnchor().has_value());
    EXPECT_EQ(world.model->selectedOutlineTrackCount(), 4);

    // Set again because adding has cleared it, so that the removal has an anchor to clear too.
    world.model->setDraftAnchor(std::string("Bass"));
    world.model->removeDraftTracks({"Drums"});
    EXPECT_EQ(world.model->draft().trackNames, (std::set<std::string>{"Bass"}));
    EXPECT_FALSE(world.model->draftAnchor().has_value());
}

TEST(ExportModelDraftTracks, TheOutlineCountCountsOnlyShownTracks)
{
    DraftEditorWorld world;
    // Vox and Lead are the two of these four names that the active filter shows.
    world.createDraft([](DraftTestModel::PrintDraft& draft) { draft.trackNames = {"Vox", "Lead", "Pad", "Gone"}; });
    EXPECT_EQ(world.model->trackOutline().size(), 6U);
    EXPECT_EQ(world.model->trackOutline().front().name, "Drums");
    EXPECT_EQ(world.model->selectedOutlineTrackCount(), 2) << "Pad is hidden, Gone is not in the session";
}

// --- Pro Tools' selection ---------------------------------------------------------------------------

TEST(ExportModelDraftSelection, ASelectionCountsOnlyWithTwoDifferentTimes)
{
    using Range = std::optional<std::pair<std::string, std::string>>;
    const Range none;
    // Equal times enclose nothing, and one empty time leaves an end open, so both give the same
    // empty result as no selection at all. A pair that counts is returned unchanged.
    struct Case {
        Range selection;
        Range result;
    } cases[] = {
        {std::pair<std::string, std::string>{"00:00:01:00", "00:00:05:00"},
         std::pair<std::string, std::string>{"00:00:01:00", "00:00:05:00"}},
        {std::pair<std::string, std::string>{"00:00:01:00", "00:00:01:00"}, none},
        {std::pair<std::string, std::string>{"", "00:00:05:00"}, none},
        {std::pair<std::string, std::string>{"00:00:01:00", ""}, none},
        {none, none},
    };
    for (const Case& c : cases) {
        ExportModelWorld world;
        world.configure();
        world.ptsl.timelineSelectionResult = c.selection;
        EXPECT_EQ(world.run(world.model->readProToolsSelection()), c.result);
        EXPECT_EQ(world.ptsl.registrations, (std::vector<std::string>{"Velto! / Quenda"}));
        // The calls are the same for every case: a pair that is turned down is still read from Pro
        // Tools first and judged afterwards, with the host version asked for after the read.
        EXPECT_EQ(world.ptsl.calls, (std::vector<std::string>{"connect", "timelineSelection", "detectHostVersion"}));
    }
}

TEST(ExportModelDraftSelection, FailuresGiveNothing)
{
    {
        ExportModelWorld world;
        // `configure()` was not called, so the model has no client to ask, although the world
        // holds one.
        EXPECT_FALSE(world.run(world.model->readProToolsSelection()).has_value());
        EXPECT_TRUE(world.ptsl.calls.empty()) << "without dependencies Pro Tools is not asked";
        EXPECT_TRUE(world.ptsl.registrations.empty());
    }
    {
        ExportModelWorld world;
        world.configure();
        // A usable pair is scripted beside the failure, so an empty result can come only from the
        // failure.
        world.ptsl.timelineSelectionResult = std::pair<std::string, std::string>{"1", "2"};
        // The connection succeeds and the read itself fails. That gives no value and no log line,
        // and the host version is still asked for afterwards.
        world.ptsl.fail("timelineSelection", ptk::PTSLError::commandFailed("no selection"));
        sk::log::ScopedCapture capture;
        EXPECT_FALSE(world.run(world.model->readProToolsSelection()).has_value());
        EXPECT_EQ(world.ptsl.calls, (std::vector<std::string>{"connect", "timelineSelection", "detectHostVersion"}));
        EXPECT_TRUE(capture.lines("com.velto.Quenda2", "general").empty()) << "a failed read is silent";
    }
    {
        ExportModelWorld world;
        world.configure();
        world.ptsl.timelineSelectionResult = std::pair<std::string, std::string>{"1", "2"};
        const ptk::PTSLError error = ptk::PTSLError::timeout("Pro Tools did not answer");
        // A failed connection stops before the selection is read. Unlike a failed read it is
        // logged, and the expected line takes its ending from `sk::describe` on the same error, so
        // the wording of the error is not fixed here.
        world.ptsl.fail("connect", error);
        sk::log::ScopedCapture capture;
        EXPECT_FALSE(world.run(world.model->readProToolsSelection()).has_value());
        EXPECT_EQ(world.ptsl.calls, (std::vector<std::string>{"connect"}));
        EXPECT_EQ(capture.lines("com.velto.Quenda2", "general"),
                  (std::vector<std::string>{"Print editor: reading the Pro Tools selection failed \u2014 "
                                            + sk::describe(std::make_exception_ptr(error))}));
    }
}

// --- Unique names -----------------------------------------------------------------------------------

TEST(ExportModelDraftUniqueName, ANameTakenInAnyCaseGetsTheFirstFreeNumber)
{
    const auto named = [](std::vector<std::string> names) {
        std::vector<Print> prints;
        for (std::string& name : names) {
            Print print;
            print.name = std::move(name);
            prints.push_back(std::move(print));
        }
        return prints;
    };
    // Numbers are tried from 1 upwards until one is free in any letter case, and the order of the
    // list plays no part. With "Mix" and "Mix_2" listed the gap is used and gives "Mix_1"; with
    // "mix_1", "Mix" and "mix_2" the first free name is "Mix_3". An empty name comes back
    // unnumbered even if another print has none.
    struct Case {
        std::string name;
        std::vector<std::string> listed;
        std::string result;
    } cases[] = {
        {"Mix", {}, "Mix"},
        {"Mix", {"Bass"}, "Mix"},
        {"Mix", {"mix"}, "Mix_1"},
        {"Mix", {"Mix", "MIX_1"}, "Mix_2"},
        {"Mix", {"mix_1", "Mix", "mix_2"}, "Mix_3"},
        {"Mix", {"Mix", "Mix_2"}, "Mix_1"},
        {"", {"", "x"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DraftTestModel::uniquePrintName(c.name, named(c.listed)), c.result) << c.name;
    }
}

} // namespace
} // namespace quenda::test
