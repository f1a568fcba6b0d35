#include "AccessibilityTestTree.h"

#include <SystemKit/accessibility/ElementAccess.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace sk::ax::test {
namespace {

using namespace std::chrono_literals;

using AccessibilityTreeBackend = AccessibilityTree;

TEST_F(AccessibilityTreeBackend, ItsTreeReadsAsAnApplicationDoes)
{
    tree->setAttribute(pid, nameField, "AXValue", Value("Lead Vox"));
    tree->setUnreadable(pid, nameField, "AXSelectedText");
    const auto field = at(nameField);

    EXPECT_EQ(textAttribute(app(), "AXRole"), "AXApplication");
    EXPECT_EQ(elementListAttribute(at(editWindow), "AXChildren"), (std::vector<Element>{at(okButton), field}));
    EXPECT_EQ(elementListAttribute(at(menuBar), "AXChildren"), std::vector<Element>{at(editMenu)});
    EXPECT_EQ(textAttribute(at(editMenu), "AXTitle"), "Edit");
    EXPECT_EQ(elementAttribute(app(), "AXParent"), std::nullopt);
    EXPECT_EQ(elementListAttribute(field, "AXChildren"), std::vector<Element>{});
    const auto names = attributeNames(field);
    for (const auto* name : {"AXRole", "AXTitle", "AXChildren", "AXParent", "AXValue", "AXSelectedText"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

TEST_F(AccessibilityTreeBackend, AnApplicationWithoutAMenuBarHasNone)
{
    tree->removeElement(pid, menuBar);
    EXPECT_EQ(elementAttribute(app(), "AXMenuBar"), std::nullopt);
    EXPECT_EQ(elementListAttribute(app(), "AXChildren"), (std::vector<Element>{at(editWindow), at(mixWindow)}));
}

TEST_F(AccessibilityTreeBackend, RemovingAnElementTakesItsSubtreeAway)
{
    // GIVEN handles on a window and on a button inside it
    const auto window = at(editWindow);
    const auto button = at(okButton);
    // WHEN the window closes
    ASSERT_TRUE(tree->removeElement(pid, editWindow));
    // THEN both are gone and the application lists only the other window
    EXPECT_EQ(textAttribute(window, "AXTitle"), std::nullopt);
    EXPECT_EQ(textAttribute(button, "AXTitle"), std::nullopt);
    EXPECT_EQ(elementListAttribute(app(), "AXWindows"), std::vector<Element>{at(mixWindow)});
    EXPECT_FALSE(tree->removeElement(pid, okButton));
}

TEST_F(AccessibilityTreeBackend, AMovedWindowTakesItsPlaceInTheWindowList)
{
    ASSERT_TRUE(tree->moveChild(pid, mixWindow, 0));
    EXPECT_EQ(elementListAttribute(app(), "AXWindows"), (std::vector<Element>{at(mixWindow), at(editWindow)}));
    ASSERT_TRUE(tree->moveChild(pid, mixWindow, 99)); // beyond the end: last
    EXPECT_EQ(elementListAttribute(app(), "AXWindows"), (std::vector<Element>{at(editWindow), at(mixWindow)}));
    EXPECT_FALSE(tree->moveChild(pid, Element::applicationId, 0)); // the application has no parent
}

TEST_F(AccessibilityTreeBackend, ScheduledChangesRunBeforeTheFirstMessageAtOrAfterTheirInstant)
{
    // GIVEN a window that closes at 2 s and a title that changes at 1 s, scheduled in that order
    std::vector<std::string> ran;
    tree->scheduleChange(pid, time.monotonicNow() + 2s, [&] {
        ran.push_back("close");
        tree->removeElement(pid, mixWindow);
    });
    tree->scheduleChange(pid, time.monotonicNow() + 1s, [&] {
        ran.push_back("retitle");
        tree->setAttribute(pid, editWindow, "AXTitle", Value("Edit: Renamed"));
    });
    // WHEN time passes without a message, nothing runs; a read at 1 s runs the first only
    time.advance(1s);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(textAttribute(at(editWindow), "AXTitle"), "Edit: Renamed");
    EXPECT_EQ(ran, std::vector<std::string>{"retitle"});
    EXPECT_EQ(elementListAttribute(app(), "AXWindows").value_or(std::vector<Element>{}).size(), 2u);
    // THEN at 2 s the window is gone for the next message, and a change of a removed application never runs
    time.advance(1s);
    EXPECT_EQ(elementListAttribute(app(), "AXWindows"), std::vector<Element>{at(editWindow)});
    tree->scheduleChange(pid, time.monotonicNow(), [&] { ran.push_back("late"); });
    tree->removeApplication(pid);
    tree->runDueChanges();
    EXPECT_EQ(ran, (std::vector<std::string>{"retitle", "close"}));
}

TEST_F(AccessibilityTreeBackend, WritesOfSettableAttributesReachTheTree)
{
    struct Case {
        ElementId target;
        std::string attribute;
        Value value;
    };
    const std::vector<Case> cases{
        {nameField, "AXFocused", Value(true)},       {nameField, "AXValue", Value("Lead Vox")},
        {nameField, "AXSelectedText", Value("Vox")}, {mixWindow, "AXMinimized", Value(true)},
        {editWindow, "AXMain", Value(true)},         {editWindow, "AXTitle", Value("Edit: Renamed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        // GIVEN an element on which the attribute is settable
        const auto element = at(c.target);
        EXPECT_FALSE(isAttributeSettable(element, c.attribute));
        EXPECT_FALSE(setAttributeValue(element, c.attribute, c.value));
        tree->setSettable(pid, c.target, c.attribute);
        EXPECT_TRUE(isAttributeSettable(element, c.attribute));
        // WHEN the program writes it
        EXPECT_TRUE(setAttributeValue(element, c.attribute, c.value));
        // THEN the tree holds the value and reads give it back
        EXPECT_EQ(tree->storedAttribute(pid, c.target, c.attribute), c.value);
        EXPECT_EQ(attributeValue(element, c.attribute), c.value);
    }
}

TEST_F(AccessibilityTreeBackend, AWriteOfNothingIsRefusedAndLeavesTheValue)
{
    tree->setAttribute(pid, nameField, "AXValue", Value("Lead Vox"));
    tree->setSettable(pid, nameField, "AXValue");
    EXPECT_FALSE(setAttributeValue(at(nameField), "AXValue", Value()));
    EXPECT_EQ(textAttribute(at(nameField), "AXValue"), "Lead Vox");
}

TEST_F(AccessibilityTreeBackend, AWriteCallbackTakesTheWriteAndMayChangeTheTree)
{
    // GIVEN a field whose selection writes go to the application, which reads the tree meanwhile
    tree->setAttribute(pid, nameField, "AXValue", Value("Lead"));
    tree->setSettable(pid, nameField, "AXSelectedText");
    std::vector<Value> taken;
    tree->setWriteCallback(pid, nameField, "AXSelectedText", [&](const Value& value) {
        taken.push_back(value);
        const auto before = textAttribute(at(nameField), "AXValue").value_or("");
        tree->setAttribute(pid, nameField, "AXValue", Value(before + *value.text()));
        return value.text() ? Status::success : Status::illegalArgument;
    });
    // WHEN text is written to it THEN the callback decides what the field holds, and its status counts
    EXPECT_TRUE(setAttributeValue(at(nameField), "AXSelectedText", Value(" Vox")));
    EXPECT_EQ(textAttribute(at(nameField), "AXValue"), "Lead Vox");
    EXPECT_EQ(tree->storedAttribute(pid, nameField, "AXSelectedText"), std::nullopt);
    EXPECT_EQ(taken, std::vector<Value>{Value(" Vox")});
    // AND an attribute that is not settable never reaches it
    tree->setSettable(pid, nameField, "AXSelectedText", false);
    EXPECT_FALSE(setAttributeValue(at(nameField), "AXSelectedText", Value("x")));
    EXPECT_EQ(taken.size(), 1u);
}

TEST_F(AccessibilityTreeBackend, ActionsRunTheirCallbacksOncePerCall)
{
    std::map<std::string, int> performed;
    const std::vector<std::string> actions{"AXPress", "AXRaise", "AXShowMenu", "AXIncrement", "AXDecrement"};
    for (const auto& action : actions) {
        tree->addAction(pid, okButton, action, [&performed, action] { ++performed[action]; });
    }
    const auto names = actionNames(at(okButton));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), std::set<std::string>(actions.begin(), actions.end()));
    for (const auto& action : actions) {
        SCOPED_TRACE(action);
        EXPECT_TRUE(performAction(at(okButton), action));
        EXPECT_EQ(performed[action], 1);
    }
    EXPECT_FALSE(performAction(at(okButton), "AXCancel"));
    EXPECT_FALSE(performAction(at(nameField), "AXPress"));
}

TEST_F(AccessibilityTreeBackend, ARemovedActionIsNoLongerListedAndFailsUntilAddedAgain)
{
    // GIVEN a button with two actions WHEN one is taken away
    int pressed = 0;
    tree->addAction(pid, okButton, "AXPress", [&pressed] { ++pressed; });
    tree->addAction(pid, okButton, "AXRaise");
    EXPECT_TRUE(tree->removeAction(pid, okButton, "AXPress"));

    // THEN it is not listed and performing it fails without running it, while the other works
    EXPECT_EQ(actionNames(at(okButton)), std::vector<std::string>({"AXRaise"}));
    EXPECT_FALSE(performAction(at(okButton), "AXPress"));
    EXPECT_TRUE(performAction(at(okButton), "AXRaise"));
    EXPECT_EQ(pressed, 0);
    // AND taking away an action it lacks changes nothing; an unknown element is refused
    EXPECT_TRUE(tree->removeAction(pid, okButton, "AXPress"));
    EXPECT_FALSE(tree->removeAction(pid, 999999, "AXPress"));

    // WHEN it is added again THEN it works again
    tree->addAction(pid, okButton, "AXPress", [&pressed] { ++pressed; });
    EXPECT_TRUE(performAction(at(okButton), "AXPress"));
    EXPECT_EQ(pressed, 1);
}

TEST_F(AccessibilityTreeBackend, AnActionMayChangeTheTreeItIsPerformedOn)
{
    // GIVEN a menu item whose press opens a dialog and reads the tree meanwhile
    std::optional<std::string> titleSeenDuringPress;
    tree->addAction(pid, editMenu, "AXPress", [&] {
        titleSeenDuringPress = textAttribute(at(editMenu), "AXTitle");
        tree->addChild(pid, Element::applicationId, "AXWindow", "Strip Silence");
    });
    // WHEN it is pressed
    ASSERT_TRUE(performAction(at(editMenu), "AXPress"));
    // THEN the dialog is among the windows
    EXPECT_EQ(titleSeenDuringPress, "Edit");
    const auto windows = elementListAttribute(app(), "AXWindows");
    ASSERT_EQ(windows->size(), 3u);
    EXPECT_EQ(textAttribute(windows->back(), "AXTitle"), "Strip Silence");
}

TEST_F(AccessibilityTreeBackend, ATreeHoldingHandlesOnItsOwnElementsIsStillFreed)
{
    std::weak_ptr<TreeBackend> watched;
    {
        auto own = std::make_shared<TreeBackend>(time);
        own->addApplication(1, "App");
        const auto window = *own->addChild(1, Element::applicationId, "AXWindow", "Main");
        own->setAttribute(1, Element::applicationId, "AXMainWindow", Value(own->element(1, window)));
        EXPECT_EQ(elementAttribute(own->element(1, Element::applicationId), "AXMainWindow"), own->element(1, window));
        watched = own;
    }
    EXPECT_TRUE(watched.expired());
}

TEST_F(AccessibilityTreeBackend, ConcurrentReadsWhileAnotherThreadWritesSeeWholeValues)
{
    // GIVEN a field whose value another thread keeps rewriting
    const std::vector<Value> written{Value("Lead Vox"), Value("Bass DI"), Value("Kick In")};
    tree->setAttribute(pid, nameField, "AXValue", written.front());
    tree->setSettable(pid, nameField, "AXValue");
    constexpr int readers = 6;
    constexpr int readsEach = 2000;
    const auto before = tree->messageCount();
    std::latch start(readers + 1);
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < readsEach; ++i) {
                const auto values = attributeValues(at(nameField), {"AXTitle", "AXValue"});
                const bool whole = values && values->at(0) == Value("Name")
                                   && std::find(written.begin(), written.end(), values->at(1)) != written.end();
                if (!whole || textAttribute(at(editWindow), "AXTitle") != "Edit: Demo") {
                    ++unexpected;
                }
            }
        });
    }
    // WHEN they all read at once
    start.arrive_and_wait();
    for (int i = 0; i < readsEach; ++i) {
        setAttributeValue(at(nameField), "AXValue", written[static_cast<std::size_t>(i) % written.size()]);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // THEN every read saw a whole value, and every message was counted
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(tree->messageCount(), before + readers * readsEach * 2 + readsEach);
}

} // namespace
TEST_F(AccessibilityTreeBackend, AnswerDelaysAreSpentThroughTheTimeSpenderUpToTheTimeOut)
{
    struct Case {
        std::string name;
        std::function<void()> slow;
        std::vector<std::chrono::nanoseconds> spent;
        Status status;
    };
    const std::vector<Case> cases{
        {"no delay", [] {}, {}, Status::success},
        {"the application's delay", [&] { tree->setAnswerDelay(pid, 300ms); }, {300ms}, Status::success},
        {"the element's delay, the larger",
         [&] {
             tree->setAnswerDelay(pid, 300ms);
             tree->setAnswerDelay(pid, okButton, 700ms);
         },
         {700ms},
         Status::success},
        {"a delay past the time-out",
         [&] { tree->setAnswerDelay(pid, okButton, 2500ms); },
         {1s},
         Status::cannotComplete},
        // Busy time is judged against the time-out, never spent: it passes on its own.
        {"busy only", [&] { tree->setBusyUntil(pid, time.monotonicNow() + 500ms); }, {}, Status::success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a spender recording what it is handed and moving the clock by it
        std::vector<std::chrono::nanoseconds> spent;
        tree->setTimeSpender([&](std::chrono::nanoseconds duration) {
            spent.push_back(duration);
            time.spend(duration);
        });
        c.slow();
        const auto start = time.monotonicNow();
        // WHEN the button's title is read with a 1 s time-out
        const auto answer = tree->read(at(okButton), "AXTitle", 1s);
        // THEN the delay (or the time-out) was handed over once and the clock moved by it
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(spent, c.spent);
        std::chrono::nanoseconds total{0};
        for (const auto duration : c.spent) {
            total += duration;
        }
        EXPECT_EQ(time.monotonicNow() - start, total);
        tree->setAnswerDelay(pid, 0s);
        tree->setAnswerDelay(pid, okButton, 0s);
        tree->setBusyUntil(pid, time.monotonicNow());
    }
    // AND without a spender delays are only judged
    tree->setTimeSpender({});
    tree->setAnswerDelay(pid, 300ms);
    const auto start = time.monotonicNow();
    EXPECT_EQ(tree->read(at(okButton), "AXTitle", 1s).status, Status::success);
    EXPECT_EQ(time.monotonicNow(), start);
}

TEST_F(AccessibilityTreeBackend, AReadHookRunsBeforeEachReadOfItsAttributeAndMayChangeTheTree)
{
    // GIVEN a window whose AXRows gains a row each time it is read
    std::vector<Element> rows;
    int hookRuns = 0;
    ASSERT_TRUE(tree->setReadHook(pid, editWindow, "AXRows", [&] {
        ++hookRuns;
        rows.push_back(at(*tree->addChild(pid, editWindow, "AXRow")));
        tree->setAttribute(pid, editWindow, "AXRows", Value::elements(rows));
    }));
    // WHEN it is read, alone or among others THEN each read sees the row its hook just added
    EXPECT_EQ(elementListAttribute(at(editWindow), "AXRows").value_or(std::vector<Element>{}).size(), 1u);
    const auto many = tree->readMany(at(editWindow), {"AXTitle", "AXRows"}, 1s);
    ASSERT_EQ(many.status, Status::success);
    EXPECT_EQ(many.value.at(1).value.elementList().value_or(std::vector<Element>{}).size(), 2u);
    // AND reads of other attributes or elements do not run it
    textAttribute(at(editWindow), "AXTitle");
    elementListAttribute(at(mixWindow), "AXRows");
    EXPECT_EQ(hookRuns, 2);
    // WHEN the hook is removed THEN reads answer what is stored
    ASSERT_TRUE(tree->setReadHook(pid, editWindow, "AXRows", {}));
    EXPECT_EQ(elementListAttribute(at(editWindow), "AXRows").value_or(std::vector<Element>{}).size(), 2u);
    EXPECT_EQ(hookRuns, 2);
    EXPECT_FALSE(tree->setReadHook(pid, 9999, "AXRows", [] {}));
}

} // namespace sk::ax::test
