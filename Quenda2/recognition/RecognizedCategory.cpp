/*
 * Turns a recogniser label into the text shown for it: a lookup in a fixed table that ignores case
 * comes first, and a label the table lacks is capitalised word by word.
 */
#include <Quenda2/recognition/RecognizedCategory.h>

#include <Quenda2/model/internal/Scalars.h>

#include <SystemKit/text/Text.h>

#include <array>
#include <utility>

namespace quenda {

std::string RecognizedCategory::displayName(std::string_view label)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> known{{
        {"bass", "Bass"},
        {"brass", "Brass"},
        {"drums", "Drums"},
        {"guitar", "Guitar"},
        {"keys", "Keys"},
        {"sfx", "SFX"},
        {"strings", "Strings"},
        {"synth", "Synth"},
        {"vocal", "Vocals"},
        {"woodwinds", "Woodwinds"},
    }};
    // The lowered copy serves the lookup alone, so "SFX" and "Sfx" both find "sfx"; the fallback
    // below walks the label as given.
    const std::string lower = sk::text::lowercased(label);
    for (const auto& [key, name] : known) {
        if (lower == key) {
            return std::string(name);
        }
    }
    // Words are separated by white space and line breaks, which stay as they are.
    std::string result;
    bool startsWord = true;
    for (const char32_t c : internal::scalars(label)) {
        const std::string character = internal::utf8(std::u32string_view(&c, 1));
        if (sk::text::isWhitespaceOrNewline(c)) {
            result += character;
            startsWord = true;
        } else {
            // Only white space starts a new word: "hi-hat LOOP" becomes "Hi-hat Loop".
            result += startsWord ? sk::text::uppercased(character) : sk::text::lowercased(character);
            startsWord = false;
        }
    }
    return result;
}

} // namespace quenda
