#include <SystemKit/events/KeyboardLayout.h>

#include <SystemKit/text/Text.h>

#include <mutex>
#include <utility>

namespace sk {

namespace {

// One UTF-8 character that is a single UTF-16 unit outside the surrogates: U+0000...U+FFFF
// except U+D800...U+DFFF (which valid UTF-8 cannot hold anyway).
bool isSingleUtf16Unit(std::string_view s)
{
    if (s.empty()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else {
        return false; // four bytes: beyond U+FFFF, two UTF-16 units
    }
    if (s.size() != length) {
        return false;
    }
    if (length == 3) {
        const auto second = static_cast<unsigned char>(s[1]);
        if (lead == 0xED && second >= 0xA0) {
            return false;
        }
    }
    return true;
}

// A key whose shifted character is its unshifted one upper-cased is a letter: Caps Lock acts on it.
bool isLetter(const KeyboardLayout::Key& key)
{
    return !key.unshifted.empty() && key.shifted != key.unshifted && text::uppercased(key.unshifted) == key.shifted;
}

struct CurrentLayout {
    std::mutex mutex;
    std::shared_ptr<const KeyboardLayout> layout = std::make_shared<const KeyboardLayout>(KeyboardLayout::usAnsi());
};

CurrentLayout& currentLayout()
{
    static CurrentLayout current;
    return current;
}

} // namespace

KeyboardLayout KeyboardLayout::usAnsi()
{
    namespace k = keyCode;
    return KeyboardLayout("U.S.", {
                                      {k::a, "a", "A"},
                                      {k::b, "b", "B"},
                                      {k::c, "c", "C"},
                                      {k::d, "d", "D"},
                                      {k::e, "e", "E"},
                                      {k::f, "f", "F"},
                                      {k::g, "g", "G"},
                                      {k::h, "h", "H"},
                                      {k::i, "i", "I"},
                                      {k::j, "j", "J"},
                                      {k::k, "k", "K"},
                                      {k::l, "l", "L"},
                                      {k::m, "m", "M"},
                                      {k::n, "n", "N"},
                                      {k::o, "o", "O"},
                                      {k::p, "p", "P"},
                                      {k::q, "q", "Q"},
                                      {k::r, "r", "R"},
                                      {k::s, "s", "S"},
                                      {k::t, "t", "T"},
                                      {k::u, "u", "U"},
                                      {k::v, "v", "V"},
                                      {k::w, "w", "W"},
                                      {k::x, "x", "X"},
                                      {k::y, "y", "Y"},
                                      {k::z, "z", "Z"},
                                      {k::digit1, "1", "!"},
                                      {k::digit2, "2", "@"},
                                      {k::digit3, "3", "#"},
                                      {k::digit4, "4", "$"},
                                      {k::digit5, "5", "%"},
                                      {k::digit6, "6", "^"},
                                      {k::digit7, "7", "&"},
                                      {k::digit8, "8", "*"},
                                      {k::digit9, "9", "("},
                                      {k::digit0, "0", ")"},
                                      {k::minus, "-", "_"},
                                      {k::equal, "=", "+"},
                                      {k::leftBracket, "[", "{"},
                                      {k::rightBracket, "]", "}"},
                                      {k::backslash, "\\", "|"},
                                      {k::semicolon, ";", ":"},
                                      {k::quote, "'", "\""},
                                      {k::comma, ",", "<"},
                                      {k::period, ".", ">"},
                                      {k::slash, "/", "?"},
                                      {k::grave, "`", "~"},
                                      {k::space, " ", " "},
                                      {k::keypadDecimal, ".", "."},
                                      {k::keypadMultiply, "*", "*"},
                                      {k::keypadPlus, "+", "+"},
                                      {k::keypadDivide, "/", "/"},
                                      {k::keypadMinus, "-", "-"},
                                      {k::keypadEquals, "=", "="},
                                      {k::keypad0, "0", "0"},
                                      {k::keypad1, "1", "1"},
                                      {k::keypad2, "2", "2"},
                                      {k::keypad3, "3", "3"},
                                      {k::keypad4, "4", "4"},
                                      {k::keypad5, "5", "5"},
                                      {k::keypad6, "6", "6"},
                                      {k::keypad7, "7", "7"},
                                      {k::keypad8, "8", "8"},
                                      {k::keypad9, "9", "9"},
                                  });
}

KeyboardLayout KeyboardLayout::withoutData()
{
    return KeyboardLayout("No layout data", {});
}

KeyboardLayout::KeyboardLayout(std::string name, std::vector<Key> keys) : name_(std::move(name))
{
    for (Key& key : keys) {
        const KeyCode code = key.keyCode;
        keys_.insert_or_assign(code, std::move(key));
    }
    // The typing map: the unshifted pass over keys 0...127 first, then the shifted one; the
    // first key found for a character keeps it.
    for (const bool shifted : {false, true}) {
        for (KeyCode code = 0; code <= 127; ++code) {
            const auto found = keys_.find(code);
            if (found == keys_.end()) {
                continue;
            }
            const std::string& character = shifted ? found->second.shifted : found->second.unshifted;
            if (isSingleUtf16Unit(character)) {
                strokes_.try_emplace(character, KeyStroke{code, shifted});
            }
        }
    }
}

std::optional<std::string> KeyboardLayout::character(std::int64_t keyCode, EventFlags modifiers) const
{
    if (keyCode < 0 || keyCode > 65535) {
        return std::nullopt;
    }
    if (modifiers & (eventFlags::option | eventFlags::control)) {
        return std::nullopt;
    }
    const auto found = keys_.find(static_cast<KeyCode>(keyCode));
    if (found == keys_.end()) {
        return std::nullopt;
    }
    const Key& key = found->second;
    const bool shifted = (modifiers & eventFlags::shift) || ((modifiers & eventFlags::capsLock) && isLetter(key));
    const std::string& character = shifted ? key.shifted : key.unshifted;
    if (character.empty()) {
        return std::nullopt;
    }
    return character;
}

std::optional<KeyboardLayout::KeyStroke> KeyboardLayout::keyStroke(std::string_view character) const
{
    const auto found = strokes_.find(std::string(character));
    if (found == strokes_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::shared_ptr<const KeyboardLayout> KeyboardLayout::current()
{
    CurrentLayout& current = currentLayout();
    const std::lock_guard lock(current.mutex);
    return current.layout;
}

std::shared_ptr<const KeyboardLayout> KeyboardLayout::setCurrent(std::shared_ptr<const KeyboardLayout> layout)
{
    CurrentLayout& current = currentLayout();
    if (!layout) {
        layout = std::make_shared<const KeyboardLayout>(withoutData());
    }
    const std::lock_guard lock(current.mutex);
    std::swap(current.layout, layout);
    return layout;
}

ScopedKeyboardLayout::ScopedKeyboardLayout(KeyboardLayout layout)
    : previous_(KeyboardLayout::setCurrent(std::make_shared<const KeyboardLayout>(std::move(layout))))
{
}

ScopedKeyboardLayout::~ScopedKeyboardLayout()
{
    KeyboardLayout::setCurrent(std::move(previous_));
}

} // namespace sk
