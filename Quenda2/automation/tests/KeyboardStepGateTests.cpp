// The gate through which the keyboard-driven finishing steps run: what it records in the run's
// state for each answer of a step, the rule that one focus refusal skips every later step, and the
// steps that return at once because nothing was asked of them.

#include "AutomationObjectFixture.h"
#include <Quenda2/automation/windows/KeyboardSteps.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::runTask;
using Result = KeyboardStepResult;
using StepState = KeyboardSteps::KeyboardStepState;
using Strings = std::vector<std::string>;

const std::string skipped = " not applied \u2014 skipped \u2014 Pro Tools did not take the focus earlier in this run";
const std::string refused = " not applied \u2014 Pro Tools did not come to the front";
std::string refusalLog(const std::string& label)
{
    return label
           + ": Pro Tools refused the focus \u2014 every keyboard-driven step after this one is skipped, not attempted";
}

class KeyboardStepGate : public ::testing::Test {
protected:
    // Runs one step through the gate; the step counts its calls and answers `answer`.
    void gate(const std::string& label, StepState& state, std::function<Result()> answer)
    {
        auto step = [this, answer]() -> QCoro::Task<Result> {
            ++calls;
            co_return answer();
        };
        runTask(world.automation.keyboardSteps().keyboardStepGate(label, state, step));
    }

    test::AutomationObject world;
    int calls = 0;
};

TEST_F(KeyboardStepGate, EachAnswerOfAStepIsRecordedOnce)
{
    struct Case {
        const char* name;
        bool refusedEarlier;
        Result answer;
        int calls;
        StepState after;
        Strings lines;
    };
    const std::string label = "Tempo 120 BPM";
    const std::string leftSmallest =
        "Track heights were left at their smallest, \u201Cmicro\u201D \u2014 Pro Tools lost the front part way";
    const std::vector<Case> cases = {
        {"applied", false, Result::applied(), 1, StepState{{}, false}, {}},
        {"not applied",
         false,
         Result::notApplied("the tempo field was not found in the dialog"),
         1,
         StepState{{label + " not applied \u2014 the tempo field was not found in the dialog"}, false},
         {}},
        {"focus refused", false, Result::focusRefused(), 1, StepState{{label + refused}, true}, {refusalLog(label)}},
        {"focus lost part way: what the keys left is said as it stands",
         false,
         Result::focusLostPartWay(leftSmallest),
         1,
         StepState{{leftSmallest}, true},
         {refusalLog(label)}},
        {"after a refusal, applied", true, Result::applied(), 0, StepState{{label + skipped}, true}, {}},
        {"after a refusal, refused", true, Result::focusRefused(), 0, StepState{{label + skipped}, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        calls = 0;
        // GIVEN a run whose earlier steps were refused the focus or not
        StepState state{{}, c.refusedEarlier};
        // WHEN the step goes through the gate
        gate(label, state, [&c] { return c.answer; });
        // THEN it ran only without an earlier refusal, and the state holds its line
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(state, c.after);
        EXPECT_EQ(world.automationLines(), c.lines);
    }
}

TEST_F(KeyboardStepGate, OneRefusalSkipsEveryLaterStepOfTheRunWithOneLineEach)
{
    // GIVEN the finishing steps of a run, where the track height is refused the focus
    StepState state;
    const std::vector<std::pair<std::string, Result>> steps = {
        {"Track height 'jumbo'", Result::focusRefused()},
        {"Meter 6/8", Result::applied()},
        {"Tempo 120 BPM", Result::applied()},
    };
    // WHEN each goes through the gate in turn
    for (const auto& [label, answer] : steps) {
        gate(label, state, [answer] { return answer; });
    }
    // THEN only the first ran; it has its refusal line and one error log, each later one a skip line
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(state.focusRefused);
    EXPECT_EQ(state.notApplied,
              (Strings{"Track height 'jumbo'" + refused, "Meter 6/8" + skipped, "Tempo 120 BPM" + skipped}));
    EXPECT_EQ(world.automationLines(), Strings{refusalLog("Track height 'jumbo'")});
    EXPECT_EQ(world.capture.sharedSink()->entries().back().level, sk::log::Level::error);
}

TEST_F(KeyboardStepGate, AStepThatThrowsIsNotAppliedAndTheRunGoesOn)
{
    // GIVEN a step that fails by throwing instead of answering
    StepState state;
    gate("Meter 6/8", state, []() -> Result { throw std::runtime_error("the Change Meter dialog went away"); });
    // WHEN a later step runs
    gate("Tempo 120 BPM", state, [] { return Result::applied(); });
    // THEN the failure is one line and the later step still ran
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(state, (StepState{{"Meter 6/8 not applied \u2014 the Change Meter dialog went away"}, false}));
}

TEST_F(KeyboardStepGate, StepsWithNothingToDoTouchNeitherProToolsNorTheRun)
{
    // GIVEN a job with or without a normalise ceiling, and tracks or none
    MultiTrackImportData withCeiling;
    withCeiling.normalizeCeilingDBFS = -1.0F;
    const MultiTrackImportData withoutCeiling;
    struct Case {
        const char* name;
        std::function<QCoro::Task<Strings>(ProToolsAutomation&)> run;
    };
    const std::vector<Case> cases = {
        {"normalise with a ceiling and no tracks",
         [&](ProToolsAutomation& a) { return a.keyboardSteps().normalizeLevels({}, withCeiling); }},
        {"normalise tracks without a ceiling",
         [&](ProToolsAutomation& a) {
             return a.keyboardSteps().normalizeLevels({"Kick", "Snare"}, withoutCeiling);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the step runs
        const Strings warnings = runTask(c.run(world.automation));
        // THEN it warns of nothing and sent no PTSL request
        EXPECT_EQ(warnings, Strings{});
        EXPECT_EQ(world.ptsl.calls, Strings{});
    }

    // AND a track height for no tracks is applied without a request (no Pro Tools runs here: any
    // attempt to bring it forward would be refused)
    EXPECT_EQ(runTask(world.automation.keyboardSteps().applyTrackHeightStep(TrackHeight::jumbo, {})),
              Result::applied());
    EXPECT_EQ(world.ptsl.calls, Strings{});
}

TEST_F(KeyboardStepGate, AJobWithACeilingHandsItsTracksToAudioSuiteNormalize)
{
    // GIVEN a job with a ceiling, and a session that holds none of the tracks asked for
    MultiTrackImportData data;
    data.normalizeCeilingDBFS = -1.0F;
    world.ptsl.trackListResult = {};
    // WHEN its tracks are normalised
    const Strings warnings = runTask(world.automation.keyboardSteps().normalizeLevels({"Kick"}, data));
    // THEN Normalize looked for them in the session and its warning is the step's
    EXPECT_EQ(world.ptsl.calls, Strings{"trackList"});
    EXPECT_EQ(warnings, Strings{"Level not normalized \u2014 none of the tracks are in the session"});
}

TEST_F(KeyboardStepGate, TheMeterAndTempoStepsAnswerAsTheirDialogDriversDo)
{
    // GIVEN values that are no time signature and no tempo: the drivers refuse them before any dialog
    // WHEN the steps run THEN their answers come back unchanged
    EXPECT_EQ(runTask(world.automation.keyboardSteps().applySessionMeterStep(0, 4)),
              Result::notApplied("0/4 is not a time signature"));
    EXPECT_EQ(runTask(world.automation.keyboardSteps().applySessionTempoStep(-5)),
              Result::notApplied("-5 BPM is not a tempo"));
}

} // namespace
} // namespace quenda
