// The queued job the choices become: golden payloads for each import mode, an organise run, a
// marker and a spot placement, and the rules a payload follows whatever the mode.
#include "ImportModelWorld.h"
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/coding/Json.h>
#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using namespace quenda;
using namespace quenda::test;

// The payload as stored, keys sorted. Set QUENDA_UPDATE_GOLDEN=1 to write the files afresh.
void expectGolden(const ImportJobPayload& payload, const std::string& name)
{
    // Sorted keys and a fixed layout make the text depend on the payload alone, so it can be
    // compared byte for byte.
    const std::string actual =
        sk::coding::writeJson(sk::coding::encode(payload), {.pretty = true, .sortedKeys = true}) + "\n";
    const std::filesystem::path path = fixturesFolder() / "import" / (name + ".json");
    // The file just written is read back and compared below like any other, so a run that updates
    // the files also passes through the check. Look at the changed files afterwards, as such a run
    // accepts whatever the payload holds.
    if (std::getenv("QUENDA_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
    }
    // Binary here as in the writing, so that line ends are not translated and the bytes stay
    // comparable.
    std::ifstream in(path, std::ios::binary);
    // A fatal failure leaves this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(in) << "missing golden file " << path;
    const std::string expected(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(actual, expected) << name;
}

// Adds the template track and the preset to the plain category, so that one set of categories
// serves every import mode.
ImportCategoryDefault category(std::string name, std::string route, std::string templateTrack = {},
                               std::string preset = {})
{
    ImportCategoryDefault c = importCategory(std::move(name), std::move(route));
    c.templateTrack = std::move(templateTrack);
    c.trackPreset = std::move(preset);
    return c;
}

// Sets up one import rich enough to fill most parts of a payload. The golden files depend on these
// values, so a change here shows in each of them; a test that needs something else changes its own
// copy of the inputs or the model.
class ImportJobPayloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each category has a route, a template track and a preset, so changing the mode alone
        // decides which of them is used.
        settings.categories = {category("Drums", "Drum Bus", "Kick In", "Drum Kit"),
                               category("Vocals", "Vox Bus", "Lead Vox", "Vocal Chain")};
        // Only the first category strips silence, so the payload has to tell the two apart.
        settings.categories[0].stripSilence = true;
        settings.categories[0].stripParams = StripSilenceParams{-40, 0.1, 5, 20};
        settings.proTools.trackHeight = TrackHeight::medium;
        ImportSessionStateAccess::of(model).destinationFolder = "/S";
        // With blanks around it, to show in the payload how the name is trimmed.
        ImportSessionStateAccess::of(model).sessionFileName = " Mix ";
        model.chooseDestination(DestinationType::newSession);
        // Keyed by the track's id, which exists by now because the tracks are members and were
        // built before SetUp runs. Kick gets its route by hand and Vox, below, its template track.
        ImportSessionStateAccess::of(model).selectedRoutes[tracks[0].id] = bus("Drum Bus");
        ImportSessionStateAccess::of(model).templateTrackByTrack[tracks[1].id] = "Lead Vox";
        // A copy: changes to settings after this line would not reach the inputs, so the tests
        // change inputs.settings instead.
        inputs.settings = settings;
        inputs.tracksToDelete = {"Old"};
        // The stereo tables and the classifications are keyed by file path, with the same spelling
        // as in the tracks below.
        inputs.stereoActions[std::filesystem::path("/Audio/Kick.wav")] = StereoContentAction::monoRight;
        inputs.stereoVerdicts[std::filesystem::path("/Audio/Kick.wav")] = FakeToMono::hardPannedRight;
        inputs.classifications[std::filesystem::path("/Audio/Vox.wav")] =
            AudioClassification{"vocals", 0.9, {}, std::nullopt, {"leadVocal"}, "Vox.wav"};
    }

    ImportModelWorld world;
    ProToolsImportSessionViewModel& model = *world.model;
    ImportDefaults settings;
    ProToolsImportSessionViewModel::JobInputs inputs;
    std::vector<ve::Track> tracks{editorTrack("Kick", "Drums", "/Audio/Kick.wav", 0xFF6B3D),
                                  editorTrack("Vox", "Vocals", "/Audio/Vox.wav", 0x3D6BFF)};
};

// The mode is the single thing that differs between the three runs, so differences between their
// golden files come from it.
TEST_F(ImportJobPayloadTest, EachImportModeGivesItsGoldenPayload)
{
    for (const auto& [mode, name] : {std::pair{ImportMode::routing, "routing"},
                                     std::pair{ImportMode::trackPreset, "trackPreset"},
                                     std::pair{ImportMode::matchTemplate, "matchTemplate"}}) {
        inputs.settings.mode = mode;
        const auto payload = model.makeJobPayload(tracks, AppState::import_, true, inputs);
        // Has to be fatal, since the payload is dereferenced on the next line.
        ASSERT_TRUE(payload);
        expectGolden(*payload, std::string("payload-") + name);
    }
}

// An organise run works on the session that is open, so it ignores the destination chosen for
// imports.
TEST_F(ImportJobPayloadTest, AnOrganiseRunGoesToTheCurrentSessionWithItsDeletionsAndPairs)
{
    model.chooseDestination(DestinationType::existingSession); // no file: an import would have none
    // An organise run has its session given here and not by the destination card.
    inputs.sessionPath = "/S/Live/Live.ptx";
    const auto payload = model.makeJobPayload(tracks, AppState::organize, false, inputs);
    ASSERT_TRUE(payload);
    EXPECT_TRUE(payload->isOrganize);
    // Current session even though the call passes false for allowing it: that flag restricts
    // imports, not organise runs.
    EXPECT_EQ(payload->destination, ImportDestination::currentSession());
    expectGolden(*payload, "payload-organize");
    // The same choices and inputs as an import give no payload, as Existing Session has no file.
    // This shows that the payload above did not come from the card.
    EXPECT_EQ(model.makeJobPayload(tracks, AppState::import_, false, inputs), std::nullopt);
}

// No position is typed here; the time has to come from the marker list.
TEST_F(ImportJobPayloadTest, AMarkerPlacementCarriesTheMarkersStartTime)
{
    ImportSessionStateAccess::of(model).importType = ImportationType::marker;
    ImportSessionStateAccess::of(model).placeTracksType = PlaceTracksType::belowATrack;
    ImportSessionStateAccess::of(model).selectedPlacementAnchor =
        PlacementAnchor{"Drums", ptk::TrackType::routingFolder, 2};
    // Names and start times come as two tables joined by the marker's number: 3 is "Chorus" in the
    // first and "0:42.500" in the second. Applying them is enough to complete the placement, with
    // no marker picked by hand.
    model.applyMarkers({{3, "Chorus"}}, {{3, "0:42.500"}});
    EXPECT_FALSE(model.isPlacementIncomplete());
    const auto payload = model.makeJobPayload(tracks, AppState::import_, true, inputs);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->data.spotLocation, "0:42.500");
    expectGolden(*payload, "payload-marker");
}

// The payload carries a time, so a musical position has to be converted while it is being made.
TEST_F(ImportJobPayloadTest, ASpotInBarsAndBeatsIsCarriedAsMinutesAndSeconds)
{
    ImportSessionStateAccess::of(model).importType = ImportationType::spot;
    ImportSessionStateAccess::of(model).spotPosition = "  2|1|000 ";
    EXPECT_FALSE(model.isPlacementIncomplete());
    const auto payload = model.makeJobPayload(tracks, AppState::import_, true, inputs);
    ASSERT_TRUE(payload);
    // Bar 2, beat 1 lies one whole bar after the start, and at the model's tempo that bar lasts
    // two seconds.
    EXPECT_EQ(payload->data.spotLocation, "0:02.000");
    expectGolden(*payload, "payload-spot");
    // A text that is already in minutes and seconds is not converted: it comes back as typed, with
    // its leading blank.
    ImportSessionStateAccess::of(model).spotPosition = " 0:01.500";
    EXPECT_EQ(model.typedSpotLocation(), " 0:01.500");
}

// Decides whether an import may start, so each type is tried with and without what it needs.
TEST_F(ImportJobPayloadTest, PlacementIsIncompleteWithoutAPositionItCanRead)
{
    // The spot text doubles as the marker's time, which is why a marker row also has one.
    struct Case {
        ImportationType type;
        std::string spot;
        bool selectionFailed;
        bool incomplete;
    };
    // Session Start needs nothing and a selection fails only if reading it failed. Marker and spot
    // need a position: "soon" and "1;02" are in neither form, while "3|9" passes without its last
    // part.
    for (const Case& c : {Case{ImportationType::sessionStart, "", false, false},
                          Case{ImportationType::selection, "", true, true},
                          Case{ImportationType::selection, "", false, false},
                          Case{ImportationType::marker, "", false, true},
                          Case{ImportationType::marker, "0:01.000", false, false},
                          Case{ImportationType::spot, "", false, true},
                          Case{ImportationType::spot, "soon", false, true},
                          Case{ImportationType::spot, " 1;02 ", false, true},
                          Case{ImportationType::spot, " 3|9 ", false, false}}) {
        ImportSessionStateAccess::of(model).importType = c.type;
        ImportSessionStateAccess::of(model).spotPosition = c.spot;
        ImportSessionStateAccess::of(model).didTimelineSelectionReadFail = c.selectionFailed;
        EXPECT_EQ(model.isPlacementIncomplete(), c.incomplete) << title(c.type) << " '" << c.spot << "'";
    }
    // at a tempo that cannot convert bars and beats, only a time in minutes and seconds will do
    ImportSessionStateAccess::of(model).importType = ImportationType::spot;
    // A tempo of 0 gives a beat no length, so "2|1|000" cannot become a time, though the same text
    // is fine at the usual tempo.
    ImportSessionStateAccess::of(model).editorTempo.bpm = 0;
    ImportSessionStateAccess::of(model).spotPosition = "2|1|000";
    EXPECT_TRUE(model.isPlacementIncomplete());
    ImportSessionStateAccess::of(model).spotPosition = "0:02.000";
    EXPECT_FALSE(model.isPlacementIncomplete());
}

// Both tables are keyed by category name, so two categories called "A" compete for one row. The
// two differ in threshold and in template track, which lets the results show which one was kept.
TEST_F(ImportJobPayloadTest, TheSmallTablesKeepTheFirstOfADuplicateNameAndSayWhy)
{
    // "B" has no template track, so it must not get a row of its own in the template table.
    std::vector<ImportCategoryDefault> categories{category("A", "", "T1"), category("A", "", "T2"),
                                                  category("B", "", "")};
    categories[0].stripSilence = true;
    categories[0].stripParams.thresholdDBFS = -30;
    categories[1].stripSilence = true;
    categories[1].stripParams.thresholdDBFS = -50;
    world.takeLines();
    const auto strip = model.makeStripSilenceParams(categories);
    EXPECT_EQ(strip.at("A").thresholdDBFS, -30);
    const auto byCategory = model.makeTemplateTrackByCategory(categories, ImportMode::matchTemplate);
    // Only "A" is left: its second entry is the duplicate and "B" names no template track.
    EXPECT_EQ(byCategory.size(), 1U);
    EXPECT_EQ(byCategory.at("A"), "T1");
    // Outside Match Template the table has no use and stays empty, even though the categories name
    // template tracks.
    EXPECT_TRUE(model.makeTemplateTrackByCategory(categories, ImportMode::routing).empty());
    // Three tables were asked for and two lines logged: one for the strip table and one for the
    // template table. The empty routing table adds none.
    EXPECT_EQ(world.takeLines(),
              (std::vector<std::string>{"import categories: duplicate name 'A' \u2014 the later entry is ignored",
                                        "import categories: duplicate name 'A' \u2014 the later entry is ignored"}));
}

// The least an import can have: the current session needs neither a name nor a folder, and an
// empty track list is still a valid job.
TEST_F(ImportJobPayloadTest, AnEmptyNameAndNoTracksStillMakeAPayload)
{
    model.chooseDestination(DestinationType::currentSession);
    ImportSessionStateAccess::of(model).sessionFileName = "";
    const auto payload = model.makeJobPayload({}, AppState::import_, true, inputs);
    ASSERT_TRUE(payload);
    // The job needs a name to show, so it gets a fixed one; the file name stays empty because no
    // session file is to be made.
    EXPECT_EQ(payload->data.name, "Quenda Import");
    EXPECT_EQ(payload->data.fileName, "");
    EXPECT_TRUE(payload->data.tracks.empty());
    EXPECT_EQ(payload->data.path, "");
    // The inputs do list "Old" for deletion, but this is an import, and its payload leaves the
    // deletions out.
    EXPECT_TRUE(payload->data.tracksToDelete.empty());
}

} // namespace
