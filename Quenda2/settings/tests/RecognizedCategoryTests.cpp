/*
 * Checks three text rules for category names: the spelling a label is shown with, whether a name
 * can serve as a naming hint, and the reduced form used for loose matching. They are called
 * without an object and each test compares plain strings, so the tests share no state.
 */
#include <Quenda2/settings/RecognizedCategory.h>

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <utility>
#include <vector>

namespace {

using quenda::RecognizedCategory;

// The usual spelling can change more than case: "vocal" gains an s and "sfx" becomes all capitals.
TEST(RecognizedCategory, KnownLabelsInAnyCaseTakeTheirUsualSpelling)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"bass", "Bass"},   {"BRASS", "Brass"},  {"drums", "Drums"},  {"Guitar", "Guitar"},
        {"keys", "Keys"},   {"sfx", "SFX"},      {"SfX", "SFX"},      {"strings", "Strings"},
        {"synth", "Synth"}, {"vocal", "Vocals"}, {"VOCAL", "Vocals"}, {"woodwinds", "Woodwinds"},
    };
    for (const auto& [label, name] : cases) {
        EXPECT_EQ(RecognizedCategory::displayName(label), name) << label;
    }
}

TEST(RecognizedCategory, OtherLabelsAreCapitalisedWordByWord)
{
    // The rest of each word is lower-cased and the white space between words is kept, tab
    // included. Case changes work on whole characters, not bytes, as the two-byte Ü shows.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"percussion", "Percussion"},
        {"lead synth", "Lead Synth"},
        {"ELECTRIC PIANO", "Electric Piano"},
        {"fx", "Fx"}, // not a known label
        {"808 kICK", "808 Kick"},
        {"\u00FCBER bass", "\u00DCber Bass"},
        {"room\tmic", "Room\tMic"},
        {"", ""},
    };
    for (const auto& [label, name] : cases) {
        EXPECT_EQ(RecognizedCategory::displayName(label), name) << label;
    }
}

} // namespace

namespace {

// Case, surrounding spaces and tabs, and a final s are ignored when looking for "Unclassified",
// but a name that passes is returned untouched. An empty name gives an empty hint, not a missing
// one.
TEST(RecognizedCategory, ANamingHintIsTheCategoryNameUnlessItReadsAsUnclassified)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"Drums", "Drums"},
        {" Vocals\t", " Vocals\t"}, // kept as it stands, not normalised
        {"Unclassified", std::nullopt},
        {"unclassified", std::nullopt},
        {"  UNCLASSIFIED\t", std::nullopt},
        {"Unclassifieds", std::nullopt},
        {"Unclassified\n", "Unclassified\n"}, // a line break is not trimmed
        {"Unclassif", "Unclassif"},
        {"", ""},
    };
    for (const auto& [name, hint] : cases) {
        EXPECT_EQ(RecognizedCategory::namingHint(name), hint) << name;
    }
}

// Spaces around the name go and letters become lower case. The length is counted in characters:
// "Drums" loses its s, while "Bus" has only three and keeps it.
TEST(RecognizedCategory, LooseNamesDropAPluralSFromFourCharactersOn)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Drums", "drum"}, {" Keys ", "key"}, {"Bus", "bus"}, {"FXs", "fxs"},
        {"\u00C9t\u00E9s", "\u00E9t\u00E9"}, // four characters in six bytes
        {"\u00C9ts", "\u00E9ts"},            // three characters in four bytes
        {"s", "s"},        {"", ""},
    };
    for (const auto& [name, key] : cases) {
        EXPECT_EQ(RecognizedCategory::looseName(name), key) << name;
    }
}

} // namespace
