#pragma once

#include <SystemKit/coding/Codec.h>
#include <SystemKit/events/KeyEvent.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quenda {

// One keyboard shortcut: a virtual key code and the modifier keys, in the Carbon modifier
// layout that the global hot keys take unchanged.
struct KeyCombination {
    static constexpr std::int64_t commandKey = 256;
    static constexpr std::int64_t shiftKey = 512;
    static constexpr std::int64_t optionKey = 2048;
    static constexpr std::int64_t controlKey = 4096;

    std::int64_t keyCode = 0;
    std::int64_t normalizedModifiers = 0;

    bool operator==(const KeyCombination&) const = default;

    // A key-down or key-up gives its key and its Command, Shift, Option and Control keys; all
    // other flags are dropped. Any other event gives none.
    static std::optional<KeyCombination> fromEvent(const sk::KeyEvent& event);

    // The modifiers present as this desktop names them, each followed by "+", always in the
    // order Ctrl (Command), Alt (Option), Shift, Super (Control): "Ctrl+Alt+"; empty without any.
    std::string modifierText() const;
    // The key alone: the desktop's name for special keys ("Return", "Space", ...), else the
    // layout's character upper-cased, else "Key 97".
    std::string displayText() const;
    // How a shortcut is shown, logged and named in messages: "Ctrl+Alt+C".
    std::string fullText() const { return modifierText() + displayText(); }
    // The current layout's unshifted character(s) for the key; none without layout data.
    std::optional<std::string> keyCharacter() const;
};

} // namespace quenda

template <> struct std::hash<quenda::KeyCombination> {
    std::size_t operator()(const quenda::KeyCombination& combination) const noexcept;
};

// {"keyCode": 8, "normalizedModifiers": 2304}: both keys required integers, read back unmasked.
template <> struct sk::coding::Codec<quenda::KeyCombination> {
    static constexpr std::string_view typeName = "KeyCombination";
    static Value encode(const quenda::KeyCombination& combination);
    static quenda::KeyCombination decode(const Decoder& d);
};
