/*
 * Tests the element searches on a synthetic accessibility tree. One table, built by members(),
 * lists each search with elements it must accept and reject, and finding and collecting give both
 * kinds of search the same signature. The first two tests run that whole table, once on single
 * elements and once on a tree built from each entry's first passing and first failing case. The
 * remaining tests cover what the table can't show: collecting everything, a stop in the middle of
 * a walk, unreadable branches, the number of messages sent and the title suffixes.
 */
#include <Quenda2/automation/accessibility/AXElementSearch.h>

#include "SyntheticElementTree.h"

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace search = quenda::AXElementSearch;
using sk::ax::Element;
using sk::ax::ElementId;
using sk::ax::Pid;
using sk::ax::Point;
using sk::ax::Size;
using sk::ax::TreeBackend;
using sk::ax::Value;

using Spec = quenda::test::ElementSpec;

// passes defaults to true, so only the near misses in the table have to say false.
struct TestCase {
    std::string description;
    Spec element;
    bool passes = true;
};

// Every member called the same way: what it found (none or one) or what it collected. Finding
// members ignore the flag.
using Run = std::function<std::vector<Element>(int depth, bool descend, const Element& start, std::stop_token stop)>;

// Turns the optional result into a list of none or one, so finds and collects can be checked by
// the same comparison.
Run finding(std::function<std::optional<Element>(int, const Element&, std::stop_token)> find)
{
    // The lambda keeps its own copy of find, so it stays valid after this function has returned.
    return [find](int depth, bool, const Element& start, std::stop_token stop) {
        const auto found = find(depth, start, stop);
        return found ? std::vector<Element>{*found} : std::vector<Element>{};
    };
}

// Each call starts with an empty list, so nothing from an earlier search can slip into the result.
Run collecting(std::function<void(int, bool, std::vector<Element>&, const Element&, std::stop_token)> collect)
{
    return [collect](int depth, bool descend, const Element& start, std::stop_token stop) {
        std::vector<Element> into;
        collect(depth, descend, into, start, stop);
        return into;
    };
}

// One row of the table. The cases need at least one that passes, placed first, and at least one
// that fails: the walk test takes the front one as passing and looks up the first failing one
// without checking that it exists. The name matters too, since a leading "find" tells that test
// which expectation to use.
struct Member {
    std::string name;
    Run run;
    std::vector<TestCase> cases; // the first passing and the first failing one also build the walk's tree
};

// Used by the collectLabelledElements cases, where the type of a value matters: someSize given as
// the position must make the element fail.
const Point somewhere{10, 20};
const Size someSize{100, 30};

// The braces of an element hold its role, its title, further attributes and, last, attributes that
// can't be read. A new search needs only a new row here to be covered by both table tests.
std::vector<Member> members()
{
    using namespace quenda::AXElementSearch;
    // These sets are copied into the lambdas below, since the rows are used after this function
    // has returned and its locals are gone.
    const TextSet noneRoles{"AXButton", "AXRadioButton"};
    const TextSet rowRoles{"AXRow", "AXCell"};
    const TextSet buttonTitles{"Don't Save", "Cancel"};
    const std::vector<std::string> labels{"Add MP3", "Import After Bounce"};
    // The failing cases stay close to passing ones so that a looser test would show up: "Audio IO
    // 2" beside "Audio IO", or "RMS/Peak Control" with a space at the end. For
    // findNumericTextField, " 120.000" followed by a tab passes, while "120" fails for lack of a
    // point and "1.2.3" for having two.
    return {
        {"findAudioIOElement",
         finding(&findAudioIOElement),
         {{"titled Audio IO", {"AXGroup", "Audio IO"}},
          {"another title", {"AXGroup", "Audio IO 2"}, false},
          {"other case", {"AXGroup", "audio io"}, false},
          {"an unreadable title", {"AXGroup", "Audio IO", {}, {"AXTitle"}}, false}}},
        {"findRMSPeakControl",
         finding(&findRMSPeakControl),
         {{"the slider", {"AXSlider", "RMS/Peak Control"}},
          {"a button of that title", {"AXButton", "RMS/Peak Control"}, false},
          {"a longer title", {"AXSlider", "RMS/Peak Control "}, false}}},
        {"findLevelControl",
         finding(&findLevelControl),
         {{"the slider", {"AXSlider", "dB Control"}},
          {"a title that goes on", {"AXSlider", "dB Control 2 Level"}},
          {"text before dB Control", {"AXSlider", "Gain dB Control"}, false},
          {"a text field", {"AXTextField", "dB Control"}, false}}},
        {"findPlugInView",
         finding(&findPlugInView),
         {{"identifier pivw", {"AXGroup", "", {{"AXIdentifier", Value("pivw")}}}},
          {"other case", {"AXGroup", "", {{"AXIdentifier", Value("PIVW")}}}, false},
          {"the title only", {"AXGroup", "pivw"}, false}}},
        {"findUseInPlaylistToggle",
         finding(&findUseInPlaylistToggle),
         {{"identifier rpla", {"AXCheckBox", "", {{"AXIdentifier", Value("rpla")}}}},
          {"identifier nmin", {"AXCheckBox", "", {{"AXIdentifier", Value("nmin")}}}, false}}},
        {"findInputModeControl",
         finding(&findInputModeControl),
         {{"identifier nmin", {"AXPopUpButton", "", {{"AXIdentifier", Value("nmin")}}}},
          {"identifier rpla", {"AXPopUpButton", "", {{"AXIdentifier", Value("rpla")}}}, false}}},
        {"findMenuItemTitled",
         finding([](int d, const Element& s, std::stop_token t) { return findMenuItemTitled(d, s, "Copy", t); }),
         {{"the item", {"AXMenuItem", "Copy"}},
          {"a longer title", {"AXMenuItem", "Copy…"}, false},
          {"a button", {"AXButton", "Copy"}, false}}},
        {"findElementWithIdentifier",
         finding([](int d, const Element& s, std::stop_token t) { return findElementWithIdentifier(d, s, "stbr", t); }),
         {{"the identifier", {"AXGroup", "", {{"AXIdentifier", Value("stbr")}}}},
          {"a longer identifier", {"AXGroup", "", {{"AXIdentifier", Value("stbr2")}}}, false},
          {"an identifier that is no text", {"AXGroup", "", {{"AXIdentifier", Value(1)}}}, false}}},
        {"findApplyButton",
         finding(&findApplyButton),
         {{"Apply", {"AXButton", "Apply"}},
          {"OK", {"AXButton", "OK"}, false},
          {"other case", {"AXButton", "apply"}, false}}},
        {"findApplyOrOKButton",
         finding(&findApplyOrOKButton),
         {{"Apply", {"AXButton", "Apply"}},
          {"OK", {"AXButton", "OK"}},
          {"Cancel", {"AXButton", "Cancel"}, false},
          {"a static text OK", {"AXStaticText", "OK"}, false}}},
        {"findNumericTextField",
         finding(&findNumericTextField),
         {{"a decimal with blanks and a tab around", {"AXTextField", "", {{"AXValue", Value(" 120.000\t")}}}},
          {"a negative decimal", {"AXTextField", "", {{"AXValue", Value("-3.5")}}}},
          {"no point", {"AXTextField", "", {{"AXValue", Value("120")}}}, false},
          {"a bar", {"AXTextField", "", {{"AXValue", Value("1|2.5")}}}, false},
          {"two points", {"AXTextField", "", {{"AXValue", Value("1.2.3")}}}, false},
          {"a unit after it", {"AXTextField", "", {{"AXValue", Value("120.0 bpm")}}}, false},
          {"a number value", {"AXTextField", "", {{"AXValue", Value(120.5)}}}, false},
          {"a static text", {"AXStaticText", "", {{"AXValue", Value("1.5")}}}, false}}},
        {"findFirstTextField",
         finding(&findFirstTextField),
         {{"a text field", {"AXTextField", "Name"}}, {"a text area", {"AXTextArea", "Name"}, false}}},
        {"findBounceStatusText",
         finding(&findBounceStatusText),
         {{"its value, other case", {"AXStaticText", "", {{"AXValue", Value("bouncing to disk…")}}}},
          {"its title when it has no value", {"AXStaticText", "TIME REMAINING: 3s"}},
          {"a value that says something else", {"AXStaticText", "Bouncing", {{"AXValue", Value("Done")}}}, false},
          {"a button", {"AXButton", "", {{"AXValue", Value("Bouncing")}}}, false}}},
        {"findDescendantMatching",
         finding(
             [labels](int d, const Element& s, std::stop_token t) { return findDescendantMatching(d, s, labels, t); }),
         {{"one label, other case", {"AXCheckBox", "add mp3"}},
          {"inside a longer title", {"AXCheckBox", "Import After Bounce to session"}},
          {"no label", {"AXCheckBox", "Offline"}, false},
          {"a button", {"AXButton", "Add MP3"}, false}}},
        {"findProgressIndicator",
         finding(&findProgressIndicator),
         {{"the indicator", {"AXProgressIndicator", ""}}, {"a busy indicator", {"AXBusyIndicator", ""}, false}}},
        {"findColorPaletteView",
         finding(&findColorPaletteView),
         {{"the view", {"AXGroup", "Color Palette View"}}, {"the window", {"AXGroup", "Color Palette"}, false}}},
        {"findNoneItem",
         finding([noneRoles](int d, const Element& s, std::stop_token t) { return findNoneItem(d, s, noneRoles, t); }),
         {{"a button, trimmed", {"AXButton", " None\t"}},
          {"a radio button", {"AXRadioButton", "None"}},
          {"a role outside the set", {"AXStaticText", "None"}, false},
          {"other case", {"AXButton", "none"}, false}}},
        {"findScrollToTrackElement",
         finding(&findScrollToTrackElement),
         {{"its value", {"AXStaticText", "", {{"AXValue", Value("scroll to track")}}}},
          {"its title", {"AXWindow", "Scroll To Track…"}},
          {"its description", {"AXGroup", "", {{"AXDescription", Value("SCROLL TO TRACK")}}}},
          {"its identifier", {"AXGroup", "", {{"AXIdentifier", Value("Scroll To Track")}}}},
          {"none of them", {"AXWindow", "Scroll Track", {{"AXValue", Value("to track")}}}, false}}},
        {"findCounterDisplayCluster",
         finding(&findCounterDisplayCluster),
         {{"the group", {"AXGroup", "Counter Display Cluster"}},
          {"another title", {"AXGroup", "Counter Display"}, false},
          {"a text field", {"AXTextField", "Counter Display Cluster"}, false},
          {"an unreadable title", {"AXGroup", "Counter Display Cluster", {}, {"AXTitle"}}, false}}},
        {"findMainCounterField",
         finding(&findMainCounterField),
         {{"the field", {"AXTextField", "Main Counter"}},
          {"a static text", {"AXStaticText", "Main Counter"}, false},
          {"the sub counter", {"AXTextField", "Sub Counter"}, false}}},
        {"findMenu", finding(&findMenu), {{"a menu", {"AXMenu", ""}}, {"a menu item", {"AXMenuItem", ""}, false}}},
        {"findTitledByPredicate",
         finding(&findTitledByPredicate),
         {{"Active.", {"AXCell", "Input 1 Active."}},
          {"Inactive.", {"AXCell", "Bus Inactive."}},
          {"no point", {"AXCell", "Active"}, false},
          {"other case", {"AXCell", "active."}, false}}},
        {"findFirstDescendant",
         finding([](int d, const Element& s, std::stop_token t) {
             // findMenu at depth 0 tests the element alone, which makes it a plain "is this a
             // menu" test. With a greater depth it would also accept a parent of a menu, and the
             // expected results would shift.
             return findFirstDescendant(
                 d, s, [](const Element& e) { return search::findMenu(0, e).has_value(); }, t);
         }),
         {{"the caller's test", {"AXMenu", ""}}, {"not the caller's test", {"AXMenuBar", ""}, false}}},
        {"collectRoutingFolderGroups",
         collecting(&collectRoutingFolderGroups),
         {{"a routing folder", {"AXGroup", "Drums - Routing Folder Track "}},
          {"an audio track", {"AXGroup", "Drums - Audio Track "}, false},
          {"no space at the end", {"AXGroup", "Drums - Routing Folder Track"}, false}}},
        {"collectTrackGroups",
         collecting(&collectTrackGroups),
         {{"the suffix alone", {"AXGroup", " - Audio Track "}},
          {"an aux track", {"AXGroup", "Kick - Aux Track "}},
          {"a VCA", {"AXGroup", "Level - VCA Track "}},
          {"a routing folder", {"AXGroup", "Drums - Routing Folder Track "}},
          {"a MIDI track", {"AXGroup", "Keys - MIDI Track "}, false},
          {"a button", {"AXButton", "Kick - Audio Track "}, false}}},
        {"collectGroupsTitleContaining",
         collecting([](int d, bool f, std::vector<Element>& into, const Element& s, std::stop_token t) {
             // Binds the text to look for, so that a search with an extra argument fits the common
             // signature. Case counts: "kick - Audio Track " must not be collected.
             collectGroupsTitleContaining(d, f, into, s, "Kick", t);
         }),
         {{"a group", {"AXGroup", "Kick - Audio Track "}},
          {"other case", {"AXGroup", "kick - Audio Track "}, false},
          {"a button", {"AXButton", "Kick"}, false}}},
        {"collectParenthesisedTitles",
         collecting(&collectParenthesisedTitles),
         {{"a parenthesis after a space", {"AXMenuItem", "Bus 1 (Stereo)"}},
          {"no space before it", {"AXMenuItem", "Bus(1)"}, false}}},
        {"collectRows", collecting(&collectRows), {{"a row", {"AXRow", ""}}, {"a column", {"AXColumn", ""}, false}}},
        {"collectElementsWithRoles",
         collecting([rowRoles](int d, bool f, std::vector<Element>& into, const Element& s, std::stop_token t) {
             // Any role of the set is enough, so a cell passes here just as a row would.
             collectElementsWithRoles(d, f, into, s, rowRoles, t);
         }),
         {{"a role of the set", {"AXCell", ""}}, {"another role", {"AXTable", ""}, false}}},
        {"collectButtons",
         collecting(&collectButtons),
         {{"a button", {"AXButton", "OK"}}, {"a pop-up button", {"AXPopUpButton", "OK"}, false}}},
        {"collectButtonsTitledIn",
         collecting([buttonTitles](int d, bool f, std::vector<Element>& into, const Element& s, std::stop_token t) {
             // Role and title both have to fit: a static text titled "Cancel" fails, and so does a
             // button titled "cancel".
             collectButtonsTitledIn(d, f, into, s, buttonTitles, t);
         }),
         {{"a title of the set", {"AXButton", "Cancel"}},
          {"other case", {"AXButton", "cancel"}, false},
          {"a static text", {"AXStaticText", "Cancel"}, false}}},
        {"collectPopUpButtons",
         collecting(&collectPopUpButtons),
         {{"a pop-up button", {"AXPopUpButton", ""}}, {"a button", {"AXButton", ""}, false}}},
        {"collectMenuItems",
         collecting(&collectMenuItems),
         {{"a menu item", {"AXMenuItem", "WAV"}}, {"a menu", {"AXMenu", ""}, false}}},
        {"collectTextFields",
         collecting(&collectTextFields),
         {{"a text field", {"AXTextField", ""}}, {"a static text", {"AXStaticText", ""}, false}}},
        {"collectCheckBoxes",
         collecting(&collectCheckBoxes),
         {{"a check box", {"AXCheckBox", ""}}, {"a radio button", {"AXRadioButton", ""}, false}}},
        {"collectStaticTexts",
         collecting(&collectStaticTexts),
         {{"a static text", {"AXStaticText", ""}}, {"a text field", {"AXTextField", ""}, false}}},
        {"collectSliders",
         collecting(&collectSliders),
         {{"a slider", {"AXSlider", ""}}, {"a scroll bar", {"AXScrollBar", ""}, false}}},
        {"collectEditableControls",
         collecting(&collectEditableControls),
         {{"a text field", {"AXTextField", ""}},
          {"a pop-up button", {"AXPopUpButton", ""}},
          {"a check box", {"AXCheckBox", ""}},
          {"a button", {"AXButton", ""}, false}}},
        {"collectLabelledElements",
         collecting(&collectLabelledElements),
         {{"a title and a frame",
           {"AXButton", "Kick", {{"AXPosition", Value(somewhere)}, {"AXSize", Value(someSize)}}}},
          {"a value when there is no title",
           {"AXStaticText",
            "",
            {{"AXValue", Value("Snare")}, {"AXPosition", Value(somewhere)}, {"AXSize", Value(someSize)}}}},
          {"no size", {"AXButton", "Kick", {{"AXPosition", Value(somewhere)}}}, false},
          {"no label", {"AXButton", "", {{"AXPosition", Value(somewhere)}, {"AXSize", Value(someSize)}}}, false},
          {"a position that is a size",
           {"AXButton", "Kick", {{"AXPosition", Value(someSize)}, {"AXSize", Value(someSize)}}},
           false}}},
        {"collectDescendants",
         collecting([](int d, bool f, std::vector<Element>& into, const Element& s, std::stop_token t) {
             // The same test as in the findFirstDescendant row, so the find and the collect that
             // take a caller's test are held to the same elements.
             collectDescendants(
                 d, f, into, s, [](const Element& e) { return search::findMenu(0, e).has_value(); }, t);
         }),
         {{"the caller's test", {"AXMenu", ""}}, {"not the caller's test", {"AXMenuBar", ""}, false}}},
    };
}

// Brings in the synthetic tree as a base, with a fresh one for each test. The class has the same
// name as the namespace under test, which is why the tests reach the searches through the alias
// search.
class AXElementSearch : public testing::Test, protected quenda::test::SyntheticElementTree {
protected:
    using SyntheticElementTree::at;
    // Looks up several ids at once, in the order given. The using declaration above is needed
    // because this overload would otherwise hide the base's at for a single id, which the loop
    // calls. So at(m1) is one element and at({m1}) a list of one.
    std::vector<Element> at(std::initializer_list<ElementId> ids)
    {
        std::vector<Element> elements;
        for (const auto id : ids) {
            elements.push_back(at(id));
        }
        return elements;
    }
};

// A node that passes no member's test: no role any member looks for, no title, no value.
const Spec filler{"AXSplitGroup", ""};

// Checks the test inside each search apart from its walking: at depth 0 the start element is the
// only candidate, so the outcome depends on that element alone.
TEST_F(AXElementSearch, EachMemberPassesExactlyTheElementsItsTestDescribes)
{
    for (const auto& member : members()) {
        for (const auto& c : member.cases) {
            // Elements of earlier cases stay in the tree but can't disturb this one, because the
            // search starts at the new element and not at the application.
            SCOPED_TRACE(member.name + ": " + c.description);
            // GIVEN one element standing alone
            const auto element = at(add(Element::applicationId, c.element));
            // WHEN the member searches it at depth 0
            const auto result = member.run(0, false, element, {});
            // THEN it finds or collects exactly that element when it passes, and nothing otherwise
            EXPECT_EQ(result, c.passes ? std::vector<Element>{element} : std::vector<Element>{});
        }
    }
}

// Runs every search over trees of the same shape, so the order of visiting, the depth limit, the
// descend flag and the stop are checked alike for finds and collects.
TEST_F(AXElementSearch, EveryMemberWalksInPreOrderWithinItsDepthAndHonoursTheDescendFlag)
{
    for (const auto& member : members()) {
        SCOPED_TRACE(member.name);
        // Relies on the first case of each row being a passing one.
        const Spec& passing = member.cases.front().element;
        // The result of find_if is used without comparing it with the end, so each row must have a
        // failing case.
        const Spec& failing = std::find_if(member.cases.begin(), member.cases.end(), [](const TestCase& c) {
                                  return !c.passes;
                              })->element;
        // GIVEN a window (depth 0) holding a near miss (1), a passing element P1 at depth 3 with a
        // passing child P1a (4) in the first branch, and a passing P2 at depth 2 in a later branch
        const auto window = add(Element::applicationId, filler);
        // Comes first in the walk: a search that wrongly accepted it would return it ahead of P1
        // and fail every walk of depth 1 or more.
        add(window, failing);
        const auto g1 = add(window, filler);
        const auto g2 = add(g1, filler);
        const auto p1 = add(g2, passing);
        // Sits inside a match, so it separates the two settings of the descend flag: collected
        // when descending, left out when not.
        const auto p1a = add(p1, passing);
        const auto g3 = add(window, filler);
        // Shallower than P1 but in a later branch. A search going level by level would meet P2
        // first, so a find that returns P1 shows that branches are followed to their end.
        const auto p2 = add(g3, passing);
        // True only when the name begins with "find". A find listed under another name would be
        // held to the collected list and fail where two elements are expected.
        const bool finds = member.name.rfind("find", 0) == 0;

        // Carries the expectation for both kinds of search; which one is read depends on the name
        // of the member.
        struct Walk {
            std::string description;
            int depth;
            bool descend;
            std::vector<ElementId> collected;
            std::optional<ElementId> found;
        };
        // Depth counts levels below the window, so P2 is at 2, P1 at 3 and P1a at 4. A limit of 3
        // therefore reaches both P1 and P2 but not P1a, even when descending, and a limit of 2
        // reaches P2 alone. The limit of 12 is simply beyond the deepest element.
        const std::vector<Walk> walks{
            {"deep enough: the earlier branch first, though deeper", 12, false, {p1, p2}, p1},
            {"descending into matches", 12, true, {p1, p1a, p2}, p1},
            {"depth 3: nothing below P1 is looked at", 3, true, {p1, p2}, p1},
            {"depth 2: only the shallower one", 2, true, {p2}, p2},
            {"depth 1: only the near miss is reached", 1, true, {}, std::nullopt},
            {"depth 0: the window alone", 0, true, {}, std::nullopt},
        };
        for (const auto& walk : walks) {
            SCOPED_TRACE(walk.description);
            // WHEN the member searches from the window
            const auto result = member.run(walk.depth, walk.descend, at(window), {});
            // THEN a find returns the first passing element in pre-order, and a collect all of them in
            // that order, leaving out those inside a collected one unless it descends
            if (finds) {
                // Finds ignore the descend flag, so P1 is expected from both walks of depth 12.
                EXPECT_EQ(result, walk.found ? std::vector<Element>{at(*walk.found)} : std::vector<Element>{});
            } else {
                std::vector<Element> expected;
                for (const auto id : walk.collected) {
                    expected.push_back(at(id));
                }
                // Comparing whole lists checks the order as well as the content: P2 ahead of P1
                // would fail.
                EXPECT_EQ(result, expected);
            }
        }

        // GIVEN the task was cancelled before the search started
        std::stop_source cancelled;
        // The token is already stopped when the search begins, unlike in the test further down,
        // where the stop comes during the walk.
        cancelled.request_stop();
        // THEN only the start element is tested: nothing below the window, P1 itself from P1
        EXPECT_EQ(member.run(12, true, at(window), cancelled.get_token()), std::vector<Element>{});
        // With this depth and the descend flag, a collect would also reach P1a if the walk went
        // on, so a result of P1 alone shows that the stop ended it. It also shows that the start
        // element is still tested after a stop.
        EXPECT_EQ(member.run(12, true, at(p1), cancelled.get_token()), std::vector<Element>{at(p1)});
    }
}

// collectAllDescendants isn't in the table because it accepts every element, so there is no
// failing case to give it.
TEST_F(AXElementSearch, CollectingEveryElementYieldsTheStartAloneOrTheWholeTreeToTheDepth)
{
    // GIVEN window > (a > a1 > a11), b
    const auto window = add(Element::applicationId, filler);
    // a11 lies at depth 3 and b at depth 1, so a limit of 2 drops a11 and keeps b.
    const auto a = add(window, filler);
    const auto a1 = add(a, filler);
    const auto a11 = add(a1, filler);
    const auto b = add(window, filler);
    struct Case {
        int depth;
        bool descend;
        std::vector<ElementId> expected;
    };
    // Since everything matches, the start is itself a match. Without descending, the walk ends
    // there and gives the window alone, however great the depth. When descending, b comes last
    // because the whole branch under a goes before it.
    const std::vector<Case> cases{
        {12, false, {window}},
        {12, true, {window, a, a1, a11, b}},
        {2, true, {window, a, a1, b}},
        {0, true, {window}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << (c.descend ? " descending" : ""));
        std::vector<Element> into;
        search::collectAllDescendants(c.depth, c.descend, into, at(window));
        std::vector<Element> expected;
        for (const auto id : c.expected) {
            expected.push_back(at(id));
        }
        EXPECT_EQ(into, expected);
    }
}

// The stop is requested from inside the caller's test, which fixes the exact element at which it
// happens without threads or timing.
TEST_F(AXElementSearch, AStopRequestedDuringTheWalkEndsItAtTheNextDescent)
{
    // GIVEN window > (g1 > (menu M1 > menu M1a)), (g2 > menu M2)
    const auto window = add(Element::applicationId, filler);
    const auto g1 = add(window, filler);
    const auto m1 = add(g1, {"AXMenu", ""});
    const auto m1a = add(m1, {"AXMenu", ""});
    const auto g2 = add(window, filler);
    const auto m2 = add(g2, {"AXMenu", ""});
    // Reads the role directly from the stored tree and not through one of the searches, so the
    // expectation doesn't rest on the code under test.
    const auto isMenu = [this](const Element& e) {
        return tree->storedAttribute(pid, e.id(), "AXRole") == Value("AXMenu");
    };
    // Gives a test that requests the stop on reaching one element and otherwise answers like
    // isMenu. The source is held by reference, so it has to live as long as the returned test;
    // each block below declares its own first. A fresh source per block matters too, since a stop
    // can't be taken back.
    const auto stoppingAt = [&](std::stop_source& source, ElementId where) {
        return [&source, where, isMenu](const Element& e) {
            if (e.id() == where) {
                // The request doesn't change the answer for this element: isMenu still decides,
                // which is why M1 can be collected although the stop came while it was being
                // tested.
                source.request_stop();
            }
            return isMenu(e);
        };
    };

    {
        // WHEN the task is cancelled while g1 is tested, before any menu was met
        std::stop_source source;
        // g1 is no menu, so nothing has matched when the stop comes. Without the stop the search
        // would go down into g1 and return M1.
        const auto found = search::findFirstDescendant(12, at(window), stoppingAt(source, g1), source.get_token());
        // THEN the find gives nothing, though M2 in a later branch would pass
        EXPECT_EQ(found, std::nullopt);
    }
    {
        // WHEN the task is cancelled while M1 is tested, in a collect that descends into matches
        std::stop_source source;
        std::vector<Element> into;
        // The descend flag is on, so the absence of M1a comes from the stop and not from skipping
        // the inside of a match.
        search::collectDescendants(12, true, into, at(window), stoppingAt(source, m1), source.get_token());
        // THEN the collect keeps M1, gathered before, and goes no further (not M1a, not M2)
        EXPECT_EQ(into, at({m1}));
    }
    {
        // WHEN nothing stops it, THEN the same collect meets all three
        std::vector<Element> into;
        // The counterpart of the collect above, with the same tree, depth and flag but no token.
        // It shows that the shorter list there was due to the stop.
        search::collectDescendants(12, true, into, at(window), isMenu);
        EXPECT_EQ(into, at({m1, m1a, m2}));
    }
}

// An accessibility tree can change or refuse to answer while it is being read, so a failed read
// must cost only its own branch and not the whole search.
TEST_F(AXElementSearch, ABranchWhoseChildrenCannotBeReadEndsThereAndTheWalkGoesOn)
{
    // GIVEN window > (g1 [children unreadable] > button), (g2 > button), and a gone element
    const auto window = add(Element::applicationId, filler);
    const auto g1 = add(window, filler);
    // Would be the first button collected if the children of g1 could be read, so its absence
    // shows that the branch really ended at g1.
    add(g1, {"AXButton", "Hidden"});
    const auto g2 = add(window, filler);
    const auto visible = add(g2, {"AXButton", "Shown"});
    // Only the list of children is made unreadable. g1 can still be tested itself, and the walk
    // has to go on from it to g2.
    tree->setUnreadable(pid, g1, "AXChildren");
    const auto gone = add(window, filler);
    // Taken while the element still exists, because the search needs a handle whose element
    // disappears afterwards.
    const auto goneElement = at(gone);
    tree->removeElement(pid, gone);
    // WHEN collecting buttons, THEN only the readable branch gives one
    std::vector<Element> into;
    search::collectButtons(12, false, into, at(window));
    EXPECT_EQ(into, at({visible}));
    // AND a search from an element that has gone finds nothing
    EXPECT_EQ(search::findFirstTextField(12, goneElement), std::nullopt);
}

// Reading attributes of another application costs a message each time, and that dominates the time
// of a large search. The counts are exact, so a search that starts to read one attribute more, or
// reads the title before the role, fails here even though its results stay the same.
TEST_F(AXElementSearch, BatchedMembersPayOneMessagePerElementAndOthersReadTheTitleOnlyAfterTheRole)
{
    // GIVEN a window holding three cancel buttons
    const auto window = add(Element::applicationId, filler);
    // None of these buttons matches what is searched for, so no find can stop early and all three
    // are tested and counted.
    for (int i = 0; i < 3; ++i) {
        add(window, {"AXButton", "Cancel"});
    }
    struct Case {
        std::string name;
        std::function<void()> search;
        // The whole cost of one search, including the test of the window it starts from.
        std::size_t messages;
    };
    // The depth of 1 keeps the walk from asking the buttons for their children, which would add
    // messages. findApplyButton pays twice per button because the role fits and the title has to
    // be read: 1 + 1 + 3 × 2 = 8. For findProgressIndicator the role already rules the button out:
    // 1 + 1 + 3 = 5.
    const std::vector<Case> cases{
        // window test (1) + its children (1) + one batch per button (3)
        {"collectButtonsTitledIn",
         [&] {
             std::vector<Element> into;
             search::collectButtonsTitledIn(1, false, into, at(window), {"OK"});
         },
         5},
        // window role (1) + children (1) + role and then title per button (6)
        {"findApplyButton", [&] { search::findApplyButton(1, at(window)); }, 8},
        // window role (1) + children (1) + role per button, no title read (3)
        {"findProgressIndicator", [&] { search::findProgressIndicator(1, at(window)); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter keeps running over the cases, so only the difference belongs to this search.
        const auto before = tree->messageCount();
        // WHEN the member searches the window and its buttons
        c.search();
        // THEN it sent exactly that many messages
        EXPECT_EQ(tree->messageCount() - before, c.messages);
    }
}

// Tests the title rule directly, without elements or roles, which the collectTrackGroups row
// checks together.
TEST_F(AXElementSearch, TrackGroupTitleTestKeepsToTheFourSuffixes)
{
    // The suffix has to end the title, its last space included: "Kick - Audio Track" fails without
    // that space, and so does the title that goes on with "(2)". Nothing is required in front of
    // it, so " - Audio Track " passes alone. An instrument track has no suffix among the four.
    const std::vector<std::pair<std::string, bool>> cases{
        {" - Audio Track ", true},           {"Kick - Audio Track ", true},     {"Drums - Routing Folder Track ", true},
        {"Bus - Aux Track ", true},          {"Level - VCA Track ", true},      {"Kick - Audio Track", false},
        {"Keys - Instrument Track ", false}, {"Kick - Audio Track (2)", false},
    };
    for (const auto& [title, passes] : cases) {
        // The title is added to the failure message, since the loop would otherwise not tell which
        // case failed.
        EXPECT_EQ(search::isTrackGroupTitle(title), passes) << title;
    }
}

} // namespace
