#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {

// One cell of Pro Tools' colour palette and the colour it holds there.
struct PaletteCell {
    int row = 1;    // 1-based, 1 to 3 (brightest to darkest)
    int column = 1; // 1-based
    std::uint32_t argb = 0;

    bool operator==(const PaletteCell&) const = default;
};

// A cell without its colour.
struct PaletteCellPosition {
    int row = 1;
    int column = 1;

    bool operator==(const PaletteCellPosition&) const = default;
};

// Colours are 0xAARRGGBB; "nearest" is by the sum of squared red, green and blue differences,
// alpha ignored.

// The built-in copy of Pro Tools' standard palette: 3 rows of 23 columns.
namespace ProToolsColorMap {

// Colour to its cell key, "row_column" ("1_1" … "3_23").
const std::unordered_map<std::uint32_t, std::string>& cells();
// The palette as 3 rows of 23 colours.
const std::vector<std::vector<std::uint32_t>>& grid();

// The built-in cell nearest to the colour; of equally near cells the first in row order wins.
PaletteCell cell(std::uint32_t argb);
// The cell of a colour that is exactly (alpha included) one of the built-in colours.
std::optional<PaletteCellPosition> exactCell(std::uint32_t argb);

} // namespace ProToolsColorMap

// Pro Tools' own palette as it last reported it, and the conversions between colours, cells and
// the colours of the current palette: the stored one when there is one, else the built-in one.
namespace ProToolsPalette {

// Pro Tools' None: this grey comes back from paletteColour as the marker the colouring steps
// read as "no palette colour".
constexpr std::uint32_t noneColour = 0xFF8E8E93;
constexpr std::uint32_t noneMarker = 0xFF2A2A2A;
// The user defaults key of the palette the automation read from Pro Tools: hexadecimal texts.
constexpr const char* storedPaletteKey = "proToolsColorPalette";

// The sum of the squared red, green and blue differences; alpha ignored.
std::int64_t colourDistance(std::uint32_t a, std::uint32_t b);
// A hexadecimal colour text, one leading "#" allowed ("#FFF" reads as 0x00000FFF); nothing for
// an empty text, another character or a value beyond 32 bits.
std::optional<std::uint32_t> parseHexColour(std::string_view text);

// The system accent colours that stand for palette cells, looked up before the built-in map.
const std::unordered_map<std::uint32_t, PaletteCellPosition>& seedCells();

// The stored palette in Pro Tools' order; texts that are not hexadecimal colours of at most
// 32 bits (one leading "#" allowed) are skipped. Read at every call.
std::vector<std::uint32_t> storedPalette(const sk::UserDefaults& defaults);

// The current palette as rows: the stored list cut into rows of ceil(n / 3) colours (the last
// row may be shorter), or the built-in grid when the list is empty.
std::vector<std::vector<std::uint32_t>> swatches(std::span<const std::uint32_t> stored);

// The colour the current palette holds at the cell the given colour stands for (a seed or
// built-in colour); the colour itself when it stands for no cell or the cell lies outside.
std::uint32_t paletteColour(std::uint32_t argb, std::span<const std::uint32_t> stored);

// The stored colour nearest to paletteColour(argb, stored), with its cell in the stored rows
// (the first of equally near colours wins); nothing for an empty stored palette.
std::optional<PaletteCell> nearestStoredCell(std::uint32_t argb, std::span<const std::uint32_t> stored);

// The number of columns of the current palette grid: max(1, ceil(n / 3)) for a stored palette
// of n colours, else the built-in 23.
int columnsPerRow(std::span<const std::uint32_t> stored);
int columnsPerRow(const sk::UserDefaults& defaults);

} // namespace ProToolsPalette

} // namespace quenda

template <> struct std::hash<quenda::PaletteCell> {
    std::size_t operator()(const quenda::PaletteCell& cell) const;
};
