#pragma once

// The user's overrides of the timeline editor's default key bindings, stored as one JSON text
// in the user defaults: an object keyed by action raw value, each value the key's character and
// its modifier bits. The Shortcuts pane writes it; the editor screen reads the merged table.

#include <vEditorEngine/document/KeyBindings.h>

#include <map>
#include <string>
#include <string_view>

namespace quenda::settingswindow::EditorKeyBindings {

inline constexpr std::string_view defaultsKey = "Quenda2.settings.editorKeyBindings";

using Overrides = std::map<ve::TimelineShortcut, ve::KeyShortcut>;

// Entries naming no action or with an empty character are skipped; empty or unreadable text
// gives no overrides.
Overrides load(std::string_view json);
// The empty text when it cannot be written.
std::string jsonString(const Overrides& overrides);
// The default table with every override in its action's place.
ve::TimelineKeyBindings mergedBindings(std::string_view json);

} // namespace quenda::settingswindow::EditorKeyBindings
