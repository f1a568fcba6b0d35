#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>

#include <TestSupport/Locale.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using quenda::AXUIAutomator;
using sk::ax::Element;
using sk::ax::ElementId;
using sk::ax::Pid;
using sk::ax::Point;
using sk::ax::Size;
using sk::ax::Status;
using sk::ax::TreeBackend;
using sk::ax::Value;

constexpr Pid pid = 4242;

// Puts the workspace's lookup back at the end of a test.
class ScopedRunningApplications {
public:
    explicit ScopedRunningApplications(std::vector<sk::RunningApplication> applications)
        : previous_(AXUIAutomator::setRunningApplicationsLookup([applications] { return applications; }))
    {
    }
    ~ScopedRunningApplications() { AXUIAutomator::setRunningApplicationsLookup(std::move(previous_)); }

private:
    AXUIAutomator::RunningApplicationsLookup previous_;
};

// Pro Tools' application as a tree on virtual time:
//   menu bar: "Edit" (menu: "Strip Silence", "Scroll to Track…", "Duplicate", "Duplicate"),
//             "Edit" again, "View" (a group, then a menu: "Edit Window Views" > menu > "I/O"),
//             "Window" (a group holding "Color Palette", no menu), "Track" (an empty menu)
//   windows: "Edit: Demo", "Mix: Demo", one whose title cannot be read, "Edit: Other"
class AXUIAutomatorTest : public testing::Test {
protected:
    AXUIAutomatorTest()
    {
        tree->addApplication(pid, "Pro Tools");
        const auto bar = add(Element::applicationId, "AXMenuBar");
        edit = add(bar, "AXMenuBarItem", "Edit");
        const auto editMenu = add(edit, "AXMenu");
        stripSilence = add(editMenu, "AXMenuItem", "Strip Silence");
        scrollToTrack = add(editMenu, "AXMenuItem", "Scroll to Track…");
        duplicate = add(editMenu, "AXMenuItem", "Duplicate");
        add(editMenu, "AXMenuItem", "Duplicate");
        add(bar, "AXMenuBarItem", "Edit");
        const auto view = add(bar, "AXMenuBarItem", "View");
        add(view, "AXGroup", "Edit Window Views");
        const auto viewMenu = add(view, "AXMenu");
        const auto views = add(viewMenu, "AXMenuItem", "Edit Window Views");
        io = add(add(views, "AXMenu"), "AXMenuItem", "I/O");
        const auto window = add(bar, "AXMenuBarItem", "Window");
        add(add(window, "AXGroup"), "AXMenuItem", "Color Palette");
        add(add(bar, "AXMenuBarItem", "Track"), "AXMenu");

        editWindow = add(Element::applicationId, "AXWindow", "Edit: Demo");
        mixWindow = add(Element::applicationId, "AXWindow", "Mix: Demo");
        unreadableWindow = add(Element::applicationId, "AXWindow", "Edit: Hidden");
        tree->setUnreadable(pid, unreadableWindow, "AXTitle");
        otherWindow = add(Element::applicationId, "AXWindow", "Edit: Other");
    }

    ElementId add(ElementId parent, std::string role, std::string title = {})
    {
        return *tree->addChild(pid, parent, std::move(role), std::move(title));
    }
    Element app() const { return Element::application(pid); }
    Element at(ElementId id) const { return tree->element(pid, id); }

    sk::VirtualTime time;
    std::shared_ptr<TreeBackend> tree = std::make_shared<TreeBackend>(time);
    sk::ax::ScopedBackend installed{tree};
    ElementId edit = 0, stripSilence = 0, scrollToTrack = 0, duplicate = 0, io = 0;
    ElementId editWindow = 0, mixWindow = 0, unreadableWindow = 0, otherWindow = 0;
};

TEST_F(AXUIAutomatorTest, MenuPathsAreWalkedByExactTitlesTakingTheFirstMatchAtEachLevel)
{
    struct Case {
        std::string description;
        std::vector<std::string> path;
        std::optional<ElementId> expected;
    };
    const std::vector<Case> cases{
        {"one title gives the menu bar item, the first of two", {"Edit"}, edit},
        {"an item of a menu", {"Edit", "Strip Silence"}, stripSilence},
        {"the ellipsis character as Pro Tools spells it", {"Edit", "Scroll to Track…"}, scrollToTrack},
        {"three points are another title", {"Edit", "Scroll to Track..."}, std::nullopt},
        {"of two items with one title, the first", {"Edit", "Duplicate"}, duplicate},
        {"three levels, past a non-menu child", {"View", "Edit Window Views", "I/O"}, io},
        {"a first title not in the menu bar", {"Edit Window"}, std::nullopt},
        {"a last title that is missing", {"View", "Edit Window Views", "Mix"}, std::nullopt},
        {"an intermediate item without a menu", {"Window", "Color Palette"}, std::nullopt},
        {"a menu without items", {"Track", "New..."}, std::nullopt},
        {"other letter case", {"edit", "Strip Silence"}, std::nullopt},
        {"an empty path", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // WHEN the path is walked from the application
        const auto item = AXUIAutomator::axMenuItemAtPath(c.path, app());
        // THEN it ends on that element, or on nothing
        EXPECT_EQ(item, c.expected ? std::optional<Element>(at(*c.expected)) : std::nullopt);
    }
}

TEST_F(AXUIAutomatorTest, AnApplicationWithoutAMenuBarHasNoMenuItems)
{
    // GIVEN an application showing only a window
    tree->addApplication(5000, "Helper");
    tree->addChild(5000, Element::applicationId, "AXWindow", "Main");
    // THEN it has no menu bar and no menu path leads anywhere
    EXPECT_EQ(AXUIAutomator::axMenuBar(Element::application(5000)), std::nullopt);
    EXPECT_EQ(AXUIAutomator::axMenuItemAtPath({"Edit"}, Element::application(5000)), std::nullopt);
    // AND a menu bar value that is not an element is no menu bar
    tree->setAttribute(pid, Element::applicationId, "AXMenuBar", Value("menu bar"));
    EXPECT_EQ(AXUIAutomator::axMenuBar(app()), std::nullopt);
}

TEST_F(AXUIAutomatorTest, AWindowIsFoundByTheFirstTitleInWindowOrderThatContainsTheText)
{
    EXPECT_EQ(AXUIAutomator::axWindows(app()),
              (std::vector<Element>{at(editWindow), at(mixWindow), at(unreadableWindow), at(otherWindow)}));
    struct Case {
        std::string text;
        std::optional<ElementId> expected;
    };
    const std::vector<Case> cases{
        {"Demo", editWindow},     // both Demo windows contain it: the first listed
        {"Mix", mixWindow},       //
        {"Other", otherWindow},   // after a window whose title cannot be read
        {"Hidden", std::nullopt}, // an unreadable title counts as empty
        {"edit", std::nullopt},   // case-sensitive
        {"Edit: Demo!", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AXUIAutomator::axWindowTitled(app(), c.text),
                  c.expected ? std::optional<Element>(at(*c.expected)) : std::nullopt)
            << c.text;
    }
}

TEST_F(AXUIAutomatorTest, TheApplicationElementIsThatOfTheFirstRunningApplicationWithTheBundleIdentifier)
{
    // GIVEN two running instances of Pro Tools after another application, and one that has ended
    const ScopedRunningApplications running({{"com.avid.ProToolsDeveloper", 7000, "2025.6", true},
                                             {"com.apple.finder", 300, "14", false},
                                             {"com.avid.ProTools", pid, "2025.6", false},
                                             {"com.avid.ProTools", 5000, "2025.10", false}});
    // WHEN Pro Tools' element is asked for, THEN it is the first listed instance's, on the installed backend
    const auto element = AXUIAutomator::axApplicationElement("com.avid.ProTools");
    ASSERT_TRUE(element.has_value());
    EXPECT_EQ(*element, Element::application(pid));
    EXPECT_EQ(AXUIAutomator::axTitle(*element), "Pro Tools");
    // AND an identifier that does not run (or has ended, or differs in case) gives nothing
    EXPECT_EQ(AXUIAutomator::axApplicationElement("com.avid.ProToolsDeveloper"), std::nullopt);
    EXPECT_EQ(AXUIAutomator::axApplicationElement("com.avid.protools"), std::nullopt);
    EXPECT_EQ(AXUIAutomator::axApplicationElement("com.avid.link"), std::nullopt);
}

TEST_F(AXUIAutomatorTest, AnApplicationStillLaunchingGivesAnElementWhoseReadsFail)
{
    // GIVEN a running application the backend does not know yet
    const ScopedRunningApplications running({{"com.avid.ProTools", 9999, "2025.6", false}});
    const auto element = AXUIAutomator::axApplicationElement("com.avid.ProTools");
    // THEN its element is handed out, and reading it gives nothing
    ASSERT_TRUE(element.has_value());
    EXPECT_EQ(element->pid(), 9999);
    EXPECT_EQ(AXUIAutomator::axWindows(*element), std::vector<Element>{});
    EXPECT_EQ(AXUIAutomator::axTitle(*element), std::nullopt);
}

// Each reader, as the value it gave (absent for none, an element list for a list).
using Reader = std::function<Value(const Element&)>;

Value valueOf(const std::optional<std::string>& text)
{
    return text ? Value(*text) : Value();
}

struct NamedReader {
    std::string name;
    std::string attribute; // what it reads
    Reader read;
};

std::vector<NamedReader> readers()
{
    using A = AXUIAutomator;
    const auto geometry = [](std::optional<A::Geometry> g) {
        return g ? Value(Value::List{Value(g->first), Value(g->second)}) : Value();
    };
    return {
        {"axStringAttribute", "AXDescription",
         [](const Element& e) { return valueOf(A::axStringAttribute(e, "AXDescription")); }},
        {"axSubrole", "AXSubrole", [](const Element& e) { return valueOf(A::axSubrole(e)); }},
        {"axIdentifier", "AXIdentifier", [](const Element& e) { return valueOf(A::axIdentifier(e)); }},
        {"axStringValue", "AXValue", [](const Element& e) { return valueOf(A::axStringValue(e)); }},
        {"axValueDescription", "AXValueDescription",
         [](const Element& e) { return valueOf(A::axValueDescription(e)); }},
        {"axMenuItemMarkChar", "AXMenuItemMarkChar",
         [](const Element& e) { return valueOf(A::axMenuItemMarkChar(e)); }},
        {"axChildren", "AXChildren", [](const Element& e) { return Value::elements(A::axChildren(e)); }},
        {"axWindows", "AXWindows", [](const Element& e) { return Value::elements(A::axWindows(e)); }},
        {"axRows", "AXRows",
         [](const Element& e) {
             const auto rows = A::axRows(e);
             return rows ? Value::elements(*rows) : Value();
         }},
        {"axMenuBar", "AXMenuBar",
         [](const Element& e) {
             const auto bar = A::axMenuBar(e);
             return bar ? Value(*bar) : Value();
         }},
        {"axPosition", "AXPosition",
         [](const Element& e) {
             const auto p = A::axPosition(e);
             return p ? Value(*p) : Value();
         }},
        {"axSize", "AXSize",
         [](const Element& e) {
             const auto s = A::axSize(e);
             return s ? Value(*s) : Value();
         }},
        {"axGeometryAttribute point", "AXFrameOrigin",
         [geometry](const Element& e) {
             return geometry(A::axGeometryAttribute(e, "AXFrameOrigin", A::GeometryKind::point));
         }},
        {"axGeometryAttribute size", "AXFrameSize",
         [geometry](const Element& e) {
             return geometry(A::axGeometryAttribute(e, "AXFrameSize", A::GeometryKind::size));
         }},
        {"axDoubleValue", "AXMaxValue",
         [](const Element& e) {
             const auto d = A::axDoubleValue(e, "AXMaxValue");
             return d ? Value(*d) : Value();
         }},
    };
}

TEST_F(AXUIAutomatorTest, EachReaderGivesValuesOfItsOwnKindAndNothingForAnyOther)
{
    const Element someRow = at(editWindow);
    struct Case {
        std::string reader;
        Value stored;
        Value expected;
    };
    const std::vector<Case> cases{
        {"axStringAttribute", Value("Close"), Value("Close")},
        {"axStringAttribute", Value(1), Value()},
        {"axSubrole", Value("AXDialog"), Value("AXDialog")},
        {"axSubrole", Value(3.0), Value()},
        {"axIdentifier", Value("pivw"), Value("pivw")},
        {"axIdentifier", Value(true), Value()},
        {"axStringValue", Value("-3.5 dB"), Value("-3.5 dB")},
        {"axStringValue", Value(-3.5), Value()},
        {"axValueDescription", Value("left 12"), Value("left 12")},
        {"axValueDescription", Value(Point{1, 2}), Value()},
        {"axMenuItemMarkChar", Value("✓"), Value("✓")},
        {"axMenuItemMarkChar", Value(someRow), Value()},
        {"axChildren", Value("children"), Value::elements({})},
        {"axChildren", Value(Value::List{Value(someRow), Value("stray")}), Value::elements({})},
        {"axWindows", Value(someRow), Value::elements({})},
        {"axRows", Value::elements({someRow, someRow}), Value::elements({someRow, someRow})},
        {"axRows", Value(Value::List{}), Value::elements({})},
        {"axRows", Value(Value::List{Value(someRow), Value(2)}), Value()},
        {"axRows", Value("rows"), Value()},
        {"axMenuBar", Value(someRow), Value(someRow)},
        {"axMenuBar", Value(Value::List{Value(someRow)}), Value()},
        {"axPosition", Value(Point{10, 20.5}), Value(Point{10, 20.5})},
        {"axPosition", Value(Size{10, 20}), Value()},
        {"axPosition", Value("10, 20"), Value()},
        {"axSize", Value(Size{640, 480}), Value(Size{640, 480})},
        {"axSize", Value(Point{640, 480}), Value()},
        {"axGeometryAttribute point", Value(Point{3, 4}), Value(Value::List{Value(3), Value(4)})},
        {"axGeometryAttribute point", Value(Size{3, 4}), Value()},
        {"axGeometryAttribute size", Value(Size{5, 6}), Value(Value::List{Value(5), Value(6)})},
        {"axGeometryAttribute size", Value(Point{5, 6}), Value()},
        {"axDoubleValue", Value(2.5), Value(2.5)},
        {"axDoubleValue", Value("2.5"), Value()},
    };
    const auto all = readers();
    for (const auto& c : cases) {
        const auto reader =
            std::find_if(all.begin(), all.end(), [&c](const NamedReader& r) { return r.name == c.reader; });
        ASSERT_NE(reader, all.end()) << c.reader;
        SCOPED_TRACE(testing::Message() << c.reader << " of " << c.stored);
        // GIVEN the application element holds a value of some kind under the attribute the reader reads
        tree->setAttribute(pid, Element::applicationId, reader->attribute, c.stored);
        // WHEN the reader reads it, THEN it sees the value only when it is of its kind
        EXPECT_EQ(reader->read(app()), c.expected);
    }
    // AND the geometry conversions of a value in hand agree with the readers
    EXPECT_EQ(AXUIAutomator::axPointFromValue(Value(Point{1, 2})), (Point{1, 2}));
    EXPECT_EQ(AXUIAutomator::axPointFromValue(Value(Size{1, 2})), std::nullopt);
    EXPECT_EQ(AXUIAutomator::axSizeFromValue(Value(Size{1, 2})), (Size{1, 2}));
    EXPECT_EQ(AXUIAutomator::axSizeFromValue(Value("1 x 2")), std::nullopt);
    EXPECT_EQ(AXUIAutomator::axGeometryFromValue(Value(Point{7, 8}), AXUIAutomator::GeometryKind::point),
              (AXUIAutomator::Geometry{7, 8}));
}

TEST_F(AXUIAutomatorTest, EveryFailureOfAReadFoldsToNothingForEveryReader)
{
    struct Case {
        std::string name;
        std::function<void(ElementId)> arrange;
    };
    const std::vector<Case> cases{
        {"the element is gone", [this](ElementId id) { tree->removeElement(pid, id); }},
        {"the application quit", [this](ElementId) { tree->removeApplication(pid); }},
        {"the application is busy past the 2 s time-out",
         [this](ElementId) { tree->setBusyUntil(pid, time.monotonicNow() + 2500ms); }},
        {"the element answers after the time-out", [this](ElementId id) { tree->setAnswerDelay(pid, id, 2100ms); }},
        {"the process is not trusted", [this](ElementId) { tree->setTrusted(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a fresh element that holds a good value for every reader
        tree = std::make_shared<TreeBackend>(time);
        sk::ax::installBackend(tree);
        tree->addApplication(pid, "Pro Tools");
        const auto id = *tree->addChild(pid, Element::applicationId, "AXWindow", "Edit: Demo");
        const auto child = *tree->addChild(pid, id, "AXButton", "OK");
        const Element element = at(id);
        for (const auto& [attribute, value] :
             std::vector<std::pair<std::string, Value>>{{"AXDescription", Value("d")},
                                                        {"AXSubrole", Value("AXDialog")},
                                                        {"AXIdentifier", Value("i")},
                                                        {"AXValue", Value("-3.5 dB")},
                                                        {"AXValueDescription", Value("v")},
                                                        {"AXMenuItemMarkChar", Value("✓")},
                                                        {"AXWindows", Value::elements({at(child)})},
                                                        {"AXRows", Value::elements({at(child)})},
                                                        {"AXMenuBar", Value(at(child))},
                                                        {"AXPosition", Value(Point{1, 2})},
                                                        {"AXSize", Value(Size{3, 4})},
                                                        {"AXFrameOrigin", Value(Point{1, 2})},
                                                        {"AXFrameSize", Value(Size{3, 4})},
                                                        {"AXMaxValue", Value(9)}}) {
            tree->setAttribute(pid, id, attribute, value);
        }
        for (const auto& reader : readers()) {
            ASSERT_NE(reader.read(element), Value()) << reader.name << " reads nothing before the failure";
        }
        // WHEN a read of it fails
        c.arrange(id);
        // THEN every reader gives nothing (an empty list for the children and the windows)
        for (const auto& reader : readers()) {
            const bool givesEmptyList = reader.name == "axChildren" || reader.name == "axWindows";
            EXPECT_EQ(reader.read(element), givesEmptyList ? Value::elements({}) : Value()) << reader.name;
        }
        EXPECT_EQ(AXUIAutomator::axTitle(element), std::nullopt);
        EXPECT_EQ(AXUIAutomator::axRole(element), std::nullopt);
        EXPECT_EQ(AXUIAutomator::axNumericValue(element), std::nullopt);
        EXPECT_EQ(AXUIAutomator::axAttributeBatch(element), AXUIAutomator::RoleAndTitle{});
    }
}

TEST_F(AXUIAutomatorTest, ABusyApplicationThatAnswersWithinTheTimeOutIsRead)
{
    // GIVEN Pro Tools busy for 1.5 s of virtual time, under the 2 s system-wide time-out
    tree->setBusyUntil(pid, time.monotonicNow() + 1500ms);
    // THEN its reads still answer, and nothing waited in real time
    EXPECT_EQ(AXUIAutomator::axTitle(at(editWindow)), "Edit: Demo");
    EXPECT_EQ(AXUIAutomator::axChildren(app()).size(), 5u);
}

struct NumericCase {
    std::string description;
    Value stored;
    std::optional<double> expected;
};

const std::vector<NumericCase> numericCases{
    {"a number, unchanged", Value(-12.25), -12.25},
    {"a text with a unit after the number", Value("-3.5 dB"), -3.5},
    {"a leading plus", Value("+2"), 2.0},
    {"a lone minus sign", Value("-"), std::nullopt},
    {"two points in the prefix", Value("1.2.3 dB"), std::nullopt},
    {"a text that begins with a letter", Value("dB 3"), std::nullopt},
    {"a leading space", Value(" 3"), std::nullopt},
    {"an empty text", Value(""), std::nullopt},
    {"a point first", Value(".5"), 0.5},
    {"an exponent is not scanned", Value("1e5"), 1.0},
    {"a sign inside the prefix", Value("3-4"), std::nullopt},
    {"digits of another script stop the conversion", Value("3\u0663"), std::nullopt},
    {"a Boolean", Value(true), std::nullopt},
    {"a point", Value(Point{1, 2}), std::nullopt},
    {"no value", Value(), std::nullopt},
};

TEST_F(AXUIAutomatorTest, TheNumericValueIsTheNumberOrTheLeadingNumericTextConverted)
{
    for (const auto& c : numericCases) {
        SCOPED_TRACE(c.description);
        // GIVEN a field whose value is this
        tree->setAttribute(pid, editWindow, "AXValue", c.stored);
        // WHEN its numeric value is read, THEN it is the expected number or nothing
        EXPECT_EQ(AXUIAutomator::axNumericValue(at(editWindow)), c.expected);
    }
}

class AXUIAutomatorNumericLocale : public quenda::test::ForeignLocaleTest {};

TEST_P(AXUIAutomatorNumericLocale, TheTextIsConvertedInTheCLocaleWhateverTheProcessLocale)
{
    // GIVEN a process locale whose decimal separator is a comma, and a field on a tree
    sk::VirtualTime time;
    const auto tree = std::make_shared<TreeBackend>(time);
    const sk::ax::ScopedBackend installed(tree);
    tree->addApplication(pid, "Pro Tools");
    const auto field = *tree->addChild(pid, Element::applicationId, "AXTextField", "Level");
    for (const auto& c : numericCases) {
        SCOPED_TRACE(c.description);
        tree->setAttribute(pid, field, "AXValue", c.stored);
        // WHEN its numeric value is read, THEN the point is still the decimal point
        EXPECT_EQ(AXUIAutomator::axNumericValue(tree->element(pid, field)), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, AXUIAutomatorNumericLocale, ::testing::Values(nullptr, "de_DE.UTF-8"),
                         [](const auto& info) {
                             return info.param == nullptr ? std::string("CppFacet") : std::string("de_DE");
                         });

TEST_F(AXUIAutomatorTest, RoleAndTitleComeInOneMessageEachHalfOnItsOwn)
{
    struct Case {
        std::string description;
        std::function<void(ElementId)> arrange;
        AXUIAutomator::RoleAndTitle expected;
    };
    const std::vector<Case> cases{
        {"both readable", [](ElementId) {}, {"AXButton", "OK"}},
        {"the title unsupported",
         [this](ElementId id) { tree->setUnreadable(pid, id, "AXTitle", Status::attributeUnsupported); },
         {"AXButton", std::nullopt}},
        {"the role failing", [this](ElementId id) { tree->setUnreadable(pid, id, "AXRole"); }, {std::nullopt, "OK"}},
        {"the element gone", [this](ElementId id) { tree->removeElement(pid, id); }, {}},
        {"the application late", [this](ElementId) { tree->setAnswerDelay(pid, 3s); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // GIVEN an OK button in some state
        tree->setAnswerDelay(pid, 0s);
        const auto button = add(editWindow, "AXButton", "OK");
        c.arrange(button);
        const auto before = tree->messageCount();
        // WHEN its role and title are read together
        const auto batch = AXUIAutomator::axAttributeBatch(at(button));
        // THEN each half is what could be read, and it took one message
        EXPECT_EQ(batch, c.expected);
        EXPECT_EQ(tree->messageCount() - before, 1u);
    }
}

} // namespace
