/*
 * Supplies the wording of a note about the print shortcuts, taking the action titles from the
 * shortcut bindings instead of keeping a second copy of them here.
 */
#include <Quenda2/export/PrintShortcutsNoteModel.h>

#include <Quenda2/platform/hotkeys/PrintShortcutBindings.h>

#include <array>

namespace quenda::exportscreens {

PrintShortcutsNoteModel::PrintShortcutsNoteModel(QObject* parent) : QObject(parent) {}

QString PrintShortcutsNoteModel::intro()
{
    return QStringLiteral("Three system-wide shortcuts print whatever is selected in Pro Tools, even when Quenda "
                          "isn't in front:");
}

QStringList PrintShortcutsNoteModel::actionTitles()
{
    static constexpr std::array<PrintShortcutAction, 4> noteActions{
        PrintShortcutAction::soloSelection, PrintShortcutAction::muteSelection,
        PrintShortcutAction::soloIndividualTracks, PrintShortcutAction::fullMix};
    QStringList titles;
    for (PrintShortcutAction action : noteActions) {
        const std::string_view text = title(action);
        // The size is passed along because a string_view need not end in a null character.
        titles << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return titles;
}

} // namespace quenda::exportscreens
