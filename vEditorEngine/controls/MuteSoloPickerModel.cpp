#include <vEditorEngine/controls/MuteSoloPickerModel.h>

namespace ve {

void MuteSoloPickerModel::setSelection(Selection selection)
{
    if (selection == selection_) {
        return;
    }
    selection_ = selection;
    // Going to none leaves the highlight where it stood, so it fades out there.
    if (selection == Selection::Mute) {
        setColumn(0);
    } else if (selection == Selection::Solo) {
        setColumn(1);
    }
    emit selectionChanged();
}

void MuteSoloPickerModel::appear()
{
    setColumn(selection_ == Selection::Solo ? 1 : 0);
}

void MuteSoloPickerModel::setColumn(double column)
{
    if (column == column_) {
        return;
    }
    column_ = column;
    emit columnChanged();
}

} // namespace ve
