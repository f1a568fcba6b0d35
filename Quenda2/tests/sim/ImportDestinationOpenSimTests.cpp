// The import screen's destination step against the simulated Pro Tools, with the real route
// discovery reading its I/O Setup and Edit windows: an existing session file opened there, and a
// session made from the settings template, each followed by the route rescan, the prefill and the
// template check with their log lines; an open that launches Pro Tools first; the routing step's
// refresh; and the opens and creates that are refused, which leave Pro Tools' session and the
// routes as they were.

#include "tests/sim/SessionManagerWorld.h"

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/importmodel/ImportDestinationStep.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <ProToolsSimulator/commands/SessionLifecycle.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/BundleInfo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using StepStatus = ImportDestinationStep::Status;
using StepGate = ProToolsRouteDiscovery::IOSetupGate;

// An editor track of this category, a category routed to `route`, a bus the template promises.
ve::Track trackOfCategory(std::string name, std::string category)
{
    return ve::Track(QUuid::createUuid(), std::move(name), {}, 0, ve::TrackCategory{std::move(category), 0x3366CC});
}

ImportCategoryDefault categoryRoutedTo(std::string name, std::string route)
{
    ImportCategoryDefault category;
    category.name = std::move(name);
    category.route = std::move(route);
    return category;
}

RouteOutput templateBus(std::string name)
{
    return RouteOutput{std::move(name), RouteOutputType::bus, std::nullopt};
}

QCoro::Task<void> flaggingTheEnd(QCoro::Task<void> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

// A session file saved by a Pro Tools of its own, laid out by `edit`.
fs::path sessionFileLaidOut(const fs::path& location, const std::string& name,
                            const std::function<void(ptsim::Session&)>& edit)
{
    ptsim::ProTools maker;
    ptsim::NewSession wanted;
    wanted.name = name;
    wanted.location = location;
    maker.createSession(wanted);
    maker.editSession(edit);
    const fs::path file = maker.session()->sessionFile();
    maker.closeSession(true);
    return file;
}

// An output "Main", these buses (mapped to nothing) and a routing folder "Drums" listening to
// "Drum Bus".
std::function<void(ptsim::Session&)> mainOutputBusesAndDrumFolder(std::vector<std::string> buses)
{
    return [buses](ptsim::Session& session) {
        session.io.outputs = {{"Main", true, "Stereo", "A 1-2"}};
        session.io.buses.clear();
        for (const std::string& name : buses) {
            session.io.buses.push_back({name, true, "Stereo", ""});
        }
        ptsim::Track folder = ptsim::makeTrack("Drums", ptsim::TrackType::routingFolder, ptsim::TrackFormat::stereo);
        folder.input = "Drum Bus";
        folder.output = "Main";
        session.tracks.push_back(folder);
    };
}

ptsim::ProToolsOptions proToolsWithTemplatesUnder(const QTemporaryDir& folder)
{
    ptsim::ProToolsOptions options;
    options.templatesFolder = fs::path(folder.path().toStdString()) / "Session Templates";
    fs::create_directories(options.templatesFolder);
    return options;
}

// How often Pro Tools was asked to open or create a session.
long openOrCreateRequests(ProToolsWorld& pt)
{
    const std::vector<ptsim::CallRecord> calls = pt.proTools.server().calls();
    return std::count_if(calls.begin(), calls.end(), [](const ptsim::CallRecord& call) {
        return call.command() == ptsl::CId_OpenSession || call.command() == ptsl::CId_CreateSession;
    });
}

// The cleaned name of the route a track has, or "(none)".
std::string routeOfTrack(const ProToolsImportSessionViewModel& model, const ve::Track& track)
{
    const auto found = model.state().selectedRoutes.find(track.id);
    return found == model.state().selectedRoutes.end() ? std::string("(none)")
                                                       : RouteOutput::cleanedName(found->second.name);
}

// The destination step over the production session manager and route discovery, against `pt`,
// with the editor's tracks Kick (Drums), Lead (Vocals) and Pad (Synth).
class OpeningDestinationStage {
public:
    explicit OpeningDestinationStage(ProToolsWorld& world) : pt(world), f(world) {}

    // The settings template `file`, promising these buses, with the categories' routes.
    void adoptTemplate(const fs::path& file, std::vector<RouteOutput> routes)
    {
        model.applyImportDefaults(file.string(), std::string("Band"), ImportMode::routing, routes, {}, categories);
    }

    // Runs one of the step's actions to its end on virtual time.
    void run(QCoro::Task<void> action)
    {
        auto done = std::make_shared<bool>(false);
        auto running = flaggingTheEnd(std::move(action), done);
        drive(pt.world.time, *done, 60s);
        ASSERT_TRUE(*done);
    }

    // The "general" lines since the last call.
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines = capture.sink().lines("com.velto.Quenda2", "general");
        capture.sink().clear();
        return lines;
    }

    std::optional<std::string> openInProTools() const
    {
        const auto session = pt.proTools.session();
        return session ? std::optional(session->name) : std::nullopt;
    }

    ProToolsWorld& pt;
    SessionManagerWorld f;
    sk::log::ScopedCapture capture;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model{*defaults};
    std::vector<ImportCategoryDefault> categories{categoryRoutedTo("Drums", "Drum Bus"),
                                                  categoryRoutedTo("Vocals", "Vox Bus")};
    std::vector<ve::Track> tracks{trackOfCategory("Kick", "Drums"), trackOfCategory("Lead", "Vocals"),
                                  trackOfCategory("Pad", "Synth")};
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ProToolsRouteDiscovery discovery{ops, pt.world.time, pt.world.time, pt.world.workspace, sk::BundleInfo{}};
    SessionManagerOpening opening{f.manager};
    ImportDestinationStep step{model, opening, discovery, [this] { return tracks; }, [this] { return categories; }};
};

TEST(ImportDestinationOpenSim, OpeningTheChosenSessionReadsItsIOPrefillsTheRoutesAndChecksTheTemplate)
{
    // GIVEN Pro Tools with another session open, a session file "Live Set" with an output, a drum
    // bus and a drum folder, and a settings template that also promises a vocal bus and folder
    ProToolsWorld pt;
    pt.openSession("Before");
    QTemporaryDir folder;
    const fs::path file =
        sessionFileLaidOut(folder.path().toStdString(), "Live Set", mainOutputBusesAndDrumFolder({"Drum Bus"}));
    OpeningDestinationStage stage(pt);
    stage.adoptTemplate("/templates/Band.ptx", {templateBus("Drum Bus"), templateBus("Vox Bus")});
    stage.model.chooseDestination(DestinationType::existingSession);
    stage.step.existingSessionPicked(file);
    EXPECT_EQ(stage.step.openStatus().kind, StepStatus::Kind::note);
    EXPECT_TRUE(stage.takeLines().empty());

    // WHEN the step opens it
    stage.run(stage.step.openChosenSession(file));

    // THEN Pro Tools has it open, the step says its I/O has been read, and the job goes into it
    EXPECT_EQ(stage.openInProTools(), "Live Set");
    EXPECT_FALSE(stage.step.isOpeningExistingSession);
    EXPECT_TRUE(stage.model.existingSessionIsOpen());
    EXPECT_EQ(stage.step.openStatus(),
              (StepStatus{StepStatus::Kind::done, "Open in Pro Tools \u2014 its I/O has been read."}));
    EXPECT_EQ(stage.model.importDestination(true), ImportDestination::existingSession(file));
    // AND the drum track has its bus, the vocal track the main output in place of the missing bus
    EXPECT_EQ(routeOfTrack(stage.model, stage.tracks[0]), "Drum Bus");
    EXPECT_EQ(routeOfTrack(stage.model, stage.tracks[1]), "Main");
    EXPECT_EQ(routeOfTrack(stage.model, stage.tracks[2]), "(none)");
    ASSERT_TRUE(stage.model.routeFallback(stage.tracks[1].id).has_value());
    EXPECT_EQ(stage.model.routeFallback(stage.tracks[1].id)->requested, "Vox Bus");
    // AND the template check names the vocal folder and bus the session lacks
    EXPECT_EQ(stage.model.state().templateSessionMismatch, (TemplateSessionMismatch{{"Vocals"}, {"Vox Bus"}}));
    EXPECT_EQ(stage.takeLines(),
              (std::vector<std::string>{
                  "route rescan: 2 I/O path(s); 1 routing folder(s)", "route rescan paths: [Main | Drum Bus]",
                  "route prefill: filled 2/3 track(s); routes substituted with a physical output [Vox Bus\u2192Main]; "
                  "track categories with no Settings category [Synth]",
                  "template check: 1 folder(s) and 1 route(s) from the template are not in the opened session [Vocals "
                  "| Vox Bus]"}));
    // AND I/O Setup was closed again and the gate left free
    EXPECT_FALSE(AXUIAutomator::axWindowTitled(pt.application(), std::string(ptsim::ioSetupWindowTitle)).has_value());
    EXPECT_FALSE(StepGate::shared().isHeld());

    // WHEN the session gains the vocal bus and the routing step's refresh re-reads the I/O
    pt.proTools.editSession([](ptsim::Session& session) {
        session.io.buses.push_back({"Vox Bus", true, "Stereo", ""});
    });
    stage.run(stage.step.rescanSessionIO());

    // THEN the prefilled routes are withdrawn and filled again from the new catalogue, the vocal
    // track now on its bus, and no template check runs
    EXPECT_FALSE(stage.step.rescanNotice.has_value());
    EXPECT_EQ(routeOfTrack(stage.model, stage.tracks[1]), "Vox Bus");
    EXPECT_FALSE(stage.model.routeFallback(stage.tracks[1].id).has_value());
    EXPECT_EQ(stage.takeLines(),
              (std::vector<std::string>{
                  "route rescan: 3 I/O path(s); 1 routing folder(s)", "route rescan paths: [Main | Drum Bus | Vox Bus]",
                  "route prefill: destination changed \u2014 dropped 2 of 2 prefilled route(s); manual picks judged "
                  "separately",
                  "route prefill: filled 2/3 track(s); routes substituted with a physical output []; track categories "
                  "with no Settings category [Synth]"}));
}

TEST(ImportDestinationOpenSim, WithProToolsNotRunningTheOpenLaunchesItWithTheFileAndThenReadsItsIO)
{
    // GIVEN Pro Tools installed but not running, and the session file "Live Set"
    ProToolsWorld pt{ProToolsWorld::NotRunning{}};
    QTemporaryDir folder;
    const fs::path file =
        sessionFileLaidOut(folder.path().toStdString(), "Live Set", mainOutputBusesAndDrumFolder({"Drum Bus"}));
    pt.install();
    OpeningDestinationStage stage(pt);
    stage.model.chooseDestination(DestinationType::existingSession);
    stage.step.existingSessionPicked(file);

    // WHEN the step opens it
    stage.run(stage.step.openChosenSession(file));

    // THEN Pro Tools was launched with the file, which it has open, and its I/O was read
    ASSERT_EQ(pt.launches.size(), 1u);
    EXPECT_EQ(pt.launches[0].document, file);
    EXPECT_EQ(stage.openInProTools(), "Live Set");
    EXPECT_EQ(stage.step.openStatus(),
              (StepStatus{StepStatus::Kind::done, "Open in Pro Tools \u2014 its I/O has been read."}));
    EXPECT_EQ(routeOfTrack(stage.model, stage.tracks[0]), "Drum Bus");
    // AND without a settings template there is nothing to check the session against
    EXPECT_FALSE(stage.model.state().templateSessionMismatch.has_value());
    EXPECT_EQ(stage.takeLines(),
              (std::vector<std::string>{
                  "route rescan: 2 I/O path(s); 1 routing folder(s)", "route rescan paths: [Main | Drum Bus]",
                  "route prefill: filled 2/3 track(s); routes substituted with a physical output [Vox Bus\u2192Main]; "
                  "track categories with no Settings category [Synth]"}));
}

TEST(ImportDestinationOpenSim, ASessionMadeFromTheSettingsTemplateBringsItsIOAndIsCheckedAgainstIt)
{
    // GIVEN Pro Tools with a session open and a templates folder, and a settings template file
    // "Band" with an output, drum and vocal buses and a drum folder; the categories also route
    // keys to a "Keys Bus" the template lacks
    QTemporaryDir folder;
    ProToolsWorld pt{proToolsWithTemplatesUnder(folder)};
    pt.openSession("Before");
    const fs::path root(folder.path().toStdString());
    const fs::path picked = root / "Band.ptxt";
    fs::copy_file(sessionFileLaidOut(root / "made", "Band", mainOutputBusesAndDrumFolder({"Drum Bus", "Vox Bus"})),
                  picked);
    OpeningDestinationStage stage(pt);
    stage.categories.push_back(categoryRoutedTo("Keys", "Keys Bus"));
    stage.tracks.push_back(trackOfCategory("Rhodes", "Keys"));
    stage.adoptTemplate(picked, {templateBus("Drum Bus"), templateBus("Vox Bus")});
    stage.model.chooseDestination(DestinationType::template_);
    ImportSessionStateAccess::of(stage.model).sessionFileName = "Gig";
    ImportSessionStateAccess::of(stage.model).destinationFolder = root / "New";
    EXPECT_EQ(stage.step.templateStatus(), "From \u201cBand\u201d, loaded in Import settings");
    ASSERT_TRUE(stage.step.canCreate());
    EXPECT_TRUE(stage.takeLines().empty());

    // WHEN the step creates the planned session
    stage.run(stage.step.createPlannedSession(*stage.model.importDestination(true)));

    // THEN Pro Tools made Gig/Gig.ptx from the template, with its folder, and has it open
    const fs::path made = root / "New" / "Gig" / "Gig.ptx";
    EXPECT_TRUE(fs::exists(made));
    EXPECT_EQ(stage.openInProTools(), "Gig");
    EXPECT_EQ(pt.trackNames(), std::vector<std::string>{"Drums"});
    EXPECT_FALSE(stage.step.isCreatingPlannedSession);
    EXPECT_TRUE(stage.model.plannedSessionIsOpen());
    EXPECT_EQ(stage.step.creationStatus(),
              (StepStatus{StepStatus::Kind::done, "Created and open in Pro Tools \u2014 its I/O has been read."}));
    EXPECT_EQ(stage.model.importDestination(true), ImportDestination::existingSession(made));
    // AND every track has its category's route, and the check names only the keys folder and bus
    EXPECT_EQ(routeOfTrack(stage.model, stage.tracks[0]), "Drum Bus");
    EXPECT_EQ(routeOfTrack(stage.model, stage.tracks[1]), "Vox Bus");
    EXPECT_EQ(routeOfTrack(stage.model, stage.tracks[3]), "Keys Bus");
    EXPECT_EQ(stage.model.state().templateSessionMismatch, (TemplateSessionMismatch{{"Keys"}, {"Keys Bus"}}));
    const std::vector<std::string> lines = stage.takeLines();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "route rescan: 3 I/O path(s); 1 routing folder(s)");
    EXPECT_EQ(lines[1], "route rescan paths: [Main | Drum Bus | Vox Bus]");
    EXPECT_EQ(lines[2], "route prefill: filled 3/4 track(s); routes substituted with a physical output []; track "
                        "categories with no Settings category [Synth]");
    EXPECT_EQ(lines[3], "template check: 1 folder(s) and 1 route(s) from the template are not in the opened session "
                        "[Keys | Keys Bus]");
    EXPECT_FALSE(StepGate::shared().isHeld());
}

TEST(ImportDestinationOpenSim, ARefusedOpenOrCreateIsShownAndLeavesProToolsAndTheRoutesAsTheyWere)
{
    struct Row {
        const char* name;
        // Lays out the files and the model; gives the action to run.
        std::function<QCoro::Task<void>(OpeningDestinationStage&, const fs::path&)> act;
        std::string warning;
    };
    const std::string exists = "A session named \u201cGig\u201d already exists in \u201cNew\u201d. Choose another name "
                               "or folder \u2014 or pick Existing Session to import into it.";
    const std::vector<Row> rows = {
        {"the planned session exists already",
         [](OpeningDestinationStage& stage, const fs::path& root) {
             sessionFileLaidOut(root / "New", "Gig", mainOutputBusesAndDrumFolder({"Drum Bus"}));
             stage.model.chooseDestination(DestinationType::newSession);
             ImportSessionStateAccess::of(stage.model).sessionFileName = "Gig";
             ImportSessionStateAccess::of(stage.model).destinationFolder = root / "New";
             return stage.step.createPlannedSession(*stage.model.importDestination(true));
         },
         "Couldn\u2019t create the session. " + exists},
        {"the session from the template exists already",
         [](OpeningDestinationStage& stage, const fs::path& root) {
             const fs::path templ =
                 sessionFileLaidOut(root / "made", "Band", mainOutputBusesAndDrumFolder({"Drum Bus"}));
             sessionFileLaidOut(root / "New", "Gig", mainOutputBusesAndDrumFolder({"Drum Bus"}));
             stage.adoptTemplate(templ, {templateBus("Drum Bus")});
             stage.model.chooseDestination(DestinationType::template_);
             ImportSessionStateAccess::of(stage.model).sessionFileName = "Gig";
             ImportSessionStateAccess::of(stage.model).destinationFolder = root / "New";
             return stage.step.createPlannedSession(*stage.model.importDestination(true));
         },
         "Couldn\u2019t create the session. " + exists},
        {"the settings template file is gone",
         [](OpeningDestinationStage& stage, const fs::path& root) {
             stage.adoptTemplate(root / "Gone.ptxt", {templateBus("Drum Bus")});
             stage.model.chooseDestination(DestinationType::template_);
             ImportSessionStateAccess::of(stage.model).sessionFileName = "Gig";
             ImportSessionStateAccess::of(stage.model).destinationFolder = root / "New";
             return stage.step.createPlannedSession(*stage.model.importDestination(true));
         },
         "Couldn\u2019t create the session. The template \u201cGone\u201d set in Import settings isn\u2019t there any "
         "more \u2014 choose it again there."},
        {"the chosen session file is gone",
         [](OpeningDestinationStage& stage, const fs::path& root) {
             stage.model.chooseDestination(DestinationType::existingSession);
             stage.step.existingSessionPicked(root / "Gone" / "Gone.ptx");
             return stage.step.openChosenSession(root / "Gone" / "Gone.ptx");
         },
         "Couldn\u2019t open that session. The session file \u201cGone\u201d isn\u2019t there any more \u2014 it was "
         "moved or deleted. Choose it again."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools with a session open
        QTemporaryDir folder;
        ProToolsWorld pt{proToolsWithTemplatesUnder(folder)};
        pt.openSession("Before");
        OpeningDestinationStage stage(pt);
        const fs::path root(folder.path().toStdString());

        // WHEN the step's action is refused
        stage.run(row.act(stage, root));

        // THEN the step shows the refusal as its warning and logs it, reads nothing, and Pro Tools
        // keeps its session
        const StepStatus shown = stage.model.state().destinationSession == DestinationType::existingSession
                                     ? stage.step.openStatus()
                                     : stage.step.creationStatus();
        EXPECT_EQ(shown, (StepStatus{StepStatus::Kind::warning, row.warning}));
        const std::vector<std::string> lines = stage.takeLines();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        const std::string failed = stage.model.state().destinationSession == DestinationType::existingSession
                                       ? "Import: opening the chosen session failed: "
                                       : "Import: creating the destination session failed: ";
        EXPECT_EQ(lines[0], failed + shown.text.substr(shown.text.find(". ") + 2)) << lines[0];
        EXPECT_EQ(stage.openInProTools(), "Before");
        EXPECT_EQ(openOrCreateRequests(pt), 0);
        EXPECT_TRUE(stage.model.state().selectedRoutes.empty());
        EXPECT_FALSE(stage.model.state().templateSessionMismatch.has_value());
        EXPECT_FALSE(stage.step.isOpeningExistingSession || stage.step.isCreatingPlannedSession);
        EXPECT_FALSE(StepGate::shared().isHeld());
    }
}

} // namespace
} // namespace quenda::test
