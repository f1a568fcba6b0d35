// The template reader: which phases a read passes through and what it asks of Pro Tools on each
// path, the wait for the session, the read's failures and what they leave behind, the cache and
// its validity, and file names that cannot name a template folder.

#include <Quenda2/automation/DAWRouteDiscovery.h>
#include <Quenda2/automation/MacDAWDetection.h>
#include <Quenda2/automation/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/ProToolsTemplateReader.h>
#include <Quenda2/automation/ProToolsTemplateStaging.h>
#include <Quenda2/automation/TemplateFileService.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using Phase = SessionTemplateReadPhase;
using Content = ProToolsTemplateContent;
using Strings = std::vector<std::string>;
using ptk::TrackType;

constexpr const char* priorSession = "/Sessions/Song/Song.ptx";
const sk::Date templateSaved = sk::VirtualTime::defaultStartDate.addingSeconds(-3600);

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The local file system, with modification dates the test sets (a written file is dated by the
// virtual clock) and writes that fail when told.
// The staged group's name, which depends on the clock, as "_velto_<group>".
Strings withGroupsNamed(Strings calls)
{
    static const std::regex group("_velto_[0-9a-f]{8}");
    for (std::string& call : calls) {
        call = std::regex_replace(call, group, "_velto_<group>");
    }
    return calls;
}

class FakeFiles final : public LocalTemplateFileService {
public:
    explicit FakeFiles(const sk::Clock& clock) : clock_(clock) {}

    std::optional<sk::Date> modificationDate(const fs::path& file) override
    {
        const auto it = dates.find(file.lexically_normal());
        if (it == dates.end() || !exists(file)) {
            return std::nullopt;
        }
        return it->second;
    }
    std::optional<std::string> writeAtomically(const fs::path& file, std::string_view bytes) override
    {
        if (failWrites) {
            return std::string("disk full");
        }
        std::optional<std::string> failure = LocalTemplateFileService::writeAtomically(file, bytes);
        if (!failure) {
            dates[file.lexically_normal()] = clock_.now();
        }
        return failure;
    }
    void date(const fs::path& file, sk::Date date) { dates[file.lexically_normal()] = date; }

    std::map<fs::path, sk::Date> dates;
    bool failWrites = false;

private:
    const sk::Clock& clock_;
};

// Route discovery answering as scripted; records whether the I/O Setup gate was held.
class FakeRouteDiscovery final : public DAWRouteDiscovery {
public:
    QCoro::Task<std::vector<RouteOutput>> outputPopUpValues() override { co_return std::vector<RouteOutput>{}; }
    QCoro::Task<RoutingFolderInputs> routingFolderInputs() override
    {
        calls.push_back(gateHeld() ? "routingFolderInputs, gate held" : "routingFolderInputs");
        RoutingFolderInputs result = inputs;
        co_return result;
    }
    QCoro::Task<TrackIOReading> trackIO() override { co_return TrackIOReading{}; }
    QCoro::Task<DiscoveredRoutes> discoverAllRoutes(std::stop_token) override
    {
        calls.push_back(gateHeld() ? "discoverAllRoutes, gate held" : "discoverAllRoutes");
        DiscoveredRoutes result = catalogue;
        co_return result;
    }
    QCoro::Task<DiscoveredRoutes> discoverBuses(std::stop_token) override { co_return DiscoveredRoutes{}; }

    static bool gateHeld() { return ProToolsRouteDiscovery::IOSetupGate::shared().isHeld(); }

    DiscoveredRoutes catalogue;
    RoutingFolderInputs inputs;
    Strings calls;
};

class FakeDetection final : public DAWDetectionService {
public:
    QCoro::Task<bool> isProToolsRunning() override { co_return true; }
    QCoro::Task<void> autoLaunch() override
    {
        calls.push_back("autoLaunch");
        co_return;
    }
    QCoro::Task<void> activate() override
    {
        calls.push_back("activate");
        co_return;
    }
    QCoro::Task<bool> isInstalled() override { co_return true; }

    Strings calls;
};

template <class T> struct Finished {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <class T> QCoro::Task<void> finish(QCoro::Task<T> task, std::shared_ptr<Finished<T>> out)
{
    try {
        out->value.emplace(co_await task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

struct ReadResult {
    std::optional<SessionTemplateReadOutcome> outcome;
    std::optional<SessionTemplateReadError> error;
    std::vector<Phase> phases;
};

class TemplateReader : public ::testing::Test {
protected:
    TemplateReader()
    {
        catalogueOf(discovery);
        ptsl.trackListResult = {
            ptk::Track{.name = "Drums", .type = TrackType::routingFolder, .color = 0xFF445566},
            ptk::Track{.name = "Kick", .type = TrackType::audio, .parent = "Drums", .color = 0xFF112233},
            ptk::Track{.name = "Click", .type = TrackType::midi},
        };
        write(templateFile, "template bytes");
        files.date(templateFile, templateSaved);
    }
    void TearDown() override { EXPECT_FALSE(FakeRouteDiscovery::gateHeld()); }

    static void catalogueOf(FakeRouteDiscovery& d)
    {
        d.catalogue.routes = {RouteOutput{.name = "Drum Bus", .type = RouteOutputType::bus}};
        d.inputs.inputs = {{"Drums", "Drum Bus"}};
    }

    fs::path root() const { return fs::path(dir.path().toStdString()); }
    fs::path supportRoot() const { return root() / "Quenda2"; }
    fs::path templatesRoot() const { return root() / "Session Templates"; }
    fs::path cacheFile(const std::string& name) const
    {
        return supportRoot() / "velto_templates" / name / "content-v2.json";
    }
    std::optional<Content> cacheOnDisk(const std::string& name) const
    {
        std::ifstream in(cacheFile(name), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return sk::coding::fromJson<Content>(bytes);
    }
    bool anyGroupStaged() const
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(templatesRoot(), error)) {
            if (entry.path().filename().string().starts_with("_velto_")) {
                return true;
            }
        }
        return false;
    }
    // What the read of the scripted session gives for `source` read from `session`.
    static Content expectedContent(const fs::path& source, const fs::path& session)
    {
        return Content{
            .sourcePath = source,
            .sessionPath = session,
            .folders = {Content::Folder{.name = "Drums",
                                        .kind = Content::Folder::Kind::routing,
                                        .inputBus = "Drum Bus",
                                        .colorArgb = 0xFF445566}},
            .tracks = {Content::TemplateTrack{.name = "Kick", .colorArgb = 0xFF112233, .folder = "Drums"}},
            .routes = {RouteOutput{.name = "Drum Bus", .type = RouteOutputType::bus}},
        };
    }
    Strings templateLines() const
    {
        Strings kept;
        for (const std::string& line : capture.lines("com.velto.Quenda2")) {
            if (line.starts_with("template: ")) {
                kept.push_back(line);
            }
        }
        return kept;
    }
    bool logged(const std::string& line) const
    {
        const Strings lines = templateLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    long callsOf(const std::string& operation) const
    {
        return std::count(ptsl.calls.begin(), ptsl.calls.end(), operation);
    }
    std::chrono::milliseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(time.monotonicNow() - started);
    }

    // Runs one read to its end, moving virtual time on whenever it sleeps.
    ReadResult read(const fs::path& file, TemplateCachePolicy policy = TemplateCachePolicy::fresh)
    {
        return readWith(reader, file, policy);
    }
    ReadResult readWith(ProToolsTemplateReader& someReader, const fs::path& file, TemplateCachePolicy policy)
    {
        ReadResult result;
        auto out = std::make_shared<Finished<SessionTemplateReadOutcome>>();
        auto running =
            finish(someReader.read(file, policy, [&result](Phase phase) { result.phases.push_back(phase); }), out);
        for (int step = 0; step < 1000 && !out->done; ++step) {
            time.runUntilIdle();
            if (!out->done && !time.advanceToNextDeadline()) {
                time.runUntilIdle();
                break;
            }
        }
        EXPECT_TRUE(out->done);
        if (out->error) {
            try {
                std::rethrow_exception(out->error);
            } catch (const SessionTemplateReadError& error) {
                result.error = error;
            }
        } else if (out->value) {
            result.outcome = std::move(out->value);
        }
        return result;
    }

    QTemporaryDir dir;
    sk::VirtualTime time;
    sk::MonotonicInstant started = time.monotonicNow();
    sk::log::ScopedCapture capture;
    QTemporaryDir registrations;
    sk::Workspace workspace{fs::path(registrations.path().toStdString())};
    ptk::FakePTSLClient ptsl;
    FakeRouteDiscovery discovery;
    FakeDetection detection;
    FakeFiles files{time};
    ProToolsTemplateStaging staging{templatesRoot(), time};
    ProToolsTemplateReader reader{ptsl,
                                  discovery,
                                  detection,
                                  files,
                                  staging,
                                  supportRoot(),
                                  ProToolsTemplateReader::defaultSessionWaitTimeoutMs,
                                  ProToolsTemplateReader::defaultSessionWaitPollMs,
                                  time,
                                  workspace};
    fs::path templateFile = root() / "Picked" / "Mix.ptxt";
};

TEST_F(TemplateReader, EachPathPassesThroughItsPhasesAndAsksProToolsOnlyWhatItNeeds)
{
    const std::string materialised = (root() / "Quenda2/velto_templates/Mix/Mix.ptx").string();
    const std::string workingFolder = (root() / "Quenda2/velto_templates").string();
    const std::string create = "createSession Mix " + workingFolder + " sr48000 bit24 _velto_<group>/Mix";
    const std::string liveSession = (root() / "Live" / "Live.ptx").string();
    struct Case {
        std::string label;
        std::string file; // "template" or a session file's path
        std::optional<std::string> prior;
        std::vector<Phase> phases;
        Strings calls;
        std::string sessionPath;
    };
    const std::vector<Case> cases{
        {"template, a session open",
         "template",
         priorSession,
         {Phase::waitingForProTools, Phase::closingSession, Phase::creatingSession, Phase::readingTracks,
          Phase::readingRouting, Phase::restoringSession},
         {"connect", "sessionInfo", "closeSession", create, "sessionName", "trackList", "setTrackOpenState open Drums",
          "closeSession", std::string("openSession ") + priorSession},
         materialised},
        {"template, no session open",
         "template",
         std::nullopt,
         {Phase::waitingForProTools, Phase::creatingSession, Phase::readingTracks, Phase::readingRouting},
         {"connect", "sessionInfo", create, "sessionName", "trackList", "setTrackOpenState open Drums", "closeSession"},
         materialised},
        {"session file, another session open",
         liveSession,
         priorSession,
         {Phase::waitingForProTools, Phase::creatingSession, Phase::readingTracks, Phase::readingRouting,
          Phase::restoringSession},
         {"connect", "sessionInfo", "openSession " + liveSession, "sessionName", "trackList",
          "setTrackOpenState open Drums", std::string("openSession ") + priorSession},
         liveSession},
        {"session file that is the open session",
         liveSession,
         liveSession,
         {Phase::waitingForProTools, Phase::readingTracks, Phase::readingRouting},
         {"connect", "sessionInfo", "trackList", "setTrackOpenState open Drums"},
         liveSession},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN Pro Tools with or without the user's session open
        ptk::FakePTSLClient client;
        client.trackListResult = ptsl.trackListResult;
        if (c.prior) {
            client.sessionInfoResult.path = fs::path(*c.prior);
        } else {
            client.fail("sessionInfo", ptk::PTSLError::noOpenSession("none"));
        }
        FakeRouteDiscovery routes;
        catalogueOf(routes);
        FakeDetection launcher;
        ProToolsTemplateStaging ownStaging{templatesRoot(), time};
        ProToolsTemplateReader ownReader{client,
                                         routes,
                                         launcher,
                                         files,
                                         ownStaging,
                                         supportRoot(),
                                         ProToolsTemplateReader::defaultSessionWaitTimeoutMs,
                                         ProToolsTemplateReader::defaultSessionWaitPollMs,
                                         time,
                                         workspace};
        const fs::path file = c.file == "template" ? templateFile : fs::path(c.file);
        const std::string name = file.stem().string();
        fs::remove_all(supportRoot());

        // WHEN the file is read afresh
        const ReadResult result = readWith(ownReader, file, TemplateCachePolicy::fresh);

        // THEN it reports the path's phases, sends only its commands and caches the content
        ASSERT_TRUE(result.outcome);
        EXPECT_EQ(result.phases, c.phases);
        EXPECT_EQ(withGroupsNamed(client.calls), c.calls);
        EXPECT_EQ(client.registrations, Strings{"Velto! / Quenda"});
        EXPECT_EQ(launcher.calls, (Strings{"autoLaunch", "activate"}));
        EXPECT_EQ(routes.calls, (Strings{"discoverAllRoutes, gate held", "routingFolderInputs"}));
        const Content expected = expectedContent(file, c.sessionPath);
        EXPECT_EQ(result.outcome->content, expected);
        EXPECT_FALSE(result.outcome->warning);
        EXPECT_EQ(cacheOnDisk(name), expected);
        EXPECT_FALSE(anyGroupStaged());
    }
}

TEST_F(TemplateReader, ASecondReadOfTheUnchangedTemplateIsAnsweredFromTheCacheWithoutProTools)
{
    // GIVEN a template read once through Pro Tools
    const ReadResult first = read(templateFile, TemplateCachePolicy::cacheIfAvailable);
    ASSERT_TRUE(first.outcome);
    ptsl.calls.clear();
    detection.calls.clear();

    // WHEN it is read again, the cache allowed
    const ReadResult second = read(templateFile, TemplateCachePolicy::cacheIfAvailable);

    // THEN the cache answers: one phase, no command, Pro Tools neither launched nor activated
    ASSERT_TRUE(second.outcome);
    EXPECT_EQ(second.phases, std::vector<Phase>{Phase::readingCache});
    EXPECT_EQ(second.outcome->content, first.outcome->content);
    EXPECT_FALSE(second.outcome->warning);
    EXPECT_TRUE(ptsl.calls.empty());
    EXPECT_TRUE(detection.calls.empty());
    EXPECT_TRUE(logged("template: reusing cached read of 'Mix' — Pro Tools untouched"));
}

TEST_F(TemplateReader, AFreshPolicyOrATemplateSavedAgainGoesThroughProToolsAndReplacesTheCache)
{
    struct Case {
        std::string label;
        TemplateCachePolicy policy;
        double templateSavedAfterCache; // seconds
    };
    for (const Case& c : {Case{"fresh", TemplateCachePolicy::fresh, 0},
                          Case{"saved again", TemplateCachePolicy::cacheIfAvailable, 60}}) {
        SCOPED_TRACE(c.label);
        // GIVEN a cache of another read of the template
        Content old = expectedContent(templateFile, "/old/Mix.ptx");
        old.tracks.clear();
        reader.writeCache(old, "Mix");
        files.date(templateFile, time.now().addingSeconds(c.templateSavedAfterCache));
        ptsl.calls.clear();

        // WHEN it is read
        const ReadResult result = read(templateFile, c.policy);

        // THEN Pro Tools reads it and the new read replaces the cached one
        ASSERT_TRUE(result.outcome);
        EXPECT_EQ(result.phases.front(), Phase::waitingForProTools);
        EXPECT_EQ(callsOf("trackList"), 1);
        EXPECT_EQ(cacheOnDisk("Mix"), result.outcome->content);
        EXPECT_EQ(result.outcome->content.tracks.size(), 1u);
    }
}

TEST_F(TemplateReader, CacheValidity)
{
    const sk::Date cacheWritten = sk::VirtualTime::defaultStartDate;
    struct Case {
        std::string label;
        std::optional<double> templateAgainstCache; // seconds the template is newer; none: no date
        fs::path cachedSource;
        bool valid;
    };
    const fs::path elsewhere = root() / "Elsewhere" / "Mix.ptxt";
    const std::vector<Case> cases{
        {"template older", -60.0, templateFile, true},
        {"equal dates", 0.0, templateFile, true},
        {"template newer", 0.001, templateFile, false},
        {"template of the same name in another folder", -60.0, elsewhere, false},
        {"the same template spelled with a dot segment", -60.0, root() / "Picked" / "." / "Mix.ptxt", true},
        {"template date unreadable", std::nullopt, templateFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN a cached read of `cachedSource`, written at one instant
        const Content cached = expectedContent(c.cachedSource, "/s/Mix.ptx");
        reader.writeCache(cached, "Mix");
        files.date(cacheFile("Mix"), cacheWritten);
        files.dates.erase(templateFile.lexically_normal());
        if (c.templateAgainstCache) {
            files.date(templateFile, cacheWritten.addingSeconds(*c.templateAgainstCache));
        }

        // WHEN the reader looks it up for the picked template
        const std::optional<Content> found = reader.cachedContent(templateFile, "Mix");

        // THEN it is the cached read only when valid, and a miss leaves the file in place
        EXPECT_EQ(found.has_value(), c.valid);
        if (found) {
            EXPECT_EQ(*found, cached);
        }
        EXPECT_TRUE(fs::exists(cacheFile("Mix")));
    }

    // A file that does not decode is no cache.
    write(cacheFile("Mix"), "{not json");
    files.date(cacheFile("Mix"), cacheWritten);
    EXPECT_FALSE(reader.cachedContent(templateFile, "Mix"));
}

TEST_F(TemplateReader, NoSessionNameWithinTheTimeOutFailsAfterTwentyFivePollsAndReopensTheUserSession)
{
    // GIVEN Pro Tools that never reports the session it was asked to create
    ptsl.sessionNameResult = "";

    // WHEN the template is read
    const ReadResult result = read(templateFile);

    // THEN 25 polls over 91.5 s of sleeping (then the 0.9 s for the program to come forward),
    // the read fails and the user's session is reopened; nothing is cached or left staged
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, SessionTemplateReadError::readFailed(
                                 "Pro Tools accepted the template but never opened the session it created."));
    EXPECT_EQ(callsOf("sessionName"), 25);
    EXPECT_EQ(elapsed(), std::chrono::milliseconds(91500 + 900));
    EXPECT_TRUE(logged("template: Pro Tools never opened a session within 90s"));
    EXPECT_EQ(result.phases.back(), Phase::restoringSession);
    EXPECT_EQ(ptsl.calls.back(), std::string("openSession ") + priorSession);
    EXPECT_EQ(callsOf("closeSession"), 1); // the user's, before the creation
    EXPECT_EQ(callsOf("trackList"), 0);
    EXPECT_FALSE(fs::exists(cacheFile("Mix")));
    EXPECT_FALSE(anyGroupStaged());
}

TEST_F(TemplateReader, ASaturatedConnectionIsLoggedWithTheLongerIntervalAndTheWaitGoesOn)
{
    // GIVEN Pro Tools that turns the first two polls away, then names the session
    int polls = 0;
    ptsl.fail("sessionName", ptk::PTSLError::connectionFailed("busy", ptk::PTSLError::Fault::tooManyWaiters));
    ptsl.onCall = [&](const std::string& operation) {
        if (operation == "sessionName" && ++polls == 3) {
            ptsl.succeed("sessionName");
            ptsl.sessionNameResult = "Mix";
        }
    };

    // WHEN the template is read
    const ReadResult result = read(templateFile);

    // THEN each refusal is logged with the doubled interval, and the read goes on
    ASSERT_TRUE(result.outcome);
    EXPECT_EQ(polls, 3);
    const Strings expected{"template: PTSL connection saturated while waiting for the session — backing off to 1000ms",
                           "template: PTSL connection saturated while waiting for the session — backing off to 2000ms",
                           "template: session from template is open — 'Mix'"};
    const Strings lines = templateLines();
    EXPECT_TRUE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()) != lines.end());
}

TEST_F(TemplateReader, AnIncompleteReadFailsWithoutCachingAndReopensTheUserSession)
{
    // GIVEN route discovery that could not open I/O Setup nor read the Edit window
    discovery.catalogue = {{}, {"the route catalogue (I/O Setup couldn’t be opened)"}, {}};
    discovery.inputs.missing = {"the routing folders’ input buses (the Edit window couldn’t be read)"};

    // WHEN the template is read
    const ReadResult result = read(templateFile);

    // THEN the read fails naming both, assembles and caches nothing, leaves the session made from
    // the template to the reopen of the user's session, and the I/O Setup gate is free again
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, SessionTemplateReadError::readIncomplete(
                                 {"the route catalogue (I/O Setup couldn’t be opened)",
                                  "the routing folders’ input buses (the Edit window couldn’t be read)"}));
    EXPECT_TRUE(logged("template: read of 'Mix.ptxt' is INCOMPLETE — [the route catalogue (I/O Setup couldn’t be "
                       "opened) | the routing folders’ input buses (the Edit window couldn’t be read)] — refusing "
                       "to assemble content"));
    EXPECT_FALSE(fs::exists(cacheFile("Mix")));
    EXPECT_EQ(callsOf("closeSession"), 1); // the user's only
    EXPECT_EQ(ptsl.calls.back(), std::string("openSession ") + priorSession);
    EXPECT_FALSE(anyGroupStaged());
}

TEST_F(TemplateReader, AUserSessionThatCannotBeReopenedIsAWarningAndTheCacheIsStillWritten)
{
    // GIVEN Pro Tools that refuses to open the user's session again
    ptsl.fail("openSession", ptk::PTSLError::commandFailed("The session is locked."));

    // WHEN the template is read
    const ReadResult result = read(templateFile);

    // THEN the read succeeds with the warning naming the path, and the content is cached
    ASSERT_TRUE(result.outcome);
    EXPECT_EQ(result.outcome->warning, SessionTemplateReadError::sessionNotRestored(priorSession));
    EXPECT_EQ(cacheOnDisk("Mix"), result.outcome->content);
    EXPECT_TRUE(logged(std::string("template: couldn't reopen '") + priorSession
                       + "': " + ptk::PTSLError::commandFailed("The session is locked.").message()));
}

TEST_F(TemplateReader, FailuresBeforeTheSessionIsReadEndAsTheirOwnErrorsAfterCleaningUp)
{
    const std::string refused = ptk::PTSLError::commandFailed("refused").message();
    const std::string reopen = std::string("openSession ") + priorSession;
    struct Case {
        std::string failing;
        SessionTemplateReadError expected;
        Strings callsAfterTheFailure;
    };
    const std::vector<Case> cases{
        {"connect", SessionTemplateReadError::proToolsUnavailable(), {}},
        {"createSession", SessionTemplateReadError::createSessionFailed(refused), {reopen}},
        // The session made from the template stays open until the user's session replaces it.
        {"trackList", SessionTemplateReadError::readFailed(refused), {reopen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // GIVEN one command that fails
        ptsl.calls.clear();
        ptsl.fail(c.failing, ptk::PTSLError::commandFailed("refused"));

        // WHEN the template is read
        const ReadResult result = read(templateFile);
        ptsl.succeed(c.failing);

        // THEN the read fails with the step's error, after undoing what the read began
        ASSERT_TRUE(result.error);
        EXPECT_EQ(*result.error, c.expected);
        const auto failed = std::find_if(ptsl.calls.begin(), ptsl.calls.end(),
                                         [&](const std::string& call) { return call.starts_with(c.failing); });
        ASSERT_NE(failed, ptsl.calls.end());
        EXPECT_EQ(Strings(failed + 1, ptsl.calls.end()), c.callsAfterTheFailure);
        EXPECT_FALSE(anyGroupStaged());
        EXPECT_FALSE(fs::exists(cacheFile("Mix")));
    }
    EXPECT_TRUE(logged("template: PTSL connect failed: " + refused));
}

TEST_F(TemplateReader, AFileNameThatCannotNameATemplateFolderIsRefusedBeforeAnythingIsTouched)
{
    // GIVEN the application folder with a file of its own and an earlier read
    const fs::path sentinel = supportRoot() / "settings.json";
    write(sentinel, "{}");
    reader.writeCache(expectedContent(templateFile, "/s/Mix.ptx"), "Mix");

    for (const std::string picked : {"...ptxt", "..ptxt", "Rig/..", "Rig/."}) {
        for (const TemplateCachePolicy policy : {TemplateCachePolicy::fresh, TemplateCachePolicy::cacheIfAvailable}) {
            SCOPED_TRACE(picked);
            const fs::path file = root() / "Picked" / picked;

            // WHEN such a file is read
            const ReadResult result = read(file, policy);

            // THEN the read fails saying the file must be renamed, with no phase, command,
            // launch or staging, and nothing in the application folder is removed
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->kind(), SessionTemplateReadError::Kind::readFailed);
            EXPECT_NE(result.error->text().find("can’t name a template folder. Rename the file"), std::string::npos)
                << result.error->text();
            EXPECT_TRUE(result.phases.empty());
            EXPECT_TRUE(ptsl.calls.empty());
            EXPECT_TRUE(detection.calls.empty());
            EXPECT_FALSE(fs::exists(templatesRoot()));
            EXPECT_TRUE(fs::exists(sentinel));
            EXPECT_TRUE(fs::exists(cacheFile("Mix")));
        }
    }
}

TEST_F(TemplateReader, TheFileNameGivesTheTemplateFolderAndItsExtensionTheKindOfRead)
{
    struct Case {
        std::string file;
        std::optional<std::string> name;
        bool isTemplate;
    };
    for (const Case& c : {Case{"/a/Drums.PTXT", "Drums", true}, Case{"/a/Drums.ptx", "Drums", false},
                          Case{"/a/Drums.final.ptxt", "Drums.final", true}, Case{"/a/...ptxt", std::nullopt, true},
                          Case{"/a/..ptx", std::nullopt, false}, Case{"/a/..", std::nullopt, false}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ProToolsTemplateReader::templateName(c.file), c.name);
        EXPECT_EQ(ProToolsTemplateReader::isTemplateFile(c.file), c.isTemplate);
    }
}

TEST_F(TemplateReader, ACacheThatCannotBeWrittenIsLoggedAndTheReadSucceeds)
{
    // GIVEN a working folder where nothing can be written
    files.failWrites = true;

    // WHEN the template is read
    const ReadResult result = read(templateFile);

    // THEN the read succeeds and the failure is logged
    ASSERT_TRUE(result.outcome);
    EXPECT_TRUE(logged("template: couldn't cache the read: disk full"));
    EXPECT_FALSE(fs::exists(cacheFile("Mix")));
}

TEST_F(TemplateReader, AUserSessionInTheFolderTheReadReplacesIsNeitherClosedNorRemoved)
{
    // GIVEN the session an earlier read made from the template, opened by the user
    const fs::path opened = supportRoot() / "velto_templates" / "Mix" / "Mix.ptx";
    write(opened, "the user's work");
    ptsl.sessionInfoResult.path = opened;

    // WHEN the template is read afresh
    const ReadResult result = read(templateFile);

    // THEN nothing is staged, closed or created, and the session stays on disk
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind(), SessionTemplateReadError::Kind::createSessionFailed);
    EXPECT_EQ(ptsl.calls, (Strings{"connect", "sessionInfo"}));
    EXPECT_TRUE(fs::exists(opened));
    EXPECT_FALSE(fs::exists(templatesRoot()));
}

TEST_F(TemplateReader, AReadLeavesTheGroupAnotherOwnerStagedMeanwhile)
{
    // GIVEN the session manager's staging, with a template staged and in use
    ProToolsTemplateStaging sessionManagerStaging{templatesRoot(), time};
    const ProToolsTemplateStaging::Staged theirs = sessionManagerStaging.stage(templateFile);

    // WHEN the reader stages, reads and unstages its own
    const ReadResult result = read(templateFile);

    // THEN only the reader's group is gone
    ASSERT_TRUE(result.outcome);
    EXPECT_TRUE(fs::exists(theirs.groupURL / "Mix.ptxt"));
    std::vector<fs::path> groups;
    for (const auto& entry : fs::directory_iterator(templatesRoot())) {
        groups.push_back(entry.path());
    }
    EXPECT_EQ(groups, std::vector<fs::path>{theirs.groupURL});
}

} // namespace
} // namespace quenda
