// The export workflow model end to end over the simulated Pro Tools, as the export screen drives
// it: the Road session (with a hidden and an inactive track, markers and a stored selection added
// by the user) loaded for export, its tracks, outline, markers, derived prints and their routing
// warnings read back; prints made in the editor, renamed, starred and removed; then the selected
// prints committed as one job, run by the real queue into Pro Tools, their files read back and the
// user's solos and mutes found as they were.

#include "tests/sim/ExportModelRoadWorld.h"

#include "tests/support/FixtureSupport.h"

#include <Quenda2/queue/QueueJobPlan.h>
#include <Quenda2/queue/QueueJobResumption.h>

#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <variant>

namespace quenda::test::exportmodelroad {
namespace {

using Model = ProToolsExportSessionViewModel;

const std::string unprintableParagraph =
    "1 print can\u2019t be printed: its routing source or folders aren\u2019t in this session, or it has none set.";

Strings roadModelSelectedNames(const ExportModelRoadWorld& w)
{
    Strings names;
    for (const Print& print : w.model->prints()) {
        if (w.model->selectedPrintIDs().contains(print.id)) {
            names.push_back(print.name);
        }
    }
    return names;
}

Strings roadModelNamesOf(const std::vector<ptk::Track>& tracks)
{
    Strings names;
    for (const ptk::Track& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

// How the export of a committed job came out, or none (with the failure reported).
std::optional<ExportOutcome> roadModelOutcomeOf(ExportModelRoadWorld& w, const QUuid& job)
{
    const QueueJobStatus status = w.queue->statusOf(job);
    if (const auto* completed = status.as<QueueJobStatus::Completed>()) {
        if (const auto* exported = std::get_if<ExportOutcome>(&completed->outcome.value)) {
            return *exported;
        }
        ADD_FAILURE() << "the job completed without an export outcome";
    } else if (const auto* failed = status.as<QueueJobStatus::Failed>()) {
        ADD_FAILURE() << "the job failed: " << failed->message << "\n" << sk::text::joined(w.lines(), "\n");
    } else {
        ADD_FAILURE() << "the job did not end";
    }
    return std::nullopt;
}

struct RoadModelOfferCase {
    const char* categoryID;
    bool usable;
    Strings rows;
    Strings missing;
    const char* mixSourceCaption;
    const char* sourceCaption;
};

TEST(ExportModelRoad, TheLoadShowsTheSessionsTracksMarkersAndDerivedPrintsWithTheirWarnings)
{
    // GIVEN Road open in Pro Tools with the user's additions
    ExportModelRoadWorld w;

    // WHEN the export screen opens
    w.openExportScreen();

    // THEN the session is read: every track but the inactive Guide, the closed folder's Shaker
    // filed under Perc, the hidden Pad only where hidden tracks are asked for
    EXPECT_EQ(w.model->phase(), ExportSessionPhase::ready());
    EXPECT_EQ(w.model->proToolsReadNotice(), std::nullopt);
    ASSERT_TRUE(w.model->loadedSession());
    EXPECT_EQ(w.model->loadedSession()->name, "Road");
    EXPECT_EQ(w.sessionTrackNames(),
              (Strings{"Kick", "Snare", "Drums", "Perc", "Shaker", "Piano", "Organ", "Vox", "Click", "Pad"}));
    const Strings shown{"0:Kick", "0:Snare", "0:Drums", "0:Perc", "1:Shaker", "0:Piano", "0:Organ", "0:Vox", "0:Click"};
    EXPECT_EQ(w.outlineLines(), shown);
    w.model->setTrackVisibility(Model::TrackVisibility::all);
    Strings everything = shown;
    everything.push_back("0:Pad");
    EXPECT_EQ(w.outlineLines(), everything);
    w.model->setTrackVisibility(Model::TrackVisibility::hidden);
    EXPECT_EQ(w.outlineLines(), Strings{"0:Pad"});
    w.model->setTrackVisibility(Model::TrackVisibility::active);
    EXPECT_EQ(w.outlineLines(), shown);
    // AND only the markers, in their order, not the stored selection
    EXPECT_EQ(w.markerLines(), (Strings{"1 Verse", "3 Chorus"}));

    // AND the shipped template gives its prints for the categories the user has: Instrumental
    // (whose folder the session lacks) and the Full Mix; Accappella and TV Mix have no category
    EXPECT_EQ(w.printLines(), (Strings{"Instrumental [] {INSTRUMENTAL} fav", "Full Mix [] {} fav"}));

    // AND each category is offered as the session allows
    // clang-format off
    const RoadModelOfferCase offers[] = {
        {"cat-perc", true, {"Perc", "Shaker"}, {}, "1 folder", "Solos Perc"},
        {"cat-instrumental", false, {}, {"Band"}, "1 of 1 folder not in this session",
         "Not in this session: Band"},
    };
    // clang-format on
    for (const RoadModelOfferCase& c : offers) {
        SCOPED_TRACE(c.categoryID);
        const auto category =
            std::find_if(w.settings.categories.begin(), w.settings.categories.end(),
                         [&](const ExportCategory& candidate) { return candidate.id == c.categoryID; });
        ASSERT_NE(category, w.settings.categories.end());
        const Model::DraftCategoryOffer offer = w.model->draftCategoryOffer(*category);
        EXPECT_EQ(Model::isUsable(offer), c.usable);
        EXPECT_EQ(roadModelNamesOf(offer.rows), c.rows);
        EXPECT_EQ(offer.missing, c.missing);
        EXPECT_EQ(Model::mixSourceCaption(offer), c.mixSourceCaption);
        EXPECT_EQ(Model::categorySourceCaption(offer), c.sourceCaption);
    }

    // AND the print whose folder is missing is the one warned about
    const std::optional<Print> instrumental = w.listed("Instrumental");
    const std::optional<Print> fullMix = w.listed("Full Mix");
    ASSERT_TRUE(instrumental && fullMix);
    EXPECT_EQ(w.model->printMixSourceWarning(*instrumental),
              "Routing folder \u201CBand\u201D isn\u2019t in this session, so \u201CINSTRUMENTAL\u201D can\u2019t "
              "be printed.");
    EXPECT_EQ(w.model->printMixSourceWarning(*fullMix), std::nullopt);
    EXPECT_EQ(w.model->printIssuesSummary(), Strings{unprintableParagraph});

    // AND the run's settings follow the session: its main output, its sample rate and bit depth
    EXPECT_TRUE(w.model->routesKnown());
    ASSERT_TRUE(w.model->settings().mixSource);
    EXPECT_EQ(RouteOutput::cleanedName(w.model->settings().mixSource->name), "Out 1-2");
    EXPECT_EQ(w.model->mixSourceWarning(), std::nullopt);
    ASSERT_EQ(w.model->settings().formats.size(), 1U);
    EXPECT_EQ(w.model->settings().formats.front().audioFormat, AudioFormat::wav);
    EXPECT_EQ(w.model->settings().formats.front().sampleRate, 48000);
    EXPECT_EQ(w.model->settings().formats.front().bitDepth, 24);
    EXPECT_TRUE(w.model->canBounceFromChosenSource());
}

TEST(ExportModelRoad, PrintsMadeRenamedStarredAndRemovedReachTheListAndThePrintLibrary)
{
    ExportModelRoadWorld w;
    w.openExportScreen();

    // WHEN the user ticks the folder Perc in a new print: its Shaker comes along and the folder's
    // category is matched
    w.createPrint("Perc Print", {"Perc"});
    EXPECT_EQ(w.printLines(), (Strings{"Perc Print [Perc, Shaker] {Percussion}", "Instrumental [] {INSTRUMENTAL} fav",
                                       "Full Mix [] {} fav"}));
    EXPECT_EQ(w.model->lastCreatedPrintID(), w.idOf("Perc Print"));
    // AND in a second one the category whose folder is missing cannot be picked, Percussion can
    w.model->beginCreatePrint();
    w.model->toggleDraftCategory("cat-instrumental");
    EXPECT_EQ(w.model->draft().categoryIDs, std::set<std::string>{});
    EXPECT_EQ(w.model->draft().trackNames, std::set<std::string>{});
    w.model->toggleDraftCategory("cat-perc");
    EXPECT_EQ(w.model->draft().categoryIDs, std::set<std::string>{"cat-perc"});
    EXPECT_EQ(w.model->draft().trackNames, (std::set<std::string>{"Perc", "Shaker"}));
    w.model->setIsEditorPresented(false); // cancelled
    w.createPrint("Keys", {"Piano", "Organ"});
    w.createPrint("Keys", {"Vox"});
    EXPECT_EQ(roadModelSelectedNames(w), (Strings{"Perc Print", "Keys", "Keys_1"}));

    // AND renames Keys to a name another print has (in another case): it takes the first free
    // suffix instead of hiding that print
    w.model->renamePrint(w.idOf("Keys"), "PERC PRINT");
    EXPECT_EQ(w.printLines(),
              (Strings{"Perc Print [Perc, Shaker] {Percussion}", "Keys_1 [Vox] {}", "PERC PRINT_1 [Piano, Organ] {}",
                       "Instrumental [] {INSTRUMENTAL} fav", "Full Mix [] {} fav"}));
    w.model->renamePrint(w.idOf("PERC PRINT_1"), "  Keys  ");
    EXPECT_TRUE(w.listed("Keys"));

    // AND stars Perc Print (a print of a category) and Keys (of none, so it stays as it is)
    w.model->toggleFavorite(w.idOf("Perc Print"));
    w.model->toggleFavorite(w.idOf("Keys"));
    EXPECT_EQ(w.printLines(),
              (Strings{"Keys_1 [Vox] {}", "Keys [Piano, Organ] {}", "Perc Print [Perc, Shaker] {Percussion} fav",
                       "Instrumental [] {INSTRUMENTAL} fav", "Full Mix [] {} fav"}));
    // the library keeps the favourite without this session's tracks
    EXPECT_EQ(w.favoriteLines(), Strings{"Perc Print [] {Percussion} fav"});
    EXPECT_EQ(roadModelSelectedNames(w), (Strings{"Keys_1", "Keys", "Perc Print"}));

    // AND removes the unprintable Instrumental and Keys_1
    w.model->removePrints({w.idOf("Instrumental"), w.idOf("Keys_1")});
    EXPECT_EQ(w.printLines(),
              (Strings{"Keys [Piano, Organ] {}", "Perc Print [Perc, Shaker] {Percussion} fav", "Full Mix [] {} fav"}));
    EXPECT_EQ(w.library.dismissedCategoryIDs(), std::set<std::string>{"template-mix:Instrumental"});
    EXPECT_EQ(roadModelSelectedNames(w), (Strings{"Keys", "Perc Print"}));
    EXPECT_EQ(w.model->printIssuesSummary(), Strings{});

    // THEN the library's store holds the favourite and the dismissal
    w.flush();
    const PrintLibrarySnapshot stored = w.shelf->load();
    ASSERT_EQ(stored.favorites.size(), 1U);
    EXPECT_EQ(stored.favorites.front().name, "Perc Print");
    EXPECT_EQ(stored.dismissedCategoryIDs, std::set<std::string>{"template-mix:Instrumental"});

    // AND the prints list's reload keeps the favourite, still selected, and derives no
    // Instrumental again; the editor's own prints belong to one visit of the screen and go
    w.model->syncSessionPrints();
    w.runModel(w.model->loadSession());
    EXPECT_EQ(w.model->phase(), ExportSessionPhase::ready());
    EXPECT_EQ(w.printLines(), (Strings{"Perc Print [Perc, Shaker] {Percussion} fav", "Full Mix [] {} fav"}));
    EXPECT_EQ(roadModelSelectedNames(w), Strings{"Perc Print"});
}

struct RoadModelFile {
    const char* name;
    Strings heard;
};

TEST(ExportModelRoad, TheCommittedJobBouncesTheSelectedPrintsIntoTheUsersFolderAndLeavesTheMixAsItWas)
{
    ExportModelRoadWorld w;
    w.openExportScreen();

    // GIVEN a favourite of the folder Perc, Keys, and the hidden Pad picked where hidden tracks show
    w.createPrint("Perc Print", {"Perc"}, true);
    w.createPrint("Keys", {"Piano", "Organ"});
    w.model->setTrackVisibility(Model::TrackVisibility::all);
    w.createPrint("Pad Print", {"Pad"});
    w.model->setTrackVisibility(Model::TrackVisibility::active);
    EXPECT_EQ(w.printLines(),
              (Strings{"Keys [Piano, Organ] {}", "Pad Print [Pad] {}", "Perc Print [Perc, Shaker] {Percussion} fav",
                       "Instrumental [] {INSTRUMENTAL} fav", "Full Mix [] {} fav"}));
    // AND the files bound for a folder of the user's, every print selected
    Model::SettingsDraft settings = w.model->settings();
    settings.location = ExportLocation{false, w.output.string()};
    w.model->setSettings(settings);
    w.model->setAllPrintsSelected(true);
    EXPECT_EQ(w.model->commitProblem(), std::nullopt);

    // THEN the job is the open session's, with the prints in list order
    const std::optional<Model::JobHandOff> handOff = w.model->makeJobPayload();
    ASSERT_TRUE(handOff);
    EXPECT_EQ(handOff->title, "Road");
    EXPECT_EQ(handOff->subtitle, "5 prints");
    EXPECT_EQ(handOff->payload.sessionName, "Road");
    EXPECT_EQ(handOff->payload.sessionPath, w.road.string());
    const ExportData& data = handOff->payload.exportData;
    EXPECT_EQ(data.location, (ExportLocation{false, w.output.string()}));
    EXPECT_FALSE(data.includeMaster);
    Strings printed;
    for (const Print& print : data.prints) {
        printed.push_back(print.name);
    }
    EXPECT_EQ(printed, (Strings{"Keys", "Pad Print", "Perc Print", "Instrumental", "Full Mix"}));
    EXPECT_EQ(data.prints, w.model->prints()) << "each print as listed, its index too";

    // WHEN the user runs it: the sink queues it and starts it alone
    w.model->runNow();
    ASSERT_EQ(w.committed.size(), 1U);
    EXPECT_EQ(w.committedTitles, Strings{"Road | 5 prints"});
    EXPECT_TRUE(w.runUntil([&] { return !w.queue->isProcessing(); })) << "the run did not end";

    // THEN the job completed, skipping Instrumental rather than bouncing the wrong audio
    const std::optional<ExportOutcome> outcome = roadModelOutcomeOf(w, w.committed.front());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(exportroad::resultLines(*outcome), (Strings{
                                                     "Keys | WAV 48k/24b | Keys | written",
                                                     "Pad Print | WAV 48k/24b | Pad Print | written",
                                                     "Perc Print | WAV 48k/24b | Perc Print | written",
                                                     "Full Mix | WAV 48k/24b | Full Mix | written",
                                                 }));
    EXPECT_EQ(outcome->skippedPrints,
              Strings{"Instrumental \u2014 no track in the open session belongs to INSTRUMENTAL"});
    EXPECT_EQ(outcome->outputDirectory, w.output);

    // AND each file, in the user's folder, is one second of the session's format holding its
    // print's tracks: Shaker from the closed folder, Pad though hidden; the Full Mix everything
    // that plays (the solo on Vox set aside, muted Click and inactive Guide silent)
    // clang-format off
    const RoadModelFile files[] = {
        {"Full Mix.wav",   {"Kick", "Snare", "Shaker", "Piano", "Organ", "Vox", "Pad"}},
        {"Keys.wav",       {"Piano", "Organ"}},
        {"Pad Print.wav",  {"Pad"}},
        {"Perc Print.wav", {"Shaker"}},
    };
    // clang-format on
    Strings names;
    for (const RoadModelFile& file : files) {
        names.push_back(file.name);
    }
    EXPECT_EQ(namesIn(w.output), names);
    EXPECT_EQ(namesIn(w.staging()), Strings{});
    for (const RoadModelFile& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(exportroad::formatOf(w.output / file.name), "2ch 48000 Hz 24-bit");
        EXPECT_NEAR(roadModelSeconds(w.output / file.name), 1.0, 0.01);
        EXPECT_EQ(roadModelHeardIn(w.output / file.name), file.heard);
    }

    // AND the session is as the user left it
    EXPECT_EQ(w.soloed(), Strings{"Vox"});
    EXPECT_EQ(w.muted(), Strings{"Click"});
    EXPECT_EQ(w.tracksWhere([](const ptsim::Track& track) { return !track.open; }), Strings{"Perc"});
    EXPECT_EQ(w.tracksWhere([](const ptsim::Track& track) { return track.hidden; }), Strings{"Pad"});
    EXPECT_EQ(w.tracksWhere([](const ptsim::Track& track) { return track.inactive; }), Strings{"Guide"});
}

TEST(ExportModelRoad, AnUnnamedPrintGoesByTheNameTheListShowsInTheQueueTheLogItsFilesAndTheReopenedJob)
{
    ExportModelRoadWorld w;
    w.openExportScreen();

    // GIVEN Keys and, after it, a print of Kick and Snare left unnamed, one file per track
    w.createPrint("Keys", {"Piano", "Organ"});
    w.model->beginCreatePrint();
    w.model->selectDraftTracks("Kick", false);
    w.model->selectDraftTracks("Snare", false);
    Model::PrintDraft draft = w.model->draft();
    draft.layout = PrintLayout::individualInterleaved;
    w.model->draftStore().setDraft(draft);
    w.model->saveDraft();
    const std::optional<QUuid> unnamed = w.model->lastCreatedPrintID();
    ASSERT_TRUE(unnamed);
    std::string listedAs;
    for (const Print& print : w.model->prints()) {
        if (print.id == *unnamed) {
            EXPECT_TRUE(print.name.empty());
            listedAs = print.displayName();
        }
    }
    ASSERT_EQ(listedAs, "Print 4") << "numbered after Keys and the two prints the template gives";
    // AND only it selected, its files bound for a folder of the user's
    Model::SettingsDraft settings = w.model->settings();
    settings.location = ExportLocation{false, w.output.string()};
    w.model->setSettings(settings);
    w.model->setSelectedPrintIDs({*unnamed});

    // WHEN the user runs it
    w.model->runNow();
    ASSERT_EQ(w.committed.size(), 1U);
    EXPECT_TRUE(w.runUntil([&] { return !w.queue->isProcessing(); })) << "the run did not end";

    // THEN the queue's row, the outcome and the log name it as the list does
    const auto job = std::find_if(w.queue->jobs().begin(), w.queue->jobs().end(),
                                  [&](const QueueJob& queued) { return queued.id == w.committed.front(); });
    ASSERT_NE(job, w.queue->jobs().end());
    Strings rows;
    for (const QueueJobItem& item : planSteps(*job)) {
        rows.push_back(item.name);
    }
    EXPECT_EQ(rows, Strings{"Print 4 \u2014 WAV"});
    const std::optional<ExportOutcome> outcome = roadModelOutcomeOf(w, w.committed.front());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(exportroad::resultLines(*outcome), (Strings{
                                                     "Print 4 | WAV 48k/24b | Print 4_Kick | written",
                                                     "Print 4 | WAV 48k/24b | Print 4_Snare | written",
                                                 }));
    std::set<std::string> namedInTheLog;
    const std::string opening = "export '";
    for (const std::string& line : w.lines()) {
        if (line.starts_with(opening)) {
            namedInTheLog.insert(line.substr(0, line.find('\'', opening.size()) + 1));
        }
    }
    EXPECT_EQ(namedInTheLog, std::set<std::string>{"export 'Print 4'"}) << sk::text::joined(w.lines(), "\n");
    // AND its files carry that name before each track's, each holding its track
    EXPECT_EQ(namesIn(w.output), (Strings{"Print 4_Kick.wav", "Print 4_Snare.wav"}));
    EXPECT_EQ(roadModelHeardIn(w.output / "Print 4_Kick.wav"), Strings{"Kick"});
    EXPECT_EQ(roadModelHeardIn(w.output / "Print 4_Snare.wav"), Strings{"Snare"});

    // AND the job read back from the queue's store and reopened brings it back, still unnamed,
    // under the same name
    const std::optional<QueueJobResumption> reopened = QueueJobResumption::make(testsupport::roundTripPlist(*job));
    ASSERT_TRUE(reopened && reopened->exportData);
    w.model->restoreExportData(*reopened->exportData);
    Strings relisted;
    for (const Print& print : w.model->prints()) {
        if (print.name.empty()) {
            relisted.push_back(print.displayName());
        }
    }
    EXPECT_EQ(relisted, Strings{"Print 4"});
}

} // namespace
} // namespace quenda::test::exportmodelroad
