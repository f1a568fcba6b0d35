#include <Quenda2/automation/windows/PalettePainting.h>

#include <algorithm>
#include <limits>

namespace quenda {
namespace {

// What Pro Tools reports for a track coloured None: red, green and blue 42 each.
constexpr std::uint32_t noneGrey = 0x2A2A2A;
// How far a reported colour may stray from that grey and still count as None.
constexpr std::int64_t noneTolerance = 5000;

} // namespace

std::optional<PalettePainting::RGB> PalettePainting::rgbFromHex(std::string_view text)
{
    const std::optional<std::uint32_t> value = ProToolsPalette::parseHexColour(text);
    if (!value) {
        return std::nullopt;
    }
    return RGB{static_cast<std::uint8_t>((*value >> 16) & 0xFF), static_cast<std::uint8_t>((*value >> 8) & 0xFF),
               static_cast<std::uint8_t>(*value & 0xFF)};
}

std::optional<std::int64_t> PalettePainting::hostPaletteIndex(std::uint32_t argb,
                                                              const std::vector<std::string>& hostPalette,
                                                              const std::vector<std::uint32_t>& storedPalette)
{
    // The wanted colour stands for a cell; what the user sees in that cell is the stored
    // palette's colour there, so that is the colour to find among the host's entries.
    const std::uint32_t target = ProToolsPalette::paletteColour(argb, storedPalette);
    std::optional<std::int64_t> nearest;
    std::int64_t best = 0;
    for (std::size_t position = 0; position < hostPalette.size(); ++position) {
        const std::optional<RGB> rgb = rgbFromHex(hostPalette[position]);
        if (!rgb) {
            continue;
        }
        const std::uint32_t colour = (std::uint32_t{rgb->red} << 16) | (std::uint32_t{rgb->green} << 8) | rgb->blue;
        const std::int64_t distance = ProToolsPalette::colourDistance(colour, target);
        if (!nearest || distance < best) {
            best = distance;
            nearest = static_cast<std::int64_t>(position) + 1;
        }
    }
    return nearest;
}

std::vector<std::pair<std::int64_t, std::vector<std::string>>>
PalettePainting::tracksByColourIndex(const std::vector<std::pair<std::string, std::int64_t>>& tracks)
{
    std::map<std::int64_t, std::vector<std::string>> byIndex;
    for (const auto& [name, index] : tracks) {
        byIndex[index].push_back(name);
    }
    return {byIndex.begin(), byIndex.end()};
}

std::vector<std::pair<PaletteCell, std::vector<std::string>>>
PalettePainting::paletteCellGroups(const std::vector<std::pair<std::string, PaletteCell>>& tracks)
{
    std::vector<std::pair<PaletteCell, std::vector<std::string>>> groups;
    for (const auto& [name, cell] : tracks) {
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == cell; });
        if (group == groups.end()) {
            groups.push_back({cell, {name}});
        } else {
            group->second.push_back(name);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.row, a.first.column) < std::pair(b.first.row, b.first.column);
    });
    return groups;
}

std::map<std::string, std::uint32_t>
PalettePainting::trackColoursByName(const std::vector<std::pair<std::string, std::uint32_t>>& colours)
{
    std::map<std::string, std::uint32_t> byName;
    for (const auto& [name, colour] : colours) {
        byName.try_emplace(name, colour);
    }
    return byName;
}

bool PalettePainting::noneColourUnconfirmed(const std::string& trackName,
                                            const std::map<std::string, std::uint32_t>& colours,
                                            const std::vector<std::uint32_t>& storedPalette)
{
    const auto reported = colours.find(trackName);
    if (reported == colours.end()) {
        return true;
    }
    const std::int64_t toNone = ProToolsPalette::colourDistance(reported->second, noneGrey);
    std::int64_t toPalette = std::numeric_limits<std::int64_t>::max();
    for (const std::uint32_t colour : storedPalette) {
        toPalette = std::min(toPalette, ProToolsPalette::colourDistance(reported->second, colour));
    }
    // A palette colour at least as near as the grey could be what the track really shows.
    return toNone > noneTolerance || toNone >= toPalette;
}

} // namespace quenda
