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

    // The category a file's name may borrow from: its category name as it stands, or none when
    // the name is "Unclassified" compared loosely (any case, blanks and tabs around it, a plural
    // "s"), so that a category of that name hints no more than having none.
    static std::optional<std::string> namingHint(std::string_view categoryName);
    // How category names compare loosely: lower-cased, blanks and tabs trimmed from both ends
    // (line breaks kept), and a final "s" dropped from what has at least four characters.
    static std::string looseName(std::string_view categoryName);
};

} // namespace quenda
