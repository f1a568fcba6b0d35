#pragma once

#include <Quenda2/platform/hotkeys/KeyCombination.h>

#include <SystemKit/coding/EnumCoding.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {

// What a global print shortcut does; stored by its raw value. Pickers list the cases in
// declaration order through allCases<PrintShortcutAction>() with `title`.
enum class PrintShortcutAction { soloSelection, muteSelection, soloIndividualTracks, fullMix };

// "Print selection (solo)", as the shortcuts pane lists the action.
std::string_view title(PrintShortcutAction action);

// Which shortcut prints what; an action has at most one shortcut, and one missing from the
// map has none.
struct PrintShortcutBindings {
    // The user-defaults key of the bindings' JSON text; it lies under the settings prefix, so a
    // settings reset removes it and the defaults apply again.
    static constexpr std::string_view defaultsKey = "Quenda2.settings.printShortcuts";

    struct Entry {
        PrintShortcutAction action;
        std::optional<KeyCombination> combination;

        bool operator==(const Entry&) const = default;
    };

    std::map<PrintShortcutAction, KeyCombination> combinations;

    bool operator==(const PrintShortcutBindings&) const = default;

    // Ctrl+Alt+C, Alt+Super+C, Ctrl+Alt+V and Alt+Super+F on a US keyboard.
    static PrintShortcutBindings defaults();
    // The bindings of a stored JSON text; the defaults when it cannot be read as a whole. An
    // empty object is readable: no shortcuts at all.
    static PrintShortcutBindings decode(std::string_view text);
    // Compact JSON keyed by raw value; empty if it cannot be written.
    std::string jsonString() const;

    // None when `combination` may be bound to `action`, else the message that says why not:
    // it must hold Ctrl, Alt or Super (Command, Option or Control), and no other action may hold it.
    std::optional<std::string> validate(const KeyCombination& combination, PrintShortcutAction action) const;
    // Binds the action, replacing its earlier shortcut; none removes its shortcut.
    void setCombination(PrintShortcutAction action, std::optional<KeyCombination> combination);
    // Every action in declaration order with its shortcut or none; the hot keys register from it.
    std::vector<Entry> orderedEntries() const;

    // The stored bindings (decoded afresh at every read), and writing them back whole.
    static PrintShortcutBindings read(const sk::UserDefaults& defaults);
    void write(sk::UserDefaults& defaults) const;
};

} // namespace quenda

template <> struct sk::coding::EnumCases<quenda::PrintShortcutAction> {
    using E = quenda::PrintShortcutAction;
    static constexpr std::string_view typeName = "PrintShortcutAction";
    static constexpr std::array cases{std::pair{E::soloSelection, std::string_view("soloSelection")},
                                      std::pair{E::muteSelection, std::string_view("muteSelection")},
                                      std::pair{E::soloIndividualTracks, std::string_view("soloIndividualTracks")},
                                      std::pair{E::fullMix, std::string_view("fullMix")}};
};

// One object keyed by the actions' raw values. Reading needs every member to be a valid
// combination; members that name no action are then ignored.
template <> struct sk::coding::Codec<quenda::PrintShortcutBindings> {
    static constexpr std::string_view typeName = "PrintShortcutBindings";
    static Value encode(const quenda::PrintShortcutBindings& bindings);
    static quenda::PrintShortcutBindings decode(const Decoder& d);
};
