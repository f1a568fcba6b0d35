// The mute and solo picker's highlight: where it stands for each selection and how it moves.

#include <vEditorEngine/controls/MuteSoloPickerModel.h>

#include <gtest/gtest.h>

#include <vector>

namespace ve {
namespace {

using Selection = MuteSoloPickerModel::Selection;

// Walks the picker model through sequences of selections and checks the highlight after each step.
// A case sets the first selection, calls appear(), then applies its steps to the same model, so
// each expectation depends on the steps before it. Column 0 is the mute cell and column 1 the solo
// cell.
struct PickerStep {
    Selection selection;
    double column;
    bool shown;
    bool solo;
};

struct PickerCase {
    const char* name;
    Selection first;
    double firstColumn;
    std::vector<PickerStep> steps;
};

TEST(MuteSoloPickerModelTests, TheHighlightFollowsTheSelectionAndStaysWhereItStoodWhenCleared)
{
    // Clearing hides the highlight but keeps its column: from Solo, None leaves column 1 with
    // shown and solo both false, and Mute then moves it to 0.
    const PickerCase cases[] = {
        {"first shown with none, then solo slides to the solo cell", Selection::None, 0,
         {{Selection::Solo, 1, true, true}}},
        {"solo then none stays under solo and turns orange, mute slides back", Selection::Solo, 1,
         {{Selection::None, 1, false, false}, {Selection::Mute, 0, true, false}}},
        {"mute straight to solo and back", Selection::Mute, 0,
         {{Selection::Solo, 1, true, true}, {Selection::Mute, 0, true, false}}},
        {"first shown with solo stands under solo at once", Selection::Solo, 1, {}},
    };
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.name);
        MuteSoloPickerModel model;
        // The selection is set before appear(), so the highlight starts in its cell.
        model.setSelection(c.first);
        model.appear();
        EXPECT_EQ(model.column(), c.firstColumn);
        for (const PickerStep& step : c.steps) {
            model.setSelection(step.selection);
            EXPECT_EQ(model.column(), step.column);
            EXPECT_EQ(model.isHighlightShown(), step.shown);
            EXPECT_EQ(model.isHighlightSolo(), step.solo);
            // The active flags follow the selection alone, so both are false for None wherever the
            // highlight stands.
            EXPECT_EQ(model.isMuteActive(), step.selection == Selection::Mute);
            EXPECT_EQ(model.isSoloActive(), step.selection == Selection::Solo);
        }
    }
}

} // namespace
} // namespace ve
