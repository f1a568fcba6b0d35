// The template matching step of a run: the phase announced for every call, the request logged
// and handed to the matcher with the run's plan, progress and stop, and the matcher's results
// merged into the job.

#include "ImportRunSupport.h"
#include "tests/support/FixtureSupport.h"
#include <Quenda2/automation/PhaseProgress.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/platform/SystemInfo.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using Strings = std::vector<std::string>;
using Requests = std::vector<ImportSteps::TrackRequest>;
using Matcher = ProToolsTemplateTrackMatcher;
using P = ImportPhase;

class TemplateMatchStep : public ::testing::Test {
protected:
    TemplateMatchStep()
    {
        SystemInfo::overrideApplicationSupport(root.path());
        // A matcher that reports one group done, as the real one does after each template group.
        world.automation.importSteps().setTemplateMatchRun(
            [this](std::vector<Matcher::Request> requests, std::vector<ImportPhase> plan,
                   ImportProgressCallback progress, std::stop_token stop) -> QCoro::Task<Matcher::Result> {
                handed.push_back(std::move(requests));
                stopRequested = stop.stop_requested();
                templateMatchProgress(1, 1, plan, progress);
                co_return result;
            });
    }
    ~TemplateMatchStep() override { SystemInfo::overrideApplicationSupport(std::nullopt); }

    test::Ended<std::set<std::string>> match(const Requests& requests, const std::vector<ImportPhase>& plan,
                                             std::stop_token stop = {})
    {
        auto task = world.automation.importSteps().templateMatch(requests, plan, progress.sink(), warnings, stop);
        return test::runToEnd(world, std::move(task));
    }
    Strings stepLines() const
    {
        Strings found;
        for (const std::string& line : world.automationLines()) {
            if (line.starts_with("templateMatch: ")) {
                found.push_back(line);
            }
        }
        return found;
    }
    bool markerWritten() const
    {
        return std::filesystem::exists(root.path() / "com.velto-ai.quenda2" / "Logs" / "import-phase.txt");
    }

    testsupport::TemporaryFolder root;
    test::AutomationObject world;
    test::ProgressLog progress;
    Strings warnings;
    Matcher::Result result;
    std::vector<std::vector<Matcher::Request>> handed;
    bool stopRequested = false;
};

const std::vector<ImportPhase> planWithMatching{P::preparingSession, P::connecting, P::importingTracks,
                                                P::matchingTemplateTracks, P::routing};

TEST_F(TemplateMatchStep, NoPairsOnlyAnnounceThePhase)
{
    // GIVEN no track to move onto a template track
    // WHEN the step runs
    const auto moved = match({}, planWithMatching);
    // THEN the phase is announced with 0 tracks, and nothing else happens
    EXPECT_EQ(*moved.value, std::set<std::string>{});
    EXPECT_EQ(progress.reports, Strings{"matchingTemplateTracks 0"});
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(stepLines(), Strings{});
    EXPECT_EQ(world.ptsl.calls, Strings{});
}

TEST_F(TemplateMatchStep, TheRequestIsLoggedAndHandedToTheMatcherInOrder)
{
    struct Case {
        const char* name;
        Requests requests;
        std::string line;
    };
    const Case cases[] = {
        {"three tracks onto one template track",
         {{"Kick In", "Kick Tmpl"}, {"Kick Out", "Kick Tmpl"}, {"Kick Sub", "Kick Tmpl"}},
         "templateMatch: 3 track(s) to move onto duplicates of 1 template track(s)"},
        {"four tracks onto two template tracks",
         {{"Vox", "Lead Vox"}, {"Bass", "Bass DI"}, {"Vox Dbl", "Lead Vox"}, {"Bass Amp", "Bass DI"}},
         "templateMatch: 4 track(s) to move onto duplicates of 2 template track(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        progress.reports.clear();
        handed.clear();
        // GIVEN tracks to move onto template tracks
        // WHEN the step runs
        const auto moved = match(c.requests, planWithMatching);
        // THEN one line tells how many tracks and template tracks, and the matcher gets one request
        // per pair in the caller's order, with the run's plan and progress
        EXPECT_EQ(stepLines(), Strings{c.line});
        std::vector<Matcher::Request> expected;
        for (const auto& [track, templateName] : c.requests) {
            expected.push_back({track, templateName});
        }
        EXPECT_EQ(handed, std::vector<std::vector<Matcher::Request>>{expected});
        EXPECT_EQ(progress.reports, (Strings{"matchingTemplateTracks " + std::to_string(c.requests.size()),
                                             "matchingTemplateTracks 1 of 1"}));
    }
}

TEST_F(TemplateMatchStep, TheMatchersMovesAreReturnedAndItsWarningsAppendedInOrder)
{
    // GIVEN a job that already warned of something, and a matcher that moves one track of two,
    // warns twice and finds the job cancelled
    warnings = {"Colour \u2014 Kick stayed grey"};
    result.moved = {"Kick In"};
    result.warnings = {"Match template: 'Kick Out' is a MIDI track, not an audio track",
                       "Match template: template track 'Snare Tmpl' isn't in the session"};
    std::stop_source stop;
    stop.request_stop();
    // WHEN the step runs
    const auto moved =
        match({{"Kick In", "Kick Tmpl"}, {"Kick Out", "Snare Tmpl"}}, planWithMatching, stop.get_token());
    // THEN the matcher's moved tracks come back, its warnings follow the job's, and it was given
    // the run's stop
    EXPECT_EQ(*moved.value, std::set<std::string>{"Kick In"});
    EXPECT_EQ(warnings, (Strings{"Colour \u2014 Kick stayed grey",
                                 "Match template: 'Kick Out' is a MIDI track, not an audio track",
                                 "Match template: template track 'Snare Tmpl' isn't in the session"}));
    EXPECT_TRUE(stopRequested);
}

TEST_F(TemplateMatchStep, APlanWithoutThePhaseStaysSilentButTheMatcherStillWorks)
{
    // GIVEN a plan without the matching phase
    const std::vector<ImportPhase> plan{P::preparingSession, P::connecting, P::importingTracks};
    result.moved = {"Kick In"};
    // WHEN the step runs
    const auto moved = match({{"Kick In", "Kick Tmpl"}}, plan);
    // THEN the track is matched and logged, without any report or hang marker
    EXPECT_EQ(*moved.value, std::set<std::string>{"Kick In"});
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(stepLines(), Strings{"templateMatch: 1 track(s) to move onto duplicates of 1 template track(s)"});
    EXPECT_EQ(progress.reports, Strings{});
    EXPECT_FALSE(markerWritten());
}

} // namespace
} // namespace quenda
