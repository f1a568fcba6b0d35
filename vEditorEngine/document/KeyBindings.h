#pragma once

// The editor's 24 keyboard actions, the key combinations that trigger them and the bindings table:
// defaults, the user's overrides, the reverse index of the keyboard handler and the documented
// list of the settings window. Key characters and modifier bits keep the platform's values, so
// that stored bindings read back unchanged.

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/events/KeyEvent.h>

#include <QMetaType>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QKeyEvent;

namespace ve {

enum class TimelineShortcut {
    playPause,
    stop,
    goToStart,
    goToEnd,
    nudgeBackward,
    nudgeForward,
    deleteClip,
    splitAtPlayhead,
    trimLeadingSilence,
    trimTrailingSilence,
    addMarker,
    nextMarker,
    previousMarker,
    deleteNearestMarker,
    toggleFollow,
    toggleLoop,
    zoomIn,
    zoomOut,
    zoomToSelection,
    verticalZoomIn,
    verticalZoomOut,
    clearSelection,
    soloSelection,
    toggleSnap,
};

enum class TimelineShortcutCategory { transport, clipEditing, markers, viewAndSelection };

} // namespace ve

// The raw values are the case names: the settings store bindings under them.
template <> struct sk::coding::EnumCases<ve::TimelineShortcut> {
    static constexpr std::string_view typeName = "TimelineShortcut";
    static constexpr std::array cases{
        std::pair{ve::TimelineShortcut::playPause, std::string_view("playPause")},
        std::pair{ve::TimelineShortcut::stop, std::string_view("stop")},
        std::pair{ve::TimelineShortcut::goToStart, std::string_view("goToStart")},
        std::pair{ve::TimelineShortcut::goToEnd, std::string_view("goToEnd")},
        std::pair{ve::TimelineShortcut::nudgeBackward, std::string_view("nudgeBackward")},
        std::pair{ve::TimelineShortcut::nudgeForward, std::string_view("nudgeForward")},
        std::pair{ve::TimelineShortcut::deleteClip, std::string_view("deleteClip")},
        std::pair{ve::TimelineShortcut::splitAtPlayhead, std::string_view("splitAtPlayhead")},
        std::pair{ve::TimelineShortcut::trimLeadingSilence, std::string_view("trimLeadingSilence")},
        std::pair{ve::TimelineShortcut::trimTrailingSilence, std::string_view("trimTrailingSilence")},
        std::pair{ve::TimelineShortcut::addMarker, std::string_view("addMarker")},
        std::pair{ve::TimelineShortcut::nextMarker, std::string_view("nextMarker")},
        std::pair{ve::TimelineShortcut::previousMarker, std::string_view("previousMarker")},
        std::pair{ve::TimelineShortcut::deleteNearestMarker, std::string_view("deleteNearestMarker")},
        std::pair{ve::TimelineShortcut::toggleFollow, std::string_view("toggleFollow")},
        std::pair{ve::TimelineShortcut::toggleLoop, std::string_view("toggleLoop")},
        std::pair{ve::TimelineShortcut::zoomIn, std::string_view("zoomIn")},
        std::pair{ve::TimelineShortcut::zoomOut, std::string_view("zoomOut")},
        std::pair{ve::TimelineShortcut::zoomToSelection, std::string_view("zoomToSelection")},
        std::pair{ve::TimelineShortcut::verticalZoomIn, std::string_view("verticalZoomIn")},
        std::pair{ve::TimelineShortcut::verticalZoomOut, std::string_view("verticalZoomOut")},
        std::pair{ve::TimelineShortcut::clearSelection, std::string_view("clearSelection")},
        std::pair{ve::TimelineShortcut::soloSelection, std::string_view("soloSelection")},
        std::pair{ve::TimelineShortcut::toggleSnap, std::string_view("toggleSnap")},
    };
};

template <> struct sk::coding::EnumCases<ve::TimelineShortcutCategory> {
    static constexpr std::string_view typeName = "TimelineShortcutCategory";
    static constexpr std::array cases{
        std::pair{ve::TimelineShortcutCategory::transport, std::string_view("transport")},
        std::pair{ve::TimelineShortcutCategory::clipEditing, std::string_view("clipEditing")},
        std::pair{ve::TimelineShortcutCategory::markers, std::string_view("markers")},
        std::pair{ve::TimelineShortcutCategory::viewAndSelection, std::string_view("viewAndSelection")},
    };
};

namespace ve {

namespace TimelineShortcuts {
extern const std::array<TimelineShortcut, 24> allCases; // declaration order
std::string_view rawValue(TimelineShortcut action);     // the case name
std::optional<TimelineShortcut> fromRawValue(std::string_view raw);
std::string_view title(TimelineShortcut action); // "Play / Pause"
TimelineShortcutCategory category(TimelineShortcut action);
extern const std::array<TimelineShortcutCategory, 4> allCategories;
std::string_view rawValue(TimelineShortcutCategory category);
std::string_view title(TimelineShortcutCategory category); // "View & selection"
} // namespace TimelineShortcuts

// The platform's event-modifier bits.
using EventModifiers = std::uint32_t;
namespace eventModifiers {
inline constexpr EventModifiers capsLock = 1, shift = 2, control = 4, option = 8, command = 16, numericPad = 32,
                                function = 64;
} // namespace eventModifiers

// The characters the platform gives the special keys' key equivalents.
namespace keyEquivalents {
inline constexpr char32_t returnKey = 0x0D, tab = 0x09, space = 0x20, deleteKey = 0x08, escape = 0x1B;
inline constexpr char32_t forwardDelete = 0xF728, home = 0xF729, end = 0xF72B;
inline constexpr char32_t upArrow = 0xF700, downArrow = 0xF701, leftArrow = 0xF702, rightArrow = 0xF703;
} // namespace keyEquivalents

// A key-down as the keyboard handler receives it.
struct KeyDownEvent {
    sk::KeyCode keyCode = 0;
    sk::EventFlags modifierFlags = sk::eventFlags::none; // the event-flag layout of SystemKit/events
    std::u32string charactersIgnoringModifiers;
};

// A QKeyEvent in those terms: Ctrl is command, Alt option, Meta control; the special keys get their
// virtual key codes, other keys their character (and the current layout's key for it, if any). None
// for an event that is not a key press.
std::optional<KeyDownEvent> keyDownEvent(const QKeyEvent& event);

struct KeyShortcut {
    char32_t character = 0;       // lower case
    EventModifiers modifiers = 0; // command, option, control and shift only

    // Lower-cases the key and keeps only command, option, control and shift.
    KeyShortcut(char32_t keyEquivalent, EventModifiers modifiers);

    // Special keys by their virtual key codes, other keys by their first character; none without one.
    static std::optional<KeyShortcut> fromEvent(const KeyDownEvent& event);
    // The special key of a virtual key code, if it is one of the twelve.
    static std::optional<char32_t> specialKey(sk::KeyCode code);
    // The desktop's names: "Space", "Backspace", "Left" …; none for an ordinary character.
    static std::optional<std::string> keyName(char32_t character);

    // As this desktop names the keys (sk::keyNames): "Ctrl+Alt+Shift+L".
    std::string displayString() const;

    bool operator==(const KeyShortcut&) const = default;
    std::size_t hash() const;
};

} // namespace ve

template <> struct std::hash<ve::KeyShortcut> {
    std::size_t operator()(const ve::KeyShortcut& k) const { return k.hash(); }
};

namespace ve {

struct TimelineKeyBindings {
    struct DocumentedShortcut {
        TimelineShortcut action;
        std::string title;
        TimelineShortcutCategory category;
        KeyShortcut shortcut;
        std::string displayString;
        bool operator==(const DocumentedShortcut&) const = default;
        std::size_t hash() const;
    };

    std::map<TimelineShortcut, KeyShortcut> map; // an action without an entry is unbound

    // The 24 defaults, built once and shared.
    static const TimelineKeyBindings& defaultBindings();

    // A shortcut binds its action; none unbinds it; other actions keep theirs.
    TimelineKeyBindings merging(const std::map<TimelineShortcut, std::optional<KeyShortcut>>& overrides) const;
    TimelineKeyBindings unbinding(const std::set<TimelineShortcut>& actions) const;
    // A key shared by two actions reaches the first in declaration order.
    std::unordered_map<KeyShortcut, TimelineShortcut> actionsByShortcut() const;
    // The action a pressed key reaches through such an index. A PC keyboard has a Delete key
    // beside the Backspace key that the platform's delete key is: bound to nothing itself, it
    // reaches what Backspace with the same modifiers does, so that either key deletes.
    static std::optional<TimelineShortcut>
    actionForKey(const std::unordered_map<KeyShortcut, TimelineShortcut>& index, const KeyShortcut& pressed);
    // The keys besides its own shortcut that reach a bound action through actionForKey: the
    // Delete key with the same modifiers for an action on Backspace while Delete is free. None for
    // an unbound action.
    std::vector<KeyShortcut> otherKeysReaching(TimelineShortcut action) const;
    std::vector<DocumentedShortcut> documented() const; // bound actions, in declaration order

    bool operator==(const TimelineKeyBindings&) const = default;
};

} // namespace ve

template <> struct std::hash<ve::TimelineKeyBindings::DocumentedShortcut> {
    std::size_t operator()(const ve::TimelineKeyBindings::DocumentedShortcut& row) const { return row.hash(); }
};

// The canvas takes its bindings as one value from its host.
Q_DECLARE_METATYPE(ve::TimelineKeyBindings)
