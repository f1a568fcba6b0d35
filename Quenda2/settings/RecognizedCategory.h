#pragma once

#include <Quenda2/model/AudioClassification.h>
#include <Quenda2/model/ImportEnums.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

struct ImportCategoryDefault;

// The instrument kinds the recogniser labels files with.
struct RecognizedCategory {
    // The name shown for a label: the known labels in their usual spelling ("sfx" → "SFX",
    // "vocal" → "Vocals"), any other label with each word capitalised ("lead synth" → "Lead Synth").
    static std::string displayName(std::string_view label);

    // Colours as 0xAARRGGBB, all opaque.
    static constexpr std::uint32_t neutralColor = 0xFF2A2A2A;
    static constexpr std::uint32_t monochromeColor = 0xFF11225F;
    // The colour of each raw label, in lookup order.
    static const std::array<std::pair<std::string_view, std::uint32_t>, 11>& colorTable();

    // The table's colour of a label compared as exact text, else the neutral colour.
    static std::uint32_t color(std::string_view label);

    struct Appearance {
        std::string name;
        std::uint32_t colorArgb = neutralColor;
        bool operator==(const Appearance&) const = default;
    };
    // The name and colour a recognised file or track is shown with: under configured categories
    // the claiming category's name (coloured by the colour style), a confident unclaimed label's
    // display name, or "Unclassified"; without categories a confident label's display name and
    // table colour, else "Unclassified".
    static Appearance appearance(const std::optional<AudioClassification>& result,
                                 const std::vector<ImportCategoryDefault>& categories, ColourStyle colourStyle);
};

} // namespace quenda
