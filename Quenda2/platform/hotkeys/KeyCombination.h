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

    // "⌃⌥⇧⌘" for the modifiers present, always in that order; empty without modifiers.
    std::string modifierSymbols() const;
    // The key alone: a fixed symbol for special keys ("↩", "Space", ...), else the layout's
    // character upper-cased, else "Key 97".
    std::string displayText() const;
    // How a shortcut is shown, logged and named in messages: "⌥⌘C".
    std::string fullText() const { return modifierSymbols() + displayText(); }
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
