#include <Quenda2/settings/RecognizedCategory.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using quenda::RecognizedCategory;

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
