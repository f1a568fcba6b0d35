/*
 * Checks how a queued job is described before it runs: its lines of work, its one-line detail, its
 * destination and the folder its files go to. Small builders make import and export jobs that vary
 * only in what a test is about, and each test passes such a job to one of the planning functions.
 * The expected values are literal texts and paths, so a change of wording, separator or order
 * shows up here.
 */
#include <Quenda2/queue/QueueJobPlan.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using quenda::AudioFormat;
using quenda::ExportData;
using quenda::ExportJobPayload;
using quenda::ExportLocation;
using quenda::ImportationType;
using quenda::ImportDestination;
using quenda::ImportJobPayload;
using quenda::Instrument;
using quenda::MultipleAudioFormat;
using quenda::PlaceTracksType;
using quenda::Print;
using quenda::QueueJob;
using quenda::QueueJobItem;
using quenda::QueueJobKind;
using quenda::RouteOutput;

// The title is always “Job”, which no expected text contains, so a plan that used the title in
// place of the payload would fail. Each call gives the job a new id.
QueueJob jobOf(QueueJobKind kind)
{
    return QueueJob{QUuid::createUuid(), "Job", "", std::move(kind), sk::Date{}, std::nullopt};
}

Instrument track(std::string name, bool routed = false)
{
    Instrument instrument;
    instrument.name = std::move(name);
    if (routed) {
        // A default route is enough, since the expected details count only whether a track has
        // one.
        instrument.outputRoute = RouteOutput{};
    }
    return instrument;
}

// The defaults describe the plainest import: current session, session start, top of session,
// nothing removed. A test that names only its tracks therefore expects those words in the detail.
QueueJob planImportJob(std::vector<Instrument> tracks, std::vector<std::string> toDelete = {},
                   ImportDestination destination = ImportDestination::currentSession(), bool organize = false,
                   ImportationType importAt = ImportationType::sessionStart,
                   PlaceTracksType placement = PlaceTracksType::topOfSession)
{
    ImportJobPayload payload;
    payload.data.tracks = std::move(tracks);
    payload.data.tracksToDelete = std::move(toDelete);
    payload.data.importAt = importAt;
    payload.data.placeTracks = placement;
    payload.destination = std::move(destination);
    payload.isOrganize = organize;
    return jobOf(QueueJobKind::importJob(std::move(payload)));
}

QueueJob planExportJob(std::vector<std::string> printNames, std::vector<AudioFormat> formats,
                   std::optional<std::string> sessionPath = std::nullopt,
                   std::optional<ExportLocation> location = std::nullopt)
{
    ExportJobPayload payload;
    // The fixed name is what the export details begin with; it is set apart from sessionPath,
    // which only the folder test fills in.
    payload.sessionName = "Song";
    payload.sessionPath = std::move(sessionPath);
    // The names are taken by non-const reference so that each can be moved out of the by-value
    // parameter; printNames holds nothing useful afterwards.
    for (std::string& name : printNames) {
        Print print;
        print.name = std::move(name);
        payload.exportData.prints.push_back(std::move(print));
    }
    for (AudioFormat format : formats) {
        MultipleAudioFormat entry;
        entry.audioFormat = format;
        payload.exportData.multipleAudioFormats.push_back(entry);
    }
    payload.exportData.location = std::move(location);
    return jobOf(QueueJobKind::export_(std::move(payload)));
}

// Plan lines carry ids that differ from plan to plan, so tests compare the names, in order, and
// check ids separately.
std::vector<std::string> names(const std::vector<QueueJobItem>& lines)
{
    std::vector<std::string> texts;
    for (const QueueJobItem& line : lines) {
        texts.push_back(line.name);
    }
    return texts;
}

// An existing session is named by the last part of its path without .ptx. Only that ending goes,
// so “Mix.v2.ptx” gives “Mix.v2”; a trailing slash is ignored, and a name with no extension stays
// whole. The two template destinations show the name of the session to be made, not the
// template's.
TEST(QueueJobPlan, DestinationSummaries)
{
    const struct {
        ImportDestination destination;
        const char* summary;
    } cases[] = {
        {ImportDestination::currentSession(), "Current session"},
        {ImportDestination::newSession("Film Cue", "/Sessions"), "New session \u201CFilm Cue\u201D"},
        {ImportDestination::existingSession("/Sessions/Song/Song.ptx"), "Song"},
        {ImportDestination::existingSession("/Sessions/Mix.v2.ptx"), "Mix.v2"},
        {ImportDestination::existingSession("/Sessions/Song.ptx/"), "Song"},
        {ImportDestination::existingSession("/Sessions/Plain"), "Plain"},
        {ImportDestination::fromTemplate("Music", "Band", "Demo", "/Sessions"), "New session \u201CDemo\u201D"},
        {ImportDestination::templateFile("/Templates/Band.ptxt", "Live Take", "/Sessions"),
         "New session \u201CLive Take\u201D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::summary(c.destination), c.summary);
    }
}

// Snare has a route and Kick has none, yet both lines are just the track name: routing shows up in
// the detail, not in the steps.
TEST(QueueJobPlan, AnImportPlansItsTracksThenTheTracksToRemove)
{
    // GIVEN an import of Kick and Snare that also removes Old Vox
    const QueueJob job = planImportJob({track("Kick"), track("Snare", true)}, {"Old Vox"});

    // WHEN its plan is read
    const std::vector<QueueJobItem> steps = quenda::planSteps(job);

    // THEN three pending lines without detail, each with an id of its own
    EXPECT_EQ(names(steps), (std::vector<std::string>{"Kick", "Snare", "Remove \u2014 Old Vox"}));
    // A set drops duplicates, so its size matches the number of steps only if no two ids are
    // equal.
    std::set<QUuid> ids;
    for (const QueueJobItem& step : steps) {
        EXPECT_EQ(step.state, QueueJobItem::State::pending);
        EXPECT_EQ(step.detail, std::nullopt);
        ids.insert(step.id);
    }
    EXPECT_EQ(ids.size(), steps.size());
}

// The organise flag leaves the steps alone but does shorten the detail, as the detail test shows.
TEST(QueueJobPlan, AnOrganisePassPlansLikeAnImport)
{
    const QueueJob job = planImportJob({track("Bass")}, {"Scratch", "Click"}, ImportDestination::currentSession(), true);

    EXPECT_EQ(names(quenda::planSteps(job)),
              (std::vector<std::string>{"Bass", "Remove \u2014 Scratch", "Remove \u2014 Click"}));
}

// Prints form the outer order and formats the inner one: two prints in two formats give four
// lines, with both lines of Mix before those of Stems. If either list is empty the product is
// empty, so there is no line for a print without a format.
TEST(QueueJobPlan, AnExportPlansEveryPrintInEveryFormatOfTheExport)
{
    const struct {
        std::vector<std::string> prints;
        std::vector<AudioFormat> formats;
        std::vector<std::string> steps;
    } cases[] = {
        {{"Mix", "Stems"},
         {AudioFormat::wav, AudioFormat::mp3},
         {"Mix \u2014 WAV", "Mix \u2014 MP3", "Stems \u2014 WAV", "Stems \u2014 MP3"}},
        {{"Mix"}, {AudioFormat::aiff}, {"Mix \u2014 AIFF"}},
        {{"Mix", "Stems"}, {}, {}},
        {{}, {AudioFormat::wav}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<QueueJobItem> steps = quenda::planSteps(planExportJob(c.prints, c.formats));
        EXPECT_EQ(names(steps), c.steps);
        // With an empty plan this loop checks nothing; the comparison of names above already
        // covers those rows.
        for (const QueueJobItem& step : steps) {
            EXPECT_EQ(step.state, QueueJobItem::State::pending);
            EXPECT_EQ(step.detail, std::nullopt);
        }
    }
}

TEST(QueueJobPlan, APrintsOwnFormatsDoNotChangeThePlan)
{
    // GIVEN an export in WAV whose one print would render in AIFF and MP3 on its own
    QueueJob job = planExportJob({"Mix"}, {AudioFormat::wav});
    MultipleAudioFormat aiff;
    aiff.audioFormat = AudioFormat::aiff;
    MultipleAudioFormat mp3;
    mp3.audioFormat = AudioFormat::mp3;
    // std::get throws if the job holds another kind of payload, which planExportJob rules out.
    // Index 0 is valid because exactly one print was given.
    std::get<ExportJobPayload>(job.kind.value).exportData.prints[0].formatOverrides =
        std::vector<MultipleAudioFormat>{aiff, mp3};

    // THEN the plan shows the export's own format
    EXPECT_EQ(names(quenda::planSteps(job)), (std::vector<std::string>{"Mix \u2014 WAV"}));
}

// An id belongs to one reading of the plan. Code that wants to follow a step has to keep the list
// it was given, because planning again gives equal names under other ids.
TEST(QueueJobPlan, PlanningTwiceGivesFreshIds)
{
    const QueueJob job = planImportJob({track("Kick")});

    const auto first = quenda::planSteps(job);
    const auto second = quenda::planSteps(job);

    EXPECT_EQ(names(first), names(second));
    // Reading the first element needs a plan that is not empty, which the single track guarantees.
    EXPECT_NE(first[0].id, second[0].id);
}

// The parts are destination, position, placement and routed count, joined by middle dots. The
// count covers only tracks with a route, so A and C out of five give “2 routed”, and with none the
// part is left out together with its dot. Tracks to remove are not mentioned: “Old” leaves no
// trace in its row.
TEST(QueueJobPlan, ImportDetails)
{
    const auto newSong = ImportDestination::newSession("Song", "/Sessions");
    const auto existing = ImportDestination::existingSession("/Sessions/Live.ptx");
    const struct {
        QueueJob job;
        const char* detail;
    } cases[] = {
        {planImportJob({track("A", true), track("B"), track("C", true), track("D"), track("E")}),
         "Current session \u00B7 Session Start \u00B7 Top of Session \u00B7 2 routed"},
        {planImportJob({track("A")}), "Current session \u00B7 Session Start \u00B7 Top of Session"},
        {planImportJob({}, {}, newSong, false, ImportationType::selection, PlaceTracksType::bottomOfSession),
         "New session \u201CSong\u201D \u00B7 Selection \u00B7 Bottom of Session"},
        {planImportJob({track("A", true)}, {}, existing, false, ImportationType::marker, PlaceTracksType::inRoutingFolder),
         "Live \u00B7 Marker \u00B7 In Routing Folder \u00B7 1 routed"},
        {planImportJob({}, {}, existing, false, ImportationType::spot, PlaceTracksType::belowATrack),
         "Live \u00B7 Spot \u00B7 Below a Track"},
        // An organise pass neither positions nor places anything.
        {planImportJob({track("A", true), track("B", true), track("C", true)}, {"Old"}, newSong, true,
                   ImportationType::spot, PlaceTracksType::belowATrack),
         "New session \u201CSong\u201D \u00B7 3 routed"},
        {planImportJob({track("A")}, {}, ImportDestination::currentSession(), true), "Current session"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::planDetail(c.job), c.detail);
    }
}

// Formats keep the order they were given in and are not sorted, as the MP3, AIFF, WAV row shows.
// With no formats the separator goes too, leaving just the session name.
TEST(QueueJobPlan, ExportDetails)
{
    const struct {
        std::vector<AudioFormat> formats;
        const char* detail;
    } cases[] = {
        {{AudioFormat::wav, AudioFormat::mp3}, "Song \u00B7 WAV, MP3"},
        {{AudioFormat::aiff}, "Song \u00B7 AIFF"},
        {{AudioFormat::mp3, AudioFormat::aiff, AudioFormat::wav}, "Song \u00B7 MP3, AIFF, WAV"},
        {{}, "Song"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::planDetail(planExportJob({"Mix"}, c.formats)), c.detail);
    }
}

// The folder is settled in steps. An absolute custom directory wins, even without a session.
// Failing that, it is “Bounced Files” beside the session file, provided the session path is
// absolute. Otherwise there is no folder, and imports and organise passes never have one.
TEST(QueueJobPlan, OutputFolders)
{
    // The first field is false for a custom location and true for the session's own folder.
    const auto custom = [](std::string directory) { return ExportLocation{false, std::move(directory), false}; };
    // The directory is filled in on purpose: with the session folder chosen it must be ignored, so
    // “/Elsewhere” must not turn up in any result.
    const ExportLocation sessionFolder{true, "/Elsewhere", false};
    const std::optional<std::filesystem::path> none;
    // Derived from the session path below: drop Song.ptx, keep /Sessions/Song, and add the folder
    // name.
    const std::filesystem::path bounced("/Sessions/Song/Bounced Files");
    const std::string session = "/Sessions/Song/Song.ptx";
    const struct {
        const char* name;
        QueueJob job;
        // Empty means the place is unknown, which is different from an empty path.
        std::optional<std::filesystem::path> folder;
    } cases[] = {
        {"import", planImportJob({track("A")}), none},
        {"organise", planImportJob({track("A")}, {}, ImportDestination::currentSession(), true), none},
        {"custom folder", planExportJob({"Mix"}, {}, session, custom("/Deliveries/Song")), "/Deliveries/Song"},
        {"custom folder without session", planExportJob({"Mix"}, {}, std::nullopt, custom("/Deliveries")), "/Deliveries"},
        {"session folder", planExportJob({"Mix"}, {}, session, sessionFolder), bounced},
        {"custom location, empty folder", planExportJob({"Mix"}, {}, session, custom("")), bounced},
        {"no location", planExportJob({"Mix"}, {}, session), bounced},
        {"custom location, empty folder, no session", planExportJob({"Mix"}, {}, std::nullopt, custom("")), none},
        {"session folder, no session", planExportJob({"Mix"}, {}, std::nullopt, sessionFolder), none},
        {"nothing", planExportJob({"Mix"}, {}), none},
        // A location that is not absolute says nothing about where the files are.
        {"relative custom folder", planExportJob({"Mix"}, {}, session, custom("Deliveries")), bounced},
        {"relative custom folder, no session", planExportJob({"Mix"}, {}, std::nullopt, custom("Deliveries")), none},
        {"empty session path", planExportJob({"Mix"}, {}, std::string()), none},
        {"relative session path", planExportJob({"Mix"}, {}, std::string("Song.ptx")), none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::outputFolder(c.job), c.folder) << c.name;
    }
}

} // namespace
