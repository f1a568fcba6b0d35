// The settings window's template loader over the production template reader and the simulated
// Pro Tools: the read's phases reach the loader, the question is asked when the template's
// routing folders differ from the configured categories and its answer lands in the store, a
// template without routing folders is refused, and a user session Pro Tools will not reopen ends
// the read warned, with the template applied.

#include "settings/tests/RecordingSettings.h"
#include "tests/sim/QuietDriver.h"
#include "tests/sim/SessionManagerWorld.h"

#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>
#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>
#include <Quenda2/automation/templates/TemplateFileService.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/TemplateLoader.h>

#include <ProToolsSimulator/model/SessionFile.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Phase = SessionTemplateReadPhase;
using LoadState = TemplateLoader::State;

// A template with a routing folder "Drums" holding "Kick" when `withFolders`, and the auxiliary
// input "Verb" at the top level.
void saveTemplate(const fs::path& file, bool withFolders)
{
    ptsim::Session layout;
    // The session is named after the file, so "Mix.ptxt" gives "Mix", the template name the tests
    // expect to see in the question, the store and the refusal.
    layout.name = file.stem().string();
    layout.folder = file.parent_path();
    ptsim::Track verb = ptsim::makeTrack("Verb", ptsim::TrackType::aux, ptsim::TrackFormat::stereo);
    verb.input = "Bus 3-4";
    if (withFolders) {
        ptsim::Track drums = ptsim::makeTrack("Drums", ptsim::TrackType::routingFolder, ptsim::TrackFormat::stereo);
        // The folder listens on the bus that Kick plays into below, which gives the template a
        // real route from track to folder.
        drums.input = "Bus 1-2";
        ptsim::Track kick = ptsim::makeTrack("Kick");
        // The link goes by id, so the folder has to be made before the track inside it.
        kick.parentId = drums.id;
        kick.output = "Bus 1-2";
        // The folder stands before its child, in the order a track list shows them.
        layout.tracks = {drums, kick, verb};
    } else {
        // Kick and Verb are both still there, so the only thing this template lacks is a routing
        // folder, and a refusal can't be put down to an empty session.
        layout.tracks = {ptsim::makeTrack("Kick"), verb};
    }
    // The folder for the picked file doesn't exist yet in the fresh temporary directory.
    fs::create_directories(file.parent_path());
    ptsim::writeSessionFile(layout, file);
}

// Builds the options inside a function because they are needed in the fixture's member
// initialisers, before any test body or SetUp could create the folder.
ptsim::ProToolsOptions templatesIn(const QTemporaryDir& folder)
{
    ptsim::ProToolsOptions options;
    options.templatesFolder = fs::path(folder.path().toStdString()) / "Session Templates";
    fs::create_directories(options.templatesFolder);
    return options;
}

// The members are built in the order they are declared and destroyed in reverse. Each one takes
// references to those above it: the world needs the folder, the reader needs the discovery and
// staging, and the loader needs the reader and the store. Moving a member up could hand out a
// reference to something not yet built.
struct LoaderOverProTools : ::testing::Test {
    fs::path root() const { return fs::path(folder.path().toStdString()); }

    // Reads the template and lets the loader run until the read has ended; the phases it showed.
    std::vector<Phase> readTemplate()
    {
        std::vector<Phase> phases;
        QObject::connect(&loader, &TemplateLoader::stateChanged, &loader, [&] {
            // The signal may fire more than once within one phase, so a phase is noted only when
            // it differs from the last one. A phase that came back later would be listed again, so
            // the tests see the true sequence.
            if (loader.state().kind == LoadState::Kind::reading &&
                (phases.empty() || phases.back() != loader.state().phase)) {
                phases.push_back(loader.state().phase);
            }
        });
        loader.read(templateFile, false);
        // Drives the simulated time and the main thread's events until the loader leaves the
        // reading state, whether it ends idle, failed or warned. The callers therefore check which
        // of these it was.
        runUntilQuiet(pt.world.time, events, [&] { return loader.state().kind != LoadState::Kind::reading; });
        // The lambda holds a reference to the local `phases`, which is gone once this returns. The
        // loader can change state again later, for example in generateCategories(), and would then
        // write to a dead vector.
        QObject::disconnect(&loader, &TemplateLoader::stateChanged, &loader, nullptr);
        return phases;
    }
    // Reads the names from the store and not from the loader, so it shows what was really applied.
    std::vector<std::string> categoryNames() const
    {
        std::vector<std::string> names;
        for (const ImportCategoryDefault& category : store.importDefaults().categories) {
            names.push_back(category.name);
        }
        return names;
    }
    // A session must be open, since the optional is dereferenced without a check. The tests call
    // it after a read, where it also shows that the user's session came back.
    std::vector<std::string> openTrackNames() const
    {
        std::vector<std::string> names;
        // Kept in a local variable so that the tracks outlive the start of the loop.
        const std::optional<ptsim::Session> open = pt.proTools.session();
        for (const ptsim::Track& track : open->tracks) {
            names.push_back(track.name);
        }
        return names;
    }

    QTemporaryDir folder;
    ProToolsWorld pt{templatesIn(folder)};
    MainThreadActivity events;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ProToolsRouteDiscovery discovery{ops, pt.world.time, pt.world.time, pt.world.workspace, sk::BundleInfo{}};
    MacDAWDetection detection{pt.world.workspace};
    LocalTemplateFileService files;
    // The same folder that templatesIn() creates and gives to the simulated Pro Tools, so both
    // sides look in one place for a staged template. The two paths have to change together.
    ProToolsTemplateStaging staging{root() / "Session Templates", pt.world.time};
    ProToolsTemplateReader reader{pt.ptsl(),
                                  discovery,
                                  detection,
                                  files,
                                  staging,
                                  root() / "Application Support" / "Quenda2",
                                  ProToolsTemplateReader::defaultSessionWaitTimeoutMs,
                                  ProToolsTemplateReader::defaultSessionWaitPollMs,
                                  pt.world.time,
                                  pt.world.workspace,
                                  sk::BundleInfo{}};
    std::shared_ptr<RecordingSettings> settings = std::make_shared<RecordingSettings>();
    SettingsStore store{settings, SettingsStoreOptions{&pt.world.time, {}, false}};
    TemplateLoader loader{reader, store, nullptr, [] { return std::optional<ProToolsTemplateContent>(); }};
    // Lies outside the "Session Templates" folder, like a file the user picked from somewhere
    // else.
    fs::path templateFile = root() / "Picked" / "Mix.ptxt";
};

TEST_F(LoaderOverProTools, aTemplateWithRoutingFoldersAsksAndGeneratingPutsItsCategoriesInTheStore)
{
    pt.install();
    saveTemplate(templateFile, true);
    pt.openSession("Song", {"Vox"});
    // Taken before the read, because the read closes this session and creates another in its
    // place.
    const fs::path song = pt.proTools.session()->sessionFile();

    const std::vector<Phase> phases = readTemplate();
    // The full list in order: the user's session is closed before the template's is created, and
    // restored only after tracks and routing have been read.
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::waitingForProTools, Phase::closingSession, Phase::creatingSession,
                                          Phase::readingTracks, Phase::readingRouting, Phase::restoringSession}));
    // Idle while a question is pending: the read is over, and the decision is held apart from the
    // state.
    ASSERT_EQ(loader.state(), LoadState::idle());
    // Stops the test if there is no question, since the next lines dereference it.
    ASSERT_TRUE(loader.categoryDecision().has_value());
    EXPECT_EQ(loader.categoryDecision()->templateName, "Mix");
    // One category for the one routing folder, Drums; the auxiliary input Verb at the top level
    // doesn't count.
    EXPECT_EQ(loader.categoryDecision()->categoryCount, 1);
    // The user's session is open again while the question waits.
    EXPECT_EQ(pt.proTools.session()->sessionFile(), song);

    loader.generateCategories();
    // Replaces whatever categories the store began with: the list must hold Drums and nothing
    // else.
    EXPECT_EQ(categoryNames(), std::vector<std::string>{"Drums"});
    const ImportDefaults& stored = store.importDefaults();
    EXPECT_EQ(stored.templateSourcePath, templateFile.string());
    EXPECT_EQ(stored.templateName, "Mix");
    // The template has three tracks but two are stored: Kick and Verb. The routing folder became
    // the category and isn't listed as a track.
    ASSERT_EQ(stored.templateTracks.size(), 2U);
    EXPECT_EQ(stored.templateTracks[0].name, "Kick");
    EXPECT_FALSE(stored.templateRoutes.empty());
    ASSERT_EQ(store.exportCategories().size(), 1U);
    EXPECT_EQ(store.exportCategories()[0].categoryName, "Drums");
    EXPECT_EQ(openTrackNames(), std::vector<std::string>{"Vox"});
}

TEST_F(LoaderOverProTools, aTemplateWithoutRoutingFoldersIsRefusedAndTheSettingsStayAsTheyWere)
{
    pt.install();
    saveTemplate(templateFile, false);
    pt.openSession("Song", {"Vox"});
    // A copy, not a reference, so that the comparison after the read is with the values from
    // before it.
    const ImportDefaults before = store.importDefaults();

    readTemplate();
    // The template is refused only after its session has been opened and read, so the checks below
    // also cover putting things back.
    EXPECT_EQ(loader.state(),
              LoadState::failed("“Mix” has no routing folders, so there are no categories to read from it."));
    EXPECT_FALSE(loader.categoryDecision().has_value());
    // Compares the import defaults as a whole, so a template path or name stored too early would
    // be caught as well.
    EXPECT_EQ(store.importDefaults(), before);
    // The user's own session must be open again after a refusal just as after a successful read.
    EXPECT_EQ(openTrackNames(), std::vector<std::string>{"Vox"});
}

TEST_F(LoaderOverProTools, aSessionProToolsWillNotReopenEndsTheReadWarnedWithTheTemplateApplied)
{
    pt.install();
    saveTemplate(templateFile, true);
    pt.openSession("Song", {"Vox"});
    // Kept as text because the warning is searched for this path further down.
    const std::string song = pt.proTools.session()->sessionFile().string();
    // Only the user's session is opened by path: the template's session is created.
    pt.proTools.faults().setFailWithoutPayload(true, {static_cast<int>(ptsl::CId_OpenSession)});

    readTemplate();
    // Failing to reopen the user's session must not cost the template that was already read, so
    // the question is still asked.
    ASSERT_TRUE(loader.categoryDecision().has_value());
    loader.generateCategories();
    // The warning about the session has to outlast the answer: it is the state the loader ends in
    // once the categories are generated.
    ASSERT_EQ(loader.state().kind, LoadState::Kind::warned);
    // Only the path is looked for, so the wording of the warning may change as long as it tells
    // the user which session to open again.
    EXPECT_NE(loader.state().text.find(song), std::string::npos) << loader.state().text;
    EXPECT_EQ(categoryNames(), std::vector<std::string>{"Drums"});
    EXPECT_EQ(store.importDefaults().templateName, "Mix");
}

} // namespace
} // namespace quenda::test
