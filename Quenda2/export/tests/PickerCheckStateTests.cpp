/*
 * Checks the free functions behind the pickers' check box and search field, without a model or a
 * sheet. Each test walks a table of cases: shown and chosen items go in and a state comes out, a
 * state becomes a glyph, and a name is matched against typed text. No state passes between the
 * tests.
 */
#include <Quenda2/export/PickerCheckState.h>

#include <uikit-helpers/symbols/SymbolTable.h>
#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

namespace {

using quenda::exportscreens::PickerCheckState;

TEST(PickerCheckStateTests, StateFollowsHowManyShownItemsAreChosen)
{
    struct Case {
        std::vector<std::string> shown;
        std::set<std::string> chosen;
        PickerCheckState expected;
    };
    // The first case is empty although "a" is chosen, because nothing is shown. In the last, "c"
    // is chosen but not shown; it does not count, and both shown items are chosen, so the state is
    // all.
    const std::vector<Case> cases{
        {{}, {"a"}, PickerCheckState::empty},
        {{"a", "b"}, {}, PickerCheckState::none},
        {{"a", "b"}, {"c"}, PickerCheckState::none},
        {{"a", "b"}, {"b"}, PickerCheckState::some},
        {{"a", "b"}, {"a", "b", "c"}, PickerCheckState::all},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quenda::exportscreens::pickerCheckState(c.shown, c.chosen), c.expected);
    }
}

TEST(PickerCheckStateTests, GlyphOfEachState)
{
    struct Case {
        PickerCheckState state;
        QString symbol;
        bool accent;
        double opacity;
    };
    // empty and none look the same. some and all share the accent colour, so the symbol and the
    // 0.6 opacity tell them apart.
    const std::vector<Case> cases{
        {PickerCheckState::empty, "square", false, 1.0},
        {PickerCheckState::none, "square", false, 1.0},
        {PickerCheckState::some, "minus.square.fill", true, 0.6},
        {PickerCheckState::all, "checkmark.square.fill", true, 1.0},
    };
    for (const Case& c : cases) {
        const auto glyph = quenda::exportscreens::checkBoxGlyph(c.state);
        EXPECT_EQ(glyph.symbolName, c.symbol);
        EXPECT_FALSE(glyph.text.isEmpty()) << c.symbol.toStdString();
        EXPECT_EQ(glyph.color, c.accent ? quenda::ui::Theme::ember() : quenda::ui::Theme::textSecondary());
        EXPECT_DOUBLE_EQ(glyph.opacity, c.opacity);
    }
    // The filled boxes come from the shared symbol table; the empty one draws its own glyph until
    // the table holds it.
    EXPECT_TRUE(quenda::ui::SymbolTable::contains("minus.square.fill"));
    EXPECT_TRUE(quenda::ui::SymbolTable::contains("checkmark.square.fill"));
}

TEST(PickerCheckStateTests, SearchIgnoresCaseAccentsAndSurroundingBlanks)
{
    struct Case {
        const char* name;
        const char* filter;
        bool matches;
    };
    // Case and accents are folded on both sides, so an accented filter finds a plain name and the
    // reverse. A filter of blanks alone matches any name.
    const std::vector<Case> cases{
        {"Drums", "dru", true},        {"Batterie (DRUMS)", "dru", true},
        {"Bass", "dru", false},        {"Cr\u00E9dits", "credits", true},
        {"Credits", "cr\u00E9", true}, {"Anything", "   \n", true},
        {"Vox", "  vo ", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quenda::exportscreens::pickerSearchMatches(c.name, c.filter), c.matches)
            << c.name << " / " << c.filter;
    }
    EXPECT_FALSE(quenda::exportscreens::pickerFilterIsActive(" \t\n"));
    EXPECT_TRUE(quenda::exportscreens::pickerFilterIsActive(" a"));
}

} // namespace
