// The name and colour a recognised file is shown with.

#include "settings/tests/CategoryBuilders.h"

#include <Quenda2/settings/RecognizedCategory.h>
#include <Quenda2/settings/ImportCategoryDefault.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::AudioClassification;
using quenda::ColourStyle;
using quenda::ImportCategoryDefault;
using quenda::RecognizedCategory;

AudioClassification appearanceResult(std::string label, bool confident, std::vector<std::string> instruments = {})
{
    AudioClassification result;
    result.label = std::move(label);
    result.isConfident = confident;
    // The score follows the flag, 0.9 or 0.2, so a result never claims confidence with a low
    // score.
    result.confidence = confident ? 0.9 : 0.2;
    result.instruments = std::move(instruments);
    return result;
}

TEST(RecognizedAppearance, LabelColoursComeFromTheTableByExactText)
{
    // The last three rows fall back to 0xFF2A2A2A because the lookup neither folds case nor trims
    // spaces: "Vocal" misses "vocal" and " drums" misses "drums". "unclassified" has an entry of
    // its own, so its colour differs from that fallback.
    const std::vector<std::pair<std::string, std::uint32_t>> rows{
        {"unclassified", 0xFF8E8E93}, {"bass", 0xFFAF52DE},       {"brass", 0xFFFFCC00},     {"drums", 0xFFFF9500},
        {"guitar", 0xFF28CD41},       {"keys", 0xFF007AFF},       {"sfx", 0xFF8E8E93},       {"strings", 0xFFFF2D55},
        {"synth", 0xFF30B0C7},        {"vocal", 0xFFFF3B30},      {"woodwinds", 0xFFA2845E}, {"Vocal", 0xFF2A2A2A},
        {" drums", 0xFF2A2A2A},       {"percussion", 0xFF2A2A2A},
    };
    for (const auto& [label, colour] : rows) {
        EXPECT_EQ(RecognizedCategory::color(label), colour) << label;
    }
}

TEST(RecognizedAppearance, WithoutCategoriesAConfidentLabelGivesItsNameAndTableColour)
{
    struct Row {
        std::string name;
        std::optional<AudioClassification> result;
        RecognizedCategory::Appearance expected;
    };
    // The capitalised row shows that name and colour are looked up differently: "Vocal" still
    // yields the name Vocals, but the exact-text colour table misses it and gives the fallback. A
    // missing result and an unconfident one look the same, while a confident "unclassified" takes
    // its table colour.
    const std::vector<Row> rows{
        {"confident vocal", appearanceResult("vocal", true), {"Vocals", 0xFFFF3B30}},
        {"not confident", appearanceResult("vocal", false), {"Unclassified", 0xFF2A2A2A}},
        {"no result", std::nullopt, {"Unclassified", 0xFF2A2A2A}},
        {"capitalised label", appearanceResult("Vocal", true), {"Vocals", 0xFF2A2A2A}},
        {"confident unclassified", appearanceResult("unclassified", true), {"Unclassified", 0xFF8E8E93}},
    };
    for (const Row& row : rows) {
        // With no categories configured the style has no effect, so a row must hold under all
        // three.
        for (const ColourStyle style : {ColourStyle::colorPalette, ColourStyle::monochrome, ColourStyle::none}) {
            SCOPED_TRACE(row.name + " style " + std::to_string(static_cast<int>(style)));
            EXPECT_EQ(RecognizedCategory::appearance(row.result, {}, style), row.expected);
        }
    }
}

TEST(RecognizedAppearance, WithCategoriesTheClaimingCategoryNamesAndTheStyleColours)
{
    ImportCategoryDefault drums = quenda::test::category("D", "Drums", {quenda::test::builtIn("kick")});
    // This colour is absent from the label table, whose drums entry is 0xFFFF9500, so a match
    // shows that the category supplied it.
    drums.colorArgb = 0xFF123456;
    const std::vector<ImportCategoryDefault> categories{drums};
    struct Row {
        std::string name;
        std::optional<AudioClassification> result;
        ColourStyle style;
        RecognizedCategory::Appearance expected;
    };
    // Once categories exist, a confident label that none of them claims keeps its own name but
    // loses its table colour: vocal gives Vocals with 0xFF2A2A2A, not 0xFFFF3B30. For the claimed
    // label the name is Drums under every style and only the colour changes.
    const std::vector<Row> rows{
        {"claimed, palette",
         appearanceResult("drums", true, {"kick"}),
         ColourStyle::colorPalette,
         {"Drums", 0xFF123456}},
        {"claimed, monochrome",
         appearanceResult("drums", true, {"kick"}),
         ColourStyle::monochrome,
         {"Drums", 0xFF11225F}},
        {"claimed, none", appearanceResult("drums", true, {"kick"}), ColourStyle::none, {"Drums", 0xFF2A2A2A}},
        {"confident, unclaimed", appearanceResult("vocal", true), ColourStyle::colorPalette, {"Vocals", 0xFF2A2A2A}},
        {"no result", std::nullopt, ColourStyle::colorPalette, {"Unclassified", 0xFF2A2A2A}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RecognizedCategory::appearance(row.result, categories, row.style), row.expected);
    }
}

} // namespace
