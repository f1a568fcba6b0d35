#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

// Colours through Pro Tools' Color Palette window for the tracks PTSL cannot colour, and the colour
// choices, groupings and None check they rest on.
class PalettePainting : public AutomationPart {
public:
    explicit PalettePainting(const AutomationServices& services) : AutomationPart(services) {}

    // --- Colour choice, grouping and the None check ---
    struct RGB {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        bool operator==(const RGB&) const = default;
    };
    static std::optional<RGB> rgbFromHex(std::string_view text);
    // 1-based, as SetTrackColor counts.
    static std::optional<std::int64_t> hostPaletteIndex(std::uint32_t argb, const std::vector<std::string>& hostPalette,
                                                        const std::vector<std::uint32_t>& storedPalette);
    static std::vector<std::pair<std::int64_t, std::vector<std::string>>>
    tracksByColourIndex(const std::vector<std::pair<std::string, std::int64_t>>& tracks);
    static std::vector<std::pair<PaletteCell, std::vector<std::string>>>
    paletteCellGroups(const std::vector<std::pair<std::string, PaletteCell>>& tracks);
    static std::map<std::string, std::uint32_t>
    trackColoursByName(const std::vector<std::pair<std::string, std::uint32_t>>& colours);
    static bool noneColourUnconfirmed(const std::string& trackName, const std::map<std::string, std::uint32_t>& colours,
                                      const std::vector<std::uint32_t>& storedPalette);

    // --- Colour Palette window painting ---
    // For tracks PTSL cannot colour: select them over PTSL, click one cell of Pro Tools' Color
    // Palette window (left open for the caller to close) and read the colours back over PTSL.
    // `storedPalette` is the host palette kept in the user defaults (ProToolsPalette::storedPalette);
    // empty when none is kept. A stop only shortens the pauses: every step still runs.
    struct PaintItem {
        std::string trackName;
        std::uint32_t argb = 0; // the wanted colour
        bool operator==(const PaintItem&) const = default;
    };
    // The names not confirmed, cell by cell in row-then-column order, in item order within a cell.
    QCoro::Task<std::vector<std::string>>
    paintViaPalette(std::vector<PaintItem> items, std::vector<std::uint32_t> storedPalette, std::stop_token stop = {});
    // One cell for these tracks, clicked at most twice; the names confirmed in the cell's colour.
    QCoro::Task<std::set<std::string>> paintPaletteCell(std::vector<std::string> trackNames, PaletteCell cell,
                                                        std::stop_token stop = {});
    // Pro Tools' None for these tracks with one press; the names not confirmed as None, in order.
    QCoro::Task<std::vector<std::string>> paintNoneViaPalette(std::vector<std::string> trackNames,
                                                              std::vector<std::uint32_t> storedPalette,
                                                              std::stop_token stop = {});
};

} // namespace quenda
