// Finding the Change Meter and Tempo Operations dialogs among Pro Tools' windows, the element
// tests of the searches inside them, and the one-line description of an element, over synthetic
// element trees.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/windows/KeyboardSteps.h>

#include "SyntheticElementTree.h"

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using quenda::KeyboardSteps;
using quenda::ProToolsAutomation;
using sk::ax::Element;
using sk::ax::ElementId;
using sk::ax::Pid;
using sk::ax::Point;
using sk::ax::Size;
using sk::ax::TreeBackend;
using sk::ax::Value;

using Spec = quenda::test::ElementSpec;

// GoogleTest builds a new fixture for each TEST_F, so trees are not shared between tests. The
// cases looped over within one test do share a tree, and what an earlier case added must not
// change a later result.
class WindowSearch : public testing::Test, protected quenda::test::SyntheticElementTree {
protected:
    // The window finders start from the application element and look for windows below it, so they
    // are given this root and not a window.
    Element application() { return at(Element::applicationId); }
};

TEST_F(WindowSearch, EachFinderTakesTheFirstCandidateWindowWhoseTitleHoldsOneOfItsWords)
{
    // Names the finder a case runs, so both finders share one table and one set of window layouts.
    enum class Finds { meter, tempo };
    struct Case {
        std::string description;
        // The order is part of the input: when two windows match, the one listed first has to win.
        std::vector<Spec> children; // the application's children, in order
        bool windowsUnreadable;     // AXWindows fails: only AXChildren names the windows
        Finds finder;
        // An index is used because element ids exist only once the children have been added. No
        // value means the finder must return nothing.
        std::optional<std::size_t> expected; // index among the children
    };
    // A window neither finder accepts. Placed first, it makes a finder that simply returns the
    // first window fail, since the match then sits at index 1.
    const Spec edit{"AXWindow", "Edit: Session"};
    // The meter finder accepts a title holding "meter" or "time operations" in any case, and the
    // tempo finder one holding "tempo". Window order decides, not word order: with Time Operations
    // at 0 and Change Meter at 1, the answer is 0. "Tempo Operations" shares only its second word
    // with "time operations", so the meter finder passes it over.
    const std::vector<Case> cases{
        {"Change Meter after the Edit window", {edit, {"AXWindow", "Change Meter"}}, false, Finds::meter, 1},
        {"time operations in any case, no meter", {edit, {"AXWindow", "TIME Operations"}}, false, Finds::meter, 1},
        {"Time Operations met first wins over a later Change Meter",
         {{"AXWindow", "Time Operations"}, {"AXWindow", "Change Meter"}},
         false,
         Finds::meter,
         0},
        {"Change Meter met first wins over a later Time Operations",
         {{"AXWindow", "Change Meter"}, {"AXWindow", "Time Operations"}},
         false,
         Finds::meter,
         0},
        {"a window without a title counts as untitled",
         {{"AXWindow", std::nullopt}, {"AXWindow", "meter"}},
         false,
         Finds::meter,
         1},
        {"no window says meter", {edit, {"AXWindow", "Tempo Operations"}}, false, Finds::meter, std::nullopt},
        {"a window among the children when the window list cannot be read",
         {edit, {"AXWindow", "Change Meter"}},
         true,
         Finds::meter,
         1},
        {"a child that is no window", {{"AXSheet", "Change Meter"}}, true, Finds::meter, std::nullopt},
        {"Tempo Operations", {edit, {"AXWindow", "Tempo Operations"}}, false, Finds::tempo, 1},
        {"TEMPO in capitals", {{"AXWindow", "TEMPO"}}, false, Finds::tempo, 0},
        {"Change Meter is no tempo window", {{"AXWindow", "Change Meter"}}, false, Finds::tempo, std::nullopt},
        {"no windows at all", {}, false, Finds::tempo, std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the case in any failure reported from this pass of the loop.
        SCOPED_TRACE(c.description);
        // GIVEN Pro Tools with these windows
        tree->addApplication(pid, "Pro Tools");
        // Filled in the order of the children, so that the expected index picks the matching id.
        // It is new for each case because ids from an earlier case would shift the indexes.
        std::vector<ElementId> ids;
        for (const auto& child : c.children) {
            ids.push_back(add(Element::applicationId, child));
        }
        // Only the window list fails here, while the children stay readable, so a finder has to
        // fall back on them. The role then matters: a sheet titled Change Meter is a child too,
        // but must not be taken for a window.
        if (c.windowsUnreadable) {
            tree->setUnreadable(pid, Element::applicationId, "AXWindows");
        }
        // WHEN the finder looks
        const auto found = c.finder == Finds::meter ? KeyboardSteps::findMeterWindow(application())
                                                    : KeyboardSteps::findTempoWindow(application());
        // THEN it gives the expected window, or none
        EXPECT_EQ(found, c.expected ? std::optional<Element>(at(ids[*c.expected])) : std::nullopt);
    }
}

TEST_F(WindowSearch, EachElementTestPassesExactlyWhatItDescribes)
{
    using Test = bool (*)(const Element&);
    // A plain function pointer is enough to hold each of the three element tests, so one table
    // covers them all.
    struct Case {
        std::string description;
        Test test;
        // Role, title, further attributes, then the names of attributes whose reading fails. A
        // title of nullopt stands for one that cannot be read, which differs from an empty title.
        Spec element;
        bool passes;
    };
    using namespace quenda::AXElementSearch;
    // Builds the attribute list for a value held as text. The case with the number 120.5 bypasses
    // it on purpose, because a tempo field's value must be text even when a number would look
    // right.
    const auto text = [](std::string s) { return std::vector<std::pair<std::string, Value>>{{"AXValue", Value(s)}}; };
    // Button titles must match exactly, including case and blanks. A tempo value loses the spaces
    // and tabs around it, must contain a point and must then be a number to its very end: "
    // 120.0000 " becomes "120.0000" and passes, while "12.0 bpm" leaves "bpm" over and "1|2.0"
    // stops at the bar despite its point.
    const std::vector<Case> cases{
        {"Apply", &isApplyOrOKButton, {"AXButton", "Apply"}, true},
        {"OK", &isApplyOrOKButton, {"AXButton", "OK"}, true},
        {"Ok with a small k", &isApplyOrOKButton, {"AXButton", "Ok"}, false},
        {"Apply with a blank after it", &isApplyOrOKButton, {"AXButton", "Apply "}, false},
        {"a static text OK", &isApplyOrOKButton, {"AXStaticText", "OK"}, false},
        {"a button whose title cannot be read", &isApplyOrOKButton, {"AXButton", std::nullopt}, false},
        {"a text field", &isEditableControl, {"AXTextField", ""}, true},
        {"a pop-up button", &isEditableControl, {"AXPopUpButton", ""}, true},
        {"a check box", &isEditableControl, {"AXCheckBox", ""}, true},
        {"a button", &isEditableControl, {"AXButton", "Apply"}, false},
        {"a text field whose role cannot be read", &isEditableControl, {"AXTextField", "", {}, {"AXRole"}}, false},
        {"120.0000 with blanks around it", &isTempoValueField, {"AXTextField", "", text("  120.0000 ")}, true},
        {"120.0000 with tabs around it", &isTempoValueField, {"AXTextField", "", text("\t120.0000\t")}, true},
        {"120 has no point", &isTempoValueField, {"AXTextField", "", text("120")}, false},
        {"1|2.0 is a bar", &isTempoValueField, {"AXTextField", "", text("1|2.0")}, false},
        {"1|1|000 is a location", &isTempoValueField, {"AXTextField", "", text("1|1|000")}, false},
        {"12.0 bpm leaves text over", &isTempoValueField, {"AXTextField", "", text("12.0 bpm")}, false},
        {"a line break is not trimmed", &isTempoValueField, {"AXTextField", "", text("120.0000\n")}, false},
        {"a value that is a number", &isTempoValueField, {"AXTextField", "", {{"AXValue", Value(120.5)}}}, false},
        {"a static text", &isTempoValueField, {"AXStaticText", "", text("120.0000")}, false},
        {"a value that cannot be read", &isTempoValueField, {"AXTextField", "", text("120.0"), {"AXValue"}}, false},
    };
    for (const auto& c : cases) {
        // Elements of earlier cases stay under the application, which does no harm because the
        // test is handed just the one element added here.
        SCOPED_TRACE(c.description);
        // GIVEN the element WHEN the test reads it THEN it passes only as described
        EXPECT_EQ(c.test(at(add(Element::applicationId, c.element))), c.passes);
    }
}

TEST_F(WindowSearch, TheDialogSearchesUseTheElementTests)
{
    using namespace quenda::AXElementSearch;
    // GIVEN a dialog holding, in order, a button titled Ok, a location field, an OK button, a check
    // box and the tempo field
    const auto dialog = add(Element::applicationId, {"AXWindow", "Tempo Operations"});
    // The controls sit one level below the window, so a search that looked only at the dialog's
    // direct children would find none of them.
    const auto group = add(dialog, {"AXGroup", ""});
    add(group, {"AXButton", "Ok"});
    // An editable text field whose value has no point. It comes before the tempo field, so the
    // tempo search must skip it while the control search must still collect it.
    const auto location = add(group, {"AXTextField", "", {{"AXValue", Value("1|1|000")}}});
    const auto ok = add(group, {"AXButton", "OK"});
    const auto box = add(group, {"AXCheckBox", "Preserve"});
    const auto tempo = add(group, {"AXTextField", "", {{"AXValue", Value(" 120.0000")}}});
    // WHEN the Apply-or-OK, tempo-field and control searches walk it
    // THEN each finds what its element test passes
    EXPECT_EQ(findApplyOrOKButton(4, at(dialog)), at(ok));
    EXPECT_EQ(findNumericTextField(6, at(dialog)), at(tempo));
    // The search adds to the caller's vector, so it starts empty. The comparison also fixes the
    // order, which is that of the tree, and shows that neither button is collected.
    std::vector<Element> controls;
    collectEditableControls(6, true, controls, at(dialog));
    EXPECT_EQ(controls, (std::vector<Element>{at(location), at(box), at(tempo)}));
}

TEST_F(WindowSearch, AnElementIsDescribedOnOneLineWithEveryMissingPartEmptyOrAQuestionMark)
{
    struct Case {
        std::string description;
        std::int64_t index;
        Spec element;
        std::string expected;
    };
    // Missing text gives empty quotes and a missing position or size gives a question mark. A
    // number as value and an unreadable title also come out empty, so the line cannot tell them
    // from empty text. Fractions are cut towards zero: -3.7 becomes -3 and 21.99 becomes 21.
    const std::vector<Case> cases{
        {"the numerator field",
         2,
         {"AXTextField",
          "",
          {{"AXValue", Value("4")}, {"AXPosition", Value(Point{812, 340})}, {"AXSize", Value(Size{40, 22})}}},
         "#2 role='AXTextField' title='' desc='' id='' value='4' pos=812,340 size=40x22"},
        {"every attribute, fractions dropped",
         0,
         {"AXPopUpButton",
          "Extent",
          {{"AXDescription", Value("extent")},
           {"AXIdentifier", Value("actp")},
           {"AXValue", Value("Until Next Meter")},
           {"AXPosition", Value(Point{812.9, -3.7})},
           {"AXSize", Value(Size{120.5, 21.99})}}},
         "#0 role='AXPopUpButton' title='Extent' desc='extent' id='actp' value='Until Next Meter' pos=812,-3 "
         "size=120x21"},
        {"no position and no size",
         7,
         {"AXCheckBox", "Snap"},
         "#7 role='AXCheckBox' title='Snap' desc='' id='' value='' pos=? size=?"},
        {"a value that is no text, a title that cannot be read",
         1,
         {"AXCheckBox", std::nullopt, {{"AXValue", Value(1)}, {"AXSize", Value(Size{14, 14})}}},
         "#1 role='AXCheckBox' title='' desc='' id='' value='' pos=? size=14x14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // GIVEN the element WHEN it is described THEN the line reads as expected
        EXPECT_EQ(KeyboardSteps::describeElement(c.index, at(add(Element::applicationId, c.element))), c.expected);
    }
}

// Needs no element tree, as the function works on two numbers and a separator alone.
TEST(FormatCoordinatePair, WholePartsJoinedAndQuestionMarksForNumbersWithoutOne)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double first;
        double second;
        char separator;
        std::string expected;
    };
    // Cutting -0.5 towards zero must give "0" and not "-0". NaN and infinity have no whole part,
    // and 1e19 exceeds the largest 64-bit signed integer, about 9.22e18, so these become question
    // marks instead of going through an invalid conversion.
    const std::vector<Case> cases{
        {812.9, 340.2, ',', "812,340"},       {-0.5, 22, 'x', "0x22"},   {-12.99, -0.0, ',', "-12,0"},
        {std::nan(""), infinity, ',', "?,?"}, {1e19, -1e19, 'x', "?x?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(KeyboardSteps::formatCoordinatePair(c.first, c.second, c.separator), c.expected);
    }
}

} // namespace
