// Reading a session template through the simulated Pro Tools: the production reader, PTSL client,
// route discovery, window operations, staging and file service, on the world's virtual time.
// The user's session is saved, closed and reopened around the read, and a second read of the
// unchanged template is answered from the cache alone.

#include "tests/sim/QuietDriver.h"
#include "tests/sim/SessionManagerWorld.h"
#include "tests/support/RouteFields.h"

#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>
#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>
#include <Quenda2/automation/templates/TemplateFileService.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/SessionFile.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>
#include <iterator>
#include <ostream>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Phase = SessionTemplateReadPhase;
using Content = ProToolsTemplateContent;
using Route = testsupport::RouteFields;

struct ReadResult {
    std::optional<SessionTemplateReadOutcome> outcome;
    std::string error; // "failed: " and the error's description; empty on success
    std::vector<Phase> phases;
    bool done = false;
};

QCoro::Task<void> readInto(ProToolsTemplateReader& reader, fs::path file, TemplateCachePolicy policy,
                           std::shared_ptr<ReadResult> result)
{
    // The task is made before the await: GCC 12 mishandles temporaries built inside one.
    QCoro::Task<SessionTemplateReadOutcome> reading =
        reader.read(std::move(file), policy, [result](Phase phase) { result->phases.push_back(phase); });
    try {
        result->outcome.emplace(co_await reading);
    } catch (...) {
        result->error = "failed: " + sk::describe(std::current_exception());
    }
    result->done = true;
}

ptsim::ProToolsOptions withTemplatesIn(const QTemporaryDir& folder)
{
    ptsim::ProToolsOptions options;
    options.templatesFolder = fs::path(folder.path().toStdString()) / "Session Templates";
    fs::create_directories(options.templatesFolder);
    return options;
}

// A template the user saved: a routing folder "Drums" listening to Bus 1-2 holding "Kick", and an
// auxiliary input "Verb" at the top level.
void saveTemplate(const fs::path& file)
{
    ptsim::Session layout;
    layout.name = file.stem().string();
    layout.folder = file.parent_path();
    ptsim::Track drums = ptsim::makeTrack("Drums", ptsim::TrackType::routingFolder, ptsim::TrackFormat::stereo);
    drums.input = "Bus 1-2";
    drums.argb = 0xFF445566;
    ptsim::Track kick = ptsim::makeTrack("Kick");
    kick.parentId = drums.id;
    kick.output = "Bus 1-2";
    kick.argb = 0xFF112233;
    ptsim::Track verb = ptsim::makeTrack("Verb", ptsim::TrackType::aux, ptsim::TrackFormat::stereo);
    verb.input = "Bus 3-4";
    verb.argb = 0xFF778899;
    layout.tracks = {drums, kick, verb};
    fs::create_directories(file.parent_path());
    ptsim::writeSessionFile(layout, file);
}

// How the second read finds Pro Tools.
struct SecondRead {
    const char* name;
    bool proToolsQuitBefore;
};

void PrintTo(const SecondRead& row, std::ostream* out)
{
    *out << row.name;
}

class TemplateReadEndToEnd : public ::testing::TestWithParam<SecondRead> {
protected:
    // Lets the main loop and virtual time run until the read has ended.
    std::shared_ptr<ReadResult> read(TemplateCachePolicy policy)
    {
        auto result = std::make_shared<ReadResult>();
        [[maybe_unused]] auto running = readInto(reader, templateFile, policy, result);
        runUntilQuiet(pt.world.time, events, [&result] { return result->done; });
        EXPECT_TRUE(result->done) << "the read did not end";
        return result;
    }

    fs::path root() const { return fs::path(folder.path().toStdString()); }
    fs::path templatesRoot() const { return root() / "Session Templates"; }
    fs::path supportRoot() const { return root() / "Application Support" / "Quenda2"; }
    fs::path templateFolder() const { return supportRoot() / "velto_templates" / "Mix"; }
    std::size_t commandsReceived() { return pt.proTools.server().calls().size(); }
    long commandCount(int command)
    {
        const std::vector<ptsim::CallRecord> calls = pt.proTools.server().calls();
        return std::count_if(calls.begin(), calls.end(),
                             [&](const ptsim::CallRecord& call) { return call.command() == command; });
    }
    std::vector<std::string> stagedGroups() const
    {
        std::vector<std::string> groups;
        for (const fs::directory_entry& entry : fs::directory_iterator(templatesRoot())) {
            if (entry.path().filename().string().starts_with("_velto_")) {
                groups.push_back(entry.path().filename().string());
            }
        }
        return groups;
    }
    std::optional<Content> cacheOnDisk() const
    {
        std::ifstream in(templateFolder() / "content-v2.json", std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return sk::coding::fromJson<Content>(bytes);
    }
    std::vector<std::string> trackNames(const ptsim::Session& session) const
    {
        std::vector<std::string> names;
        for (const ptsim::Track& track : session.tracks) {
            names.push_back(track.name);
        }
        return names;
    }

    QTemporaryDir folder;
    sk::log::ScopedCapture capture;
    ProToolsWorld pt{withTemplatesIn(folder)};
    MainThreadActivity events;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ProToolsRouteDiscovery discovery{ops, pt.world.time, pt.world.time, pt.world.workspace, sk::BundleInfo{}};
    MacDAWDetection detection{pt.world.workspace};
    LocalTemplateFileService files;
    ProToolsTemplateStaging staging{templatesRoot(), pt.world.time};
    ProToolsTemplateReader reader{pt.ptsl(),
                                  discovery,
                                  detection,
                                  files,
                                  staging,
                                  supportRoot(),
                                  ProToolsTemplateReader::defaultSessionWaitTimeoutMs,
                                  ProToolsTemplateReader::defaultSessionWaitPollMs,
                                  pt.world.time,
                                  pt.world.workspace,
                                  sk::BundleInfo{}};
    fs::path templateFile = root() / "Picked" / "Mix.ptxt";
};

TEST_P(TemplateReadEndToEnd, AReadWithTheUsersSessionOpenRestoresItAndASecondReadComesFromTheCacheAlone)
{
    // GIVEN Pro Tools installed and running, the user's session "Song" open with a track not yet
    // saved, and a template picked
    pt.install();
    saveTemplate(templateFile);
    pt.openSession("Song", {"Vox"});
    const fs::path song = pt.proTools.session()->sessionFile();

    // WHEN the template is read afresh
    const std::shared_ptr<ReadResult> first = read(TemplateCachePolicy::fresh);

    // THEN it passed through every phase and gave the template's folders, tracks and routes
    ASSERT_EQ(first->error, "");
    ASSERT_TRUE(first->outcome.has_value());
    EXPECT_EQ(first->phases,
              (std::vector<Phase>{Phase::waitingForProTools, Phase::closingSession, Phase::creatingSession,
                                  Phase::readingTracks, Phase::readingRouting, Phase::restoringSession}));
    const Content& content = first->outcome->content;
    EXPECT_EQ(first->outcome->warning, std::nullopt);
    EXPECT_EQ(content.sourcePath, templateFile);
    EXPECT_EQ(content.sessionPath, templateFolder() / "Mix.ptx");
    EXPECT_EQ(content.folders, (std::vector<Content::Folder>{{.name = "Drums",
                                                              .kind = Content::Folder::Kind::routing,
                                                              .inputBus = "Bus 1-2",
                                                              .colorArgb = 0xFF445566}}));
    EXPECT_EQ(content.tracks, (std::vector<Content::TemplateTrack>{
                                  {.name = "Kick", .colorArgb = 0xFF112233, .folder = "Drums"},
                                  {.name = "Verb", .colorArgb = 0xFF778899, .kind = Content::TemplateTrackKind::aux}}));
    // the routes as I/O Setup lists them for a session from this template (Pro Tools' defaults:
    // the bus of the output's own name is that output)
    const std::vector<Route> defaultRoutes{{"Out 1-2 Active.", RouteOutputType::output, "Out 1-2"},
                                           {"Bus 1-2 Active.", RouteOutputType::bus, {}},
                                           {"Bus 3-4 Active.", RouteOutputType::bus, {}},
                                           {"Bus 5-6 Active.", RouteOutputType::bus, {}},
                                           {"Bus 7-8 Active.", RouteOutputType::bus, {}}};
    EXPECT_EQ(testsupport::fields(content.routes), defaultRoutes);

    // AND the user's session is open again, saved with its unsaved track before it was closed
    ASSERT_TRUE(pt.proTools.session().has_value());
    EXPECT_EQ(pt.proTools.session()->sessionFile(), song);
    EXPECT_EQ(trackNames(*pt.proTools.session()), (std::vector<std::string>{"Vox"}));
    // AND Pro Tools was asked to close twice (the user's session, then the one made from the
    // template), to create once and to open once (the user's session again)
    EXPECT_EQ(commandCount(ptsl::CId_CloseSession), 2);
    EXPECT_EQ(commandCount(ptsl::CId_CreateSession), 1);
    EXPECT_EQ(commandCount(ptsl::CId_OpenSession), 1);
    // AND no staged group is left, the session made from the template stays beside the cache
    EXPECT_EQ(stagedGroups(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(templateFolder() / "Mix.ptx"));
    const std::optional<Content> cached = cacheOnDisk();
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(*cached, content);
    EXPECT_EQ(testsupport::fields(cached->routes), defaultRoutes);
    // AND this program is in front again
    const auto front = pt.world.workspace.frontmostApplication();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->pid, pt.world.self);

    // WHEN the unchanged template is read again, a cached read allowed (Pro Tools quit meanwhile
    // or not)
    if (GetParam().proToolsQuitBefore) {
        pt.quitProTools();
    }
    const std::size_t commandsBefore = commandsReceived();
    const std::size_t activationsBefore = pt.world.activationRequests(pt.pid);
    const std::shared_ptr<ReadResult> second = read(TemplateCachePolicy::cacheIfAvailable);

    // THEN the cache answered: the same content, no PTSL command, Pro Tools neither launched nor
    // brought to the front, the user's session as it was
    ASSERT_EQ(second->error, "");
    ASSERT_TRUE(second->outcome.has_value());
    EXPECT_EQ(second->phases, std::vector<Phase>{Phase::readingCache});
    EXPECT_EQ(second->outcome->content, content);
    EXPECT_EQ(testsupport::fields(second->outcome->content.routes), defaultRoutes);
    EXPECT_EQ(second->outcome->warning, std::nullopt);
    EXPECT_EQ(commandsReceived(), commandsBefore);
    EXPECT_EQ(pt.world.activationRequests(pt.pid), activationsBefore);
    EXPECT_TRUE(pt.launches.empty());
    EXPECT_EQ(pt.isRunning(), !GetParam().proToolsQuitBefore);
    ASSERT_TRUE(pt.proTools.session().has_value());
    EXPECT_EQ(pt.proTools.session()->sessionFile(), song);
    const std::vector<std::string> lines = automationLines(capture);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "template: reusing cached read of 'Mix' — Pro Tools untouched");
}

INSTANTIATE_TEST_SUITE_P(, TemplateReadEndToEnd,
                         ::testing::Values(SecondRead{"ProToolsStillRunning", false},
                                           SecondRead{"ProToolsQuitMeanwhile", true}),
                         [](const ::testing::TestParamInfo<SecondRead>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quenda::test
