// The Shortcuts pane's editor rows without a window: each key cap names the keys that do its
// action on this desktop's keyboard, the stored overrides applied.

#include <Quenda2/editsession/EditorPreferences.h>
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>
#include <Quenda2/settingswindow/ShortcutsSettingsPaneModel.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <QVariantMap>

#include <map>
#include <memory>
#include <string>

namespace quenda::settingswindow {
namespace {

// Each editor row's key cap text, by action.
std::map<QString, QString> keyTexts(const ShortcutsSettingsPaneModel& pane)
{
    std::map<QString, QString> texts;
    for (const QVariant& section : pane.editorSections()) {
        for (const QVariant& row : section.toMap()[QStringLiteral("rows")].toList()) {
            texts[row.toMap()[QStringLiteral("action")].toString()] = row.toMap()[QStringLiteral("keyText")].toString();
        }
    }
    return texts;
}

TEST(ShortcutsSettingsPaneModel, AKeyCapOnBackspaceAlsoNamesTheDeleteKeyWhileDeleteIsFree)
{
    const struct {
        const char* what;
        std::string stored;
        std::map<QString, QString> expected; // a few rows' key caps
    } cases[] = {
        {"the defaults",
         "",
         {{"deleteClip", "Backspace or Delete"},
          {"deleteNearestMarker", "Alt+Backspace or Alt+Delete"},
          {"playPause", "Space"},
          {"stop", "Ctrl+."}}},
        {"Delete recorded for an action of its own",
         R"({"toggleSnap":{"character":"\uF728","modifiers":0}})",
         {{"deleteClip", "Backspace"},
          {"toggleSnap", "Delete"},
          {"deleteNearestMarker", "Alt+Backspace or Alt+Delete"}}},
        {"the delete action moved to Ctrl+Backspace",
         R"({"deleteClip":{"character":"\b","modifiers":16}})",
         {{"deleteClip", "Ctrl+Backspace or Ctrl+Delete"}}},
        {"Backspace recorded for an earlier action, which both keys now reach",
         R"({"goToEnd":{"character":"\b","modifiers":0}})",
         {{"goToEnd", "Backspace or Delete"}, {"deleteClip", "Backspace"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GIVEN the stored overrides
        const auto defaults = sk::UserDefaults::inMemory();
        defaults->setString(std::string(editsession::EditorPreferences::editorKeyBindingsKey), c.stored);
        PrintShortcutRefusals refusals;
        const ShortcutsSettingsPaneModel pane(*defaults, refusals, [](bool) {});

        // WHEN the pane lists the editor's shortcuts THEN each key cap names its keys
        const std::map<QString, QString> shown = keyTexts(pane);
        for (const auto& [action, text] : c.expected) {
            EXPECT_EQ(shown.at(action), text) << action.toStdString();
        }
    }
}

} // namespace
} // namespace quenda::settingswindow
