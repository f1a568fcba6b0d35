// The classifier's category words that name one of the model's labels, in any letter case.

#include <Quenda2/recognition/CoreMLAudioAnalysis.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using quenda::CoreMLAudioAnalysis;

TEST(NamingCategory, CategoryWordsNameTheirLabelInAnyCase)
{
    // Several words may share a label: PERCUSSION joins DRUMS under "drums", and both WINDS and
    // WOODWIND become the plural "woodwinds".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"BASS", "bass"},
        {"BRASS", "brass"},
        {"DRUMS", "drums"},
        {"PERCUSSION", "drums"},
        {"GUITARS", "guitar"},
        {"KEYBOARDS", "keys"},
        {"SFX", "sfx"},
        {"STRINGS", "strings"},
        {"VOCALS", "vocal"},
        {"BACKING VOCALS", "vocal"},
        {"backing vocals", "vocal"},
        {"WOODWIND", "woodwinds"},
        {"WOODWINDS", "woodwinds"},
        {"WINDS", "woodwinds"},
        {"winds", "woodwinds"},
        {"Percussion", "drums"},
        {"sFx", "sfx"},
    };
    for (const auto& [word, label] : cases) {
        // The result is an optional compared with a plain string, so an empty result fails as well
        // as a wrong label.
        EXPECT_EQ(CoreMLAudioAnalysis::namingCategory(word), label) << word;
    }
}

TEST(NamingCategory, OtherWordsNameNothing)
{
    // Words must match whole. GUITAR and KEYS are refused although GUITARS and KEYBOARDS are
    // accepted, so a label's own spelling is not enough, and neither surrounding spaces nor a
    // missing inner space is forgiven.
    for (const std::string word : {"UNKNOWN", "OTHERS", "INFO", "GUITAR", "KEYS", "VOCAL", "DRUM", "SYNTH", "", " BASS",
                                   "BASS ", "BACKINGVOCALS"}) {
        EXPECT_EQ(CoreMLAudioAnalysis::namingCategory(word), std::nullopt) << word;
    }
}

} // namespace
