#pragma once

// The editor's preferences kept in the user defaults: the grid a new editing session starts on,
// how detailed the waveforms are drawn, and the user's own shortcuts for the editor's actions in
// their stored text form; and the undo state the edit-session screen lends the Edit menu.

#include <vEditorEngine/document/KeyBindings.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quenda::editsession {

enum class DefaultGridMode { bpm, seconds };
enum class WaveformDetail { detailed, simplified };

namespace EditorPreferences {
inline constexpr std::string_view defaultGridModeKey = "Quenda2.settings.defaultGridMode";
inline constexpr std::string_view waveformDetailKey = "Quenda2.settings.waveformDetail";
inline constexpr std::string_view editorKeyBindingsKey = "Quenda2.settings.editorKeyBindings";

inline constexpr std::array<DefaultGridMode, 2> allGridModes{DefaultGridMode::bpm, DefaultGridMode::seconds};
inline constexpr std::array<WaveformDetail, 2> allWaveformDetails{WaveformDetail::detailed,
                                                                   WaveformDetail::simplified};
std::string_view rawValue(DefaultGridMode mode);
std::string_view rawValue(WaveformDetail detail);
std::optional<DefaultGridMode> gridModeFromRawValue(std::string_view raw);
std::optional<WaveformDetail> waveformDetailFromRawValue(std::string_view raw);
// Exactly "seconds" starts on the seconds grid; any other stored text on the musical grid.
bool startsOnSecondsGrid(std::string_view storedGridMode);
// Exactly "simplified" draws the lighter envelope; any other stored text the full detail.
bool drawsDetailedWaveforms(std::string_view storedWaveformDetail);
} // namespace EditorPreferences

namespace EditorKeyBindings {
using Overrides = std::map<ve::TimelineShortcut, ve::KeyShortcut>;
// The user's overrides from the stored text: a JSON object of {"character", "modifiers"} by action
// name. Text that cannot be read gives none; an unknown action or an empty key is skipped.
Overrides load(std::string_view storedText);
// The bindings the editor uses: the defaults with the stored overrides.
ve::TimelineKeyBindings applyToEngine(std::string_view storedText);
// The stored text of the overrides, compact JSON; load reads it back to the same map.
std::string jsonString(const Overrides& overrides);
} // namespace EditorKeyBindings

// The undo state and actions the edit-session screen offers the Edit menu. Values are equal when
// their state is; the actions take no part in the comparison.
struct TimelineUndoActions {
    bool canUndo = false;
    bool canRedo = false;
    std::optional<std::string> undoActionName;
    std::optional<std::string> redoActionName;
    std::function<void()> undo;
    std::function<void()> redo;

    bool operator==(const TimelineUndoActions& other) const
    {
        return canUndo == other.canUndo && canRedo == other.canRedo && undoActionName == other.undoActionName
               && redoActionName == other.redoActionName;
    }
};

} // namespace quenda::editsession
