#include <Quenda2/queue/QueueJobResumption.h>

#include <Quenda2/queue/QueueJob.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda {

// Readable failures: the fields a reader checks first.
void PrintTo(const QueueJobResumption& r, std::ostream* os)
{
    *os << "{screen " << caseName(r.screen) << ", open " << (r.sessionToOpen ? r.sessionToOpen->string() : "none")
        << ", rebuilds " << r.rebuildsTracksFromPayload << ", " << r.tracks.size() << " tracks, "
        << r.routesByTrackName.size() << " routes, " << r.templateTracksByTrackName.size() << " templates, anchor "
        << r.placementAnchorName.value_or("none") << ", name " << r.sessionFileName.value_or("none") << ", export "
        << (r.exportData ? r.exportData->baseFileName : "none") << "}";
}

} // namespace quenda

namespace {

using quenda::AppState;
using quenda::ExportData;
using quenda::ExportJobPayload;
using quenda::ImportationType;
using quenda::ImportDestination;
using quenda::ImportJobPayload;
using quenda::Instrument;
using quenda::PlaceTracksType;
using quenda::QueueJob;
using quenda::QueueJobKind;
using quenda::QueueJobResumption;
using quenda::RouteOutput;
using quenda::RouteOutputType;

const std::string songPath = "/Sessions/Song/Song.ptx";

RouteOutput bus(std::string name)
{
    return RouteOutput{std::move(name), RouteOutputType::bus, std::nullopt};
}

Instrument track(std::string name, std::optional<RouteOutput> route, std::optional<std::string> templateTrack)
{
    Instrument instrument;
    instrument.name = std::move(name);
    instrument.filePath = "/Audio/" + instrument.name + ".wav";
    instrument.outputRoute = std::move(route);
    instrument.templateTrack = std::move(templateTrack);
    return instrument;
}

// Three tracks: one with a route and a template track, one with neither, one with a route only.
const std::vector<Instrument> songTracks{track("Kick", bus("Drums"), "KICK"),
                                         track("Snare", std::nullopt, std::nullopt),
                                         track("Bass", bus("Bass Bus"), std::nullopt)};

ExportData songExport()
{
    ExportData data;
    data.baseFileName = "Song Mix";
    data.sampleRate = 48000;
    return data;
}

QueueJob job(QueueJobKind kind)
{
    QueueJob queued;
    queued.id = QUuid::createUuid();
    queued.title = "Song";
    queued.kind = std::move(kind);
    return queued;
}

QueueJob resumptionExportJob(std::optional<std::string> sessionPath)
{
    return job(QueueJobKind::export_(ExportJobPayload{"Song", std::move(sessionPath), songExport()}));
}

// Spotted at one minute, tracks on top, with an anchor track left over from an earlier choice.
QueueJob resumptionImportJob(ImportDestination destination, bool isOrganize, std::optional<std::string> sessionPath,
                   PlaceTracksType placement = PlaceTracksType::topOfSession)
{
    ImportJobPayload payload;
    payload.data.name = "Song";
    payload.data.tracks = songTracks;
    payload.data.importAt = ImportationType::spot;
    payload.data.spotLocation = "00:01:00:00";
    payload.data.placeTracks = placement;
    payload.data.anchorTrackName = "Lead Vox";
    payload.destination = std::move(destination);
    payload.isOrganize = isOrganize;
    payload.sessionPath = std::move(sessionPath);
    return job(QueueJobKind::importJob(std::move(payload)));
}

QueueJobResumption exportExpectation(std::optional<std::filesystem::path> sessionToOpen)
{
    QueueJobResumption r;
    r.screen = AppState::export_;
    r.sessionToOpen = std::move(sessionToOpen);
    r.exportData = songExport();
    return r;
}

// The payload's settings come back whatever the screen; the tracks only for an import.
QueueJobResumption importExpectation(AppState screen, std::optional<std::filesystem::path> sessionToOpen)
{
    QueueJobResumption r;
    r.screen = screen;
    r.sessionToOpen = std::move(sessionToOpen);
    r.rebuildsTracksFromPayload = screen == AppState::import_;
    if (r.rebuildsTracksFromPayload) {
        r.tracks = songTracks;
    }
    r.routesByTrackName = {{"Kick", bus("Drums")}, {"Bass", bus("Bass Bus")}};
    r.templateTracksByTrackName = {{"Kick", "KICK"}};
    r.importType = ImportationType::spot;
    r.spotPosition = "00:01:00:00";
    r.placeTracksType = PlaceTracksType::topOfSession;
    r.sessionFileName = "Song";
    return r;
}

TEST(QueueJobResumption, IsBuiltFromTheJobsKindPayloadAndDestination)
{
    const struct {
        const char* name;
        QueueJob job;
        std::optional<QueueJobResumption> expected;
    } cases[] = {
        {"an export job opens its session and carries its settings and nothing of an import", resumptionExportJob(songPath),
         exportExpectation(songPath)},
        {"an export job without a session file opens nothing", resumptionExportJob(std::nullopt),
         exportExpectation(std::nullopt)},
        {"an organise job without a session file cannot be reopened",
         resumptionImportJob(ImportDestination::currentSession(), true, std::nullopt), std::nullopt},
        {"an organise job reopens its session with the choices but not the tracks",
         resumptionImportJob(ImportDestination::currentSession(), true, songPath),
         importExpectation(AppState::organize, songPath)},
        {"an import into the current session without a session file opens nothing",
         resumptionImportJob(ImportDestination::currentSession(), false, std::nullopt),
         importExpectation(AppState::import_, std::nullopt)},
        {"an import into the current session opens the session it was queued from",
         resumptionImportJob(ImportDestination::currentSession(), false, songPath),
         importExpectation(AppState::import_, songPath)},
        {"an import into an existing session opens that session, not the one it was queued from",
         resumptionImportJob(ImportDestination::existingSession("/Sessions/Other/Other.ptx"), false, songPath),
         importExpectation(AppState::import_, "/Sessions/Other/Other.ptx")},
        {"an import into a new session opens nothing: the job creates it",
         resumptionImportJob(ImportDestination::newSession("New", "/Sessions"), false, songPath),
         importExpectation(AppState::import_, std::nullopt)},
        {"an import into a session from a template opens nothing",
         resumptionImportJob(ImportDestination::fromTemplate("Music", "Band", "New", "/Sessions"), false, songPath),
         importExpectation(AppState::import_, std::nullopt)},
        {"an import into a session from a template file opens nothing",
         resumptionImportJob(ImportDestination::templateFile("/Templates/Band.ptxt", "New", "/Sessions"), false, songPath),
         importExpectation(AppState::import_, std::nullopt)},
        {"an empty session path names no session: an import opens nothing",
         resumptionImportJob(ImportDestination::currentSession(), false, ""), importExpectation(AppState::import_, std::nullopt)},
        {"an empty session path names no session: an organise job cannot be reopened",
         resumptionImportJob(ImportDestination::currentSession(), true, ""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a queued job / WHEN the screens ask how to reopen it
        const std::optional<QueueJobResumption> resumption = QueueJobResumption::make(c.job);
        // THEN they get the screen, the session and the settings to fill it with
        EXPECT_EQ(resumption, c.expected);
    }
}

TEST(QueueJobResumption, KeepsTheAnchorTrackOnlyWhenTheTracksGoBelowIt)
{
    const struct {
        PlaceTracksType placement;
        std::optional<std::string> anchor;
    } cases[] = {
        {PlaceTracksType::belowATrack, "Lead Vox"},
        {PlaceTracksType::topOfSession, std::nullopt},
        {PlaceTracksType::bottomOfSession, std::nullopt},
        {PlaceTracksType::inRoutingFolder, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.placement));
        // GIVEN an import whose payload holds the anchor "Lead Vox"
        for (const bool isOrganize : {false, true}) {
            // WHEN it is reopened
            const auto resumption = QueueJobResumption::make(
                resumptionImportJob(ImportDestination::currentSession(), isOrganize, songPath, c.placement));
            // THEN the placement comes back, with the anchor only below a track
            ASSERT_TRUE(resumption.has_value());
            EXPECT_EQ(resumption->placeTracksType, c.placement);
            EXPECT_EQ(resumption->placementAnchorName, c.anchor);
        }
    }
}

TEST(QueueJobResumption, TheFirstOfTwoTracksWithOneNameKeepsItsRouteAndTemplateTrack)
{
    // GIVEN an import with two tracks named "Vox" (the second in decomposed form), each with its
    // own route and template track, and a third that has neither
    QueueJob queued = resumptionImportJob(ImportDestination::currentSession(), false, songPath);
    auto& payload = std::get<ImportJobPayload>(queued.kind.value);
    payload.data.tracks = {track("Vox Café", bus("Vox Bus"), "LEAD"), track("Vox Cafe\u0301", bus("FX Bus"), "DOUBLE"),
                           track("Vox Café", std::nullopt, std::nullopt)};

    // WHEN it is reopened
    const auto resumption = QueueJobResumption::make(queued);

    // THEN the screen gets all three tracks back, but one route and one template track: the first's
    ASSERT_TRUE(resumption.has_value());
    EXPECT_EQ(resumption->tracks, payload.data.tracks);
    ASSERT_EQ(resumption->routesByTrackName.size(), 1u);
    EXPECT_EQ(resumption->routesByTrackName.at("Vox Café"), bus("Vox Bus"));
    ASSERT_EQ(resumption->templateTracksByTrackName.size(), 1u);
    EXPECT_EQ(resumption->templateTracksByTrackName.at("Vox Cafe\u0301"), "LEAD");
}

TEST(QueueJobResumption, AnImportThatFailedPartWayComesBackWithOnlyTheTracksItDidNotImport)
{
    // The tracks the failed job's record marks as imported (Kick and Bass, Kick alone, none, all).
    const struct {
        const char* name;
        std::vector<bool> imported;
        std::vector<std::string> tracks;
        std::vector<std::string> importedTracks;
    } cases[] = {
        {"two of three imported", {true, false, true}, {"Snare"}, {"Kick", "Bass"}},
        {"the first imported", {true, false, false}, {"Snare", "Bass"}, {"Kick"}},
        {"none imported", {false, false, false}, {"Kick", "Snare", "Bass"}, {}},
        {"all imported", {true, true, true}, {}, {"Kick", "Snare", "Bass"}},
    };
    const auto names = [](const std::vector<Instrument>& tracks) {
        std::vector<std::string> out;
        for (const Instrument& t : tracks) {
            out.push_back(t.name);
        }
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an import job whose record marks the tracks it had imported before it failed
        QueueJob failed = resumptionImportJob(ImportDestination::currentSession(), false, songPath);
        auto& payload = std::get<ImportJobPayload>(failed.kind.value);
        for (std::size_t i = 0; i < c.imported.size(); ++i) {
            payload.data.tracks[i].processed = c.imported[i];
        }
        failed.failureMessage = "import failed: One or more audio files could not be found.";

        // WHEN it is reopened
        const auto resumption = QueueJobResumption::make(failed);

        // THEN its pass holds only the tracks not imported, the others named as in the session
        // already; the routes of all stay for the screen to lay over them
        ASSERT_TRUE(resumption.has_value());
        EXPECT_EQ(names(resumption->tracks), c.tracks);
        EXPECT_EQ(names(resumption->importedTracks), c.importedTracks);
        EXPECT_EQ(resumption->routesByTrackName.size(), 2u);
    }
}

TEST(QueueJobResumption, TwoResumptionsAreEqualOnlyWhenEveryFieldIs)
{
    // GIVEN the resumption of an import, the same with its routes filled in the other order, and
    // two that differ only in the composition of an accent
    const QueueJobResumption base = importExpectation(AppState::import_, songPath);
    QueueJobResumption reordered = base;
    reordered.routesByTrackName = {{"Bass", bus("Bass Bus")}, {"Kick", bus("Drums")}};
    EXPECT_EQ(reordered, base);
    QueueJobResumption composed = base;
    composed.sessionFileName = "Caf\u00e9";
    composed.templateTracksByTrackName = {{"Kick Caf\u00e9", "KICK"}};
    QueueJobResumption decomposed = base;
    decomposed.sessionFileName = "Cafe\u0301";
    decomposed.templateTracksByTrackName = {{"Kick Cafe\u0301", "KICK"}};
    EXPECT_EQ(composed, decomposed);

    // WHEN any one field differs / THEN the two are not equal
    const std::vector<std::pair<const char*, std::function<void(QueueJobResumption&)>>> changes{
        {"screen", [](auto& r) { r.screen = AppState::organize; }},
        {"sessionToOpen", [](auto& r) { r.sessionToOpen = "/Sessions/Other/Other.ptx"; }},
        {"rebuildsTracksFromPayload", [](auto& r) { r.rebuildsTracksFromPayload = false; }},
        {"tracks", [](auto& r) { r.tracks.pop_back(); }},
        {"importedTracks", [](auto& r) { r.importedTracks.push_back(songTracks.front()); }},
        {"routesByTrackName", [](auto& r) { r.routesByTrackName["Kick"] = bus("Room"); }},
        {"templateTracksByTrackName", [](auto& r) { r.templateTracksByTrackName.erase("Kick"); }},
        {"importType", [](auto& r) { r.importType = std::nullopt; }},
        {"spotPosition", [](auto& r) { r.spotPosition = "00:02:00:00"; }},
        {"placeTracksType", [](auto& r) { r.placeTracksType = PlaceTracksType::belowATrack; }},
        {"sessionFileName", [](auto& r) { r.sessionFileName = std::nullopt; }},
        {"placementAnchorName", [](auto& r) { r.placementAnchorName = ""; }},
        {"exportData", [](auto& r) { r.exportData = ExportData{}; }},
    };
    for (const auto& [field, change] : changes) {
        SCOPED_TRACE(field);
        QueueJobResumption changed = base;
        change(changed);
        EXPECT_NE(changed, base);
        EXPECT_NE(base, changed);
    }
}

} // namespace
