// Track height by key stepping against the simulated Pro Tools: the Control-Option arrows sent,
// each with its moment on virtual time, the heights the session's tracks have afterwards, what the
// step answers, and the refusals that keep keys from reaching another application.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/windows/KeyboardSteps.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/TimeOperationsDialogs.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

using Result = KeyboardStepResult;
using Height = ptsim::TrackHeight;
using Heights = std::map<std::string, Height>;
using Strings = std::vector<std::string>;

// Writes down every key press sent, as "<ms> ⌃⌥Down", and passes it on to the desktop.
struct KeyRecorder final : sk::EventSink {
    explicit KeyRecorder(ProToolsWorld& pt) : pt(pt) {}

    void post(const sk::PostedEvent& event, const sk::EventTarget& target) override
    {
        if (event.type == sk::EventType::keyDown) {
            const long long at = millisecondsAt(pt.world.time.monotonicNow()) - begun;
            const bool controlOption = (event.flags & (sk::eventFlags::control | sk::eventFlags::option))
                                       == (sk::eventFlags::control | sk::eventFlags::option);
            const std::string key = event.keyCode == sk::keyCode::downArrow ? "Down"
                                    : event.keyCode == sk::keyCode::upArrow ? "Up"
                                                                            : std::to_string(event.keyCode);
            presses.push_back(std::to_string(at) + " " + (controlOption ? "⌃⌥" : "") + key);
        }
        pt.world.desktop->post(event, target);
    }

    ProToolsWorld& pt;
    long long begun = 0;
    Strings presses;
};

// The presses of one height: 8 downs 20 ms apart from 0, then `up` ups from 260 ms (100 ms after
// the last down's 20 ms), 20 ms apart.
Strings keySequence(std::int64_t up)
{
    Strings presses;
    for (long long n = 0; n < 8; ++n) {
        presses.push_back(std::to_string(20 * n) + " ⌃⌥Down");
    }
    for (long long n = 0; n < up; ++n) {
        presses.push_back(std::to_string(260 + 20 * n) + " ⌃⌥Up");
    }
    return presses;
}

// Pro Tools in front with Kick, Snare, Bass and Vox at its default height (Vox selected), a
// bystander behind it to catch stray keys, and the automation on the world's virtual time, its
// PTSL track selection handed to the simulated session.
class TrackHeightTest : public ::testing::Test {
protected:
    TrackHeightTest()
    {
        pt.openSession("Song", {"Kick", "Snare", "Bass", "Vox"});
        pt.select({"Vox"});
        ptsim::setSessionMeter(pt.proTools, {3, 4});
        bystander = pt.world.desktop->addBystander("com.example.bystander", "Bystander", {1300, 150}, {600, 400});
        pt.world.desktop->bringToFront(pt.pid);
        ptsl.onSelectTracksByName = [this](const Strings& names, ptk::PTSLSelectionMode mode) {
            if (mode == ptk::PTSLSelectionMode::replace) {
                pt.select(names);
            }
        };
    }

    // Starts the task (it runs at once, up to its first pause) and runs it to its end on virtual
    // time; its presses are timed from its start.
    template <class Make> auto run(Make make)
    {
        recorder->begun = millisecondsAt(pt.world.time.monotonicNow());
        const auto started = start(make(), pt.world.time);
        for (int i = 0; i < 100000 && !started->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(started->done);
        using Value = typename std::remove_cvref_t<decltype(started->result)>::value_type;
        return started->result.value_or(Value{});
    }
    Result height(TrackHeight height, Strings names)
    {
        return run([&] { return automation.keyboardSteps().applyTrackHeight(height, std::move(names)); });
    }

    Heights heights() const
    {
        Heights byName;
        const std::optional<ptsim::Session> session = pt.proTools.session();
        for (const ptsim::Track& track : session->tracks) {
            byName[track.name] = track.height;
        }
        return byName;
    }
    Strings heightLines() const { return linesContaining(automationLines(capture), "Track height '"); }
    void refuseActivation()
    {
        pt.world.desktop->setActivation(pt.pid, ptsim::Activation::refused);
        pt.world.desktop->bringToFront(bystander);
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    sk::ProcessId bystander = 0;
    std::shared_ptr<KeyRecorder> recorder = std::make_shared<KeyRecorder>(pt);
    sk::ScopedEventSink recording{recorder};
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ptk::FakePTSLClient ptsl;
    AutomationStage stage{ptsl, ops, pt.world.time, pt.world.workspace};
    ProToolsAutomation& automation = stage.automation;
};

TEST_F(TrackHeightTest, EachHeightIsTheFloorThenItsStepsUpOnTheNamedTracksOnly)
{
    struct Case {
        TrackHeight height;
        const char* name;
        std::int64_t up;
        Height reached;
    };
    const std::vector<Case> cases = {
        {TrackHeight::small, "small", 2, Height::small},
        {TrackHeight::medium, "medium", 3, Height::medium},
        {TrackHeight::large, "large", 4, Height::large},
        {TrackHeight::jumbo, "jumbo", 5, Height::jumbo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->presses.clear();
        capture.sink().clear();
        pt.proTools.editSession([](ptsim::Session& session) {
            for (ptsim::Track& track : session.tracks) {
                track.height = Height::medium;
            }
        });
        // WHEN Kick and Bass are given the height
        const Result result = height(c.height, {"Kick", "Bass"});
        // THEN it is applied: 8 Control-Option-Down, 100 ms, then height + 2 Control-Option-Up, 20 ms
        // after each press, reach Pro Tools alone
        EXPECT_EQ(result, Result::applied());
        EXPECT_EQ(recorder->presses, keySequence(c.up));
        EXPECT_TRUE(pt.world.desktop->receivedBy(bystander).empty());
        // AND exactly the named tracks have it; Vox, selected before, keeps its own
        EXPECT_EQ(
            heights(),
            (Heights{{"Kick", c.reached}, {"Snare", Height::medium}, {"Bass", c.reached}, {"Vox", Height::medium}}));
        EXPECT_EQ(heightLines(),
                  Strings{"Track height '" + std::string(c.name) + "': set via Ctrl+Opt stepping (floor + "
                          + std::to_string(c.up) + " up) on 2 selected tracks"});
    }
}

TEST_F(TrackHeightTest, TheStepResizesEverySessionTrackItIsGiven)
{
    // WHEN the run's set of session track names goes through the step
    const Result result = run([this] {
        return automation.keyboardSteps().applyTrackHeightStep(TrackHeight::large,
                                                               sk::text::CanonicalSet{"Kick", "Snare", "Bass", "Vox"});
    });
    // THEN every track of the session is large
    EXPECT_EQ(result, Result::applied());
    EXPECT_EQ(
        heights(),
        (Heights{{"Kick", Height::large}, {"Snare", Height::large}, {"Bass", Height::large}, {"Vox", Height::large}}));
    EXPECT_EQ(heightLines(),
              Strings{"Track height 'large': set via Ctrl+Opt stepping (floor + 4 up) on 4 selected tracks"});
}

TEST_F(TrackHeightTest, NoNamesSendNothingAndSelectNothing)
{
    // WHEN the height is asked for no tracks
    const Result result = height(TrackHeight::jumbo, {});
    // THEN it counts as applied, with no request, no key and no height changed
    EXPECT_EQ(result, Result::applied());
    EXPECT_EQ(ptsl.calls, Strings{});
    EXPECT_EQ(recorder->presses, Strings{});
    EXPECT_EQ(heights().at("Vox"), Height::medium);
    EXPECT_EQ(heightLines(), Strings{});
}

TEST_F(TrackHeightTest, AFailedSelectionLeavesTheKeysOnProToolsOwnSelection)
{
    // GIVEN Pro Tools refusing the selection by name
    ptsl.fail("selectTracksByName", ptk::PTSLError::commandFailed("no such track"));
    // WHEN Kick is given the small height
    const Result result = height(TrackHeight::small, {"Kick"});
    // THEN the keys still go, and act on the track Pro Tools had selected
    EXPECT_EQ(result, Result::applied());
    EXPECT_EQ(recorder->presses, keySequence(2));
    EXPECT_EQ(heights().at("Vox"), Height::small);
    EXPECT_EQ(heights().at("Kick"), Height::medium);
}

TEST_F(TrackHeightTest, ProToolsNotComingForwardSendsNoKeyAndSkipsTheRunsLaterKeyboardSteps)
{
    // GIVEN Pro Tools behind another application, refusing to come forward
    refuseActivation();
    KeyboardSteps::KeyboardStepState state;
    // WHEN the track height and then the meter go through the gate
    run([&] {
        return automation.keyboardSteps().keyboardStepGate("Track height 'jumbo'", state, [this] {
            return automation.keyboardSteps().applyTrackHeightStep(TrackHeight::jumbo, sk::text::CanonicalSet{"Kick"});
        });
    });
    run([&] {
        return automation.keyboardSteps().keyboardStepGate(
            "Meter 6/8", state, [this] { return automation.keyboardSteps().applySessionMeterStep(6, 8); });
    });
    // THEN no key went anywhere, no height changed and the meter was not attempted
    EXPECT_EQ(recorder->presses, Strings{});
    EXPECT_TRUE(pt.world.desktop->receivedBy(bystander).empty());
    EXPECT_EQ(heights().at("Kick"), Height::medium);
    EXPECT_EQ(ptsim::sessionMeter(pt.proTools), (ptsim::TimeSignature{3, 4}));
    // AND the run holds the refusal and the skip, with the refusal logged
    EXPECT_EQ(
        state.notApplied,
        (Strings{"Track height 'jumbo' not applied \u2014 Pro Tools did not come to the front",
                 "Meter 6/8 not applied \u2014 skipped \u2014 Pro Tools did not take the focus earlier in this run"}));
    EXPECT_EQ(heightLines(),
              (Strings{"Track height 'jumbo': Pro Tools is not frontmost \u2014 not sending the resize keys",
                       "Track height 'jumbo': Pro Tools refused the focus \u2014 every keyboard-driven step after this "
                       "one is skipped, not attempted"}));
}

TEST_F(TrackHeightTest, ProToolsLosingTheFrontStopsTheKeysBeforeTheyReachAnotherApplication)
{
    struct Case {
        const char* name;
        std::size_t keyEventsBeforeSteal;
        Strings presses;
        Height reached;
        std::string heightsLeft;
    };
    const Strings floorRun = keySequence(0);
    const auto downs = [&](std::size_t count) { return Strings(floorRun.begin(), floorRun.begin() + count); };
    const std::vector<Case> cases = {
        {"after the first key's down", 1, downs(1), Height::small,
         "Track heights were left 1 step lower than they were, or at \u201Cmicro\u201D, the smallest"},
        {"after the first key", 2, downs(1), Height::small,
         "Track heights were left 1 step lower than they were, or at \u201Cmicro\u201D, the smallest"},
        {"after two keys", 4, downs(2), Height::mini,
         "Track heights were left 2 steps lower than they were, or at \u201Cmicro\u201D, the smallest"},
        {"during the floor run", 6, downs(3), Height::micro,
         "Track heights were left 3 steps lower than they were, or at \u201Cmicro\u201D, the smallest"},
        {"between a key's down and its up", 5, downs(3), Height::micro,
         "Track heights were left 3 steps lower than they were, or at \u201Cmicro\u201D, the smallest"},
        {"after as many keys as there are heights below the tallest", 12, downs(6), Height::micro,
         "Track heights were left at their smallest, \u201Cmicro\u201D"},
        {"in the pause before the up keys", 16, floorRun, Height::micro,
         "Track heights were left at their smallest, \u201Cmicro\u201D"},
        {"after the first up key", 18, keySequence(1), Height::mini,
         "Track heights were left at \u201Cmini\u201D, below \u201Cjumbo\u201D"},
        {"during the up keys", 20, keySequence(2), Height::small,
         "Track heights were left at \u201Csmall\u201D, below \u201Cjumbo\u201D"},
        {"one up key short", 24, keySequence(4), Height::large,
         "Track heights were left at \u201Clarge\u201D, below \u201Cjumbo\u201D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->presses.clear();
        capture.sink().clear();
        pt.proTools.editSession([](ptsim::Session& session) { session.tracks.front().height = Height::medium; });
        pt.world.desktop->bringToFront(pt.pid);
        // GIVEN another application taking the front after that many key events reached Pro Tools
        pt.world.desktop->stealFocusAfterKeys(pt.pid, c.keyEventsBeforeSteal, bystander);
        // WHEN Kick is given the jumbo height
        const Result result = height(TrackHeight::jumbo, {"Kick"});
        // THEN the step is refused the focus, saying which height the keys sent before left, no
        // key (not even a key's up) reached the other application, and Kick has the height they
        // gave it
        EXPECT_EQ(result, Result::focusLostPartWay(c.heightsLeft + " \u2014 Pro Tools lost the front part way"));
        EXPECT_EQ(recorder->presses, c.presses);
        EXPECT_TRUE(pt.world.desktop->receivedBy(bystander).empty());
        EXPECT_EQ(heights().at("Kick"), c.reached);
        EXPECT_EQ(heightLines(), Strings{"Track height 'jumbo': Pro Tools is no longer frontmost \u2014 the remaining "
                                         "resize keys were not sent"});
    }
}

} // namespace
} // namespace quenda::test
