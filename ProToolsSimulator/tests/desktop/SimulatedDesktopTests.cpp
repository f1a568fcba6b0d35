#include <ProToolsSimulator/desktop/SimulatedDesktop.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ptsim {
namespace {

using namespace std::chrono_literals;
using sk::EventTarget;
using sk::EventType;
using sk::PostedEvent;
using sk::ProcessId;
using sk::ScreenPoint;
using sk::ax::ElementId;

// What an application saw: keys, and clicks with the window they landed in.
class RecordingInput final : public ApplicationInput {
public:
    struct Click {
        PostedEvent event;
        ElementId window = 0;
        bool operator==(const Click&) const = default;
    };

    void key(const PostedEvent& event) override
    {
        const std::lock_guard lock(mutex_);
        keys_.push_back(event);
        if (onKey) {
            onKey();
        }
    }

    void mouse(const PostedEvent& event, ElementId window) override
    {
        const std::lock_guard lock(mutex_);
        clicks_.push_back({event, window});
    }

    std::vector<PostedEvent> keys() const
    {
        const std::lock_guard lock(mutex_);
        return keys_;
    }

    std::vector<Click> clicks() const
    {
        const std::lock_guard lock(mutex_);
        return clicks_;
    }

    std::function<void()> onKey;

private:
    mutable std::mutex mutex_;
    std::vector<PostedEvent> keys_;
    std::vector<Click> clicks_;
};

PostedEvent keyDown(sk::KeyCode code)
{
    return PostedEvent::key(EventType::keyDown, code);
}

PostedEvent mouse(EventType type, double x, double y)
{
    const auto button = type == EventType::rightMouseDown || type == EventType::rightMouseUp ? sk::mouseButton::right
                                                                                             : sk::mouseButton::left;
    return PostedEvent::mouse(type, button, ScreenPoint{x, y});
}

class SimulatedDesktopTest : public ::testing::Test {
protected:
    // An application with its own input, behind those already there.
    ProcessId launch(const std::string& bundleIdentifier, std::shared_ptr<RecordingInput> input = {})
    {
        return desktop->addApplication(bundleIdentifier, bundleIdentifier + " app", std::move(input));
    }

    ElementId addWindow(ProcessId pid, const std::string& title, sk::ax::Point position, sk::ax::Size size)
    {
        const auto& tree = desktop->tree();
        const auto window = tree->addChild(pid, sk::ax::Element::applicationId, "AXWindow", title);
        EXPECT_TRUE(window.has_value());
        tree->setAttribute(pid, *window, "AXPosition", sk::ax::Value(position));
        tree->setAttribute(pid, *window, "AXSize", sk::ax::Value(size));
        return *window;
    }

    sk::VirtualTime time;
    std::shared_ptr<SimulatedDesktop> desktop = std::make_shared<SimulatedDesktop>(time);
};

TEST_F(SimulatedDesktopTest, AnActivationRequestIsAnsweredAsTheApplicationIsSetUpTo)
{
    struct Case {
        const char* name;
        Activation activation;
        std::chrono::nanoseconds delay;
        bool knownApplication;
        bool taken;
        // (time passed since the request, whether the target is then in front)
        std::vector<std::pair<std::chrono::nanoseconds, bool>> checks;
    };
    const std::vector<Case> cases{
        {"immediate", Activation::immediate, 0ns, true, true, {{0ns, true}}},
        {"delayed", Activation::delayed, 250ms, true, true, {{0ns, false}, {249ms, false}, {250ms, true}, {10s, true}}},
        {"refused", Activation::refused, 0ns, true, true, {{0ns, false}, {10s, false}}},
        {"unknown application", Activation::immediate, 0ns, false, false, {{0ns, false}, {10s, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an application in front and another behind it, set up to answer activations so
        sk::VirtualTime clock;
        SimulatedDesktop board(clock);
        const auto front = board.addApplication("com.example.front", "Front");
        const auto behind = board.addApplication("com.avid.ProTools", "Pro Tools");
        board.setActivation(behind, c.activation, c.delay);
        const auto target = c.knownApplication ? behind : ProcessId{12345};
        // WHEN the program asks it to activate
        EXPECT_EQ(board.activate(target), c.taken);
        // THEN the request is recorded, and the target comes to the front when its setting says
        EXPECT_EQ(board.requests(), (std::vector<std::pair<ProcessId, std::string>>{{target, "activate"}}));
        auto passed = 0ns;
        for (const auto& [at, inFront] : c.checks) {
            clock.pause(at - passed);
            passed = at;
            EXPECT_EQ(board.frontmostApplication(), inFront ? target : front) << "after " << at.count() << "ns";
        }
    }
}

TEST_F(SimulatedDesktopTest, DelayedActivationsLandInTheOrderOfTheirInstants)
{
    // GIVEN two slow applications behind a third, one slower than the other
    const auto front = launch("com.example.front");
    const auto slow = launch("com.example.slow");
    const auto slower = launch("com.example.slower");
    desktop->setActivation(slow, Activation::delayed, 100ms);
    desktop->setActivation(slower, Activation::delayed, 300ms);
    // WHEN both are asked, the slower first, and nobody looks until both are due
    EXPECT_TRUE(desktop->activate(slower));
    EXPECT_TRUE(desktop->activate(slow));
    EXPECT_EQ(desktop->frontmostApplication(), front);
    time.pause(1s);
    // THEN the one that landed last is in front, the other right behind it
    EXPECT_EQ(desktop->frontmostApplication(), slower);
    EXPECT_TRUE(desktop->hide(slower));
    EXPECT_EQ(desktop->frontmostApplication(), slow);
}

TEST_F(SimulatedDesktopTest, ARepeatedRequestDoesNotPutOffOneOnItsWay)
{
    // GIVEN Pro Tools taking 1 s to come forward, asked once
    launch("com.example.front");
    const auto proTools = launch("com.avid.ProTools");
    desktop->setActivation(proTools, Activation::delayed, 1s);
    EXPECT_TRUE(desktop->activate(proTools));
    // WHEN it is asked again 700 ms later
    time.pause(700ms);
    EXPECT_TRUE(desktop->activate(proTools));
    // THEN it still arrives 1 s after the first request
    time.pause(300ms);
    EXPECT_EQ(desktop->frontmostApplication(), proTools);
}

TEST_F(SimulatedDesktopTest, AHideAfterADelayedActivationKeepsTheApplicationAway)
{
    const auto front = launch("com.example.front");
    const auto proTools = launch("com.avid.ProTools");
    desktop->setActivation(proTools, Activation::delayed, 200ms);
    EXPECT_TRUE(desktop->activate(proTools));
    EXPECT_TRUE(desktop->hide(proTools));
    time.pause(1s);
    EXPECT_EQ(desktop->frontmostApplication(), front);
    EXPECT_EQ(desktop->requests(),
              (std::vector<std::pair<ProcessId, std::string>>{{proTools, "activate"}, {proTools, "hide"}}));
}

TEST_F(SimulatedDesktopTest, AnApplicationRefusingToHideStaysInFrontAndKeepsItsActivationOnItsWay)
{
    // GIVEN the companion in front refusing to hide, and Pro Tools on its way forward
    const auto proTools = launch("com.avid.ProTools");
    const auto link = launch("com.avid.link");
    const auto other = launch("com.example.other");
    desktop->bringToFront(link);
    desktop->refuseHiding(link);
    desktop->refuseHiding(other);
    desktop->setActivation(other, Activation::delayed, 200ms);
    EXPECT_TRUE(desktop->activate(other));

    // WHEN both are asked to hide
    EXPECT_FALSE(desktop->hide(link));
    EXPECT_FALSE(desktop->hide(other));

    // THEN the requests are recorded, nothing is hidden, and the activation still lands
    EXPECT_EQ(desktop->requests(),
              (std::vector<std::pair<ProcessId, std::string>>{{other, "activate"}, {link, "hide"}, {other, "hide"}}));
    EXPECT_EQ(desktop->frontmostApplication(), link);
    for (const auto& application : desktop->applications()) {
        EXPECT_FALSE(application.hidden) << application.bundleIdentifier;
    }
    time.pause(200ms);
    EXPECT_EQ(desktop->frontmostApplication(), other);
    // AND the others still hide as usual
    EXPECT_TRUE(desktop->hide(proTools));
    EXPECT_TRUE(desktop->applications()[0].hidden);
}

TEST_F(SimulatedDesktopTest, HiddenApplicationsLeaveTheFrontToTheNextOneShown)
{
    // GIVEN three applications, the first in front
    const auto first = launch("com.example.first");
    const auto second = launch("com.example.second");
    const auto third = launch("com.example.third");
    ASSERT_EQ(desktop->frontmostApplication(), first);
    // WHEN they hide one by one, THEN the front falls through to the next one shown, then to none
    EXPECT_TRUE(desktop->hide(first));
    EXPECT_EQ(desktop->frontmostApplication(), second);
    EXPECT_TRUE(desktop->hide(third));
    EXPECT_EQ(desktop->frontmostApplication(), second);
    EXPECT_TRUE(desktop->hide(second));
    EXPECT_EQ(desktop->frontmostApplication(), std::nullopt);
    EXPECT_FALSE(desktop->hide(424242));
    // AND the list shows them in launch order with their hidden state
    const auto applications = desktop->applications();
    ASSERT_EQ(applications.size(), 3u);
    EXPECT_EQ(applications[0], (sk::DesktopApplication{first, "com.example.first", "com.example.first app", true}));
    EXPECT_EQ(applications[1].pid, second);
    EXPECT_EQ(applications[2].pid, third);
    // WHEN one is activated, THEN it shows again, in front
    EXPECT_TRUE(desktop->activate(third));
    EXPECT_EQ(desktop->frontmostApplication(), third);
    EXPECT_FALSE(desktop->applications()[2].hidden);
}

TEST_F(SimulatedDesktopTest, TheCompanionTakesTheFocusWhateverItsSetting)
{
    // GIVEN Pro Tools in front and its companion refusing activation requests
    const auto proTools = launch("com.avid.ProTools");
    const auto link = launch("com.avid.link");
    desktop->setActivation(link, Activation::refused);
    EXPECT_TRUE(desktop->activate(link));
    EXPECT_EQ(desktop->frontmostApplication(), proTools);
    // WHEN the companion is told to take the focus, even from hiding
    EXPECT_TRUE(desktop->hide(link));
    desktop->bringToFront(link);
    // THEN it is in front, shown; hiding it gives the front back to Pro Tools
    EXPECT_EQ(desktop->frontmostApplication(), link);
    EXPECT_FALSE(desktop->applications()[1].hidden);
    EXPECT_TRUE(desktop->hide(link));
    EXPECT_EQ(desktop->frontmostApplication(), proTools);
}

TEST_F(SimulatedDesktopTest, KeysThroughTheTapReachTheFrontApplicationOnly)
{
    // GIVEN two applications taking keys, through the installed event sink
    auto first = std::make_shared<RecordingInput>();
    auto second = std::make_shared<RecordingInput>();
    const auto firstPid = launch("com.example.first", first);
    const auto secondPid = launch("com.example.second", second);
    const sk::ScopedEventSink sink(desktop);
    // WHEN keys go through the HID tap with the first, then the second, then (the second hidden)
    // the first again in front
    sk::postEvent(keyDown(1), EventTarget::hidTap());
    desktop->bringToFront(secondPid);
    sk::postEvent(keyDown(2), EventTarget::hidTap());
    EXPECT_TRUE(desktop->hide(secondPid));
    sk::postEvent(keyDown(3), EventTarget::hidTap());
    // THEN each reached the one in front at the time, and nothing else did
    EXPECT_EQ(first->keys(), (std::vector<PostedEvent>{keyDown(1), keyDown(3)}));
    EXPECT_EQ(second->keys(), std::vector<PostedEvent>{keyDown(2)});
    EXPECT_TRUE(first->clicks().empty());
    EXPECT_EQ(desktop->frontmostApplication(), firstPid);
}

TEST_F(SimulatedDesktopTest, KeysToAProcessReachItInTheBackground)
{
    // GIVEN Pro Tools behind another application
    auto front = std::make_shared<RecordingInput>();
    auto proTools = std::make_shared<RecordingInput>();
    const auto frontPid = launch("com.example.front", front);
    const auto proToolsPid = launch("com.avid.ProTools", proTools);
    // WHEN keys are posted to Pro Tools' pid, and to a pid nobody has
    const auto shifted = PostedEvent::key(EventType::keyDown, 0, sk::eventFlags::shift);
    desktop->post(shifted, EventTarget::process(proToolsPid));
    desktop->post(PostedEvent::unicode(EventType::keyUp, u"é"), EventTarget::process(proToolsPid));
    desktop->post(keyDown(4), EventTarget::process(987654));
    // THEN Pro Tools has them, in order, without coming forward
    EXPECT_EQ(proTools->keys(), (std::vector<PostedEvent>{shifted, PostedEvent::unicode(EventType::keyUp, u"é")}));
    EXPECT_TRUE(front->keys().empty());
    EXPECT_EQ(desktop->frontmostApplication(), frontPid);
}

TEST_F(SimulatedDesktopTest, AClickGoesToTheFirstWindowUnderThePointDownTheStack)
{
    // GIVEN a front application with one window and one behind it with three, two overlapping
    auto front = std::make_shared<RecordingInput>();
    auto back = std::make_shared<RecordingInput>();
    const auto frontPid = launch("com.example.front", front);
    const auto backPid = launch("com.example.back", back);
    const auto frontWindow = addWindow(frontPid, "Front", {0, 0}, {100, 100});
    const auto editWindow = addWindow(backPid, "Edit", {50, 50}, {100, 100});
    const auto mixWindow = addWindow(backPid, "Mix", {100, 100}, {100, 100});
    const auto farWindow = addWindow(backPid, "Far", {300, 300}, {50, 50});
    struct Case {
        const char* name;
        ScreenPoint point;
        std::optional<std::pair<ProcessId, ElementId>> hit;
    };
    const std::vector<Case> cases{
        {"the front window", {10, 10}, std::pair{frontPid, frontWindow}},
        {"where the front covers the back", {75, 75}, std::pair{frontPid, frontWindow}},
        {"the back's first window", {120, 120}, std::pair{backPid, editWindow}},
        {"the back's second window, below its first", {160, 160}, std::pair{backPid, mixWindow}},
        {"the back's far window", {349, 300}, std::pair{backPid, farWindow}},
        {"just past the far window's edge", {350, 300}, std::nullopt},
        {"the empty desktop", {500, 500}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN a button is released there through the HID tap
        const auto before = std::pair{front->clicks().size(), back->clicks().size()};
        const auto event = mouse(EventType::leftMouseUp, c.point.x, c.point.y);
        desktop->post(event, EventTarget::hidTap());
        // THEN the application under the point, and only it, has the click in that window
        const auto after = std::pair{front->clicks().size(), back->clicks().size()};
        const bool toFront = c.hit && c.hit->first == frontPid;
        const bool toBack = c.hit && c.hit->first == backPid;
        EXPECT_EQ(after.first, before.first + (toFront ? 1 : 0));
        EXPECT_EQ(after.second, before.second + (toBack ? 1 : 0));
        if (c.hit) {
            const auto& clicks = toFront ? front->clicks() : back->clicks();
            EXPECT_EQ(clicks.back(), (RecordingInput::Click{event, c.hit->second}));
        }
    }
    // AND a release raises nobody
    EXPECT_EQ(desktop->frontmostApplication(), frontPid);
}

TEST_F(SimulatedDesktopTest, AClickPassesOverHiddenApplicationsAndMinimisedWindows)
{
    auto front = std::make_shared<RecordingInput>();
    auto back = std::make_shared<RecordingInput>();
    const auto frontPid = launch("com.example.front", front);
    const auto backPid = launch("com.example.back", back);
    addWindow(frontPid, "Front", {0, 0}, {100, 100});
    const auto minimised = addWindow(backPid, "Minimised", {0, 0}, {100, 100});
    const auto shown = addWindow(backPid, "Shown", {0, 0}, {100, 100});
    desktop->tree()->setAttribute(backPid, minimised, "AXMinimized", sk::ax::Value(true));
    // GIVEN the front application hidden
    EXPECT_TRUE(desktop->hide(frontPid));
    // WHEN a click lands on the windows of both
    const auto up = mouse(EventType::leftMouseUp, 50, 50);
    desktop->post(up, EventTarget::hidTap());
    // THEN the one behind has it, in its window that is shown
    EXPECT_TRUE(front->clicks().empty());
    EXPECT_EQ(back->clicks(), (std::vector<RecordingInput::Click>{{up, shown}}));
}

TEST_F(SimulatedDesktopTest, APressOnABackgroundWindowBringsItsApplicationForward)
{
    for (const auto press : {EventType::leftMouseDown, EventType::rightMouseDown}) {
        SCOPED_TRACE(static_cast<int>(press));
        // GIVEN Pro Tools behind another application whose window does not cover Pro Tools' one
        SimulatedDesktop board(time);
        auto proTools = std::make_shared<RecordingInput>();
        const auto other = board.addApplication("com.example.other", "Other");
        const auto proToolsPid = board.addApplication("com.avid.ProTools", "Pro Tools", proTools);
        const auto window = board.tree()->addChild(proToolsPid, 0, "AXWindow", "Edit: Song");
        board.tree()->setAttribute(proToolsPid, *window, "AXPosition", sk::ax::Value(sk::ax::Point{200, 0}));
        board.tree()->setAttribute(proToolsPid, *window, "AXSize", sk::ax::Value(sk::ax::Size{400, 300}));
        ASSERT_EQ(board.frontmostApplication(), other);
        // WHEN the user presses on Pro Tools' window
        board.post(mouse(press, 300, 100), EventTarget::hidTap());
        // THEN Pro Tools is in front and has the press; keys through the tap now reach it
        EXPECT_EQ(board.frontmostApplication(), proToolsPid);
        EXPECT_EQ(proTools->clicks().size(), 1u);
        board.post(keyDown(53), EventTarget::hidTap());
        EXPECT_EQ(proTools->keys(), std::vector<PostedEvent>{keyDown(53)});
    }
}

TEST_F(SimulatedDesktopTest, AClickIsJudgedOnTheWindowsAsTheyAreNotAsASlowApplicationAnswers)
{
    // GIVEN an application that is busy for a minute and fails reads of its windows
    auto input = std::make_shared<RecordingInput>();
    const auto pid = launch("com.avid.ProTools", input);
    const auto window = addWindow(pid, "Edit", {0, 0}, {100, 100});
    const auto& tree = desktop->tree();
    tree->setBusyUntil(pid, time.monotonicNow() + 60s);
    tree->setUnreadable(pid, 0, "AXWindows");
    tree->setUnreadable(pid, window, "AXPosition");
    const auto messages = tree->messageCount();
    // WHEN a click lands on its window
    const auto down = mouse(EventType::leftMouseDown, 10, 10);
    desktop->post(down, EventTarget::hidTap());
    // THEN it has the click, and no message was sent to it to find where
    EXPECT_EQ(input->clicks(), (std::vector<RecordingInput::Click>{{down, window}}));
    EXPECT_EQ(tree->messageCount(), messages);
}

TEST_F(SimulatedDesktopTest, AClickToAProcessGoesToItsWindowUnderThePointOrNowhere)
{
    auto front = std::make_shared<RecordingInput>();
    auto back = std::make_shared<RecordingInput>();
    const auto frontPid = launch("com.example.front", front);
    const auto backPid = launch("com.example.back", back);
    addWindow(frontPid, "Front", {0, 0}, {100, 100});
    const auto backWindow = addWindow(backPid, "Back", {0, 0}, {100, 100});
    const auto down = mouse(EventType::leftMouseDown, 10, 10);
    desktop->post(down, EventTarget::process(backPid));
    desktop->post(mouse(EventType::leftMouseDown, 500, 500), EventTarget::process(backPid));
    EXPECT_EQ(back->clicks(), (std::vector<RecordingInput::Click>{{down, backWindow}}));
    EXPECT_TRUE(front->clicks().empty());
    EXPECT_EQ(desktop->frontmostApplication(), frontPid);
}

TEST_F(SimulatedDesktopTest, ABystanderRecordsExactlyWhatReachedIt)
{
    // GIVEN Pro Tools in front with a window, and a bystander behind with its window elsewhere
    auto proTools = std::make_shared<RecordingInput>();
    const auto proToolsPid = launch("com.avid.ProTools", proTools);
    addWindow(proToolsPid, "Edit: Song", {500, 500}, {100, 100});
    const auto bystander = desktop->addBystander("com.example.notes", "Notes", {0, 0}, {200, 200});
    // WHEN keys and clicks go around
    desktop->post(keyDown(1), EventTarget::hidTap());                                // to Pro Tools
    desktop->post(mouse(EventType::leftMouseDown, 550, 550), EventTarget::hidTap()); // Pro Tools' window
    desktop->post(mouse(EventType::leftMouseDown, 10, 10), EventTarget::hidTap());   // raises the bystander
    desktop->post(mouse(EventType::leftMouseUp, 10, 10), EventTarget::hidTap());
    desktop->post(keyDown(2), EventTarget::hidTap()); // the bystander is in front now
    desktop->post(keyDown(3), EventTarget::process(proToolsPid));
    desktop->post(keyDown(4), EventTarget::process(bystander));
    desktop->post(mouse(EventType::leftMouseUp, 900, 900), EventTarget::hidTap()); // nobody's
    // THEN the bystander has what reached it, in order, and nothing else
    EXPECT_EQ(desktop->receivedBy(bystander),
              (std::vector<PostedEvent>{mouse(EventType::leftMouseDown, 10, 10), mouse(EventType::leftMouseUp, 10, 10),
                                        keyDown(2), keyDown(4)}));
    EXPECT_EQ(proTools->keys(), (std::vector<PostedEvent>{keyDown(1), keyDown(3)}));
    EXPECT_TRUE(desktop->receivedBy(proToolsPid).empty());
    // AND its one window reads as any application's does
    const auto windows = sk::ax::elementListAttribute(desktop->tree()->element(bystander, 0), "AXWindows");
    ASSERT_TRUE(windows.has_value());
    ASSERT_EQ(windows->size(), 1u);
    EXPECT_EQ(sk::ax::textAttribute(windows->front(), "AXTitle"), "Notes");
    EXPECT_EQ(sk::ax::pointAttribute(windows->front(), "AXPosition"), (sk::ax::Point{0, 0}));
    EXPECT_EQ(sk::ax::sizeAttribute(windows->front(), "AXSize"), (sk::ax::Size{200, 200}));
}

TEST_F(SimulatedDesktopTest, AnApplicationThatQuitsLeavesTheFrontAndItsHandlesGoStale)
{
    // GIVEN Pro Tools in front with a window, a handle on it, and our application behind
    auto proTools = std::make_shared<RecordingInput>();
    const auto proToolsPid = launch("com.avid.ProTools", proTools);
    const auto window = addWindow(proToolsPid, "Edit: Song", {0, 0}, {100, 100});
    const auto ours = desktop->addApplication("com.velto-ai.quenda2", "Quenda");
    const auto handle = desktop->tree()->element(proToolsPid, window);
    ASSERT_EQ(sk::ax::textAttribute(handle, "AXTitle"), "Edit: Song");
    // WHEN Pro Tools quits
    desktop->removeApplication(proToolsPid);
    desktop->removeApplication(31337); // nobody's: ignored
    // THEN it is gone from the desktop, its handles name gone elements and nothing reaches it
    EXPECT_FALSE(desktop->hasApplication(proToolsPid));
    EXPECT_TRUE(desktop->hasApplication(ours));
    EXPECT_EQ(desktop->frontmostApplication(), ours);
    EXPECT_EQ(desktop->applications().size(), 1u);
    EXPECT_EQ(desktop->tree()->read(handle, "AXTitle", 1s).status, sk::ax::Status::invalidElement);
    EXPECT_FALSE(desktop->activate(proToolsPid));
    desktop->post(keyDown(1), EventTarget::process(proToolsPid));
    desktop->post(keyDown(2), EventTarget::hidTap()); // to our application, which drops it
    desktop->post(mouse(EventType::leftMouseDown, 10, 10), EventTarget::hidTap());
    EXPECT_TRUE(proTools->keys().empty());
    EXPECT_TRUE(proTools->clicks().empty());
}

TEST_F(SimulatedDesktopTest, ItsPidsAreOnesNoProcessOfThisMachineCanHave)
{
    constexpr ProcessId largestLinuxPid = 1 << 22;
    const auto first = desktop->addApplication("com.example.first", "First");
    const auto second = desktop->addApplication("com.example.second", "Second");
    const auto given = desktop->addApplication("com.example.given", "Given", {}, ProcessId{4242});
    EXPECT_GT(first, largestLinuxPid);
    EXPECT_GT(second, largestLinuxPid);
    EXPECT_NE(first, second);
    EXPECT_EQ(given, 4242);
    EXPECT_EQ(desktop->tree()->storedAttribute(given, 0, "AXTitle"), sk::ax::Value("Given"));
}

TEST_F(SimulatedDesktopTest, AnApplicationMayTurnToTheDesktopFromItsInput)
{
    // GIVEN an application that brings another forward when it gets a key
    auto proTools = std::make_shared<RecordingInput>();
    const auto proToolsPid = launch("com.avid.ProTools", proTools);
    const auto link = launch("com.avid.link");
    proTools->onKey = [this, link] { desktop->bringToFront(link); };
    // WHEN it gets one, THEN the desktop answers it (no lock is held around the input)
    desktop->post(keyDown(1), EventTarget::process(proToolsPid));
    EXPECT_EQ(desktop->frontmostApplication(), link);
}

TEST_F(SimulatedDesktopTest, EventsFromManyThreadsAllArrive)
{
    const auto bystander = desktop->addBystander("com.example.notes", "Notes", {0, 0}, {100, 100});
    const auto other = launch("com.example.other");
    constexpr int perThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                desktop->post(keyDown(static_cast<sk::KeyCode>(t)), EventTarget::process(bystander));
                if (i % 50 == 0) {
                    desktop->bringToFront(t % 2 == 0 ? other : bystander);
                    static_cast<void>(desktop->frontmostApplication());
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(desktop->receivedBy(bystander).size(), 4u * perThread);
}

TEST_F(SimulatedDesktopTest, FocusStolenAfterTheNthKeyEventSendsLaterTapKeysToTheBystander)
{
    struct Case {
        const char* name;
        std::size_t after;
        // Key events in order: through the tap (true) or to Pro Tools' pid (false).
        std::vector<bool> throughTap;
        std::size_t reachingProTools; // the first events, all others reaching the bystander
        bool bystanderInFront;
    };
    const std::vector<Case> cases{
        {"after the second, a press's down and up", 2, {true, true, true, true}, 2, true},
        {"after the first, its key-up already elsewhere", 1, {true, true}, 1, true},
        {"keys to the pid count too", 2, {false, false, true}, 2, true},
        {"fewer keys than the count", 5, {true, true, true}, 3, false},
        {"at once with a count of 0", 0, {true, true}, 0, true},
    };
    for (const Case& wanted : cases) {
        SCOPED_TRACE(wanted.name);
        // GIVEN Pro Tools in front and a bystander behind it, the switch set
        desktop = std::make_shared<SimulatedDesktop>(time);
        auto proTools = std::make_shared<RecordingInput>();
        const auto proToolsPid = launch("com.avid.ProTools", proTools);
        const auto bystander = desktop->addBystander("com.example.notes", "Notes", {0, 0}, {200, 200});
        desktop->stealFocusAfterKeys(proToolsPid, wanted.after, bystander);
        // WHEN the keys go out, alternately down and up
        std::vector<PostedEvent> sent;
        for (std::size_t i = 0; i < wanted.throughTap.size(); ++i) {
            const auto event = PostedEvent::key(i % 2 == 0 ? EventType::keyDown : EventType::keyUp,
                                                static_cast<sk::KeyCode>(10 + i / 2));
            sent.push_back(event);
            desktop->post(event, wanted.throughTap[i] ? EventTarget::hidTap() : EventTarget::process(proToolsPid));
        }
        // THEN Pro Tools has the first ones, the bystander the rest, and who is in front says so
        const auto split = sent.begin() + static_cast<std::ptrdiff_t>(wanted.reachingProTools);
        EXPECT_EQ(proTools->keys(), std::vector<PostedEvent>(sent.begin(), split));
        EXPECT_EQ(desktop->receivedBy(bystander), std::vector<PostedEvent>(split, sent.end()));
        EXPECT_EQ(desktop->frontmostApplication(), wanted.bystanderInFront ? bystander : proToolsPid);
    }
}

TEST_F(SimulatedDesktopTest, FocusIsStolenOnceAndOnlyByKeysReachingTheNamedApplication)
{
    // GIVEN Pro Tools, another application and a bystander, the switch waiting on Pro Tools' 2nd key
    auto proTools = std::make_shared<RecordingInput>();
    auto other = std::make_shared<RecordingInput>();
    const auto proToolsPid = launch("com.avid.ProTools", proTools);
    const auto otherPid = launch("com.example.other", other);
    const auto bystander = desktop->addBystander("com.example.notes", "Notes", {0, 0}, {200, 200});
    desktop->stealFocusAfterKeys(proToolsPid, 2, bystander);
    // WHEN keys reach the other application, then Pro Tools twice, then Pro Tools comes back and
    // takes two more
    desktop->post(keyDown(1), EventTarget::process(otherPid));
    desktop->post(keyDown(2), EventTarget::process(otherPid));
    EXPECT_EQ(desktop->frontmostApplication(), proToolsPid);
    desktop->post(keyDown(3), EventTarget::hidTap());
    desktop->post(keyDown(4), EventTarget::hidTap());
    EXPECT_EQ(desktop->frontmostApplication(), bystander);
    desktop->bringToFront(proToolsPid);
    desktop->post(keyDown(5), EventTarget::hidTap());
    desktop->post(keyDown(6), EventTarget::hidTap());
    // THEN only Pro Tools' keys counted, and the switch did its work once
    EXPECT_EQ(desktop->frontmostApplication(), proToolsPid);
    EXPECT_EQ(proTools->keys(), (std::vector<PostedEvent>{keyDown(3), keyDown(4), keyDown(5), keyDown(6)}));
    EXPECT_EQ(other->keys(), (std::vector<PostedEvent>{keyDown(1), keyDown(2)}));
    EXPECT_TRUE(desktop->receivedBy(bystander).empty());
}

} // namespace
} // namespace ptsim
