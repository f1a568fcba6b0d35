/*
 * Checks the import phases, the plan chosen for a run, the progress fraction and the announcements
 * made as phases start and finish. A plan is an ordered list of phases picked from the run's data
 * and from whether it imports or organises. The fraction uses the weights of the phases in that
 * plan. Announcing a phase writes a log line, puts the phase in a marker file and calls back with
 * its progress. Finishing the plan removes the marker and reports the whole as done. The
 * announcement tests redirect the application support folder, so the marker lands in a temporary
 * one.
 */
#include <Quenda2/model/ImportPhase.h>

#include <Quenda2/model/MultiTrackImportData.h>
#include <Quenda2/platform/ImportPhaseLog.h>
#include <Quenda2/platform/SystemInfo.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace quenda;
using P = ImportPhase;
using Plan = std::vector<ImportPhase>;

// The type set here is the category that the plan looks up among the strip silence settings.
Instrument instrumentOfType(std::string category)
{
    Instrument instrument;
    instrument.type = std::move(category);
    return instrument;
}

TEST(ImportPhase, EachPhaseHasItsTextTitleAndWeightInRunOrder)
{
    // The rows stand in the order of allImportPhases and are compared by index, so a new phase
    // needs a row at its own place. Weights are relative shares, not percentages, because a
    // fraction divides by the sum of the weights in the plan.
    const struct {
        ImportPhase phase;
        const char* raw;
        const char* title;
        double weight;
    } table[] = {
        {P::preparingSession, "preparingSession", "Preparing session", 10},
        {P::connecting, "connecting", "Connecting to Pro Tools", 2},
        {P::importingTemplateData, "importingTemplateData", "Importing template data", 5},
        {P::processingAudio, "processingAudio", "Processing audio", 10},
        {P::deletingRemovedTracks, "deletingRemovedTracks", "Deleting removed tracks", 3},
        {P::combiningStereoPairs, "combiningStereoPairs", "Merging stereo pairs", 8},
        {P::organizingTracks, "organizingTracks", "Organizing tracks", 30},
        {P::placingInFolders, "placingInFolders", "Placing tracks in folders", 10},
        {P::orderingTracks, "orderingTracks", "Ordering tracks", 5},
        {P::importingTracks, "importingTracks", "Importing tracks", 40},
        {P::matchingTemplateTracks, "matchingTemplateTracks", "Matching template tracks", 20},
        {P::recallingTrackPresets, "recallingTrackPresets", "Recalling track presets", 20},
        {P::routing, "routing", "Routing tracks", 15},
        {P::applyingTrackHeight, "applyingTrackHeight", "Applying track height", 3},
        {P::normalizingLevels, "normalizingLevels", "Normalizing levels", 10},
        {P::strippingSilence, "strippingSilence", "Stripping silence", 8},
        {P::settingSessionMeter, "settingSessionMeter", "Setting time signature", 3},
        {P::settingSessionTempo, "settingSessionTempo", "Setting session tempo", 3},
    };
    ASSERT_EQ(std::size(table), allImportPhases.size());
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const auto& row = table[i];
        EXPECT_EQ(allImportPhases[i], row.phase) << row.raw;
        EXPECT_EQ(rawValue(row.phase), row.raw);
        EXPECT_EQ(title(row.phase), row.title);
        EXPECT_EQ(weight(row.phase), row.weight);
        EXPECT_EQ(importPhase(row.raw), row.phase);
    }
    // Lookup is exact: another casing, a trailing space or a partial name gives no phase.
    for (const char* unknown : {"", "Routing", "routing ", "importing"}) {
        EXPECT_EQ(importPhase(unknown), std::nullopt) << unknown;
    }
}

// One run to plan: setUp changes default import data, and organize chooses between organising
// existing tracks and importing new ones. setUp is a std::function and not a plain function
// pointer, because some cases capture allOptional.
struct PlanCase {
    const char* name;
    std::function<void(MultiTrackImportData&)> setUp;
    bool organize;
    Plan plan;
};

TEST(ImportPhase, PlansFollowTheRunsData)
{
    // Turns on the settings that each add one later phase: routing, track height, normalising,
    // meter and tempo. Strip silence is left to the cases, since it also depends on the track's
    // category.
    const auto allOptional = [](MultiTrackImportData& d) {
        d.routing = true;
        d.trackHeight = TrackHeight::large;
        d.normalizeCeilingDBFS = -1.0f;
        d.sessionMeter = SessionMeter{3, 4};
        d.sessionTempoBPM = 90;
    };
    const std::vector<PlanCase> cases{
        {"no tracks, import: only the opening phases, whatever else is set",
         [&](auto& d) {
             // Without tracks, an import stops after the two opening phases, so neither the
             // optional settings nor the deletions add anything.
             allOptional(d);
             d.tracksToDelete = {"A"};
             d.stripSilenceParams = {{"Vox", {}}};
         },
         false,
         {P::preparingSession, P::connecting}},
        {"no tracks, organise, two to delete",
         [&](auto& d) {
             // Deleting is the one further phase that an organise run without tracks can have. The
             // stereo pair and the optional settings are ignored here.
             allOptional(d);
             d.tracksToDelete = {"A", "B"};
             d.stereoPairs = {{"OH", "OH L", "OH R", true}};
         },
         true,
         {P::preparingSession, P::connecting, P::deletingRemovedTracks}},
        {"no tracks, organise, nothing to delete", [](auto&) {}, true, {P::preparingSession, P::connecting}},
        {"template matching without a template path",
         [](auto& d) {
             // An empty path counts as no template, so both the template data phase and the
             // matching phase drop out although the mode asks for matching.
             d.tracks = {instrumentOfType("Vox")};
             d.importMode = ImportMode::matchTemplate;
             d.templatePath = "";
         },
         false,
         {P::preparingSession, P::connecting, P::processingAudio, P::importingTracks}},
        {"template tracks brought in while routing",
         [](auto& d) {
             // Bringing in template tracks needs the template data but doesn't match tracks, so
             // just the first of the two template phases is planned.
             d.tracks = {instrumentOfType("Vox")};
             d.importsTemplateTracks = true;
             d.templatePath = "/T.ptxt";
         },
         false,
         {P::preparingSession, P::connecting, P::importingTemplateData, P::processingAudio, P::importingTracks}},
        {"template matching with a path, import",
         [](auto& d) {
             // With a path, this mode plans both template phases: the data is imported before the
             // audio is processed, and matching follows the track import.
             d.tracks = {instrumentOfType("Vox")};
             d.importMode = ImportMode::matchTemplate;
             d.templatePath = "/T.ptxt";
         },
         false,
         {P::preparingSession, P::connecting, P::importingTemplateData, P::processingAudio, P::importingTracks,
          P::matchingTemplateTracks}},
        {"track presets, import",
         [](auto& d) {
             // A template path alone doesn't cause template data to be imported; in this mode it
             // leaves the plan unchanged.
             d.tracks = {instrumentOfType("Vox")};
             d.importMode = ImportMode::trackPreset;
             d.templatePath = "/T.ptxt";
         },
         false,
         {P::preparingSession, P::connecting, P::processingAudio, P::importingTracks, P::recallingTrackPresets}},
        {"one track with every optional setting, category without strip silence",
         [&](auto& d) {
             // The strip silence settings are for "Drums" and the track is "Vox", so that phase is
             // missing while the other optional ones are present.
             d.tracks = {instrumentOfType("Vox")};
             allOptional(d);
             d.stripSilenceParams = {{"Drums", {}}};
         },
         false,
         {P::preparingSession, P::connecting, P::processingAudio, P::importingTracks, P::routing,
          P::applyingTrackHeight, P::normalizingLevels, P::settingSessionMeter, P::settingSessionTempo}},
        {"one track with every optional setting, category with strip silence",
         [&](auto& d) {
             // The settings for "Vox" are empty, yet having an entry for the track's category is
             // enough to plan the phase.
             d.tracks = {instrumentOfType("Vox")};
             allOptional(d);
             d.stripSilenceParams = {{"Vox", {}}};
         },
         false,
         {P::preparingSession, P::connecting, P::processingAudio, P::importingTracks, P::routing,
          P::applyingTrackHeight, P::normalizingLevels, P::strippingSilence, P::settingSessionMeter,
          P::settingSessionTempo}},
        {"organise with routing but without moving tracks",
         [](auto& d) {
             // Ordering is planned even when tracks aren't moved, but placing in folders needs
             // moveTracks.
             d.tracks = {instrumentOfType("Vox")};
             d.routing = true;
         },
         true,
         {P::preparingSession, P::connecting, P::organizingTracks, P::orderingTracks, P::routing}},
        {"organise one track with track presets, routing and moving",
         [](auto& d) {
             // Presets are recalled before tracks are placed and ordered, and routing comes after
             // both.
             d.tracks = {instrumentOfType("Vox")};
             d.importMode = ImportMode::trackPreset;
             d.routing = true;
             d.moveTracks = true;
         },
         true,
         {P::preparingSession, P::connecting, P::organizingTracks, P::recallingTrackPresets, P::placingInFolders,
          P::orderingTracks, P::routing}},
        {"organise everything",
         [&](auto& d) {
             // Every organise phase that can occur together with template matching is here, in
             // order. The audio processing and track import phases are absent, as they belong to
             // an import. The strip silence key "vox" still applies to the "Vox" track, so
             // categories match without regard to case.
             d.tracks = {instrumentOfType("Vox")};
             allOptional(d);
             d.moveTracks = true;
             d.importMode = ImportMode::matchTemplate;
             d.templatePath = "/T.ptxt";
             d.tracksToDelete = {"Old"};
             d.stereoPairs = {{"OH", "OH L", "OH R", true}};
             d.stripSilenceParams = {{"vox", {}}};
         },
         true,
         {P::preparingSession, P::connecting, P::importingTemplateData, P::deletingRemovedTracks,
          P::combiningStereoPairs, P::organizingTracks, P::matchingTemplateTracks, P::placingInFolders,
          P::orderingTracks, P::routing, P::applyingTrackHeight, P::normalizingLevels, P::strippingSilence,
          P::settingSessionMeter, P::settingSessionTempo}},
        {"import ignores deletions and stereo pairs",
         [](auto& d) {
             // Deleting, merging pairs and moving tracks belong to organising, so an import with
             // tracks leaves them out.
             d.tracks = {instrumentOfType("Vox")};
             d.tracksToDelete = {"Old"};
             d.stereoPairs = {{"OH", "OH L", "OH R", true}};
             d.moveTracks = true;
         },
         false,
         {P::preparingSession, P::connecting, P::processingAudio, P::importingTracks}},
    };
    for (const PlanCase& c : cases) {
        // Each case starts from fresh default data, so settings can't leak from one case into the
        // next.
        MultiTrackImportData data;
        c.setUp(data);
        EXPECT_EQ(plannedPhases(data, c.organize), c.plan) << c.name;
    }
}

TEST(ImportProgress, FractionWeighsTheFinishedPhasesAndTheCurrentOnesUnits)
{
    // The fraction is the weight of the finished phases plus the current phase's weight times done
    // over total, divided by the plan's whole weight of 52. At index 2 with 10 of 40 units that is
    // (10 + 2 + 0.25 * 40) / 52, or 22/52. A total of zero or less adds nothing for the current
    // phase. The extreme indexes must give 0 and 1, so index arithmetic must not overflow, and an
    // empty plan gives 0 instead of dividing by zero.
    const Plan plan{P::preparingSession, P::connecting, P::importingTracks}; // weights 10, 2, 40
    const struct {
        Plan phases;
        std::int64_t index;
        std::int64_t done;
        std::int64_t total;
        double fraction;
    } cases[] = {
        {plan, 2, 10, 40, (0.25 * 40 + 12) / 52},
        {plan, 0, 0, 0, 0},
        {plan, 1, 0, 1, 10.0 / 52},
        {plan, 1, 1, 2, 11.0 / 52},
        {plan, 2, 999, 0, 12.0 / 52}, // no units: the current phase counts nothing
        {plan, 2, 5, -3, 12.0 / 52},
        {plan, 2, 80, 40, 1},  // units beyond the total push up to 1, not past
        {plan, 0, -100, 1, 0}, // and negative units never below 0
        {plan, 3, 0, 0, 1},    // beyond the end: every phase finished
        {plan, 99, 5, 10, 1},
        {plan, -1, 5, 10, 0}, // before the start: nothing finished or current
        {plan, std::numeric_limits<std::int64_t>::min(), 1, 1, 0},
        {plan, std::numeric_limits<std::int64_t>::max(), 1, 1, 1},
        {{}, 0, 1, 1, 0}, // no plan
    };
    for (const auto& c : cases) {
        const ImportProgress progress{c.phases, c.index, "x", c.done, c.total};
        // The comparison allows for the last bits of rounding, since the expected values are
        // worked out in a different way from the fraction.
        EXPECT_DOUBLE_EQ(progress.fraction(), c.fraction) << "index " << c.index << ", " << c.done << "/" << c.total;
    }
}

// Gives each test its own temporary folder, log capture and list of reports. GoogleTest builds a
// new fixture object per test, so they start empty and nothing carries over.
class ImportPhaseAnnouncements : public ::testing::Test {
protected:
    void SetUp() override { SystemInfo::overrideApplicationSupport(root_.path()); }
    // The override is not tied to the fixture's lifetime, so it has to be removed here or later
    // tests would use a folder that is gone.
    void TearDown() override { SystemInfo::overrideApplicationSupport(std::nullopt); }

    std::filesystem::path marker() const { return root_.path() / "com.velto-ai.quenda2" / "Logs" / "import-phase.txt"; }
    // Gives empty text when the marker doesn't exist, so the checks on its ending then fail with
    // an empty message.
    std::string markerText() const
    {
        std::ifstream in(marker(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    quenda::testsupport::TemporaryFolder root_;
    sk::log::ScopedCapture capture_;
    std::vector<ImportProgress> reports_;
    // Captures this, so the callback must not be used after the fixture is gone.
    ImportProgressCallback record_ = [this](const ImportProgress& p) { reports_.push_back(p); };
};

TEST_F(ImportPhaseAnnouncements, AStartedPhaseLogsMarksAndReportsItsPlace)
{
    const Plan plan{P::preparingSession, P::connecting, P::importingTracks, P::routing};

    // The phase is third of four. The log counts from one and shows 3/4, while the report holds
    // the index counted from zero, 2.
    logImportPhaseStarted(P::importingTracks, 12, plan, record_);

    EXPECT_EQ(capture_.lines("com.velto.Quenda2"),
              std::vector<std::string>{"import phase 'importingTracks' started (3/4)"});
    const auto entries = capture_.sink().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "general");
    EXPECT_EQ(entries[0].level, sk::log::Level::notice);
    // The phase name must be readable in the log and not replaced by a privacy placeholder.
    EXPECT_FALSE(entries[0].message(true).find("<private>") != std::string::npos);

    // Just the end of the text is checked, with the phase's raw name and its title plus an
    // ellipsis. What comes before is left open.
    EXPECT_TRUE(markerText().ends_with(" | importingTracks | Importing tracks\u2026")) << markerText();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], (ImportProgress{plan, 2, "Importing tracks\u2026", 0, 12}));
    // The two finished phases weigh 10 + 2, and none of the 12 units is done yet. The plan weighs
    // 10 + 2 + 40 + 15 = 67.
    EXPECT_DOUBLE_EQ(reports_[0].fraction(), 12.0 / 67);
}

TEST_F(ImportPhaseAnnouncements, EachStartedPhaseReplacesTheMarker)
{
    const Plan plan{P::preparingSession, P::connecting};
    logImportPhaseStarted(P::preparingSession, 0, plan, record_);
    logImportPhaseStarted(P::connecting, 0, plan, record_);
    // The marker shows the latest phase, while the log below keeps a line for both.
    EXPECT_TRUE(markerText().ends_with(" | connecting | Connecting to Pro Tools\u2026")) << markerText();
    EXPECT_EQ(capture_.lines("com.velto.Quenda2"),
              (std::vector<std::string>{"import phase 'preparingSession' started (1/2)",
                                        "import phase 'connecting' started (2/2)"}));
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[1].phaseIndex, 1);
}

TEST_F(ImportPhaseAnnouncements, APhaseOutsideThePlanChangesNothing)
{
    // Routing isn't in the first plan, and the second plan is empty. With no place to report, the
    // call must leave the log, the marker and the callback untouched.
    logImportPhaseStarted(P::routing, 3, {P::preparingSession, P::connecting}, record_);
    logImportPhaseStarted(P::routing, 3, {}, record_);
    EXPECT_TRUE(capture_.lines("com.velto.Quenda2").empty());
    EXPECT_FALSE(std::filesystem::exists(marker()));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ImportPhaseAnnouncements, AFinishedPlanLogsClearsTheMarkerAndReportsTheWhole)
{
    const Plan plan{P::preparingSession, P::connecting, P::routing};
    logImportPhaseStarted(P::routing, 5, plan, record_);
    // Makes sure there is a marker to remove, as its absence after finishing would otherwise prove
    // nothing.
    ASSERT_TRUE(std::filesystem::exists(marker()));

    logImportPlanFinished(plan, record_);

    EXPECT_EQ(capture_.lines("com.velto.Quenda2").back(), "import plan finished \u2014 all 3 phase(s) done");
    EXPECT_FALSE(std::filesystem::exists(marker()));
    ASSERT_EQ(reports_.size(), 2u);
    // The finished report stays on the last phase, index 2, with its plain title and one of one
    // units done. That counts the last phase in full, so the fraction is 27/27 and no index past
    // the end is needed.
    EXPECT_EQ(reports_[1], (ImportProgress{plan, 2, "Routing tracks", 1, 1}));
    EXPECT_EQ(reports_[1].fraction(), 1.0);
}

TEST_F(ImportPhaseAnnouncements, FinishingAnEmptyPlanChangesNothing)
{
    logImportPhaseStarted(P::connecting, 0, {P::connecting}, record_);
    // Clears what the started phase reported and logged, so the checks below see just what
    // finishing does. The marker is kept on purpose.
    reports_.clear();
    capture_.sink().clear();

    logImportPlanFinished({}, record_);

    EXPECT_TRUE(capture_.lines("com.velto.Quenda2").empty());
    // An empty plan returns without clearing the marker that the earlier phase left.
    EXPECT_TRUE(std::filesystem::exists(marker()));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ImportPhaseAnnouncements, AMissingCallbackIsAllowed)
{
    // Both calls get an empty callback, which must be skipped and not invoked. The log must still
    // receive one line for the start and one for the finish.
    logImportPhaseStarted(P::connecting, 0, {P::connecting}, {});
    logImportPlanFinished({P::connecting}, {});
    EXPECT_EQ(capture_.lines("com.velto.Quenda2").size(), 2u);
}

} // namespace
