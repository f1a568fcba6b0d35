/*
 * Builds small accessibility trees by hand and checks what the Pro Tools readers find in them, so
 * no running Pro Tools is needed. The fixture installs a tree with one track header, and helpers
 * hang controls below it and hand back their ids. Most table tests replace that tree for each row,
 * install the new one and only then read from it. Expected elements are looked up in the same tree
 * by id, so a test proves which control was found and not just that one was. Captured log lines
 * show when a reader had to change the child order.
 */
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace PT = quenda::ProToolsAX;
using sk::ax::Element;
using sk::ax::ElementId;
using sk::ax::Pid;
using sk::ax::Point;
using sk::ax::TreeBackend;
using sk::ax::Value;

constexpr Pid pid = 4242;
// Compared as a whole line, so a change to the reader's log text has to be made here too.
const std::string reorderedLine =
    "Audio IO pop-ups reordered by screen position — child order would have swapped input and output";

// One control of a hand-built Audio IO section: its role, title, identifier and position.
struct Control {
    std::string role;
    std::string title;
    // When this or the position is std::nullopt, add() does not set the attribute at all; that is
    // how a row describes a control whose position cannot be read.
    std::optional<std::string> identifier = std::nullopt;
    std::optional<Point> position = std::nullopt;
};

// Starts each test with an application, an edit window and one track header below it. Tests that
// need a fresh tree for each row assign both the tree and the header again, because the helpers
// work on whatever these two members hold.
class HeaderReaders : public ::testing::Test {
protected:
    HeaderReaders()
    {
        tree->addApplication(pid, "Pro Tools");
        const auto window = *tree->addChild(pid, Element::applicationId, "AXWindow", "Edit: Demo");
        header = *tree->addChild(pid, window, "AXGroup", "Kick - Audio Track ");
    }

    // Children are listed in the order of the calls, and the tests for child order and for the
    // first match rely on that.
    ElementId add(ElementId parent, const Control& control)
    {
        const auto id = *tree->addChild(pid, parent, control.role, control.title);
        if (control.identifier) {
            tree->setAttribute(pid, id, "AXIdentifier", Value(*control.identifier));
        }
        if (control.position) {
            tree->setAttribute(pid, id, "AXPosition", Value(*control.position));
        }
        return id;
    }
    // An Audio IO section two levels below the header, holding the controls in child order.
    std::vector<ElementId> audioIO(const std::vector<Control>& controls)
    {
        const auto strip = *tree->addChild(pid, header, "AXGroup", "Channel Strip");
        const auto section = *tree->addChild(pid, strip, "AXGroup", "Audio IO");
        // The ids keep the order of the controls, so an index in a test row picks the same control
        // in both lists.
        std::vector<ElementId> ids;
        for (const Control& control : controls) {
            ids.push_back(add(section, control));
        }
        return ids;
    }
    // Looks the id up in the tree the member holds now, so an id must be used before a later row
    // replaces that tree.
    Element at(ElementId id) { return tree->element(pid, id); }
    std::vector<Element> at(const std::vector<ElementId>& ids)
    {
        std::vector<Element> elements;
        for (const ElementId id : ids) {
            elements.push_back(at(id));
        }
        return elements;
    }
    std::vector<std::string> automationLines() const { return capture.lines("com.velto.Quenda2"); }

    // The order of these members matters: the tree is built on the clock and the guard is given
    // the tree, so each must exist before the next. They are destroyed in reverse, the guard
    // before the tree member.
    sk::VirtualTime time;
    std::shared_ptr<TreeBackend> tree = std::make_shared<TreeBackend>(time);
    sk::ax::ScopedBackend installed{tree};
    sk::log::ScopedCapture capture;
    ElementId header = 0;
};

// The blank at the end is part of the match: "Kick - Audio Track " is a header title, and the same
// text without it is not. The kind counts as well, since a MIDI title of the same shape is
// refused. A missing title is simply no header.
TEST_F(HeaderReaders, TrackHeaderTitlesEndWithATrackKindAndASpace)
{
    struct Case {
        std::optional<std::string> title;
        bool isHeader;
    };
    const std::vector<Case> cases{
        {"Kick - Audio Track ", true},
        {"Kick - Audio Track", false},
        {"Bus - Aux Track ", true},
        {"Drums - Routing Folder Track ", true},
        {"Level - VCA Track ", true},
        {"Kick - MIDI Track ", false},
        {"Kick", false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PT::isTrackHeaderTitle(c.title), c.isHeader) << c.title.value_or("(no title)");
    }
}

// Pop-ups are ordered by position, higher before lower and left before right, and the output is
// then the second one. In the first row Output is listed first at y 40 and Input second at y 20,
// so the screen order is {1, 0} and the output is control 0. If one position is missing, the whole
// list stays in child order, because a partial sort could swap input and output.
TEST_F(HeaderReaders, AudioIOPopUpsComeInScreenOrder)
{
    struct Case {
        const char* name;
        std::vector<Control> controls;
        std::vector<int> expectedOrder; // indexes into the controls
        bool logsReorder;
        // Counts in the order of the controls, not in screen order, so a reordered output has
        // index 0 here although it comes second on screen.
        int outputIndex; // -1: none
    };
    // Placed above and left of the pop-ups, so it would come first if the reader did not filter by
    // role.
    const Control slider{"AXSlider", "Pan", "panl", Point{5, 5}};
    const std::vector<Case> cases{
        {"output listed first but lower on screen",
         {{"AXPopUpButton", "Output", {}, Point{10, 40}}, {"AXPopUpButton", "Input", {}, Point{10, 20}}},
         {1, 0},
         true,
         0},
        {"side by side, already left to right",
         {{"AXPopUpButton", "Input", {}, Point{10, 20}}, {"AXPopUpButton", "Output", {}, Point{60, 20}}},
         {0, 1},
         false,
         1},
        {"side by side, listed right to left",
         {{"AXPopUpButton", "Output", {}, Point{60, 20}}, {"AXPopUpButton", "Input", {}, Point{10, 20}}},
         {1, 0},
         true,
         0},
        {"one position unreadable: child order",
         {{"AXPopUpButton", "Output", {}, Point{10, 40}}, {"AXPopUpButton", "Input", {}, std::nullopt}},
         {0, 1},
         false,
         1},
        {"same point keeps child order",
         {{"AXPopUpButton", "A", {}, Point{10, 20}}, {"AXPopUpButton", "B", {}, Point{10, 20}}},
         {0, 1},
         false,
         1},
        {"a single pop-up among other controls",
         {slider, {"AXPopUpButton", "Output", {}, Point{10, 20}}},
         {1},
         false,
         1},
        {"no pop-up", {slider}, {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a header whose Audio IO section lists these controls
        tree = std::make_shared<TreeBackend>(time);
        // Each row's tree gets its own guard, so the reads below meet this row's controls. The
        // guard ends with the loop body, before the next row replaces the tree.
        sk::ax::ScopedBackend scoped(tree);
        tree->addApplication(pid, "Pro Tools");
        // Must be assigned before audioIO(), which hangs its groups below this member; the earlier
        // id belongs to the replaced tree.
        header = *tree->addChild(pid, Element::applicationId, "AXGroup", "Kick - Audio Track ");
        const std::vector<ElementId> ids = audioIO(c.controls);
        // The capture lives as long as the test, so lines from earlier rows must go before this
        // row's are counted.
        capture.sink().clear();
        // WHEN the pop-ups and the output are read
        const std::vector<Element> popUps = PT::audioIOPopUps(at(header));
        // This read orders the pop-ups again and logs again, which is why a reordered row expects
        // the line twice.
        const std::optional<Element> output = PT::outputPopUp(at(header));
        // THEN they come in screen order, the output is the second (or the only one)
        std::vector<Element> expected;
        for (const int index : c.expectedOrder) {
            expected.push_back(at(ids[static_cast<std::size_t>(index)]));
        }
        EXPECT_EQ(popUps, expected);
        // The -1 must be caught before the cast: as a std::size_t it would become a huge index
        // beyond the end of ids.
        if (c.outputIndex < 0) {
            EXPECT_EQ(output, std::nullopt);
        } else {
            EXPECT_EQ(output, at(ids[static_cast<std::size_t>(c.outputIndex)]));
        }
        // AND a reorder is logged once per read that needed one
        const std::vector<std::string> reorders =
            c.logsReorder ? std::vector<std::string>{reorderedLine, reorderedLine} : std::vector<std::string>{};
        // An exact match also proves that rows with equal positions, a missing position or the
        // right order already log no reorder.
        EXPECT_EQ(automationLines(), reorders);
    }
}

TEST_F(HeaderReaders, WithoutAnAudioIOSectionNothingIsFound)
{
    // GIVEN a header with pop-ups and sliders but no Audio IO section
    add(header, {"AXPopUpButton", "Output", {}, Point{10, 20}});
    // Inside an Audio IO section this slider would be the mono pan slider; directly below the
    // header it must not count.
    add(header, {"AXSlider", "Pan", "panl"});
    // THEN no reader finds anything
    EXPECT_TRUE(PT::audioIOPopUps(at(header)).empty());
    EXPECT_EQ(PT::outputPopUp(at(header)), std::nullopt);
    EXPECT_EQ(PT::monoPanSlider(at(header)), std::nullopt);
}

TEST_F(HeaderReaders, AudioIOSectionIsLookedForFiveLevelsDeep)
{
    for (const int depth : {1, 5, 6}) {
        SCOPED_TRACE(depth);
        // GIVEN an Audio IO section `depth` levels below a header
        const auto deepHeader = *tree->addChild(pid, Element::applicationId, "AXGroup", "Snare - Audio Track ");
        // Each depth gets its own header in the shared tree, and the read starts from that header,
        // so sections built for other depths cannot be found by mistake.
        ElementId parent = deepHeader;
        // Adds depth - 1 groups in between: none for 1, which makes the section a direct child,
        // four for 5 and five for 6, the first depth out of reach.
        for (int level = 1; level < depth; ++level) {
            parent = *tree->addChild(pid, parent, "AXGroup", "Level");
        }
        const auto section = *tree->addChild(pid, parent, "AXGroup", "Audio IO");
        const auto popUp = add(section, {"AXPopUpButton", "Output", {}, Point{1, 1}});
        // THEN its pop-up is found down to the fifth level only
        const auto expected = depth <= 5 ? std::optional<Element>(at(popUp)) : std::optional<Element>();
        EXPECT_EQ(PT::outputPopUp(at(deepHeader)), expected);
    }
}

// A panr slider anywhere in the section means stereo, even when it is listed before panl, so the
// reader cannot stop at the first panl it meets. A panr alone gives nothing either. The match
// needs both the slider role and the identifier, and a slider without an identifier is passed
// over.
TEST_F(HeaderReaders, MonoPanSliderOnlyForATrackWithoutARightPan)
{
    struct Case {
        const char* name;
        std::vector<Control> controls;
        int expected; // index of the control, -1: none
    };
    const std::vector<Case> cases{
        {"panl and panr: stereo", {{"AXSlider", "Pan L", "panl"}, {"AXSlider", "Pan R", "panr"}}, -1},
        {"panr listed first", {{"AXSlider", "Pan R", "panr"}, {"AXSlider", "Pan L", "panl"}}, -1},
        {"only panl", {{"AXPopUpButton", "Output"}, {"AXSlider", "Pan", "panl"}}, 1},
        {"only panr", {{"AXSlider", "Pan R", "panr"}}, -1},
        {"a slider without an identifier before panl", {{"AXSlider", "Volume"}, {"AXSlider", "Pan", "panl"}}, 1},
        {"panl on a pop-up is no slider", {{"AXPopUpButton", "Pan", "panl"}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree = std::make_shared<TreeBackend>(time);
        sk::ax::ScopedBackend scoped(tree);
        tree->addApplication(pid, "Pro Tools");
        header = *tree->addChild(pid, Element::applicationId, "AXGroup", "Kick - Audio Track ");
        const std::vector<ElementId> ids = audioIO(c.controls);
        const auto expected = c.expected < 0 ? std::optional<Element>()
                                             : std::optional<Element>(at(ids[static_cast<std::size_t>(c.expected)]));
        EXPECT_EQ(PT::monoPanSlider(at(header)), expected);
    }
}

// The words may stand anywhere in the title and in any case, but the control must be a pop-up
// button. When two match, the first child wins.
TEST_F(HeaderReaders, TrackNameFieldIsTheFirstPopUpNamedSo)
{
    struct Case {
        const char* name;
        std::vector<Control> children;
        int expected; // index of the child, -1: none
    };
    const std::vector<Case> cases{
        {"plain", {{"AXPopUpButton", "Track name Kick"}}, 0},
        {"case-insensitive", {{"AXPopUpButton", "Volume"}, {"AXPopUpButton", "TRACK NAME Kick"}}, 1},
        {"inside the title", {{"AXPopUpButton", "Kick: Track Name"}}, 0},
        {"a text field is not a pop-up", {{"AXTextField", "TRACK NAME Kick"}}, -1},
        {"first of two", {{"AXPopUpButton", "Track name A"}, {"AXPopUpButton", "Track name B"}}, 0},
        {"untitled pop-up", {{"AXPopUpButton", ""}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree = std::make_shared<TreeBackend>(time);
        sk::ax::ScopedBackend scoped(tree);
        tree->addApplication(pid, "Pro Tools");
        header = *tree->addChild(pid, Element::applicationId, "AXGroup", "Kick - Audio Track ");
        std::vector<ElementId> ids;
        for (const Control& child : c.children) {
            // These go straight below the header, without an Audio IO section, so this reader must
            // not depend on one.
            ids.push_back(add(header, child));
        }
        const auto expected = c.expected < 0 ? std::optional<Element>()
                                             : std::optional<Element>(at(ids[static_cast<std::size_t>(c.expected)]));
        EXPECT_EQ(PT::trackNameField(at(header)), expected);
    }
}

TEST_F(HeaderReaders, PopUpWithoutATitleIsNoTrackNameField)
{
    // GIVEN a pop-up whose title cannot be read, and a proper one after it
    const auto untitled = add(header, {"AXPopUpButton", "Track name Kick"});
    // Both pop-ups carry the same matching title, so only the failed read tells them apart. Unlike
    // the row with an empty title, this shows that the search goes on after a title that cannot be
    // read.
    tree->setUnreadable(pid, untitled, "AXTitle");
    const auto named = add(header, {"AXPopUpButton", "Track name Kick"});
    // THEN the readable one is found
    EXPECT_EQ(PT::trackNameField(at(header)), at(named));
}

} // namespace
