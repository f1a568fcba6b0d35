/*
 * Checks the ProToolsAX readers against an accessibility tree that the tests build themselves.
 * Tests describe elements as nested Node values, and the fixture's build turns them into tree
 * elements and returns an id, from which at makes the element handed to a reader. Results are
 * compared with elements, records or captured log lines. Where a read has to be interrupted, an
 * ObservedBackend sits between reader and tree and requests a stop when a chosen attribute is
 * asked for. Most tests run a table of cases on one tree, so elements of earlier cases stay beside
 * later ones and each check starts from the id its own case got back.
 */
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <SystemKit/accessibility/Backend.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace pt = quenda::ProToolsAX;
using pt::IORouteRow;
using sk::ax::Element;
using sk::ax::ElementId;
using sk::ax::Pid;
using sk::ax::TreeBackend;
using sk::ax::Value;
using Path = std::vector<std::size_t>; // child indices from an element

// The tree's one application. build and at pass this id with each call, so an ElementId alone is
// enough for a test to find an element again.
constexpr Pid pid = 4242;

// One element and what it holds. A node that lists its rows answers AXRows with its AXRow children.
struct Node {
    // Nodes are written as brace lists without field names, so the order of these fields is part
    // of how the tests read. Moving one would shift the values of the lists below.
    std::string role;
    std::string title = {};
    std::vector<Node> children = {};
    // Set on the element before its children are added. They hold what role, title and children
    // cannot say, such as AXValue, AXSelected or AXSubrole.
    std::vector<std::pair<std::string, Value>> attributes = {};
    bool listsRows = false;
};

// The cells become the row's children. A test may also put controls here directly, without a cell,
// which brings them one level nearer to the row.
Node row(std::vector<Node> cells)
{
    return {"AXRow", "", std::move(cells)};
}

// A cell adds one level: a name field inside it is two levels below the row. That counts where a
// reader searches only three levels deep.
Node cell(Node content)
{
    return {"AXCell", "", {std::move(content)}};
}

Node nameField(std::string title)
{
    return {"AXTextField", std::move(title)};
}

Node menuButton(std::string title)
{
    return {"AXMenuButton", std::move(title)};
}

// With listsRows false the rows are still children, but AXRows is left unset. A test can then see
// how a reader does without it, or set AXRows to a value of its own.
Node table(std::string title, std::vector<Node> rows, bool listsRows = true)
{
    return {"AXTable", std::move(title), std::move(rows), {}, listsRows};
}

// Forwards every call to a tree, telling the test what is read first, so that a test can act in
// the middle of a walk (a stop requested while the k-th row is read).
class ObservedBackend final : public sk::ax::Backend, public std::enable_shared_from_this<ObservedBackend> {
public:
    using Observer = std::function<void(const Element&, std::string_view)>;

    ObservedBackend(std::shared_ptr<TreeBackend> tree, Observer observer)
        : tree_(std::move(tree))
        , observer_(std::move(observer))
    {
    }

    // The observer runs before the tree is asked, so a stop it requests is already in force when
    // the reader gets this answer.
    sk::ax::Answer<Value> read(const Element& element, std::string_view attribute,
                               std::chrono::nanoseconds timeout) override
    {
        observer_(element, attribute);
        auto answer = tree_->read(inner(element), attribute, timeout);
        // The tree answers with elements of its own. Moving them onto this backend keeps the
        // reader's next calls coming through here; otherwise the observer would hear of the first
        // element only and of nothing below it. shared_from_this needs this object to be owned by
        // a shared_ptr, hence make_shared in the tests.
        answer.value = answer.value.madeOn(shared_from_this());
        return answer;
    }
    sk::ax::Answer<std::vector<sk::ax::Answer<Value>>> readMany(const Element& element,
                                                                const std::vector<std::string>& attributes,
                                                                std::chrono::nanoseconds timeout) override
    {
        // Each attribute of a batch is reported singly, and all of them before the one forwarded
        // call. A test that waits for AXChildren therefore need not know whether the reader asks
        // for it alone or together with others.
        for (const std::string& attribute : attributes) {
            observer_(element, attribute);
        }
        auto answer = tree_->readMany(inner(element), attributes, timeout);
        // Each slot holds an answer of its own, so each value is moved onto this backend just as
        // in read.
        for (auto& slot : answer.value) {
            slot.value = slot.value.madeOn(shared_from_this());
        }
        return answer;
    }
    sk::ax::Answer<std::vector<std::string>> attributeNames(const Element& element,
                                                            std::chrono::nanoseconds timeout) override
    {
        // From here on calls pass through unobserved: the observer hears of attribute reads only,
        // not of names, actions or writes.
        return tree_->attributeNames(inner(element), timeout);
    }
    sk::ax::Answer<bool> isSettable(const Element& element, std::string_view attribute,
                                    std::chrono::nanoseconds timeout) override
    {
        return tree_->isSettable(inner(element), attribute, timeout);
    }
    sk::ax::Answer<std::vector<std::string>> actionNames(const Element& element,
                                                         std::chrono::nanoseconds timeout) override
    {
        return tree_->actionNames(inner(element), timeout);
    }
    sk::ax::Status write(const Element& element, std::string_view attribute, const Value& value,
                         std::chrono::nanoseconds timeout) override
    {
        return tree_->write(inner(element), attribute, value, timeout);
    }
    sk::ax::Status perform(const Element& element, std::string_view action, std::chrono::nanoseconds timeout) override
    {
        return tree_->perform(inner(element), action, timeout);
    }
    bool isTrusted() const override { return tree_->isTrusted(); }

private:
    // Gives the tree's own element for one that was made on this backend. Process and id stay the
    // same on both sides, which lets an observer compare element.id() with an id the test got from
    // the tree.
    Element inner(const Element& element) const { return tree_->element(element.pid(), element.id()); }

    std::shared_ptr<TreeBackend> tree_;
    Observer observer_;
};

// Each test gets a fresh fixture, and with it an empty tree and an empty capture. Cases within one
// test share both.
class ProToolsAXReaders : public testing::Test {
protected:
    // The members are initialised before this body runs, so the tree exists by now. The
    // application has to be there first because window and the tests hang their elements below it.
    ProToolsAXReaders() { tree->addApplication(pid, "Pro Tools"); }

    // Adds the node and then, by recursion, all that is below it, and returns the node's id.
    // Children are added in the order written, which is what makes the indices of a Path match the
    // nested lists.
    ElementId build(ElementId parent, const Node& node)
    {
        // The result is dereferenced unchecked, so the parent must already be in the tree.
        const ElementId id = *tree->addChild(pid, parent, node.role, node.title);
        for (const auto& [name, value] : node.attributes) {
            tree->setAttribute(pid, id, name, value);
        }
        // Only direct children with the role AXRow are gathered. A row inside a group is thus
        // never listed in AXRows, even when the node lists its rows.
        std::vector<Element> rows;
        for (const Node& child : node.children) {
            const ElementId childId = build(id, child);
            if (child.role == "AXRow") {
                rows.push_back(at(childId));
            }
        }
        // A listing node without rows gets an empty AXRows list, which is not the same as having
        // no AXRows: the row reader takes an empty list as its answer.
        if (node.listsRows) {
            tree->setAttribute(pid, id, "AXRows", Value::elements(rows));
        }
        return id;
    }
    // A window holding the nodes.
    ElementId window(const std::vector<Node>& children)
    {
        return build(Element::applicationId, Node{"AXWindow", "I/O Setup", children});
    }

    Element at(ElementId id) { return tree->element(pid, id); }
    // The element reached from `id` by child indices.
    Element at(ElementId id, const Path& path)
    {
        // Walks the tree's stored AXChildren, one index per level: {1, 0} is the first child of
        // the second child. It asks the tree directly and not through an observing backend, so
        // finding an element never sets off a test's observer. An empty path gives the element
        // itself.
        for (const std::size_t index : path) {
            id = tree->storedAttribute(pid, id, "AXChildren")->elementList()->at(index).id();
        }
        return at(id);
    }

    // Returns whatever has been captured so far under this subsystem and category, so a test that
    // logs once per case clears the sink before each one.
    std::vector<std::string> automationLines() const { return capture.lines("com.velto.Quenda2", "automation"); }

    // The order of these members matters: the tree is built with the time, and the installed
    // backend with the tree. As members go in reverse order, each outlives what was built from it.
    sk::VirtualTime time;
    std::shared_ptr<TreeBackend> tree = std::make_shared<TreeBackend>(time);
    sk::ax::ScopedBackend installed{tree};
    sk::log::ScopedCapture capture;
};

// --- Titles ---

TEST(ProToolsAXTitles, ATabTitleIsThePrefixOrThePrefixWithAPageCounter)
{
    struct Case {
        std::optional<std::string> title;
        std::string prefix;
        bool matches;
    };
    // The counter needs white space after the prefix, a whole number, "of" and a second whole
    // number, with nothing but white space after it. Extra spaces are allowed, as in "Bus 1  of
    // 12 ", but "Bus " fails since a space without a counter is neither form. Case counts, and a
    // missing title never matches.
    const std::vector<Case> cases{
        {"Bus", "Bus", true},
        {"Bus 1 of 2", "Bus", true},
        {"Bus  1 of 2", "Bus", true},
        {"Bus 1  of   12 ", "Bus", true},
        {"Output 3 of 4", "Output", true},
        {"Bus Setup", "Bus", false},
        {"Bus 1 of two", "Bus", false},
        {"Bus 1 from 2", "Bus", false},
        {"Bus 1 of", "Bus", false},
        {"Bus 1 of 2 of 3", "Bus", false},
        {"Bus 1.5 of 2", "Bus", false},
        {"Bus ", "Bus", false},
        {"Buses", "Bus", false},
        {"bus", "Bus", false},
        {"Bus1 of 2", "Bus", false},
        {"Output", "Bus", false},
        {std::nullopt, "Bus", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pt::tabTitleMatches(c.title, c.prefix), c.matches) << c.title.value_or("(none)") << " / " << c.prefix;
    }
}

TEST(ProToolsAXTitles, AnActivationStateTitleHoldsActiveOrInactiveWithItsFullStop)
{
    // Both words have to be looked for: "Bus 3-4 Inactive." does not contain "Active." because its
    // a is small, and "Out 1-2 active." shows that case is not ignored. The full stop is required,
    // and the word may stand alone.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases{
        {"Out 1-2 Active.", true},  {"Bus 3-4 Inactive.", true}, {"Active.", true}, {"Out 1-2 Active", false},
        {"Out 1-2 active.", false}, {"Inactive", false},         {"", false},       {std::nullopt, false},
    };
    for (const auto& [title, passes] : cases) {
        EXPECT_EQ(pt::isActivationStateTitle(title), passes) << title.value_or("(none)");
    }
}

// --- Tabs ---

TEST_F(ProToolsAXReaders, TheTabIsATitledTabRoleAmongTheChildrenThenInTheFirstTabGroupThenAtTheFallbackIndex)
{
    struct Case {
        std::string description;
        std::vector<Node> children;
        std::string prefix;
        // Counts all children of the window and not just the buttons. With a static text and two
        // buttons, index 1 gives the first button, Path{1}; counting buttons alone would give
        // Path{2}.
        int fallbackIndex;
        std::optional<Path> tab; // from the window
    };
    const Node input{"AXRadioButton", "Input"};
    const Node output{"AXRadioButton", "Output"};
    // A title match among the direct children wins even when a tab group stands before it. Only
    // then is the first tab group searched, and a second group is not. The fallback index comes
    // last and still requires a tab role: a group titled "Output" at that index gives none.
    const std::vector<Case> cases{
        {"a direct radio button", {input, output, {"AXRadioButton", "Bus"}}, "Bus", 0, Path{2}},
        {"a direct AXTab, paged", {input, {"AXTab", "Bus 1 of 2"}}, "Bus", 0, Path{1}},
        {"a direct AXButton", {{"AXButton", "Output"}}, "Output", 5, Path{0}},
        {"the first of two matching children", {{"AXTab", "Bus"}, {"AXRadioButton", "Bus"}}, "Bus", 1, Path{0}},
        {"in a tab group",
         {{"AXGroup"}, {"AXTabGroup", "", {{"AXTab", "Output"}, {"AXTab", "Bus"}}}},
         "Bus",
         -1,
         Path{1, 1}},
        {"a direct child before the tab group",
         {{"AXTabGroup", "", {{"AXTab", "Bus"}}}, {"AXRadioButton", "Bus"}},
         "Bus",
         -1,
         Path{1}},
        {"only the first tab group is searched",
         {{"AXTabGroup", "", {{"AXTab", "Output"}}}, {"AXTabGroup", "", {{"AXTab", "Bus"}}}},
         "Bus",
         -1,
         std::nullopt},
        {"a matching title on a static text is no tab",
         {input, {"AXStaticText", "Output"}},
         "Output",
         -1,
         std::nullopt},
        {"no title matches: the button at the fallback index",
         {{"AXStaticText", "I/O"}, {"AXButton"}, {"AXButton"}},
         "Output",
         1,
         Path{1}},
        {"the fallback child of another role", {{"AXButton"}, {"AXGroup", "Output"}}, "Output", 1, std::nullopt},
        {"a fallback index of -1", {{"AXButton"}, {"AXButton"}}, "Output", -1, std::nullopt},
        {"a fallback index beyond the last child", {{"AXButton"}, {"AXButton"}}, "Output", 2, std::nullopt},
        {"no children", {}, "Output", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // GIVEN an I/O Setup window drawn this way
        const ElementId w = window(c.children);
        // WHEN the tab is looked for
        const auto found = pt::findIOSetupTab(at(w), c.prefix, c.fallbackIndex);
        // THEN it is the element expected, or none
        if (c.tab) {
            // Elements are compared and not titles, since a case may hold two tabs with the same
            // title and must tell which one was taken.
            EXPECT_EQ(found, at(w, *c.tab)) << c.description;
        } else {
            EXPECT_EQ(found, std::nullopt) << c.description;
        }
    }
}

TEST_F(ProToolsAXReaders, ATabReadsSelectedFromItsNumericValueElseFromAXSelected)
{
    struct Case {
        std::string description;
        std::vector<std::pair<std::string, Value>> attributes;
        // Empty means that neither attribute gave a usable answer, which is kept apart from a tab
        // known to be unselected.
        std::optional<bool> selected;
    };
    // A numeric AXValue decides alone, with 0.5 as the lowest value that counts as selected; 0
    // beats an AXSelected of true. A text AXValue is passed over and not parsed: "1" beside
    // AXSelected false reads as false. AXSelected may be a truth value or a number, but text in it
    // leaves the state unknown.
    const std::vector<Case> cases{
        {"AXValue 0.4", {{"AXValue", Value(0.4)}}, false},
        {"AXValue 0.5", {{"AXValue", Value(0.5)}}, true},
        {"AXValue 1", {{"AXValue", Value(1)}}, true},
        {"AXValue 0 before AXSelected true", {{"AXValue", Value(0)}, {"AXSelected", Value(true)}}, false},
        {"no AXValue, AXSelected true", {{"AXSelected", Value(true)}}, true},
        {"no AXValue, AXSelected false", {{"AXSelected", Value(false)}}, false},
        {"no AXValue, AXSelected 1", {{"AXSelected", Value(1)}}, true},
        {"no AXValue, AXSelected 0", {{"AXSelected", Value(0)}}, false},
        {"a text AXValue is no number", {{"AXValue", Value("1")}, {"AXSelected", Value(false)}}, false},
        {"a text AXSelected", {{"AXSelected", Value("yes")}}, std::nullopt},
        {"neither attribute", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const ElementId tab = build(Element::applicationId, Node{"AXRadioButton", "Bus", {}, c.attributes});
        EXPECT_EQ(pt::isTabSelected(at(tab)), c.selected) << c.description;
    }
}

// --- Tables ---

TEST_F(ProToolsAXReaders, TheTableIsTheTitledOneElseTheOneWhoseFirstRowShowsAStateElseTheFirst)
{
    // These rows differ in what a search for the state finds: the first has none, the second shows
    // it two levels down, in a field inside a cell, and the third has it on level 4, below a cell
    // and two groups.
    const Node plainRow = row({cell(nameField("Out 1-2"))});
    const Node inactiveRow = row({cell(nameField("Bus 1-2 Inactive."))});
    const Node deepRow = row({{"AXCell", "", {{"AXGroup", "", {{"AXGroup", "", {nameField("Bus 1-2 Active.")}}}}}}});
    struct Case {
        std::string description;
        std::vector<Node> children;
        std::optional<Path> table;
    };
    // The title is tried over all collected tables before any row is looked at, so "Bus Setup"
    // wins although the table before it shows a state. After that only the first row listed in
    // AXRows counts: a state in the second row, or in a row that is merely a child, does not help,
    // and the first table is taken.
    const std::vector<Case> cases{
        {"the titled one", {table("Output Setup", {inactiveRow}), table("Bus Setup", {plainRow})}, Path{1}},
        {"the first row of the second shows Inactive.", {table("", {plainRow}), table("", {inactiveRow})}, Path{1}},
        {"an outline and a list count as tables",
         {{"AXList", "", {plainRow}, {}, true}, {"AXOutline", "", {inactiveRow}, {}, true}},
         Path{1}},
        {"no first row shows a state", {table("", {plainRow}), table("", {plainRow, inactiveRow})}, Path{0}},
        {"the state deeper than 3 levels below the first row", {table("", {deepRow}), table("", {plainRow})}, Path{0}},
        {"rows that are not listed in AXRows", {table("", {plainRow}), table("", {inactiveRow}, false)}, Path{0}},
        {"a titled table inside a table is not collected",
         {{"AXTable", "", {table("Bus Setup", {inactiveRow})}}, table("", {plainRow})},
         Path{0}},
        {"a table below a scroll area and a group",
         {{"AXScrollArea", "", {{"AXGroup", "", {table("Bus Setup", {})}}}}},
         Path{0, 0, 0}},
        {"no table", {{"AXGroup", "", {{"AXStaticText", "Bus Setup"}}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const ElementId w = window(c.children);
        const auto found = pt::ioSetupTable(at(w), "Bus Setup");
        if (c.table) {
            EXPECT_EQ(found, at(w, *c.table)) << c.description;
        } else {
            EXPECT_EQ(found, std::nullopt) << c.description;
        }
    }
}

TEST_F(ProToolsAXReaders, ATableMoreThanTwentyLevelsDownIsNotFound)
{
    for (const int levels : {19, 20}) {
        // GIVEN a table below `levels` groups of the window, so at depth levels + 1
        Node nested = table("Bus Setup", {});
        // Each turn wraps what is there in one more group, so the table stays innermost. With 19
        // groups it is on level 20 and found, with 20 it is on level 21 and not.
        for (int i = 0; i < levels; ++i) {
            nested = Node{"AXGroup", "", {nested}};
        }
        const ElementId w = window({nested});
        // THEN it is found within 20 levels only
        EXPECT_EQ(pt::ioSetupTable(at(w), "Bus Setup").has_value(), levels < 20) << levels;
    }
}

// --- Rows ---

TEST_F(ProToolsAXReaders, ARowIsItsStateTitleAndTheSecondMenuButtonAfterIt)
{
    struct Case {
        std::string description;
        Node row;
        std::optional<IORouteRow> read;
    };
    // The mapping is the second menu button after the state title in reading order, counted across
    // cells. Check boxes and pop-up buttons in between are skipped, and a third menu button is
    // ignored. Without a second one, or with only white space in it, the record is kept with no
    // mapping; without a state title there is no record at all. The search ends at level 3: below
    // a cell and two groups a control is on level 4 and not seen.
    const std::vector<Case> cases{
        {"name, format and mapping in cells",
         row({cell(nameField("Out 1-2 Active.")), cell(menuButton("Stereo")), cell(menuButton("A 1-2"))}),
         IORouteRow{"Out 1-2 Active.", "A 1-2"}},
        {"an inactive path", row({nameField("Bus 3-4 Inactive."), menuButton("Stereo"), menuButton("Out 1-2")}),
         IORouteRow{"Bus 3-4 Inactive.", "Out 1-2"}},
        {"one menu button after the name", row({cell(nameField("Bus 1-2 Active.")), cell(menuButton("Stereo"))}),
         IORouteRow{"Bus 1-2 Active.", std::nullopt}},
        {"a mapping with white space around it",
         row({nameField("Bus 1-2 Active."), menuButton("Stereo"), menuButton(" \t Out 1-2  ")}),
         IORouteRow{"Bus 1-2 Active.", "Out 1-2"}},
        {"a mapping of white space only", row({nameField("Bus 1-2 Active."), menuButton("Stereo"), menuButton("   ")}),
         IORouteRow{"Bus 1-2 Active.", std::nullopt}},
        {"menu buttons before the name do not count",
         row({menuButton("Stereo"), menuButton("A 1-2"), nameField("Out 1-2 Active."), menuButton("Stereo")}),
         IORouteRow{"Out 1-2 Active.", std::nullopt}},
        {"other controls between the menu buttons",
         row({nameField("Out 1-2 Active."),
              {"AXCheckBox"},
              menuButton("Stereo"),
              {"AXPopUpButton", "A 3-4"},
              menuButton("A 1-2"),
              menuButton("A 5-6")}),
         IORouteRow{"Out 1-2 Active.", "A 1-2"}},
        {"the first state title wins",
         row({nameField("Out 1-2 Active."), nameField("Out 3-4 Inactive."), menuButton("Stereo"), menuButton("A 1-2")}),
         IORouteRow{"Out 1-2 Active.", "A 1-2"}},
        {"the row's own title carries the state",
         {"AXRow", "Bus 5-6 Active.", {menuButton("Mono"), menuButton("Out 1-2")}},
         IORouteRow{"Bus 5-6 Active.", "Out 1-2"}},
        {"no state title", row({nameField("Out 1-2"), menuButton("Stereo"), menuButton("A 1-2")}), std::nullopt},
        {"the state title deeper than 3 levels",
         row({{"AXCell", "", {{"AXGroup", "", {{"AXGroup", "", {nameField("Out 1-2 Active.")}}}}}}}), std::nullopt},
        {"a menu button deeper than 3 levels is not seen",
         row({nameField("Out 1-2 Active."),
              menuButton("Stereo"),
              {"AXCell", "", {{"AXGroup", "", {{"AXGroup", "", {menuButton("A 1-2")}}}}}}}),
         IORouteRow{"Out 1-2 Active.", std::nullopt}},
    };
    for (const Case& c : cases) {
        const ElementId r = build(Element::applicationId, c.row);
        EXPECT_EQ(pt::ioRouteRow(at(r)), c.read) << c.description;
    }
}

TEST_F(ProToolsAXReaders, TheRowsAreTheListedRowsElseTheRowsFoundBelowTheTable)
{
    const Node out12 = row({nameField("Out 1-2 Active."), menuButton("Stereo"), menuButton("A 1-2")});
    const Node out34 = row({nameField("Out 3-4 Inactive."), menuButton("Stereo"), menuButton("A 3-4")});
    // The header has two menu buttons after a text, much like a path row. What keeps it out of the
    // result is only that no title in it shows a state.
    const Node header = row({{"AXStaticText", "Name"}, menuButton("Format"), menuButton("Mapping")});
    const IORouteRow read12{"Out 1-2 Active.", "A 1-2"};
    const IORouteRow read34{"Out 3-4 Inactive.", "A 3-4"};

    {
        // GIVEN a table that lists its rows, a header row among them
        const ElementId t = build(Element::applicationId, table("", {out12, header, out34}));
        // THEN the rows read in order, the one without a state left out
        EXPECT_EQ(pt::ioRouteRows(at(t)), (std::vector<IORouteRow>{read12, read34}));
    }
    {
        // GIVEN a table whose AXRows lists its rows in another order than its children
        const ElementId t = build(Element::applicationId, table("", {out12, out34}, false));
        // The list is the reverse of the children, so the result tells which of the two the reader
        // followed.
        tree->setAttribute(pid, t, "AXRows", Value::elements({at(t, {1}), at(t, {0})}));
        EXPECT_EQ(pt::ioRouteRows(at(t)), (std::vector<IORouteRow>{read34, read12}));
    }
    {
        // GIVEN a table whose AXRows is an empty list though it has row children
        const ElementId t = build(Element::applicationId, table("", {out12, out34}, false));
        // An empty list is a valid answer and ends the matter. The two row children are not used
        // in its place.
        tree->setAttribute(pid, t, "AXRows", Value::elements({}));
        EXPECT_TRUE(pt::ioRouteRows(at(t)).empty());
    }
    {
        // GIVEN a table without AXRows, its rows in groups, one row inside another row
        const Node nested{"AXRow",
                          "",
                          {nameField("Bus 1-2 Active."), menuButton("Stereo"), menuButton("Out 1-2"),
                           row({nameField("Bus 9-10 Active.")})}};
        // Both groups are searched, but a row that is found is not searched for further rows. The
        // inner "Bus 9-10 Active." row shows a state and would add a third record if it were.
        const ElementId t =
            build(Element::applicationId, Node{"AXOutline", "", {{"AXGroup", "", {out12}}, {"AXGroup", "", {nested}}}});
        // THEN the rows found below it are read, not those inside a row
        EXPECT_EQ(pt::ioRouteRows(at(t)), (std::vector<IORouteRow>{read12, {"Bus 1-2 Active.", "Out 1-2"}}));
    }
    {
        // GIVEN a table whose AXRows is no list of elements
        const ElementId t = build(Element::applicationId, table("", {out34}, false));
        // Text is not a list of elements and is treated like a missing AXRows, so the row among
        // the children is read.
        tree->setAttribute(pid, t, "AXRows", Value("rows"));
        EXPECT_EQ(pt::ioRouteRows(at(t)), (std::vector<IORouteRow>{read34}));
    }
}

TEST_F(ProToolsAXReaders, CancellingDuringTheRowReadingReturnsTheRowsReadBefore)
{
    std::vector<Node> rows;
    std::vector<IORouteRow> all;
    for (int i = 1; i <= 5; ++i) {
        // The names differ from row to row, so the comparison shows which rows were read and in
        // what order, not just how many.
        const std::string name = "Bus " + std::to_string(i) + " Active.";
        rows.push_back(row({nameField(name), menuButton("Stereo"), menuButton("Out 1-2")}));
        all.push_back({name, "Out 1-2"});
    }
    struct Case {
        bool listsRows;
        std::optional<std::size_t> stopWhileReading; // the row being read when the task is cancelled
        std::size_t rowsRead;
    };
    // The stop is looked at between rows, so the row begun still counts: a stop in the row with
    // index 2 leaves rows 0, 1 and 2, which makes 3. The fourth case has no AXRows and shows that
    // the same holds for rows found below the table. Without a stop all 5 are read.
    const std::vector<Case> cases{
        {true, 0, 1}, {true, 2, 3}, {true, 4, 5}, {false, 1, 2}, {true, std::nullopt, 5},
    };
    for (const Case& c : cases) {
        // GIVEN a table of five rows and a task that is cancelled while one row is read
        const ElementId t = build(Element::applicationId, table("Bus Setup", rows, c.listsRows));
        // A requested stop cannot be taken back, so each case needs a source of its own.
        std::stop_source source;
        std::optional<ElementId> stopAt;
        if (c.stopWhileReading) {
            // The rows are the table's only children, so a row's index is also its child index.
            stopAt = at(t, {*c.stopWhileReading}).id();
        }
        auto observed =
            std::make_shared<ObservedBackend>(tree, [&](const Element& element, std::string_view attribute) {
                // Asking for a row's AXChildren marks the start of walking that row. If no row was
                // chosen, stopAt is empty and equals no id, so no stop is requested. The lambda
                // refers to source and stopAt, which are declared before the backend and so
                // outlive it.
                if (element.id() == stopAt && attribute == "AXChildren") {
                    source.request_stop();
                }
            });
        sk::ax::ScopedBackend watching(observed);
        // WHEN its rows are read
        const auto read = pt::ioRouteRows(Element(observed, pid, t), source.get_token());
        // THEN the row begun is read whole, and no further row
        EXPECT_EQ(read, std::vector<IORouteRow>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.rowsRead)))
            << c.listsRows << " " << c.stopWhileReading.value_or(99);
    }
    // A task cancelled before the reading reads nothing.
    std::stop_source cancelled;
    cancelled.request_stop();
    const ElementId t = build(Element::applicationId, table("Bus Setup", rows));
    // The table has five readable rows, so the empty result comes from the token alone.
    EXPECT_TRUE(pt::ioRouteRows(at(t), cancelled.get_token()).empty());
}

TEST_F(ProToolsAXReaders, ARowWhoseOwnReadingIsStoppedGivesNoRecordRatherThanAPartOfOne)
{
    // GIVEN a row whose mapping sits in its last cell, and a stop requested while its first cell is walked
    const ElementId r =
        build(Element::applicationId,
              row({cell(nameField("Out 1-2 Active.")), cell(menuButton("Stereo")), cell(menuButton("A 1-2"))}));
    // The name lies in this cell, the mapping two cells on. Stopping here would leave a record
    // with a name and no mapping, which could not be told from a row that really has none.
    const ElementId firstCell = at(r, {0}).id();
    std::stop_source source;
    auto observed = std::make_shared<ObservedBackend>(tree, [&](const Element& element, std::string_view attribute) {
        if (element.id() == firstCell && attribute == "AXChildren") {
            source.request_stop();
        }
    });
    sk::ax::ScopedBackend watching(observed);
    // WHEN the row is read with that stop
    // THEN there is no record
    EXPECT_EQ(pt::ioRouteRow(Element(observed, pid, r), source.get_token()), std::nullopt);
    // and without it the whole row reads
    EXPECT_EQ(pt::ioRouteRow(Element(observed, pid, r)), (IORouteRow{"Out 1-2 Active.", "A 1-2"}));
}

// --- Summaries and inventories ---

TEST_F(ProToolsAXReaders, AnElementSummaryIsRoleQuotedTitleAndSubroleInParentheses)
{
    struct Case {
        Node node;
        // Attributes that fail to read although the element exists, set after the element is
        // built.
        std::vector<std::string> unreadable;
        std::vector<std::string> actions;
        std::string summary;
        std::string withActions;
    };
    // An unreadable role becomes a question mark and an unreadable title leaves the quotes empty.
    // A subrole that is missing, unreadable or no text is dropped together with its parentheses.
    // The action list is always written, even when empty, with commas and no spaces between the
    // names.
    const std::vector<Case> cases{
        {{"AXButton", "OK", {}, {{"AXSubrole", Value("AXCloseButton")}}},
         {},
         {"AXPress"},
         "AXButton'OK'(AXCloseButton)",
         "AXButton'OK'(AXCloseButton) actions=[AXPress]"},
        {{"AXGroup"}, {}, {}, "AXGroup''", "AXGroup'' actions=[]"},
        {{"AXMenuButton", "Out 1-2"},
         {},
         {"AXPress", "AXShowMenu"},
         "AXMenuButton'Out 1-2'",
         "AXMenuButton'Out 1-2' actions=[AXPress,AXShowMenu]"},
        {{"AXButton", "OK", {}, {{"AXSubrole", Value(3)}}}, {}, {}, "AXButton'OK'", "AXButton'OK' actions=[]"},
        {{"AXButton", "OK"}, {"AXRole"}, {}, "?'OK'", "?'OK' actions=[]"},
        {{"AXButton", "OK", {}, {{"AXSubrole", Value("AXCloseButton")}}},
         {"AXTitle", "AXSubrole"},
         {},
         "AXButton''",
         "AXButton'' actions=[]"},
    };
    for (const Case& c : cases) {
        const ElementId id = build(Element::applicationId, c.node);
        for (const std::string& attribute : c.unreadable) {
            tree->setUnreadable(pid, id, attribute);
        }
        for (const std::string& action : c.actions) {
            tree->addAction(pid, id, action);
        }
        EXPECT_EQ(pt::elementSummary(at(id)), c.summary);
        EXPECT_EQ(pt::describeWithActions(at(id)), c.withActions);
    }
    // A gone element reads as nothing.
    const ElementId gone = build(Element::applicationId, Node{"AXButton", "OK"});
    // The id outlives the element, so at still gives a handle, and reading through it finds
    // neither role nor title.
    tree->removeElement(pid, gone);
    EXPECT_EQ(pt::describeWithActions(at(gone)), "?'' actions=[]");
}

TEST_F(ProToolsAXReaders, TheInventoryListsTheSubtreeDepthFirstWithinItsDepthAndLimit)
{
    // GIVEN window > (OK button, group > (text > field), Cancel button)
    const ElementId w = window({{"AXButton", "OK", {}, {{"AXSubrole", Value("AXCloseButton")}}},
                                {"AXGroup", "", {{"AXStaticText", "Bus", {{"AXTextField", "Name"}}}}},
                                {"AXButton", "Cancel"}});
    struct Case {
        int depth;
        int limit;
        std::string line;
    };
    // The window itself is not counted. Each level below its children adds one ">" in front, so
    // the text field on level 3 gets ">>". A limit of 3 ends the list after the third element in
    // depth-first order, before Cancel is reached. With a limit of 0 a line is still logged, with
    // an empty list.
    const std::vector<Case> cases{
        {1, 40,
         "I/O Setup inventory (3 entries, depth 1): [AXButton'OK'(AXCloseButton) | AXGroup'' | AXButton'Cancel']"},
        {2, 40,
         "I/O Setup inventory (4 entries, depth 2): [AXButton'OK'(AXCloseButton) | AXGroup'' | > AXStaticText'Bus' | "
         "AXButton'Cancel']"},
        {3, 40,
         "I/O Setup inventory (5 entries, depth 3): [AXButton'OK'(AXCloseButton) | AXGroup'' | > AXStaticText'Bus' | "
         ">> AXTextField'Name' | AXButton'Cancel']"},
        {3, 3,
         "I/O Setup inventory (3 entries, depth 3): [AXButton'OK'(AXCloseButton) | AXGroup'' | > AXStaticText'Bus']"},
        {2, 0, "I/O Setup inventory (0 entries, depth 2): []"},
    };
    for (const Case& c : cases) {
        // Without this the lines of earlier cases would still be in the capture and the comparison
        // with a single line would fail.
        capture.sink().clear();
        pt::logInventory(at(w), "I/O Setup", c.depth, c.limit);
        EXPECT_EQ(automationLines(), std::vector<std::string>{c.line});
    }
}

TEST_F(ProToolsAXReaders, TheInventoryNeverListsMoreThanItsLimit)
{
    // GIVEN a window of 30 groups, each holding 2 buttons
    std::vector<Node> groups(30, Node{"AXGroup", "", {{"AXButton", "A"}, {"AXButton", "B"}}});
    // Two levels hold 30 groups and 60 buttons, 90 entries in all, so it is the limit of 40 that
    // ends the list and not the tree.
    const ElementId w = window(groups);
    // WHEN it is listed two levels deep with a limit of 40
    pt::logInventory(at(w), "I/O Setup", 2, 40);
    // THEN 40 entries are listed: 13 groups with their buttons and the 14th group
    const auto lines = automationLines();
    // An assertion that ends the test, because the checks below index the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("I/O Setup inventory (40 entries, depth 2): [AXGroup'' | > AXButton'A' | "))
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with("> AXButton'B' | AXGroup'']")) << lines[0];
}

TEST_F(ProToolsAXReaders, TheChannelStripListingShowsTwoLevelsWithActions)
{
    // GIVEN a strip with a solo button and an Audio IO group holding the output pop-up
    const ElementId strip =
        build(Element::applicationId, Node{"AXGroup",
                                           "Vox - Audio Track ",
                                           {{"AXButton", "Solo"}, {"AXGroup", "Audio IO", {menuButton("Out 1-2")}}}});
    // The two actions of the menu button are added in the order the line must show them. The group
    // between gets none and is still listed, with empty brackets.
    tree->addAction(pid, at(strip, {0}).id(), "AXPress");
    tree->addAction(pid, at(strip, {1, 0}).id(), "AXPress");
    tree->addAction(pid, at(strip, {1, 0}).id(), "AXShowMenu");
    // WHEN it is listed
    pt::logChannelStripInventory(at(strip), "Vox");
    // THEN one line lists each element with its actions
    EXPECT_EQ(automationLines(),
              std::vector<std::string>{
                  "channel strip 'Vox' (3 entries): [AXButton'Solo' actions=[AXPress] | "
                  "AXGroup'Audio IO' actions=[] | > AXMenuButton'Out 1-2' actions=[AXPress,AXShowMenu]]"});
}

TEST_F(ProToolsAXReaders, TheChannelStripListingStopsAtSixtyEntriesWithAtMostOneMore)
{
    struct Case {
        std::string description;
        std::vector<int> grandchildren; // per direct child
        std::size_t entries;
        std::string last;
    };
    // The limit is checked after an entry is added. Reached on a direct child, it ends the listing
    // at 60. Reached on a grandchild, it ends only that child's list, and the next child is still
    // added without its own children: {59, 5} gives 1 + 59 + 1 = 61, and the five buttons are left
    // out.
    const std::vector<Case> cases{
        // 1 + 30, 1 + 28 (the 60th ends that child's list), then the third child: 61
        {"the limit reached among grandchildren", {30, 30, 30}, 61, "AXGroup'2' actions=[]"},
        {"the limit reached on a direct child", std::vector<int>(70, 0), 60, "AXGroup'59' actions=[]"},
        {"the limit reached on the last grandchild", {59}, 60, "> AXButton'58' actions=[]"},
        {"the limit reached on a grandchild, then one more child", {59, 5}, 61, "AXGroup'1' actions=[]"},
        {"below the limit", {2, 1}, 5, "> AXButton'0' actions=[]"},
    };
    for (const Case& c : cases) {
        Node strip{"AXGroup", "Vox - Audio Track "};
        for (std::size_t i = 0; i < c.grandchildren.size(); ++i) {
            // Titles are positions, starting at 0 for the children and again at 0 below each of
            // them. The 60th direct child is therefore '59', and the last of 59 buttons is '58'.
            Node child{"AXGroup", std::to_string(i)};
            for (int j = 0; j < c.grandchildren[i]; ++j) {
                child.children.push_back({"AXButton", std::to_string(j)});
            }
            // The child is copied into the strip, so its buttons have to be added before this
            // line.
            strip.children.push_back(child);
        }
        const ElementId s = build(Element::applicationId, strip);
        capture.sink().clear();
        pt::logChannelStripInventory(at(s), "Vox");
        const auto lines = automationLines();
        ASSERT_EQ(lines.size(), 1u) << c.description;
        const std::string head = "channel strip 'Vox' (" + std::to_string(c.entries) + " entries): [";
        EXPECT_TRUE(lines[0].starts_with(head)) << c.description << ": " << lines[0];
        // The separator before the last entry makes sure that a whole entry is compared, including
        // the ">" of a grandchild, and not just the end of a longer one.
        EXPECT_TRUE(lines[0].ends_with(" | " + c.last + "]")) << c.description << ": " << lines[0];
    }
}

} // namespace
