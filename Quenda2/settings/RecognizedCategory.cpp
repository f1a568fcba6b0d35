/*
 * Decides the name and colour a recognised file is shown with, and how category names compare
 * loosely. appearance() is the entry point for display: with configured categories it follows
 * ImportCategoryResolution, without them it relies on displayName() and color(), which look the
 * label up in two separate tables. looseName() supplies the comparison key for namingHint(). All
 * functions are static and keep no changing state.
 */
#include <Quenda2/settings/RecognizedCategory.h>
#include <Quenda2/settings/ImportCategoryResolution.h>

#include <Quenda2/model/internal/Scalars.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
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
    // Only the lookup ignores case; the fallback below works from the original label.
    const std::string lower = sk::text::lowercased(label);
    for (const auto& [key, name] : known) {
        if (lower == key) {
            return std::string(name);
        }
    }
    // Words are separated by white space and line breaks, which stay as they are.
    std::string result;
    // Only white space opens a new word, so "lo-fi pad" becomes "Lo-fi Pad", with the letter after
    // the hyphen in lower case.
    bool startsWord = true;
    for (const char32_t c : internal::scalars(label)) {
        const std::string character = internal::utf8(std::u32string_view(&c, 1));
        if (sk::text::isWhitespaceOrNewline(c)) {
            result += character;
            startsWord = true;
        } else {
            result += startsWord ? sk::text::uppercased(character) : sk::text::lowercased(character);
            startsWord = false;
        }
    }
    return result;
}

} // namespace quenda

namespace quenda {

const std::array<std::pair<std::string_view, std::uint32_t>, 11>& RecognizedCategory::colorTable()
{
    static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 11> table{{
        {"unclassified", 0xFF8E8E93},
        {"bass", 0xFFAF52DE},
        {"brass", 0xFFFFCC00},
        {"drums", 0xFFFF9500},
        {"guitar", 0xFF28CD41},
        {"keys", 0xFF007AFF},
        {"sfx", 0xFF8E8E93},
        {"strings", 0xFFFF2D55},
        {"synth", 0xFF30B0C7},
        {"vocal", 0xFFFF3B30},
        {"woodwinds", 0xFFA2845E},
    }};
    return table;
}

std::uint32_t RecognizedCategory::color(std::string_view label)
{
    for (const auto& [key, argb] : colorTable()) {
        // Case matters here, unlike in displayName(): "Vocal" is shown as "Vocals" but gets the
        // neutral colour.
        if (key == label) {
            return argb;
        }
    }
    return neutralColor;
}

RecognizedCategory::Appearance RecognizedCategory::appearance(const std::optional<AudioClassification>& result,
                                                              const std::vector<ImportCategoryDefault>& categories,
                                                              ColourStyle colourStyle)
{
    // Once any category is configured, the label's table colour is no longer used; unclaimed
    // labels are shown in the neutral colour.
    if (!categories.empty()) {
        const ImportCategoryResolution resolution = ImportCategoryResolution::resolve(result, categories);
        switch (resolution.kind()) {
        case ImportCategoryResolution::Kind::configured: {
            const ImportCategoryDefault& category = resolution.category();
            switch (colourStyle) {
            case ColourStyle::colorPalette:
                return {category.name, category.colorArgb};
            case ColourStyle::monochrome:
                return {category.name, monochromeColor};
            case ColourStyle::none:
                break;
            }
            // Reached only for ColourStyle::none, which keeps the category's name but not its
            // colour.
            return {category.name, neutralColor};
        }
        case ImportCategoryResolution::Kind::unconfigured:
            return {resolution.displayName(), neutralColor};
        case ImportCategoryResolution::Kind::unclassified:
            break;
        }
        return {"Unclassified", neutralColor};
    }
    // An uncertain result is treated like no result at all.
    if (result && result->isConfident) {
        return {displayName(result->label), color(result->label)};
    }
    return {"Unclassified", neutralColor};
}

std::string RecognizedCategory::looseName(std::string_view categoryName)
{
    // Trimming has to come before the plural test, or the blank after "Drums " would hide its "s".
    std::string key = sk::text::trimmingWhitespace(sk::text::lowercased(categoryName));
    // Characters, not bytes: a UTF-8 continuation byte starts no character.
    const auto characters = std::count_if(key.begin(), key.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u;
    });
    // "Keys" has four characters and becomes "key", while "bus" has three and stays. "Bass" turns
    // into "bas", so the result is for comparing and not for display. The length test also keeps
    // back() from being called on an empty string.
    if (characters >= 4 && key.back() == 's') {
        key.pop_back();
    }
    return key;
}

std::optional<std::string> RecognizedCategory::namingHint(std::string_view categoryName)
{
    // Built with the same function as the name it is compared with, so both sides follow the same
    // rules. " UNCLASSIFIED" matches, while an empty name does not and is returned as an empty
    // hint.
    static const std::string unclassified = looseName("Unclassified");
    if (looseName(categoryName) == unclassified) {
        return std::nullopt;
    }
    return std::string(categoryName);
}

} // namespace quenda
