#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/WindowFixtures.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/ui/EditWindowSwitches.h>
#include <ProToolsSimulator/ui/Notices.h>
#include <ProToolsSimulator/ui/ProToolsMenus.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/events/KeyEvent.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using AX = AXUIAutomator;
using Kind = ptsim::SessionWindows::Kind;

const std::vector<std::string> trackNumberPath{"View", "Track Number"};
const std::vector<std::string> ioPath{"View", "Edit Window Views", "I/O"};
const std::string inputTitle = "Audio Input Path selector";
const std::string outputTitle = "Audio Output Path selector";
const std::string reorderedLine =
    "Audio IO pop-ups reordered by screen position — child order would have swapped input and output";

// The first child of `parent` titled `title`, as the simulated Pro Tools shows it.
std::optional<sk::ax::ElementId> simChildTitled(const ProToolsWorld& world, sk::ax::ElementId parent,
                                                const std::string& title)
{
    for (const sk::ax::Element& child : AX::axChildren(world.element(parent))) {
        if (AX::axTitle(child) == title) {
            return child.id();
        }
    }
    return std::nullopt;
}

// Lets virtual time run until the task has finished.
template <class T> void finish(const std::shared_ptr<Started<T>>& task, ProToolsWorld& pt)
{
    while (!task->done && pt.world.time.advanceToNextDeadline()) {
    }
    ASSERT_TRUE(task->done);
}

// Keys as an application saw them, with the instant each came.
struct ReceivedKey {
    sk::PostedEvent event;
    long long atMs;
};

struct OpsKeyRecorder {
    std::mutex mutex;
    std::vector<ReceivedKey> keys;
    void add(const sk::PostedEvent& event, long long atMs)
    {
        const std::lock_guard lock(mutex);
        keys.push_back({event, atMs});
    }
    std::vector<sk::PostedEvent> events()
    {
        const std::lock_guard lock(mutex);
        std::vector<sk::PostedEvent> out;
        for (const ReceivedKey& key : keys) {
            out.push_back(key.event);
        }
        return out;
    }
};

// An application beside Pro Tools that records the keys it is given.
struct RecordingInput final : ptsim::ApplicationInput {
    explicit RecordingInput(const sk::Clock& c) : clock(c) {}
    void key(const sk::PostedEvent& event) override { recorder.add(event, millisecondsAt(clock.monotonicNow())); }
    void mouse(const sk::PostedEvent&, sk::ax::ElementId) override {}
    const sk::Clock& clock;
    OpsKeyRecorder recorder;
};

class WindowOps : public ::testing::Test {
protected:
    WindowOps()
    {
        pt.observeKeys([this](const sk::PostedEvent& event) {
            if (event.type == sk::EventType::keyDown) {
                proToolsKeys.add(event, millisecondsAt(pt.world.time.monotonicNow()));
            }
        });
    }

    void openSession(const std::vector<std::string>& tracks = {"Kick", "Snare"}) { pt.openSession("Demo", tracks); }
    sk::ax::ElementId editWindow() const { return *pt.ui->window(Kind::edit); }
    sk::ax::ElementId header(const std::string& track) const { return *pt.ui->headerGroup(Kind::edit, track); }
    std::optional<sk::ax::Element> menuItem(const std::vector<std::string>& path) const
    {
        return AX::axMenuItemAtPath(path, pt.application());
    }
    bool isMarked(const std::vector<std::string>& path) const
    {
        const auto item = menuItem(path);
        return item && AX::axMenuItemMarkChar(*item) == "\u2713";
    }
    // A bystander application in front of Pro Tools, recording the keys it gets.
    std::shared_ptr<RecordingInput> bystanderInFront()
    {
        auto input = std::make_shared<RecordingInput>(pt.world.time);
        bystander = pt.world.launch("com.example.Bystander", "1.0", input);
        pt.world.desktop->bringToFront(bystander);
        return input;
    }
    // One of the pop-ups the simulated Pro Tools shows in a track header's Audio IO section.
    sk::ax::ElementId ioPopUp(const std::string& track, const std::string& title) const
    {
        const auto section = simChildTitled(pt, header(track), "Audio IO");
        const auto popUp = section ? simChildTitled(pt, *section, title) : std::nullopt;
        EXPECT_TRUE(popUp) << track << ": " << title;
        return popUp.value_or(0);
    }
    void setAudioIOLayout(ptsim::AudioIOLayout layout)
    {
        ptsim::EditWindowSwitches switches = pt.ui->editWindowSwitches();
        switches.audioIO = layout;
        pt.ui->setEditWindowSwitches(switches);
    }
    std::vector<std::string> lines() const { return automationLines(capture); }
    long long now() const { return millisecondsAt(pt.world.time.monotonicNow()); }
    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    OpsKeyRecorder proToolsKeys;
    sk::ProcessId bystander = 0;
};

// --- awaitQuiescence ---

struct QuiescenceCase {
    const char* name;
    // Where Pro Tools shows a progress indicator: nowhere, in a progress window of its own, or in
    // one of its session windows.
    enum class Where { nowhere, progressWindow, editWindow, mixWindow } where;
    int groupsAbove; // groups between the window and the indicator
    std::optional<std::chrono::milliseconds> openFor;
    long long finishedAtMs;
    std::vector<std::string> lines;
};

class Quiescence : public WindowOps, public ::testing::WithParamInterface<QuiescenceCase> {};

TEST_P(Quiescence, WaitsWhileAnotherWindowShowsProgress)
{
    const QuiescenceCase& c = GetParam();
    using Where = QuiescenceCase::Where;
    // GIVEN Pro Tools with a progress indicator somewhere, or none
    openSession();
    switch (c.where) {
    case Where::nowhere:
        break;
    case Where::progressWindow: {
        ptsim::ProgressWindowSpec progress;
        progress.depth = c.groupsAbove;
        progress.openFor = c.openFor;
        ASSERT_TRUE(ptsim::openProgressWindow(*pt.ui, progress));
        break;
    }
    case Where::editWindow:
        ASSERT_TRUE(ptsim::addProgressIndicator(*pt.ui, editWindow(), c.groupsAbove));
        break;
    case Where::mixWindow:
        ASSERT_TRUE(ptsim::addProgressIndicator(*pt.ui, *pt.ui->window(Kind::mix), c.groupsAbove));
        break;
    }
    const long long startedAt = now();
    // WHEN the automation waits for quiet with a budget of 3000 ms
    const auto wait = start(ops.awaitQuiescence(3000), pt.world.time);
    finish(wait, pt);
    // THEN it returns when settled, or at the budget, with the line that says which
    EXPECT_EQ(millisecondsAt(wait->finishedAt) - startedAt, c.finishedAtMs);
    EXPECT_EQ(lines(), c.lines);
}

const std::vector<std::string> stillBusy{"awaitQuiescence: still busy after 3000ms — proceeding"};

INSTANTIATE_TEST_SUITE_P(
    Cases, Quiescence,
    ::testing::Values(
        QuiescenceCase{"none", QuiescenceCase::Where::nowhere, 0, std::nullopt, 0, {}},
        // six tests, at 0 to 2500 ms
        QuiescenceCase{"neverSettles", QuiescenceCase::Where::progressWindow, 0, std::nullopt, 3000, stillBusy},
        QuiescenceCase{"settles",
                       QuiescenceCase::Where::progressWindow,
                       0,
                       750ms,
                       1500,
                       {"awaitQuiescence: settled after 1500ms"}},
        QuiescenceCase{"editWindowIgnored", QuiescenceCase::Where::editWindow, 0, std::nullopt, 0, {}},
        QuiescenceCase{"mixWindowIgnored", QuiescenceCase::Where::mixWindow, 0, std::nullopt, 0, {}},
        QuiescenceCase{"threeLevelsSeen", QuiescenceCase::Where::progressWindow, 2, std::nullopt, 3000, stillBusy},
        QuiescenceCase{"fourLevelsUnseen", QuiescenceCase::Where::progressWindow, 3, std::nullopt, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowOps, QuiescenceWithoutAMenuBarReturnsSilently)
{
    // GIVEN Pro Tools whose menu bar never answers, busy all the same
    openSession();
    ASSERT_TRUE(ptsim::openProgressWindow(*pt.ui, {}));
    pt.ui->setMenuBarUnreadable(true);
    const long long startedAt = now();
    // WHEN the automation waits for quiet
    const auto wait = start(ops.awaitQuiescence(3000), pt.world.time);
    finish(wait, pt);
    // THEN it gives up with the menu-bar wait, saying nothing
    EXPECT_EQ(millisecondsAt(wait->finishedAt) - startedAt, 15500);
    EXPECT_TRUE(lines().empty());
}

// --- ensureEditWindowFrontmost ---

struct FrontmostCase {
    const char* name;
    // What is in front: the Edit window, a Mix window alone (no session), or "Session Notes".
    enum class Front { edit, onlyMix, notes } front;
    const char* notesSubrole;
    // How the Edit window takes being raised: it comes forward, it refuses AXRaise (AXMain still
    // brings it), it refuses both, or it accepts AXRaise and stays behind.
    enum class Raise { works, raiseRefused, bothRefused, ignored } raise;
    // What Pro Tools will not tell: nothing, the notes' title, or which window has the focus (its
    // window list still answers).
    enum class Unreadable { nothing, notesTitle, focusedWindow } unreadable;
    bool result;
    std::vector<std::string> lines;
};

class Frontmost : public WindowOps, public ::testing::WithParamInterface<FrontmostCase> {};

TEST_P(Frontmost, ClicksGoAheadOnlyWithTheEditWindowInFrontOrUnknown)
{
    const FrontmostCase& c = GetParam();
    using Front = FrontmostCase::Front;
    using Raise = FrontmostCase::Raise;
    using Unreadable = FrontmostCase::Unreadable;
    // GIVEN Pro Tools showing a window in front of its Edit window, or no Edit window
    if (c.front == Front::onlyMix) {
        pt.ui->addWindow("Mix: Demo", "AXStandardWindow", {{0, 735}, {1280, 340}});
    } else {
        openSession();
    }
    if (c.front == Front::notes) {
        ptsim::EditWindowSwitches switches = pt.ui->editWindowSwitches();
        switches.raiseRefused = c.raise == Raise::raiseRefused || c.raise == Raise::bothRefused;
        switches.mainRefused = c.raise == Raise::bothRefused;
        pt.ui->setEditWindowSwitches(switches);
        const auto notes = *pt.ui->addWindow("Session Notes", c.notesSubrole, {{200, 200}, {300, 200}});
        if (c.unreadable == Unreadable::notesTitle) {
            ASSERT_TRUE(pt.ui->setTitleUnreadable(notes, true));
        }
        if (c.raise == Raise::ignored) {
            // The simulated Edit window always comes forward when it says it does: this one says
            // so and stays behind.
            pt.ui->tree()->addAction(pt.pid, editWindow(), "AXRaise", [] {});
        }
    }
    if (c.unreadable == Unreadable::focusedWindow) {
        pt.ui->setFocusedWindowUnreadable(true);
    }
    // WHEN the automation makes sure a click will land in the Edit window
    const auto ensure = start(ops.ensureEditWindowFrontmost(), pt.world.time);
    finish(ensure, pt);
    // THEN it says whether to click, with the line that says why
    EXPECT_EQ(*ensure->result, c.result);
    EXPECT_EQ(lines(), c.lines);
}

const char* const standardWindow = "AXStandardWindow";
const std::string cannotReadFront = "ensureEditWindowFrontmost: can't read which window is in front after raising "
                                    "Edit — proceeding rather than skipping the click";

INSTANTIATE_TEST_SUITE_P(
    Cases, Frontmost,
    ::testing::Values(
        FrontmostCase{"alreadyInFront",
                      FrontmostCase::Front::edit,
                      standardWindow,
                      FrontmostCase::Raise::works,
                      FrontmostCase::Unreadable::nothing,
                      true,
                      {}},
        FrontmostCase{"onlyMix",
                      FrontmostCase::Front::onlyMix,
                      standardWindow,
                      FrontmostCase::Raise::works,
                      FrontmostCase::Unreadable::nothing,
                      false,
                      {"ensureEditWindowFrontmost: Pro Tools shows no Edit window (front window is 'Mix: Demo')"}},
        FrontmostCase{"raised",
                      FrontmostCase::Front::notes,
                      standardWindow,
                      FrontmostCase::Raise::works,
                      FrontmostCase::Unreadable::nothing,
                      true,
                      {"ensureEditWindowFrontmost: raised Edit window (was 'Session Notes', raise=true)"}},
        FrontmostCase{"raisedThroughAXMain",
                      FrontmostCase::Front::notes,
                      standardWindow,
                      FrontmostCase::Raise::raiseRefused,
                      FrontmostCase::Unreadable::nothing,
                      true,
                      {"ensureEditWindowFrontmost: raised Edit window (was 'Session Notes', raise=true)"}},
        FrontmostCase{"unreadableAfterRaising",
                      FrontmostCase::Front::notes,
                      standardWindow,
                      FrontmostCase::Raise::bothRefused,
                      FrontmostCase::Unreadable::notesTitle,
                      true,
                      {cannotReadFront}},
        FrontmostCase{"focusedWindowUnreadableFrontOfListRead",
                      FrontmostCase::Front::notes,
                      standardWindow,
                      FrontmostCase::Raise::works,
                      FrontmostCase::Unreadable::focusedWindow,
                      true,
                      {"ensureEditWindowFrontmost: raised Edit window (was 'Session Notes', raise=true)"}},
        FrontmostCase{"floatingInFront",
                      FrontmostCase::Front::notes,
                      "AXFloatingWindow",
                      FrontmostCase::Raise::bothRefused,
                      FrontmostCase::Unreadable::nothing,
                      true,
                      {cannotReadFront}},
        FrontmostCase{"standardStillInFront",
                      FrontmostCase::Front::notes,
                      standardWindow,
                      FrontmostCase::Raise::ignored,
                      FrontmostCase::Unreadable::nothing,
                      false,
                      {"ensureEditWindowFrontmost: 'Session Notes' is still in front of the Edit window (raise=true) "
                       "— the click would land on it"}},
        FrontmostCase{"standardInFrontOfARefusingEditWindow",
                      FrontmostCase::Front::notes,
                      standardWindow,
                      FrontmostCase::Raise::bothRefused,
                      FrontmostCase::Unreadable::nothing,
                      false,
                      {"ensureEditWindowFrontmost: 'Session Notes' is still in front of the Edit window (raise=false) "
                       "— the click would land on it"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowOps, NoClickWhenProToolsWillNotComeForward)
{
    // GIVEN a bystander in front and a Pro Tools that refuses to come forward
    openSession();
    bystanderInFront();
    pt.world.desktop->setActivation(pt.pid, ptsim::Activation::refused);
    // WHEN the automation makes sure a click will land in the Edit window
    const auto ensure = start(ops.ensureEditWindowFrontmost(), pt.world.time);
    finish(ensure, pt);
    // THEN no click may go
    EXPECT_FALSE(*ensure->result);
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back(), "ensureEditWindowFrontmost: Pro Tools would not come forward — sending no click");
}

// --- minimiseCoveringWindows, restoreMinimisedWindows ---

TEST_F(WindowOps, MinimisesTheWindowsThatCoverThePoint)
{
    struct Case {
        const char* name;
        double x;
        double y;
        bool minimised;
        std::string line;
    };
    const std::vector<Case> cases{
        {"top left corner", 100, 100, true, "routing: minimised 'Plug-in: EQ' — it covered the pop-up at 100,100"},
        {"inside, truncated", 299.9, 149.9, true,
         "routing: minimised 'Plug-in: EQ' — it covered the pop-up at 299,149"},
        {"right edge", 300, 120, false, ""},
        {"bottom edge", 150, 150, false, ""},
        {"outside", 50, 50, false, ""},
    };
    openSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a plug-in window over the Edit window, and a Mix window over the same place
        const auto mix = *pt.ui->addCoveringWindow("Mix: Other", "AXStandardWindow", {{0, 0}, {1000, 1000}});
        const auto plugIn = *pt.ui->addCoveringWindow("Plug-in: EQ", "AXFloatingWindow", {{100, 100}, {200, 50}});
        capture.sink().clear();
        // WHEN the windows at the point are minimised
        const auto minimise = start(ops.minimiseCoveringWindows(c.x, c.y), pt.world.time);
        ASSERT_TRUE(minimise->done);
        // THEN only the plug-in window is, when the point lies inside it
        const auto expected =
            c.minimised ? std::vector<sk::ax::Element>{pt.element(plugIn)} : std::vector<sk::ax::Element>{};
        EXPECT_EQ(*minimise->result, expected);
        EXPECT_EQ(isMinimised(*pt.ui, plugIn), c.minimised);
        EXPECT_EQ(isMinimised(*pt.ui, mix), false);
        EXPECT_EQ(lines(), c.minimised ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        // AND restoring brings it back
        start(ops.restoreMinimisedWindows(*minimise->result), pt.world.time);
        EXPECT_EQ(isMinimised(*pt.ui, plugIn), false);
        pt.ui->removeElement(plugIn);
        pt.ui->removeElement(mix);
    }
}

TEST_F(WindowOps, WindowThatWillNotMinimiseIsLoggedAndLeftOut)
{
    // GIVEN two windows over the point, the front one refusing to minimise
    openSession();
    const auto behind = *pt.ui->addCoveringWindow("Inspector", "AXStandardWindow", {{0, 0}, {500, 500}});
    const auto stuck = *pt.ui->addCoveringWindow("Stuck", "AXStandardWindow", {{0, 0}, {500, 500}}, false);
    // WHEN the windows at the point are minimised
    const auto minimise = start(ops.minimiseCoveringWindows(10, 20), pt.world.time);
    // THEN the one that would not is named, and the other is minimised, in window order
    EXPECT_EQ(*minimise->result, std::vector<sk::ax::Element>{pt.element(behind)});
    EXPECT_EQ(isMinimised(*pt.ui, stuck), false);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "routing: 'Stuck' covers the pop-up and would not minimise — clicks may land on it",
                           "routing: minimised 'Inspector' — it covered the pop-up at 10,20"}));
}

// --- disableIndexView ---

TEST(WindowOpsViews, TrackNumberViewIsTurnedOffOncePerRun)
{
    struct Case {
        const char* name;
        bool markedAtFirst;
    };
    for (const Case& c : {Case{"marked", true}, Case{"unmarked", false}}) {
        SCOPED_TRACE(c.name);
        // GIVEN the Track Number view on or off
        sk::log::ScopedCapture capture;
        ProToolsWorld world;
        ProToolsWindowOps fresh(world.world.time, world.world.workspace);
        const auto item = AX::axMenuItemAtPath(trackNumberPath, world.application());
        ASSERT_TRUE(item);
        if (!c.markedAtFirst) {
            sk::ax::performAction(*item, "AXPress");
        }
        // WHEN the automation turns it off
        finish(start(fresh.disableIndexView(), world.world.time), world);
        // THEN it is off
        EXPECT_FALSE(AX::axMenuItemMarkChar(*item).has_value());
        // AND once the user turns it on again, later calls leave it alone
        sk::ax::performAction(*item, "AXPress");
        finish(start(fresh.disableIndexView(), world.world.time), world);
        EXPECT_EQ(AX::axMenuItemMarkChar(*item), "\u2713");
        EXPECT_TRUE(automationLines(capture).empty());
    }
}

TEST_F(WindowOps, MissingTrackNumberItemIsLoggedOnEveryCall)
{
    // GIVEN a View menu without Track Number
    pt.ui->tree()->removeElement(pt.pid, menuItem(trackNumberPath)->id());
    // WHEN the automation tries twice
    finish(start(ops.disableIndexView(), pt.world.time), pt);
    finish(start(ops.disableIndexView(), pt.world.time), pt);
    // THEN each call says so
    EXPECT_EQ(lines(), std::vector<std::string>(2, "disableIndexView: 'Track Number' menu item not found"));
}

TEST_F(WindowOps, TurningAViewOverEmptiesTheRoutingPopUpCache)
{
    // GIVEN the I/O view off, and beside Kick's header a group titled plainly "Kick" whose pop-up is kept
    openSession();
    const auto bare = *pt.ui->tree()->addChild(pt.pid, editWindow(), "AXGroup", "Kick");
    const auto stray = addAudioIO(*pt.ui, bare, {{10, 20}});
    ASSERT_EQ(ops.routingPopUp("Kick"), pt.element(stray[0]));
    // WHEN the automation turns the I/O view on
    finish(start(ops.setIOView(), pt.world.time), pt);
    // THEN the pop-up is looked for afresh: the output of Kick's own header now
    const auto output = ioPopUp("Kick", outputTitle);
    const auto input = ioPopUp("Kick", inputTitle);
    EXPECT_EQ(ops.routingPopUp("Kick"), pt.element(output));

    // GIVEN then the input pop-up moved below the output on screen
    const auto below = [&] {
        const auto at = AX::axPosition(pt.element(output));
        ASSERT_TRUE(at);
        pt.ui->tree()->setAttribute(pt.pid, input, "AXPosition", sk::ax::Value(sk::ax::Point{at->x, at->y + 20}));
    };
    below();
    EXPECT_EQ(ops.routingPopUp("Kick"), pt.element(output)); // kept
    // WHEN the Track Number view is turned off
    finish(start(ops.disableIndexView(), pt.world.time), pt);
    below(); // the windows may have laid themselves out again
    // THEN the pop-up is looked for afresh: the lower one is taken for the output
    EXPECT_EQ(ops.routingPopUp("Kick"), pt.element(input));
}

// --- setIOView ---

TEST(WindowOpsViews, IOViewIsTurnedOnWhenOff)
{
    struct Case {
        const char* name;
        bool alreadyOn;
        bool bystander;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"in front", false, false, {"setIOView: I/O view was off — pressed=true (Pro Tools was already frontmost)"}},
        {"behind another application",
         false,
         true,
         {"setIOView: I/O view was off — pressed=true (Pro Tools was activated for this)"}},
        {"already on", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the I/O view off or on, Pro Tools in front or behind
        sk::log::ScopedCapture capture;
        ProToolsWorld world;
        ProToolsWindowOps fresh(world.world.time, world.world.workspace);
        if (c.alreadyOn) {
            sk::ax::performAction(*AX::axMenuItemAtPath(ioPath, world.application()), "AXPress");
        }
        if (c.bystander) {
            const auto other = world.world.launch("com.example.Bystander");
            world.world.desktop->bringToFront(other);
        }
        const auto requestsBefore = world.world.activationRequests(world.pid);
        // WHEN the automation turns the I/O view on
        finish(start(fresh.setIOView(), world.world.time), world);
        // THEN it is on, Pro Tools asked forward only when it was behind, and the line says so
        EXPECT_EQ(AX::axMenuItemMarkChar(*AX::axMenuItemAtPath(ioPath, world.application())), "\u2713");
        EXPECT_EQ(world.world.activationRequests(world.pid) - requestsBefore, c.bystander ? 1u : 0u);
        EXPECT_EQ(automationLines(capture), c.lines);
    }
}

TEST_F(WindowOps, MissingIOItemIsLogged)
{
    // GIVEN no I/O item in the Edit Window Views menu
    pt.ui->tree()->removeElement(pt.pid, menuItem(ioPath)->id());
    // WHEN the automation turns the I/O view on
    finish(start(ops.setIOView(), pt.world.time), pt);
    // THEN it says so
    EXPECT_EQ(lines(), std::vector<std::string>{"setIOView: 'I/O' menu item not found"});
}

TEST_F(WindowOps, ViewsWaitSilentlyForAMenuBarThatNeverComes)
{
    // GIVEN Pro Tools whose menu bar never answers
    pt.ui->setMenuBarUnreadable(true);
    // WHEN both views are asked for
    const auto index = start(ops.disableIndexView(), pt.world.time);
    finish(index, pt);
    const auto io = start(ops.setIOView(), pt.world.time);
    finish(io, pt);
    // THEN each gave up after the menu-bar wait, saying nothing, and the index view is tried again later
    EXPECT_TRUE(lines().empty());
    pt.ui->setMenuBarUnreadable(false);
    finish(start(ops.disableIndexView(), pt.world.time), pt);
    EXPECT_FALSE(isMarked(trackNumberPath));
}

// --- mainCounterText ---

void showMainCounter(ProToolsWorld& world, const std::string& text)
{
    ptsim::EditWindowSwitches switches = world.ui->editWindowSwitches();
    switches.mainCounter = text;
    world.ui->setEditWindowSwitches(switches);
}

TEST_F(WindowOps, MainCounterIsReadOffTheMainThreadAndKeptWhileItAnswers)
{
    // GIVEN an Edit window whose Main Counter shows 1|1|000
    openSession();
    showMainCounter(pt, "1|1|000");
    // WHEN the automation reads it twice at once
    const auto both = runTask([](ProToolsWindowOps& o) -> QCoro::Task<std::vector<std::optional<std::string>>> {
        auto first = o.mainCounterText();
        auto second = o.mainCounterText();
        std::vector<std::optional<std::string>> texts;
        texts.push_back(co_await first);
        texts.push_back(co_await second);
        co_return texts;
    }(ops));
    // THEN both get the text
    EXPECT_EQ(both, (std::vector<std::optional<std::string>>{"1|1|000", "1|1|000"}));
    // AND a new value comes through the kept field
    showMainCounter(pt, "5|1|000");
    EXPECT_EQ(runTask(ops.mainCounterText()), "5|1|000");
    // AND once the Edit window has gone, nothing is read until Pro Tools shows it again
    pt.ui->removeElement(editWindow());
    EXPECT_EQ(runTask(ops.mainCounterText()), std::nullopt);
    pt.select({"Snare"}); // any change of state makes the window again
    EXPECT_EQ(runTask(ops.mainCounterText()), "5|1|000");
}

TEST(WindowOpsCounter, MainCounterNeedsTheWholePath)
{
    struct Case {
        const char* name;
        enum class Shape { noEditWindow, noCluster, clusterTooDeep, noField } shape;
    };
    for (const Case& c :
         {Case{"no Edit window", Case::Shape::noEditWindow}, Case{"no cluster", Case::Shape::noCluster},
          Case{"cluster two levels down", Case::Shape::clusterTooDeep}, Case{"no field", Case::Shape::noField}}) {
        SCOPED_TRACE(c.name);
        // GIVEN the simulated Edit window with a piece of the counter's path taken away
        ProToolsWorld world;
        ProToolsWindowOps fresh(world.world.time, world.world.workspace);
        if (c.shape != Case::Shape::noEditWindow) {
            world.openSession("Demo");
            const auto edit = *world.ui->window(Kind::edit);
            const auto cluster = simChildTitled(world, edit, "Counter Display Cluster");
            ASSERT_TRUE(cluster);
            if (c.shape == Case::Shape::noField) {
                const auto field = simChildTitled(world, *cluster, "Main Counter");
                ASSERT_TRUE(field);
                world.ui->removeElement(*field);
            } else {
                world.ui->removeElement(*cluster);
            }
            if (c.shape == Case::Shape::clusterTooDeep) {
                const auto group = *world.ui->tree()->addChild(world.pid, edit, "AXGroup", "Toolbar");
                addCounterCluster(*world.ui, group, "1|1|000");
            }
        }
        // THEN nothing is read
        EXPECT_EQ(runTask(fresh.mainCounterText()), std::nullopt);
    }
}

// --- routingPopUp ---

struct RoutingCase {
    const char* name;
    ptsim::AudioIOLayout layout;
    bool reordered; // the section lists the output before the input above it
};

class Routing : public WindowOps, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(Routing, SetIOViewThenRoutingPopUpGivesTheHeadersOutput)
{
    const RoutingCase& c = GetParam();
    // GIVEN tracks whose headers list their Audio IO pop-ups this way once the I/O view is on
    openSession({"Kick", "Snare", "Tom"});
    setAudioIOLayout(c.layout);
    // WHEN the automation turns the I/O view on and asks for Kick's and Snare's routing pop-ups
    finish(start(ops.setIOView(), pt.world.time), pt);
    const auto kick = ops.routingPopUp("Kick");
    const auto snare = ops.routingPopUp("Snare");
    // THEN each is the output pop-up of the track's own header
    EXPECT_EQ(kick, pt.element(ioPopUp("Kick", outputTitle)));
    EXPECT_EQ(snare, pt.element(ioPopUp("Snare", outputTitle)));
    // AND a second ask is answered from what was kept, with one message
    const auto before = pt.world.desktop->tree()->messageCount();
    EXPECT_EQ(ops.routingPopUp("Kick"), kick);
    EXPECT_EQ(pt.world.desktop->tree()->messageCount() - before, 1u);
    // AND a track that is not there gives nothing, silently: only a reorder of the pop-ups was worth a line
    EXPECT_EQ(ops.routingPopUp("Bass"), std::nullopt);
    std::vector<std::string> expected{"setIOView: I/O view was off — pressed=true (Pro Tools was already frontmost)"};
    if (c.reordered) {
        expected.insert(expected.end(), 2, reorderedLine);
    }
    EXPECT_EQ(lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Routing,
                         ::testing::Values(RoutingCase{"inputFirst", ptsim::AudioIOLayout::inputFirst, false},
                                           RoutingCase{"outputListedFirst", ptsim::AudioIOLayout::outputListedFirst,
                                                       true},
                                           RoutingCase{"outputOnly", ptsim::AudioIOLayout::outputOnly, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowOps, RoutingPopUpComesFromTheFirstGroupThatHasOne)
{
    // GIVEN Kick's header without pop-ups, and a group titled plainly "Kick" that has one
    openSession({"Kick"});
    const auto bare = *pt.ui->tree()->addChild(pt.pid, editWindow(), "AXGroup", "Kick");
    const auto popUps = addAudioIO(*pt.ui, bare, {{10, 20}});
    // THEN that one is the output
    EXPECT_EQ(ops.routingPopUp("Kick"), pt.element(popUps[0]));
}

TEST_F(WindowOps, RoutingPopUpThatStoppedAnsweringIsLookedForAgain)
{
    // GIVEN Kick's output found once, then made again by Pro Tools as its I/O view goes off and on
    openSession({"Kick"});
    ASSERT_TRUE(pt.ui->setViewSwitch(ioPath, true));
    const auto first = ioPopUp("Kick", outputTitle);
    ASSERT_EQ(ops.routingPopUp("Kick"), pt.element(first));
    ASSERT_TRUE(pt.ui->setViewSwitch(ioPath, false));
    ASSERT_TRUE(pt.ui->setViewSwitch(ioPath, true));
    const auto second = ioPopUp("Kick", outputTitle);
    ASSERT_NE(second, first);
    // THEN the new one is found
    EXPECT_EQ(ops.routingPopUp("Kick"), pt.element(second));
}

TEST_F(WindowOps, MissingOutputPopUpIsLoggedOncePerTrack)
{
    // GIVEN Kick's header without Audio IO pop-ups
    openSession({"Kick", "Snare"});
    // WHEN the pop-up is asked for twice, and Snare's once
    EXPECT_EQ(ops.routingPopUp("Kick"), std::nullopt);
    EXPECT_EQ(ops.routingPopUp("Kick"), std::nullopt);
    EXPECT_EQ(ops.routingPopUp("Snare"), std::nullopt);
    // THEN each track's miss is logged once (the inventory of the group follows each line)
    std::vector<std::string> errors;
    for (const std::string& line : lines()) {
        if (line.starts_with("routingPopUp(")) {
            errors.push_back(line);
        }
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "routingPopUp('Kick'): the track group has no Audio IO output pop-up — skipping rather than "
                          "clicking a control we did not identify",
                          "routingPopUp('Snare'): the track group has no Audio IO output pop-up — skipping rather "
                          "than clicking a control we did not identify"}));
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().front(), errors.front());
}

// --- trackGroup ---

TEST_F(WindowOps, TrackGroupsComeBestMatchFirst)
{
    // GIVEN groups for Kick as an aux track, by its name alone and as an audio track, and a longer name
    openSession({"Kick 2"});
    const auto aux = *pt.ui->tree()->addChild(pt.pid, editWindow(), "AXGroup", "Kick - Aux Track ");
    const auto nested = *pt.ui->tree()->addChild(pt.pid, editWindow(), "AXGroup", "Strip");
    const auto bare = *pt.ui->tree()->addChild(pt.pid, nested, "AXGroup", "Kick");
    const auto audio = *pt.ui->tree()->addChild(pt.pid, editWindow(), "AXGroup", "Kick - Audio Track ");
    // THEN they come as audio track, bare name, aux track; the longer name is left out
    EXPECT_EQ(ops.trackGroup("Kick"),
              (std::vector<sk::ax::Element>{pt.element(audio), pt.element(bare), pt.element(aux)}));
    // AND a name that matches nothing gives none, not an empty list
    EXPECT_EQ(ops.trackGroup("Bass"), std::nullopt);
    EXPECT_EQ(ops.trackGroup("ick 2"), std::nullopt);
}

TEST_F(WindowOps, TrackGroupNeedsAnEditWindow)
{
    // GIVEN Pro Tools without a session
    // THEN there is nothing to find
    EXPECT_EQ(ops.trackGroup("Kick"), std::nullopt);
}

// --- scrollIntoView ---

TEST_F(WindowOps, ScrollKeysReachProToolsOnly)
{
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        // GIVEN a bystander in front of Pro Tools
        const auto other = bystanderInFront();
        {
            const std::lock_guard lock(proToolsKeys.mutex);
            proToolsKeys.keys.clear();
        }
        const long long startedAt = now();
        // WHEN the automation sends the scroll keys
        const auto scroll = start(ops.scrollIntoView(reverse), pt.world.time);
        finish(scroll, pt);
        // THEN Pro Tools got Control-P and Control-; in the order asked, 60 ms apart, and the bystander nothing
        EXPECT_TRUE(*scroll->result);
        const sk::KeyCode first = reverse ? sk::keyCode::semicolon : sk::keyCode::p;
        const sk::KeyCode second = reverse ? sk::keyCode::p : sk::keyCode::semicolon;
        const auto down = [](sk::KeyCode key) {
            return sk::PostedEvent::key(sk::EventType::keyDown, key, sk::eventFlags::control);
        };
        // The simulated Pro Tools hands its handlers key-downs only.
        EXPECT_EQ(proToolsKeys.events(), (std::vector<sk::PostedEvent>{down(first), down(second)}));
        ASSERT_EQ(proToolsKeys.keys.size(), 2u);
        EXPECT_EQ(proToolsKeys.keys[1].atMs - proToolsKeys.keys[0].atMs, 60);
        EXPECT_GE(proToolsKeys.keys[0].atMs, startedAt);
        EXPECT_TRUE(other->recorder.events().empty());
    }
}

TEST_F(WindowOps, NoSecondScrollKeyOnceAnotherAppTookTheFront)
{
    // Another application, or the Pro Tools edition nobody drives, which takes the keys meant for Pro Tools.
    for (const char* thief : {"com.example.Bystander", "com.avid.ProToolsDeveloper"}) {
        SCOPED_TRACE(thief);
        {
            const std::lock_guard lock(proToolsKeys.mutex);
            proToolsKeys.keys.clear();
        }
        capture.sink().clear();
        // GIVEN Pro Tools in front, and the thief taking the front once the first scroll key has reached Pro Tools
        const sk::ProcessId other = pt.world.desktop->addBystander(thief, "Thief", {0, 0}, {4000, 3000});
        pt.world.desktop->bringToFront(pt.pid);
        pt.world.desktop->stealFocusAfterKeys(pt.pid, 2, other);
        // WHEN the automation sends the scroll keys
        const auto scroll = start(ops.scrollIntoView(false), pt.world.time);
        finish(scroll, pt);
        // THEN Pro Tools got Control-P alone, the thief nothing, and the gesture reports it did not happen
        EXPECT_FALSE(*scroll->result);
        EXPECT_EQ(proToolsKeys.events(), (std::vector<sk::PostedEvent>{sk::PostedEvent::key(
                                             sk::EventType::keyDown, sk::keyCode::p, sk::eventFlags::control)}));
        EXPECT_TRUE(pt.world.desktop->receivedBy(other).empty());
        EXPECT_EQ(lines(), std::vector<std::string>{"scrollIntoView: Pro Tools lost the front after the first scroll "
                                                    "key — not sending the second"});
        pt.world.desktop->removeApplication(other);
    }
}

TEST_F(WindowOps, NoKeysWhenProToolsCannotBeActivated)
{
    // GIVEN a bystander in front and Pro Tools refusing to come forward
    const auto other = bystanderInFront();
    pt.world.desktop->setActivation(pt.pid, ptsim::Activation::refused);
    // WHEN the automation tries each keyboard gesture
    const auto scroll = start(ops.scrollIntoView(false), pt.world.time);
    finish(scroll, pt);
    const std::string scrollLine = lines().empty() ? std::string() : lines().back();
    const auto remove = start(ops.deleteSelectedTrack(), pt.world.time);
    finish(remove, pt);
    // THEN none is sent, anywhere
    EXPECT_FALSE(*scroll->result);
    EXPECT_FALSE(*remove->result);
    EXPECT_EQ(scrollLine, "scrollIntoView: Pro Tools is not frontmost — not sending the scroll keys");
    EXPECT_EQ(lines().back(), "deleteSelectedTrack: Pro Tools is not ready/frontmost");
    EXPECT_TRUE(proToolsKeys.events().empty());
    EXPECT_TRUE(other->recorder.events().empty());
}

TEST_F(WindowOps, StoppedPauseStillSendsTheSecondScrollKey)
{
    // GIVEN a stop already requested
    std::stop_source stop;
    stop.request_stop();
    // WHEN the automation sends the scroll keys
    const auto scroll = start(ops.scrollIntoView(false, stop.get_token()), pt.world.time);
    finish(scroll, pt);
    // THEN both keys went, without the pause between them
    EXPECT_TRUE(*scroll->result);
    ASSERT_EQ(proToolsKeys.keys.size(), 2u);
    EXPECT_EQ(proToolsKeys.keys[1].atMs, proToolsKeys.keys[0].atMs);
}

// --- deleteSelectedTrack ---

TEST(WindowOpsDelete, DeleteGoesThroughTheTrackMenuOrTheDeleteKey)
{
    struct Case {
        const char* name;
        std::optional<std::string> item; // the Track menu's delete item; none: no item at all
        bool deletedByMenu;
    };
    const std::vector<Case> cases{
        {"Delete", "Delete", true},
        {"Delete with an ellipsis", "Delete\u2026", true},
        {"Delete with three full stops", "Delete...", true},
        {"no item", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a session with Kick selected, and a Track menu spelling the item this way
        ProToolsWorld world;
        ProToolsWindowOps fresh(world.world.time, world.world.workspace);
        OpsKeyRecorder keys;
        world.observeKeys([&keys](const sk::PostedEvent& event) {
            if (event.type == sk::EventType::keyDown) {
                keys.add(event, 0);
            }
        });
        world.openSession("Demo", {"Kick", "Snare"});
        world.select({"Kick"});
        const auto standard = AX::axMenuItemAtPath({"Track", "Delete"}, world.application());
        ASSERT_TRUE(standard);
        if (c.item != "Delete") {
            world.ui->tree()->removeElement(world.pid, standard->id());
        }
        if (c.item && *c.item != "Delete") {
            world.ui->addMenuItem(ptsim::MenuItem::command({"Track", *c.item}, [](ptsim::ProToolsInterface& ui) {
                ui.proTools().runUserCommand(ptsim::deleteSelectedTracks);
            }));
        }
        // WHEN the automation deletes the selected track
        const auto remove = start(fresh.deleteSelectedTrack(), world.world.time);
        finish(remove, world);
        // THEN a gesture went: the menu item, or the Delete key to Pro Tools
        EXPECT_TRUE(*remove->result);
        if (c.deletedByMenu) {
            EXPECT_FALSE(world.ui->headerGroup(Kind::edit, "Kick").has_value());
            EXPECT_TRUE(keys.events().empty());
        } else {
            EXPECT_EQ(keys.events(), std::vector<sk::PostedEvent>{
                                         sk::PostedEvent::key(sk::EventType::keyDown, sk::keyCode::deleteKey)});
        }
    }
}

TEST_F(WindowOps, DeleteNeedsAMenuBar)
{
    // GIVEN Pro Tools in front whose menu bar never answers
    openSession();
    pt.ui->setMenuBarUnreadable(true);
    // WHEN the automation deletes the selected track
    const auto remove = start(ops.deleteSelectedTrack(), pt.world.time);
    finish(remove, pt);
    // THEN nothing is sent, and the line says Pro Tools was not ready
    EXPECT_FALSE(*remove->result);
    EXPECT_EQ(lines(), std::vector<std::string>{"deleteSelectedTrack: Pro Tools is not ready/frontmost"});
    EXPECT_TRUE(proToolsKeys.events().empty());
}

} // namespace
} // namespace quenda::test
