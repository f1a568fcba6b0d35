/*
 * Tests how a print selection, the settings and the session become export data and a queue job,
 * and how that job reaches the commit sink. The path under test runs from the selected ids through
 * `selectedExportData` or `makeExportData` to `makeJobPayload`, whose result `runNow` and
 * `enqueue` hand to a closure that records it in `handOffs`. The manager's current session and the
 * session loaded into the model are shared state: a job exists only while the two agree. The tests
 * therefore open a session first and then load it, before they ask for a job.
 */
#include "exportmodel/tests/ExportModelWorld.h"
#include "tests/support/FixtureSupport.h"

#include <Quenda2/queue/QueueJobPlan.h>
#include <Quenda2/queue/QueueJobResumption.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

using Model = ProToolsExportSessionViewModel;

// The index counts from zero and gives an unnamed print its shown name, so an empty name with
// index 3 is listed as "Print 4".
Print payloadPrint(std::string name, std::int64_t index)
{
    Print print;
    print.name = std::move(name);
    print.index = index;
    return print;
}

// A model configured over the fakes whose prints were read from the session open now.
struct PayloadWorld : ExportModelWorld {
    // The session has to be open before `setLoadedSession` reads it from the manager; otherwise
    // the loaded session would not be "Song". The three prints are declared further down, but
    // members are initialized before the constructor body runs, so they are ready for `setPrints`.
    PayloadWorld()
    {
        openSession("Song");
        configure();
        model->setLoadedSession(manager.currentSession());
        model->setPhase(Model::Phase::ready());
        model->setPrints({first, second, third});
    }
    // Configures the model a second time and changes only the commit sink. Session, phase and
    // prints from the constructor stay in place, so a test may call this at any point before it
    // selects.
    void configureWithSink(ExportCommitSink commit)
    {
        Model::Dependencies deps = dependencies();
        deps.commit = std::move(commit);
        model->configure(deps);
    }
    // Collects the stored names, not the display names, so an unnamed print would come out as an
    // empty string.
    std::vector<std::string> printNamesOf(const ExportData& data) const
    {
        std::vector<std::string> names;
        for (const Print& print : data.prints) {
            names.push_back(print.name);
        }
        return names;
    }

    // The indexes 7, 3 and 0 run against the list order, so a job sorted by index would put Third
    // before First and fail the order check.
    Print first = payloadPrint("First", 7);
    Print second = payloadPrint("Second", 3);
    Print third = payloadPrint("Third", 0);
};

TEST(ExportModelPayload, TheJobCarriesTheSelectedPrintsInListOrderAsListed)
{
    PayloadWorld world;
    // The selection is a set of ids, so the order written here carries nothing. The job follows
    // the list: First with index 7 comes before Third with index 0.
    world.model->setSelectedPrintIDs({world.third.id, world.first.id});

    const std::optional<Model::JobHandOff> job = world.model->makeJobPayload();

    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->payload.sessionName, "Song");
    EXPECT_EQ(job->payload.sessionPath, std::optional<std::string>("/Sessions/Song/Song.ptx"));
    EXPECT_EQ(job->title, "Song");
    EXPECT_EQ(job->subtitle, "2 prints");
    const std::vector<Print>& prints = job->payload.exportData.prints;
    ASSERT_EQ(prints.size(), 2U);
    EXPECT_EQ(world.printNamesOf(job->payload.exportData), (std::vector<std::string>{"First", "Third"}));
    EXPECT_EQ(prints[0], world.first) << "the index too: an unnamed print is known by it";
    EXPECT_EQ(prints[1], world.third);

    world.model->setSelectedPrintIDs({world.second.id});
    EXPECT_EQ(world.model->makeJobPayload()->subtitle, "1 print");
}

TEST(ExportModelPayload, AnUnnamedPrintKeepsTheNameTheListShowsInTheQueueAndWhenTheStoredJobIsReopened)
{
    // GIVEN a list of a named print and two unnamed ones, shown as "Print 2" and "Print 4", and
    // an export in WAV
    PayloadWorld world;
    Model::SettingsDraft draft = world.model->settings();
    // With a single format each selected print yields one queue row, which keeps the expected rows
    // below at two.
    draft.formats = {newExportAudioFormat()};
    world.model->setSettings(draft);
    // Indexes 1 and 3 differ from the positions in the list and in the job. The print with index 3
    // is third in the list and second in the job, so a name counted from either position would
    // read "Print 3" or "Print 2" instead of "Print 4".
    const Print second = payloadPrint("", 1);
    const Print fourth = payloadPrint("", 3);
    world.model->setPrints({world.first, second, fourth});
    ASSERT_EQ(world.model->prints()[1].displayName(), "Print 2");
    ASSERT_EQ(world.model->prints()[2].displayName(), "Print 4");

    // WHEN only the unnamed ones are queued, and the stored job is read back and reopened
    world.model->setSelectedPrintIDs({second.id, fourth.id});
    const std::optional<Model::JobHandOff> handOff = world.model->makeJobPayload();
    ASSERT_TRUE(handOff.has_value());
    QueueJob job;
    job.id = QUuid::createUuid();
    job.kind = QueueJobKind::export_(handOff->payload);
    // Reopening starts from the job as read back from its stored form, so whatever the names
    // depend on has to survive the plist and not just live in memory.
    const QueueJob stored = testsupport::roundTripPlist(job);
    const std::optional<QueueJobResumption> reopened = QueueJobResumption::make(stored);
    ASSERT_TRUE(reopened && reopened->exportData);
    // Restoring replaces the list instead of adding to it: three prints were listed before, and
    // the two from the job are listed after.
    world.model->restoreExportData(*reopened->exportData);

    // THEN the job, its rows in the queue and the reopened list name them as the list did, and
    // they are still unnamed prints
    EXPECT_EQ(handOff->payload.exportData.printNames(), (std::vector<std::string>{"Print 2", "Print 4"}));
    std::vector<std::string> rows;
    for (const QueueJobItem& item : planSteps(stored)) {
        rows.push_back(item.name);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Print 2 \u2014 WAV", "Print 4 \u2014 WAV"}));
    std::vector<std::string> listed;
    for (const Print& print : world.model->prints()) {
        listed.push_back(print.displayName());
        // The shown name must not be written into the print as a real one. That would turn it into
        // a named print, which is matched by name, while unnamed prints are told apart by id.
        EXPECT_FALSE(print.identity().isNamed()) << print.displayName();
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Print 2", "Print 4"}));
}

TEST(ExportModelPayload, NoJobWithoutDependenciesOrSelection)
{
    PayloadWorld world;
    // Dependencies and prints are there, but nothing is selected, and that alone is enough for no
    // data and no job.
    EXPECT_FALSE(world.model->makeJobPayload().has_value());
    EXPECT_FALSE(world.model->selectedExportData().has_value());

    // The reverse case: a selection without dependencies. Export data needs only the model's own
    // state and can be built, while a job also needs what `configure` brings. `runNow` has to
    // return quietly here.
    Model unconfigured;
    const Print print = payloadPrint("P", 0);
    unconfigured.setPrints({print});
    unconfigured.setSelectedPrintIDs({print.id});
    EXPECT_TRUE(unconfigured.selectedExportData().has_value());
    EXPECT_FALSE(unconfigured.makeJobPayload().has_value());
    unconfigured.runNow();
    EXPECT_FALSE(unconfigured.enqueue().has_value());
}

TEST(ExportModelPayload, TheExportDataTakesTheRunSettingsAndTheFirstFormat)
{
    PayloadWorld world;
    world.model->setSessionTracks({exportTrack("Kick"), exportTrack("Bass")});
    Model::SettingsDraft draft;
    draft.baseFileName = "Base";
    draft.fileSuffix = "_mix";
    draft.namingStyle = NamingStyle::lowercased;
    draft.method = Method::online;
    draft.mixSource = RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")};
    draft.addToProject = true;
    draft.addToProjectPosition = PrintImportPosition::selection;
    draft.location = ExportLocation{false, "/Bounces", false};
    // The first format differs from the fallback checked in the next test in file type, tail,
    // normalization, channel layout, bit depth and sample rate. A value that was not carried over
    // would therefore show.
    MultipleAudioFormat aiff = newExportAudioFormat();
    aiff.audioFormat = AudioFormat::aiff;
    aiff.includeMp3 = true;
    aiff.includeAudioTail = false;
    aiff.bypassEffects = true;
    aiff.includeAutomations = true;
    aiff.bounceSecondCyclePass = true;
    aiff.normalize = Normalize::on;
    aiff.fileFormat = FileFormat::multipleMono;
    aiff.mp3Quality = MP3Quality::low;
    aiff.bitDepth = 32;
    aiff.sampleRate = 96000;
    draft.formats = {aiff, newExportAudioFormat()};
    world.model->setSettings(draft);

    // The prints come from the argument, not from the selection, which is empty in this test.
    const ExportData data = world.model->makeExportData({world.second});

    EXPECT_EQ(data.baseFileName, "Base");
    EXPECT_EQ(data.fileSuffixes, "_mix");
    EXPECT_EQ(data.namingStyle, NamingStyle::lowercased);
    EXPECT_EQ(data.method, Method::online);
    EXPECT_EQ(data.routeOutput, draft.mixSource);
    EXPECT_TRUE(data.addToProject);
    EXPECT_EQ(data.addToProjectPosition, PrintImportPosition::selection);
    EXPECT_EQ(data.location, draft.location);
    EXPECT_EQ(data.audioFormat, AudioFormat::aiff);
    EXPECT_TRUE(data.includeMp3);
    EXPECT_FALSE(data.includeAudioTail);
    EXPECT_TRUE(data.bypassEffects);
    EXPECT_TRUE(data.includeAutomations);
    EXPECT_TRUE(data.bounceSecondCyclePass);
    EXPECT_EQ(data.normalize, Normalize::on);
    EXPECT_EQ(data.fileFormat, FileFormat::multipleMono);
    EXPECT_EQ(data.mp3Quality, MP3Quality::low);
    EXPECT_EQ(data.bitDepth, 32);
    EXPECT_EQ(data.sampleRate, 96000);
    // Neither the draft nor the format sets the next five values, so they show what
    // `makeExportData` fills in by itself.
    EXPECT_FALSE(data.includeMaster);
    EXPECT_FALSE(data.usePrefixSampleRate);
    EXPECT_TRUE(data.timelineRecall);
    EXPECT_FALSE(data.selectedProjectID.has_value());
    EXPECT_FALSE(data.selectedProjectName.has_value());
    // The single-format fields above come from the first entry only, while the full list of two
    // travels along here.
    EXPECT_EQ(data.multipleAudioFormats, draft.formats);
    EXPECT_EQ(data.prints, std::vector<Print>{world.second});
    EXPECT_TRUE(data.favoritePrints.empty());
    EXPECT_EQ(data.sessionTracks, world.model->sessionTracks());
}

TEST(ExportModelPayload, WithoutFormatsTheExportIsA24Bit44100WavFile)
{
    PayloadWorld world;
    Model::SettingsDraft draft = world.model->settings();
    draft.formats.clear();
    world.model->setSettings(draft);
    // An empty print list is accepted too; the fallback depends only on the missing formats.
    const ExportData data = world.model->makeExportData({});
    EXPECT_EQ(data.audioFormat, AudioFormat::wav);
    EXPECT_EQ(data.bitDepth, 24);
    EXPECT_EQ(data.sampleRate, 44100);
    EXPECT_TRUE(data.includeAudioTail);
    EXPECT_EQ(data.normalize, Normalize::off);
    EXPECT_EQ(data.fileFormat, FileFormat::interleaved);
    EXPECT_TRUE(data.multipleAudioFormats.empty());
}

TEST(ExportModelPayload, TheJobNamesTheSessionThePrintsWereReadFrom)
{
    PayloadWorld world;
    world.model->setSelectedPrintIDs({world.first.id});

    // Pro Tools opens another session: no job, whatever the queue would do with it.
    world.openSession("Other");
    // The loaded session is still "Song" while the manager now reports "Other". The mismatch
    // blocks the job, and with it both ways of handing it over.
    EXPECT_FALSE(world.model->makeJobPayload().has_value());
    world.model->runNow();
    EXPECT_FALSE(world.model->enqueue().has_value());
    EXPECT_TRUE(world.handOffs.empty());

    // Back to the session the prints came from: its job again.
    world.openSession("Song");
    // The selection made at the top was kept through the mismatch, so the job comes back without
    // selecting again.
    ASSERT_TRUE(world.model->makeJobPayload().has_value());
    EXPECT_EQ(world.model->makeJobPayload()->payload.sessionName, "Song");

    // Pro Tools closed the session.
    world.manager.setCurrentSession(std::nullopt);
    EXPECT_FALSE(world.model->makeJobPayload().has_value());

    // A load that found no session and nothing open since: "Session", no path.
    world.model->setLoadedSession(std::nullopt);
    const std::optional<Model::JobHandOff> job = world.model->makeJobPayload();
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->payload.sessionName, "Session");
    EXPECT_EQ(job->title, "Session");
    EXPECT_FALSE(job->payload.sessionPath.has_value());
}

TEST(ExportModelPayload, AnUnsavedSessionGivesAJobWithoutPath)
{
    PayloadWorld world;
    // Both sides get the same session without a path. They agree, so the job is allowed and the
    // path simply stays empty.
    world.manager.setCurrentSession(sessionNamed("Untitled"));
    world.model->setLoadedSession(sessionNamed("Untitled"));
    world.model->setSelectedPrintIDs({world.first.id});
    const std::optional<Model::JobHandOff> job = world.model->makeJobPayload();
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->payload.sessionName, "Untitled");
    EXPECT_FALSE(job->payload.sessionPath.has_value());
}

TEST(ExportModelPayload, RunNowPrefersRunAllAndEnqueueReturnsTheTitle)
{
    // The two flags choose which closures the sink offers; the last two fields say which ones get
    // called and what `enqueue` returns.
    struct Case {
        bool withRunAll;
        bool withEnqueue;
        std::vector<std::string> closuresAfterRunAndEnqueue;
        std::optional<std::string> enqueued;
    };
    // `runAll` wins when it is present, and `runNow` steps in when it is not. Without an enqueue
    // closure nothing is handed over and no title comes back, as in the third case.
    const std::vector<Case> cases{
        {true, true, {"runAll", "enqueue"}, std::string("Song")},
        {false, true, {"runNow", "enqueue"}, std::string("Song")},
        {true, false, {"runAll"}, std::nullopt},
    };
    for (const Case& c : cases) {
        PayloadWorld world;
        world.configureWithSink(world.sink(c.withRunAll, c.withEnqueue));
        world.model->setSelectedPrintIDs({world.second.id, world.first.id});

        world.model->runNow();
        EXPECT_EQ(world.model->enqueue(), c.enqueued);

        std::vector<std::string> closures;
        for (const ExportHandOffCall& call : world.handOffs) {
            closures.push_back(call.closure);
            EXPECT_EQ(call.title, "Song");
            EXPECT_EQ(call.subtitle, "2 prints");
            // Building the job again gives an equal payload because handing it over changes
            // neither selection, settings nor session.
            EXPECT_EQ(call.payload, world.model->makeJobPayload()->payload);
        }
        EXPECT_EQ(closures, c.closuresAfterRunAndEnqueue);
    }

    // Only the selection is empty here; the three prints are still listed.
    PayloadWorld empty;
    empty.model->runNow();
    EXPECT_FALSE(empty.model->enqueue().has_value()) << "nothing selected";
    EXPECT_TRUE(empty.handOffs.empty());
}

TEST(ExportModelPayload, AClosureMayConfigureTheModelAnewWhileItRuns)
{
    PayloadWorld world;
    ExportCommitSink commit = world.sink();
    int calls = 0;
    // The closure replaces the sink that holds it while it is still running. The model must keep
    // what it is calling alive until the call returns, or the captures would be destroyed under
    // the running code.
    commit.runAll = [&](ExportJobPayload, std::string, std::string) {
        ++calls;
        world.model->configure(world.dependencies()); // replaces the sink this closure came from
    };
    world.configureWithSink(commit);
    world.model->setSelectedPrintIDs({world.first.id});
    world.model->runNow();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace quenda::test
