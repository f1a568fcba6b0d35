#pragma once

// The keyboard layout: which character a key gives, and which key types a character. It
// stands in for the platform's current input source with its key-layout data; one layout is
// current for the whole process, and tests put in their own.

#include <SystemKit/events/KeyEvent.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sk {

class KeyboardLayout {
public:
    // One key and the characters it gives (UTF-8), without and with Shift.
    struct Key {
        KeyCode keyCode = 0;
        std::string unshifted;
        std::string shifted;
    };

    // How to type one character: the key, and whether Shift is held for it.
    struct KeyStroke {
        KeyCode keyCode = 0;
        bool needsShift = false;

        bool operator==(const KeyStroke&) const = default;
    };

    // The printable keys of the US layout on an ANSI keyboard, keypad included. Return, Tab,
    // Escape, arrows and function keys give no character.
    static KeyboardLayout usAnsi();
    // An input source without key-layout data: no key gives a character.
    static KeyboardLayout withoutData();

    KeyboardLayout(std::string name, std::vector<Key> keys);

    const std::string& name() const { return name_; }
    bool hasData() const { return !keys_.empty(); }

    // The character the key gives under the modifiers: Shift takes the shifted one, Caps Lock
    // upper-cases letters, Command changes nothing; Option or Control give none, as this
    // table holds no characters for them. Unknown keys and codes outside 0...65535 give none.
    std::optional<std::string> character(std::int64_t keyCode, EventFlags modifiers = eventFlags::none) const;

    // The key that types a character, as the platform's typing builds its map: keys 0...127
    // unshifted first, then shifted, the lower key code winning; only characters of one UTF-16
    // unit that is not a surrogate.
    std::optional<KeyStroke> keyStroke(std::string_view character) const;

    // The layout of the whole process, never null; the US layout until another is set.
    static std::shared_ptr<const KeyboardLayout> current();
    // Returns the layout it replaces, so that a test can put it back; null sets one without data.
    static std::shared_ptr<const KeyboardLayout> setCurrent(std::shared_ptr<const KeyboardLayout> layout);

private:
    std::string name_;
    std::unordered_map<KeyCode, Key> keys_;
    std::unordered_map<std::string, KeyStroke> strokes_;
};

// Makes a layout current for a scope and puts the previous one back at its end.
class ScopedKeyboardLayout {
public:
    explicit ScopedKeyboardLayout(KeyboardLayout layout);
    ~ScopedKeyboardLayout();
    ScopedKeyboardLayout(const ScopedKeyboardLayout&) = delete;
    ScopedKeyboardLayout& operator=(const ScopedKeyboardLayout&) = delete;

private:
    std::shared_ptr<const KeyboardLayout> previous_;
};

} // namespace sk
