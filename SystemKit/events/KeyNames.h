#pragma once

// How this desktop names keys in a shortcut: "Ctrl+Alt+C", "Shift+Tab", "Super+Page Up". Our
// key space keeps the Mac's modifier keys; on this desktop Command is Ctrl, Option is Alt and
// Control is Super, as the global shortcuts grab them, so a shortcut reads as the keys to press.

#include <string>
#include <string_view>

namespace sk::keyNames {

struct Modifiers {
    bool command = false;
    bool option = false;
    bool control = false;
    bool shift = false;
};

// The held keys, each followed by "+", in the desktop's order Ctrl, Alt, Shift, Super; empty
// without any.
std::string modifierPrefix(Modifiers modifiers);
// The prefix followed by the key's own name.
std::string shortcutText(Modifiers modifiers, std::string_view key);

// The names of the keys that print no character.
inline constexpr std::string_view returnKey = "Return";
inline constexpr std::string_view enter = "Enter";
inline constexpr std::string_view tab = "Tab";
inline constexpr std::string_view space = "Space";
inline constexpr std::string_view backspace = "Backspace";
inline constexpr std::string_view deleteKey = "Delete";
inline constexpr std::string_view escape = "Esc";
inline constexpr std::string_view left = "Left";
inline constexpr std::string_view right = "Right";
inline constexpr std::string_view up = "Up";
inline constexpr std::string_view down = "Down";
inline constexpr std::string_view home = "Home";
inline constexpr std::string_view end = "End";
inline constexpr std::string_view pageUp = "Page Up";
inline constexpr std::string_view pageDown = "Page Down";

} // namespace sk::keyNames
