// Output routing against the simulated Pro Tools: the route chosen through the output pop-up and
// Search Outputs, the failures each step can meet, the thrown texts and lines logged, what is left
// on screen, and every track's output afterwards (the named ones routed, no other touched).

#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/WindowFixtures.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/model/CoreError.h>

#include <ProToolsSimulator/ui/EditWindowSwitches.h>
#include <ProToolsSimulator/ui/OutputMenu.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/events/EventPosting.h>
#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using AX = AXUIAutomator;
using Outputs = std::map<std::string, std::string>;

const std::vector<std::string> sessionTracks{"Kick", "Snare", "Bass", "Vox"};
const std::string startOutput = "Out 1-2";
// A bus whose name ends in characters that are not ASCII: typed without them.
const std::string starBus = "Bus 9-10 \u2605";

// Every session track on its starting output, except those listed.
Outputs outputsWith(const Outputs& changed)
{
    Outputs outputs;
    for (const std::string& name : sessionTracks) {
        outputs[name] = startOutput;
    }
    for (const auto& [name, output] : changed) {
        outputs[name] = output;
    }
    return outputs;
}

// apply's error, or none when it returned.
QCoro::Task<std::optional<CoreError>> applyError(ProToolsRouting& routing, std::vector<std::string> names,
                                                 std::string route)
{
    std::optional<CoreError> error;
    try {
        co_await routing.apply(std::move(names), std::move(route));
    } catch (const CoreError& thrown) {
        error.emplace(thrown);
    }
    co_return error;
}

// Passes every posted event on to the desktop, counting what the automation sent.
struct CountingSink final : sk::EventSink {
    explicit CountingSink(std::shared_ptr<sk::EventSink> next) : next(std::move(next)) {}
    void post(const sk::PostedEvent& event, const sk::EventTarget& target) override
    {
        ++posted;
        next->post(event, target);
    }
    std::shared_ptr<sk::EventSink> next;
    std::size_t posted = 0;
};

// Public throughout: the failure table's arrangements reach into it.
class OutputRouting : public ::testing::Test {
public:
    OutputRouting()
    {
        pt.openSession("Song", sessionTracks);
        pt.proTools.editSession([](ptsim::Session& session) {
            session.io.buses.push_back({starBus, true, "Stereo", ""});
        });
        ptsl.onSelectTracksByName = [this](const std::vector<std::string>& names, ptk::PTSLSelectionMode) {
            pt.select(names);
        };
    }

    // Runs apply to its end on virtual time, then lets the windows be given back.
    std::optional<CoreError> apply(std::vector<std::string> names, std::string route, ProToolsRouting* with = nullptr)
    {
        ProToolsRouting& used = with ? *with : routing;
        const auto run = start(applyError(used, std::move(names), std::move(route)), pt.world.time);
        for (int i = 0; i < 100000 && !run->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(run->done);
        pt.world.time.advance(2s);
        return run->result.value_or(std::nullopt);
    }

    // The Edit window's I/O column on, as apply turns it on, for a test that reads a pop-up first.
    sk::ax::Element outputPopUp(const std::string& name)
    {
        const auto shown = start(ops.setIOView(), pt.world.time);
        for (int i = 0; i < 1000 && !shown->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        const auto popUp = ops.routingPopUp(name);
        EXPECT_TRUE(popUp);
        return *popUp;
    }

    Outputs outputs() const
    {
        Outputs outputs;
        const std::optional<ptsim::Session> session = pt.proTools.session();
        for (const ptsim::Track& track : session->tracks) {
            outputs[track.name] = track.output;
        }
        return outputs;
    }

    std::vector<std::string> lines() const { return automationLines(capture); }
    std::size_t linesBeginning(const std::string& prefix) const
    {
        const auto all = lines();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
    bool logged(const std::string& line) const
    {
        const auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    // What the run may leave on screen: a routing menu, Search Outputs, New Memory Location.
    std::vector<std::string> leftOpen()
    {
        std::vector<std::string> open;
        const sk::ax::Element application = pt.application();
        for (const sk::ax::Element& child : AX::axChildren(application)) {
            if (AX::axRole(child) == "AXMenu") {
                open.push_back("menu");
            }
        }
        for (const sk::ax::Element& window : AX::axWindows(application)) {
            const std::string title = AX::axTitle(window).value_or("");
            if (title.empty() && AX::axSubrole(window) == "AXDialog") {
                open.push_back("menu window");
            } else if (title.find("Search Outputs") != std::string::npos
                       || title.find("New Memory Location") != std::string::npos) {
                open.push_back(title);
            }
        }
        return open;
    }

    void setSwitches(const std::function<void(ptsim::EditWindowSwitches&)>& change)
    {
        ptsim::EditWindowSwitches switches = pt.ui->editWindowSwitches();
        change(switches);
        pt.ui->setEditWindowSwitches(switches);
    }

    void setOutput(const std::string& name, const std::string& output)
    {
        pt.proTools.editSession([&](ptsim::Session& session) { session.findTrack(name)->output = output; });
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    ptk::FakePTSLClient ptsl;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ProToolsRouting routing{ops, &ptsl, pt.world.time, pt.world.workspace};
};

std::string attemptsFailed(const std::string& typed)
{
    return "Failed to set routing to '" + typed + "' after 5 attempts";
}

// --- One step failing in some or all attempts ---

struct FailureCase {
    const char* name;
    std::function<void(OutputRouting&, ptsim::OutputMenuBehaviour&)> arrange;
    std::string route;
    std::optional<std::string> error; // none: the run succeeds
    std::vector<std::string> lines;   // logged, each at least once
    std::string repeatedLine;         // logged in every one of the attempts (attempt n/5 appended)
    bool routed;                      // Kick shows the route afterwards
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoutingFailures : public OutputRouting, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RoutingFailures, EachFailedStepCostsOneAttemptAndLeavesNothingOpen)
{
    const FailureCase& c = GetParam();
    // GIVEN the simulated Pro Tools answering this way
    ptsim::OutputMenuBehaviour behaviour;
    c.arrange(*this, behaviour);
    ptsim::setOutputMenuBehaviour(*pt.ui, behaviour);
    // WHEN Kick is routed
    const std::optional<CoreError> error = apply({"Kick"}, c.route);
    // THEN the run ends as listed, with the lines that say why
    EXPECT_EQ(error ? std::optional<std::string>(error->text()) : std::nullopt, c.error);
    if (error) {
        EXPECT_EQ(error->kind(), CoreError::Kind::invalidState);
    }
    for (const std::string& line : c.lines) {
        EXPECT_TRUE(logged(line)) << line;
    }
    if (!c.repeatedLine.empty()) {
        for (int attempt = 1; attempt <= 5; ++attempt) {
            EXPECT_EQ(linesBeginning(c.repeatedLine + std::to_string(attempt) + "/5"), 1U) << attempt;
        }
    }
    // AND no menu, Search Outputs or New Memory Location is left, no memory location was made
    EXPECT_EQ(leftOpen(), std::vector<std::string>{});
    EXPECT_TRUE(pt.proTools.session()->memoryLocations.empty());
    // AND only Kick may have changed
    EXPECT_EQ(outputs(), outputsWith(c.routed ? Outputs{{"Kick", c.route}} : Outputs{}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutingFailures,
    ::testing::Values(
        FailureCase{"routedAtFirstAttempt",
                    [](OutputRouting&, ptsim::OutputMenuBehaviour&) {},
                    "Bus 3-4",
                    std::nullopt,
                    {},
                    "",
                    true},
        FailureCase{"menuAsAnApplicationMenu",
                    [](OutputRouting&, ptsim::OutputMenuBehaviour& b) {
                        b.menuKind = ptsim::OutputMenuBehaviour::MenuKind::applicationMenu;
                    },
                    "Bus 3-4",
                    std::nullopt,
                    {},
                    "",
                    true},
        FailureCase{"editWindowNotInFront",
                    [](OutputRouting& r, ptsim::OutputMenuBehaviour&) {
                        r.setSwitches([](ptsim::EditWindowSwitches& s) { s.raiseRefused = s.mainRefused = true; });
                        r.pt.ui->addWindow("Memory Locations", "AXStandardWindow", {{1200, 700}, {300, 200}});
                    },
                    "Bus 3-4",
                    attemptsFailed("Bus 3-4"),
                    {},
                    "applyRouting: Edit window is not in front (attempt ",
                    false},
        FailureCase{"menuNeverOpens",
                    [](OutputRouting&, ptsim::OutputMenuBehaviour& b) { b.menuOpens = false; },
                    "Bus 3-4",
                    attemptsFailed("Bus 3-4"),
                    {},
                    "applyRouting: routing menu did not open after Shift+Option-click (attempt ",
                    false},
        FailureCase{"menuClosesUnderTheArrows",
                    [](OutputRouting&, ptsim::OutputMenuBehaviour& b) { b.closesUnderArrows = true; },
                    "Bus 3-4",
                    attemptsFailed("Bus 3-4"),
                    {"applyRouting: routing menu closed under the arrow keys (attempt 5/5) — keypad Enter withheld, "
                     "retrying"},
                    "applyRouting: routing menu closed under the arrow keys (attempt ",
                    false},
        FailureCase{"noSearchOutputsAndNewMemoryLocationCancelled",
                    [](OutputRouting&, ptsim::OutputMenuBehaviour& b) { b.searchOpens = false; },
                    "Bus 3-4",
                    attemptsFailed("Bus 3-4"),
                    {"applyRouting: Search Outputs window did not open (attempt 5/5)"},
                    "applyRouting: Search Outputs window did not open (attempt ",
                    false},
        FailureCase{
            "entryMissingOnce",
            [](OutputRouting&, ptsim::OutputMenuBehaviour& b) { b.entryMissingTimes = 1; },
            "Bus 3-4",
            std::nullopt,
            {"performRouteSelection: route entry 'Bus 3-4' not found", "Routing verification failed (attempt 1/5)"},
            "",
            true},
        FailureCase{"entryMissingTwice",
                    [](OutputRouting&, ptsim::OutputMenuBehaviour& b) { b.entryMissingTimes = 2; },
                    "Bus 3-4",
                    "'Bus 3-4' is not an output or bus in this session",
                    {"performRouteSelection: route entry 'Bus 3-4' not found"},
                    "",
                    false},
        FailureCase{"fiveFailedVerifications",
                    [](OutputRouting&, ptsim::OutputMenuBehaviour& b) { b.ignoredChoices = 5; },
                    "Bus 3-4",
                    attemptsFailed("Bus 3-4"),
                    {},
                    "Routing verification failed (attempt ",
                    false},
        FailureCase{"alreadyRoutedExactly",
                    [](OutputRouting& r, ptsim::OutputMenuBehaviour& b) {
                        r.setOutput("Kick", "Bus 3-4");
                        b.menuOpens = false; // a click would cost the attempt
                    },
                    "Bus 3-4",
                    std::nullopt,
                    {"applyRouting: all 1 track(s) already routed to 'Bus 3-4' (exact) — skipping attempt 1"},
                    "",
                    true},
        FailureCase{"alreadyRoutedCanonically",
                    [](OutputRouting& r, ptsim::OutputMenuBehaviour& b) {
                        r.setOutput("Kick", "Bus 3-4");
                        r.setSwitches([](ptsim::EditWindowSwitches& s) { s.outputShownSuffix = " <"; });
                        b.menuOpens = false;
                    },
                    "Bus 3-4",
                    std::nullopt,
                    {"applyRouting: all 1 track(s) already routed to 'Bus 3-4' (canonical) — skipping attempt 1"},
                    "",
                    true},
        FailureCase{"verifiedCanonically",
                    [](OutputRouting& r, ptsim::OutputMenuBehaviour&) {
                        r.setSwitches([](ptsim::EditWindowSwitches& s) { s.outputShownSuffix = " <"; });
                    },
                    "Bus 3-4",
                    std::nullopt,
                    {"applyRouting: 'Kick' verified against 'Bus 3-4' only after canonicalisation (pop-up reads "
                     "'Bus 3-4 <')"},
                    "",
                    true},
        FailureCase{
            "nonASCIIRoute", [](OutputRouting&, ptsim::OutputMenuBehaviour&) {}, starBus, std::nullopt, {}, "", true},
        FailureCase{"nonASCIIRouteMissing",
                    [](OutputRouting&, ptsim::OutputMenuBehaviour& b) { b.entryMissingTimes = -1; },
                    starBus,
                    "'Bus 9-10' is not an output or bus in this session",
                    {"performRouteSelection: route entry 'Bus 9-10 \u2605' not found"},
                    "",
                    false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(OutputRouting, AttemptLineNamesTheClickAndWhatThePopUpShowed)
{
    // GIVEN Kick on its first output
    outputPopUp("Kick");
    // WHEN it is routed
    EXPECT_EQ(apply({"Kick"}, "Bus 3-4"), std::nullopt);
    // THEN the attempt's line names the track, the route, the live click point and the old value
    const auto position = AX::axPosition(*ops.routingPopUp("Kick"));
    const auto size = AX::axSize(*ops.routingPopUp("Kick"));
    ASSERT_TRUE(position && size);
    const std::string point = "(" + sk::text::formatDouble(position->x + size->width / 2) + ", "
                              + sk::text::formatDouble(position->y + size->height / 2) + ")";
    EXPECT_TRUE(logged("applyRouting: attempt 1/5 track='Kick' → 'Bus 3-4'; click=" + point
                       + " source=live-AX frontWindow='Edit: Song' popUpValue='Out 1-2'"))
        << ::testing::PrintToString(lines());
}

TEST_F(OutputRouting, CoveringWindowIsMinimisedForTheClickAndGivenBack)
{
    struct Case {
        const char* name;
        bool menuOpens;
        std::optional<std::string> error;
    };
    for (const Case& c : {Case{"succeeded", true, std::nullopt}, Case{"failed", false, attemptsFailed("Bus 3-4")}}) {
        SCOPED_TRACE(c.name);
        // GIVEN a plug-in window lying over Kick's output pop-up
        setOutput("Kick", startOutput);
        ptsim::OutputMenuBehaviour behaviour;
        behaviour.menuOpens = c.menuOpens;
        ptsim::setOutputMenuBehaviour(*pt.ui, behaviour);
        const auto position = *AX::axPosition(outputPopUp("Kick"));
        const auto plugIn = *pt.ui->addCoveringWindow("Plug-in: EQ", "AXFloatingWindow",
                                                      {{position.x - 20, position.y - 20}, {200, 100}});
        // WHEN Kick is routed
        const auto error = apply({"Kick"}, "Bus 3-4");
        // THEN the run ends as listed, and the plug-in window is back afterwards either way
        EXPECT_EQ(error ? std::optional<std::string>(error->text()) : std::nullopt, c.error);
        EXPECT_EQ(linesBeginning("routing: minimised 'Plug-in: EQ' — it covered the pop-up at "), 1U);
        EXPECT_EQ(isMinimised(*pt.ui, plugIn), false);
        EXPECT_EQ(outputs()["Kick"], c.error ? startOutput : std::string("Bus 3-4"));
        pt.ui->removeElement(plugIn);
        capture.sink().clear();
    }
}

// --- Clicks and typing only into Pro Tools ---

TEST_F(OutputRouting, NoClickWhileAnotherApplicationHoldsTheFront)
{
    // GIVEN another application taking the front once the tracks are selected, and Pro Tools then
    // refusing to come forward
    const sk::ProcessId bystander =
        pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
    ptsl.onSelectTracksByName = [&](const std::vector<std::string>& names, ptk::PTSLSelectionMode) {
        pt.select(names);
        pt.world.desktop->setActivation(pt.pid, ptsim::Activation::refused);
        pt.world.desktop->bringToFront(bystander);
    };
    // WHEN Kick and Snare are routed
    const auto error = apply({"Kick", "Snare"}, "Bus 3-4");
    // THEN every attempt is given up before its click, and nothing reached the other application
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), attemptsFailed("Bus 3-4"));
    EXPECT_EQ(linesBeginning("ensureEditWindowFrontmost: Pro Tools would not come forward — sending no click"), 5U);
    EXPECT_EQ(linesBeginning("applyRouting: Edit window is not in front (attempt "), 5U);
    EXPECT_EQ(pt.world.desktop->receivedBy(bystander), std::vector<sk::PostedEvent>{});
    EXPECT_EQ(outputs(), outputsWith({}));
}

TEST_F(OutputRouting, TypingIsWithheldWhenAnotherApplicationTookTheFront)
{
    // GIVEN another application taking the front as the first keypad Enter reaches Pro Tools
    const sk::ProcessId bystander =
        pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
    bool stolen = false;
    pt.observeKeys([&](const sk::PostedEvent& event) {
        if (!stolen && event.type == sk::EventType::keyDown && event.keyCode == sk::keyCode::keypadEnter) {
            stolen = true;
            pt.world.desktop->bringToFront(bystander);
        }
    });
    // WHEN Kick is routed
    const auto error = apply({"Kick"}, "Bus 3-4");
    // THEN the first attempt types nothing, the second (with Pro Tools brought back) routes Kick,
    // and no key or click reached the other application
    EXPECT_EQ(error, std::nullopt);
    EXPECT_TRUE(logged("applyRouting: typing (attempt 1/5) withheld — Pro Tools is not in front "
                       "(frontmost=com.example.Bystander)"));
    EXPECT_EQ(linesBeginning("applyRouting: attempt 2/5 "), 1U);
    EXPECT_EQ(pt.world.desktop->receivedBy(bystander), std::vector<sk::PostedEvent>{});
    EXPECT_EQ(outputs(), outputsWith({{"Kick", "Bus 3-4"}}));
    EXPECT_EQ(leftOpen(), std::vector<std::string>{});
}

// --- Which tracks change ---

struct SelectionCase {
    const char* name;
    std::vector<std::string> names;
    std::vector<std::string> selectedBefore;
    enum class Client { works, fails, absent } client;
    std::optional<std::string> error;
    Outputs routed;
    std::vector<std::vector<std::string>> ptslSelections;
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoutingSelection : public OutputRouting, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(RoutingSelection, OnlyTheNamedTracksChange)
{
    const SelectionCase& c = GetParam();
    // GIVEN another track left selected, and a PTSL client that selects, fails or is absent
    pt.select(c.selectedBefore);
    if (c.client == SelectionCase::Client::fails) {
        ptsl.fail("selectTracksByName", ptk::PTSLError::commandFailed("Track selection refused"));
    }
    ProToolsRouting withoutClient{ops, nullptr, pt.world.time, pt.world.workspace};
    // WHEN the tracks are routed
    const auto error = apply(c.names, "Bus 3-4", c.client == SelectionCase::Client::absent ? &withoutClient : nullptr);
    // THEN the run ends as listed
    EXPECT_EQ(error ? std::optional<std::string>(error->text()) : std::nullopt, c.error);
    // AND every named track that could be selected is routed, and no other track changed
    EXPECT_EQ(outputs(), outputsWith(c.routed));
    if (c.client == SelectionCase::Client::works) {
        EXPECT_EQ(ptsl.selectedNames, c.ptslSelections);
    }
    if (c.client == SelectionCase::Client::fails) {
        EXPECT_TRUE(logged("ProToolsRouting.selectTracks: PTSL multi-select failed, routing focused track only: "
                           "Track selection refused"));
    }
    EXPECT_EQ(leftOpen(), std::vector<std::string>{});
}

const std::string onlyFirst = "'Bus 3-4' was set on 'Kick' only — the other track(s) couldn't be selected";

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutingSelection,
    ::testing::Values(SelectionCase{"oneNameStaleSelection",
                                    {"Kick"},
                                    {"Bass"},
                                    SelectionCase::Client::works,
                                    std::nullopt,
                                    {{"Kick", "Bus 3-4"}},
                                    {}},
                      SelectionCase{"twoNamesSelected",
                                    {"Kick", "Snare"},
                                    {"Bass"},
                                    SelectionCase::Client::works,
                                    std::nullopt,
                                    {{"Kick", "Bus 3-4"}, {"Snare", "Bus 3-4"}},
                                    {{"Kick", "Snare"}}},
                      SelectionCase{"threeNamesInTheirOrder",
                                    {"Vox", "Kick", "Snare"},
                                    {},
                                    SelectionCase::Client::works,
                                    std::nullopt,
                                    {{"Vox", "Bus 3-4"}, {"Kick", "Bus 3-4"}, {"Snare", "Bus 3-4"}},
                                    {{"Vox", "Kick", "Snare"}}},
                      SelectionCase{"failedMultiSelect",
                                    {"Kick", "Snare"},
                                    {"Bass"},
                                    SelectionCase::Client::fails,
                                    onlyFirst,
                                    {{"Kick", "Bus 3-4"}},
                                    {}},
                      SelectionCase{"noClient",
                                    {"Kick", "Snare"},
                                    {"Bass"},
                                    SelectionCase::Client::absent,
                                    onlyFirst,
                                    {{"Kick", "Bus 3-4"}},
                                    {}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(OutputRouting, FailedSelectionStillSucceedsWhenEveryTrackAlreadyShowsTheRoute)
{
    // GIVEN both tracks already on the route, and a selection that fails
    setOutput("Kick", "Bus 3-4");
    setOutput("Snare", "Bus 3-4");
    ptsl.fail("selectTracksByName", ptk::PTSLError::commandFailed("Track selection refused"));
    // WHEN they are routed
    const auto error = apply({"Kick", "Snare"}, "Bus 3-4");
    // THEN nothing was to be done
    EXPECT_EQ(error, std::nullopt);
    EXPECT_TRUE(logged("applyRouting: all 2 track(s) already routed to 'Bus 3-4' (exact) — skipping attempt 1"));
    EXPECT_EQ(outputs(), outputsWith({{"Kick", "Bus 3-4"}, {"Snare", "Bus 3-4"}}));
}

TEST_F(OutputRouting, EmptyTrackNamesFailBeforeAnythingIsSent)
{
    // GIVEN every event the automation posts counted
    auto sink = std::make_shared<CountingSink>(pt.world.desktop);
    sk::ScopedEventSink recording{sink};
    // WHEN no track is named
    const auto error = apply({}, "Bus 3-4");
    // THEN the run fails at once, having sent and logged nothing
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "trackNames cannot be empty");
    EXPECT_EQ(sink->posted, 0U);
    EXPECT_EQ(lines(), std::vector<std::string>{});
    EXPECT_TRUE(ptsl.calls.empty());
    EXPECT_EQ(outputs(), outputsWith({}));
}

TEST_F(OutputRouting, IsRoutedAsksEveryTrack)
{
    // GIVEN Kick on the route exactly and Snare on it as shown with a mark
    setOutput("Kick", "Bus 3-4");
    setOutput("Snare", "Bus 3-4");
    setSwitches([](ptsim::EditWindowSwitches& s) { s.outputShownSuffix = " <"; });
    outputPopUp("Kick");
    struct Case {
        std::vector<std::string> names;
        bool routed;
    };
    for (const Case& c : {Case{{"Kick", "Snare"}, true}, Case{{"Kick", "Bass"}, false}, Case{{}, false}}) {
        // WHEN asked THEN the answer is whether every named track shows it
        const auto asked = start(routing.isRouted(c.names, "Bus 3-4"), pt.world.time);
        ASSERT_TRUE(asked->done);
        EXPECT_EQ(*asked->result, c.routed);
    }
}

} // namespace
} // namespace quenda::test
