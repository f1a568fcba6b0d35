// The template reader's read through Pro Tools: which phases each path passes through and what
// it asks of Pro Tools, the wait for the session, and the read's failures and what they leave
// behind.

#include "TemplateReaderFixture.h"

namespace quenda::test {
namespace {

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

TEST_F(TemplateReader, AUserSessionInTheFolderTheReadReplacesIsNeitherClosedNorRemoved)
{
    // GIVEN the session an earlier read made from the template, opened by the user
    const fs::path opened = supportRoot() / "velto_templates" / "Mix" / "Mix.ptx";
    writeText(opened, "the user's work");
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
} // namespace quenda::test
