/*
 * Makes a key combination from a keyboard event, words it for display, and hashes and codes it for
 * storage. Each of these works on the same two numbers, the key code and the modifier bits; the
 * text is worked out anew on each call, so it follows the current keyboard layout.
 */
#include <Quenda2/platform/hotkeys/KeyCombination.h>

#include <SystemKit/events/KeyNames.h>
#include <SystemKit/events/KeyboardLayout.h>
#include <SystemKit/text/Text.h>

#include <array>
#include <string_view>
#include <utility>

namespace quenda {

namespace {

// Keys whose layout character is invisible or misleading in a shortcut are shown by name.
constexpr std::array specialKeys{
    std::pair<std::int64_t, std::string_view>{36, sk::keyNames::returnKey},
    std::pair<std::int64_t, std::string_view>{48, sk::keyNames::tab},
    std::pair<std::int64_t, std::string_view>{49, sk::keyNames::space},
    std::pair<std::int64_t, std::string_view>{51, sk::keyNames::backspace},
    std::pair<std::int64_t, std::string_view>{117, sk::keyNames::deleteKey},
    std::pair<std::int64_t, std::string_view>{53, sk::keyNames::escape},
    std::pair<std::int64_t, std::string_view>{123, sk::keyNames::left},
    std::pair<std::int64_t, std::string_view>{124, sk::keyNames::right},
    std::pair<std::int64_t, std::string_view>{126, sk::keyNames::up},
    std::pair<std::int64_t, std::string_view>{125, sk::keyNames::down},
    std::pair<std::int64_t, std::string_view>{115, sk::keyNames::home},
    std::pair<std::int64_t, std::string_view>{119, sk::keyNames::end},
    std::pair<std::int64_t, std::string_view>{116, sk::keyNames::pageUp},
    std::pair<std::int64_t, std::string_view>{121, sk::keyNames::pageDown},
    std::pair<std::int64_t, std::string_view>{76, sk::keyNames::enter},
};

} // namespace

std::optional<KeyCombination> KeyCombination::fromEvent(const sk::KeyEvent& event)
{
    // Any other event gives none, even when it carries modifier flags.
    if (event.type != sk::EventType::keyDown && event.type != sk::EventType::keyUp) {
        return std::nullopt;
    }
    // Built up from the four known modifiers, so other flag bits in the event never reach the
    // combination. Command with Shift gives 0x100 | 0x200 = 0x300.
    std::int64_t modifiers = 0;
    if (event.flags & sk::eventFlags::command) {
        modifiers |= commandKey;
    }
    if (event.flags & sk::eventFlags::option) {
        modifiers |= optionKey;
    }
    if (event.flags & sk::eventFlags::control) {
        modifiers |= controlKey;
    }
    if (event.flags & sk::eventFlags::shift) {
        modifiers |= shiftKey;
    }
    return KeyCombination{event.keyCode, modifiers};
}

std::string KeyCombination::modifierText() const
{
    return sk::keyNames::modifierPrefix({.command = (normalizedModifiers & commandKey) != 0,
                                         .option = (normalizedModifiers & optionKey) != 0,
                                         .control = (normalizedModifiers & controlKey) != 0,
                                         .shift = (normalizedModifiers & shiftKey) != 0});
}

std::string KeyCombination::displayText() const
{
    // The table comes before the layout: code 36 gets its name here, whatever character the layout
    // has for it.
    for (const auto& [code, text] : specialKeys) {
        if (code == keyCode) {
            return std::string(text);
        }
    }
    if (const std::optional<std::string> character = keyCharacter(); character && !character->empty()) {
        return sk::text::uppercased(*character);
    }
    // The last resort when the layout has no data or no character for the key: code 200 would read
    // "Key 200".
    return "Key " + std::to_string(keyCode);
}

std::optional<std::string> KeyCombination::keyCharacter() const
{
    // Holding the shared pointer keeps this layout alive until its character has been read.
    const std::shared_ptr<const sk::KeyboardLayout> layout = sk::KeyboardLayout::current();
    if (!layout->hasData()) {
        return std::nullopt;
    }
    return layout->character(keyCode);
}

} // namespace quenda

std::size_t std::hash<quenda::KeyCombination>::operator()(const quenda::KeyCombination& combination) const noexcept
{
    const std::size_t code = std::hash<std::int64_t>{}(combination.keyCode);
    const std::size_t modifiers = std::hash<std::int64_t>{}(combination.normalizedModifiers);
    // The shifts make the two fields count differently; a plain XOR would give the same hash when
    // their values are swapped.
    return code ^ (modifiers + 0x9e3779b97f4a7c15ull + (code << 6) + (code >> 2));
}

namespace sk::coding {

Value Codec<quenda::KeyCombination>::encode(const quenda::KeyCombination& combination)
{
    // These names are the stored format and must match those in decode; renaming one makes
    // combinations saved earlier unreadable.
    return ObjectEncoder()
        .set("keyCode", combination.keyCode)
        .set("normalizedModifiers", combination.normalizedModifiers)
        .finish();
}

quenda::KeyCombination Codec<quenda::KeyCombination>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // Both fields must be present, but their range is not checked here, so a decoded number may be
    // negative or too large for a hot key; GlobalHotKeys checks that before it casts.
    return {o.required<std::int64_t>("keyCode"), o.required<std::int64_t>("normalizedModifiers")};
}

} // namespace sk::coding
