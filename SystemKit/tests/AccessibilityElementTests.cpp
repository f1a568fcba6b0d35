#include "AccessibilityTestTree.h"

#include <SystemKit/accessibility/ElementAccess.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace sk::ax::test {
namespace {

using namespace std::chrono_literals;

using AccessibilityElement = AccessibilityTree;

using Reader = std::function<Value(const Element&, std::string_view)>;

// Each typed reader as a function giving back what it read, absent when it read nothing.
template <typename T> Reader reader(std::optional<T> (*read)(const Element&, std::string_view))
{
    return [read](const Element& element, std::string_view attribute) {
        const auto result = read(element, attribute);
        return result ? Value(*result) : Value();
    };
}

Reader elementListReader()
{
    return [](const Element& element, std::string_view attribute) {
        const auto result = elementListAttribute(element, attribute);
        return result ? Value::elements(*result) : Value();
    };
}

TEST_F(AccessibilityElement, EachTypedReaderGivesOnlyValuesOfItsKind)
{
    const std::map<std::string, Reader> readers{
        {"text", reader<std::string>(&textAttribute)}, {"number", reader<double>(&numberAttribute)},
        {"bool", reader<bool>(&boolAttribute)},        {"element", reader<Element>(&elementAttribute)},
        {"list", reader<Value::List>(&listAttribute)}, {"elements", elementListReader()},
        {"point", reader<Point>(&pointAttribute)},     {"size", reader<Size>(&sizeAttribute)},
    };
    struct Case {
        std::string attribute;
        Value stored;
        std::set<std::string> readersThatSeeIt;
    };
    const std::vector<Case> cases{
        {"AXValue", Value("-3.5 dB"), {"text"}},
        {"AXNumber", Value(-3.5), {"number"}},
        {"AXFocused", Value(true), {"bool"}},
        {"AXDefaultButton", Value(at(okButton)), {"element"}},
        {"AXRows", Value::elements({at(okButton), at(nameField)}), {"list", "elements"}},
        {"AXEmptyRows", Value(Value::List{}), {"list", "elements"}},
        {"AXMixed", Value(Value::List{Value(at(okButton)), Value("stray")}), {"list"}},
        {"AXPosition", Value(Point{10, 20.5}), {"point"}},
        {"AXSize", Value(Size{640, 480}), {"size"}},
    };
    for (const auto& c : cases) {
        // GIVEN the window holds a value of one kind
        ASSERT_TRUE(tree->setAttribute(pid, editWindow, c.attribute, c.stored));
        for (const auto& [name, read] : readers) {
            SCOPED_TRACE(c.attribute + " read as " + name);
            // WHEN each reader reads it
            const auto seen = read(at(editWindow), c.attribute);
            // THEN only the readers of its kind see it, unchanged
            EXPECT_EQ(seen, c.readersThatSeeIt.count(name) != 0 ? c.stored : Value());
        }
        EXPECT_EQ(attributeValue(at(editWindow), c.attribute), c.stored);
    }
}

TEST_F(AccessibilityElement, EveryFailureOfAReadFoldsToAbsent)
{
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string attribute = "AXTitle";
    };
    const std::vector<Case> cases{
        {"the element is gone", [&] { tree->removeElement(pid, okButton); }},
        {"its application quit", [&] { tree->removeApplication(pid); }},
        {"the attribute cannot be read", [&] { tree->setUnreadable(pid, okButton, "AXTitle"); }},
        {"the read times out inside the application",
         [&] { tree->setUnreadable(pid, okButton, "AXTitle", Status::cannotComplete); }},
        {"the element has no such attribute", [] {}, "AXNoSuchThing"},
        {"the process is not trusted", [&] { tree->setTrusted(false); }},
        {"the application is busy past the time-out", [&] { tree->setBusyUntil(pid, time.monotonicNow() + 3s); }},
        {"the answer comes after the time-out", [&] { tree->setAnswerDelay(pid, okButton, 2100ms); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a fresh tree in which a read of the button fails for one reason
        tree = std::make_shared<TreeBackend>(time);
        installBackend(tree);
        tree->addApplication(pid, "Pro Tools");
        const auto window = *tree->addChild(pid, Element::applicationId, "AXWindow", "Edit: Demo");
        okButton = *tree->addChild(pid, window, "AXButton", "OK");
        const auto button = at(okButton);
        c.arrange();
        // WHEN the program reads it, THEN it sees nothing, and no error escapes
        EXPECT_EQ(attributeValue(button, c.attribute), Value());
        EXPECT_EQ(textAttribute(button, c.attribute), std::nullopt);
    }
}

TEST_F(AccessibilityElement, AFailureOfTheWholeElementAlsoEmptiesNamesSettersWritesAndActions)
{
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"gone", [&] { tree->removeElement(pid, okButton); }},
        {"not trusted", [&] { tree->setTrusted(false); }},
        {"late", [&] { tree->setAnswerDelay(pid, 5s); }},
    };
    for (const auto& [name, arrange] : cases) {
        SCOPED_TRACE(name);
        // GIVEN a button that answers everything
        tree->setTrusted(true);
        tree->setAnswerDelay(pid, 0s);
        okButton = *tree->addChild(pid, editWindow, "AXButton", "OK");
        tree->setSettable(pid, okButton, "AXFocused");
        tree->addAction(pid, okButton, "AXPress");
        const auto button = at(okButton);
        ASSERT_FALSE(attributeNames(button).empty());
        // WHEN the element fails as a whole
        arrange();
        // THEN every call gives its empty answer
        EXPECT_TRUE(attributeNames(button).empty());
        EXPECT_TRUE(actionNames(button).empty());
        EXPECT_FALSE(isAttributeSettable(button, "AXFocused"));
        EXPECT_FALSE(setAttributeValue(button, "AXFocused", true));
        EXPECT_FALSE(performAction(button, "AXPress"));
        EXPECT_EQ(attributeValues(button, {"AXRole", "AXTitle"}), std::nullopt);
        EXPECT_EQ(elementListAttribute(button, "AXChildren"), std::nullopt);
    }
}

TEST_F(AccessibilityElement, ALateAnswerIsJudgedAgainstTheTimeOutThatBoundsTheCall)
{
    struct Case {
        std::string name;
        std::chrono::nanoseconds busyFor;
        std::optional<std::chrono::nanoseconds> systemWide;
        std::optional<std::chrono::nanoseconds> elementOwn;
        bool answered;
    };
    const std::vector<Case> cases{
        {"within the default 2 s", 1900ms, {}, {}, true},
        {"exactly at the default 2 s", 2s, {}, {}, true},
        {"past the default 2 s", 2100ms, {}, {}, false},
        {"past 2 s but within a longer system-wide time-out", 2100ms, 3s, {}, true},
        {"within the system-wide time-out but past the element's own", 200ms, {}, 50ms, false},
        {"past the system-wide time-out but within the element's own", 200ms, 100ms, 300ms, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the application answers only after a while on the test's clock
        ASSERT_TRUE(setSystemWideMessagingTimeout(c.systemWide.value_or(0s)));
        tree->setBusyUntil(pid, time.monotonicNow() + c.busyFor);
        auto window = at(editWindow);
        if (c.elementOwn) {
            ASSERT_TRUE(window.setMessagingTimeout(*c.elementOwn));
        }
        // WHEN the program reads the window's title
        const auto title = textAttribute(window, "AXTitle");
        // THEN it has the title only when the answer came within the call's time-out
        EXPECT_EQ(title, c.answered ? std::optional<std::string>("Edit: Demo") : std::nullopt);
    }
}

TEST_F(AccessibilityElement, AnApplicationThatWasBusyAnswersOnceTheClockHasMovedOn)
{
    // GIVEN an application busy for the next 5 s
    tree->setBusyUntil(pid, time.monotonicNow() + 5s);
    ASSERT_EQ(textAttribute(app(), "AXTitle"), std::nullopt);
    // WHEN 4 s pass on the test's clock
    time.advance(4s);
    // THEN it answers within the 2 s time-out
    EXPECT_EQ(textAttribute(app(), "AXTitle"), "Pro Tools");
}

TEST_F(AccessibilityElement, TimeOutsRefuseNegativeValuesAndZeroGoesBackToTheWiderOne)
{
    EXPECT_EQ(systemWideMessagingTimeout(), 2s);
    EXPECT_FALSE(setSystemWideMessagingTimeout(-1s));
    EXPECT_TRUE(setSystemWideMessagingTimeout(500ms));
    EXPECT_EQ(systemWideMessagingTimeout(), 500ms);

    auto element = at(okButton);
    EXPECT_EQ(element.effectiveTimeout(), 500ms);
    EXPECT_FALSE(element.setMessagingTimeout(-1ms));
    EXPECT_TRUE(element.setMessagingTimeout(50ms));
    const auto copy = element;
    EXPECT_EQ(copy.effectiveTimeout(), 50ms);
    // A handle read afresh is a new handle: it has no time-out of its own.
    EXPECT_EQ(elementListAttribute(at(editWindow), "AXChildren")->front().messagingTimeout(), std::nullopt);
    EXPECT_TRUE(element.setMessagingTimeout(0s));
    EXPECT_EQ(element.effectiveTimeout(), 500ms);

    EXPECT_TRUE(setSystemWideMessagingTimeout(0s));
    EXPECT_EQ(systemWideMessagingTimeout(), defaultSystemWideMessagingTimeout);
}

TEST_F(AccessibilityElement, ABatchReadIsOneMessageAndEachSlotFailsOnItsOwn)
{
    // GIVEN a button whose value cannot be read at the moment
    tree->setAttribute(pid, okButton, "AXIdentifier", Value("okButton"));
    tree->setAttribute(pid, okButton, "AXValue", Value(1));
    tree->setUnreadable(pid, okButton, "AXValue");
    const auto before = tree->messageCount();
    // WHEN five attributes are read together
    const auto values =
        attributeValues(at(okButton), {"AXRole", "AXTitle", "AXValue", "AXNoSuchThing", "AXIdentifier"});
    // THEN one message went out and only the failed slots are absent
    EXPECT_EQ(tree->messageCount(), before + 1);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, (std::vector<Value>{Value("AXButton"), Value("OK"), Value(), Value(), Value("okButton")}));
    EXPECT_EQ(attributeValues(at(okButton), {}), std::vector<Value>{});
}

TEST_F(AccessibilityElement, HandlesOnTheSameElementAreEqualHoweverTheyWereObtained)
{
    // GIVEN the same button reached through the window's children, its own parent's children,
    // and built from its id; and the window reached from the application
    const auto viaWindow = elementListAttribute(at(editWindow), "AXChildren")->front();
    const auto parent = elementAttribute(viaWindow, "AXParent");
    const auto windows = elementListAttribute(app(), "AXWindows");
    auto withOwnTimeOut = at(okButton);
    withOwnTimeOut.setMessagingTimeout(50ms);

    // THEN equal handles name the same element, and hash alike
    EXPECT_EQ(viaWindow, at(okButton));
    EXPECT_EQ(withOwnTimeOut, at(okButton));
    EXPECT_EQ(parent, at(editWindow));
    EXPECT_EQ(windows, (std::vector<Element>{at(editWindow), at(mixWindow)}));
    EXPECT_EQ(elementAttribute(app(), "AXMenuBar"), at(menuBar));
    EXPECT_EQ(at(editWindow).applicationElement(), app());
    const std::unordered_set<Element> set{viaWindow, at(okButton), withOwnTimeOut};
    EXPECT_EQ(set.size(), 1u);

    // AND handles on another element, another application or another backend differ
    EXPECT_NE(at(okButton), at(nameField));
    EXPECT_NE(at(okButton), Element(tree, pid + 1, okButton));
    EXPECT_NE(at(okButton), Element(std::make_shared<TreeBackend>(time), pid, okButton));
}

TEST_F(AccessibilityElement, WithoutAnInstalledBackendNothingIsTrustedAndEveryReadIsAbsent)
{
    EXPECT_TRUE(isProcessTrusted());
    // GIVEN no backend installed
    const ScopedBackend none(nullptr);
    // THEN the process is not trusted and application elements read nothing
    EXPECT_FALSE(isProcessTrusted());
    const auto application = Element::application(pid);
    EXPECT_EQ(application.pid(), pid);
    EXPECT_EQ(textAttribute(application, "AXTitle"), std::nullopt);
    EXPECT_EQ(attributeValues(application, {"AXRole"}), std::nullopt);
    EXPECT_TRUE(attributeNames(application).empty());
    EXPECT_FALSE(performAction(application, "AXRaise"));
}

TEST_F(AccessibilityElement, AnUntrustedTreeMakesTheProcessUntrusted)
{
    tree->setTrusted(false);
    EXPECT_FALSE(isProcessTrusted());
    tree->setTrusted(true);
    EXPECT_TRUE(isProcessTrusted());
}

} // namespace
} // namespace sk::ax::test
