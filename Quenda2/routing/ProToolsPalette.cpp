/*
 * Translates colours into cells of a palette with three rows, and cells back into the colours the
 * current palette holds there. A colour is first tied to a built-in cell, through the seed map or
 * an exact match, and that cell is then looked up in the rows cut from the stored palette. Callers
 * read the stored palette once with storedPalette and pass it on as a span; an empty span stands
 * for the built-in table in the grid functions, while nearestStoredCell then gives nothing. The
 * lookup tables are built on first use and do not change afterwards.
 */
#include <Quenda2/routing/ProToolsPalette.h>

#include <Quenda2/model/internal/Hashing.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace quenda {
namespace {

constexpr int rowCount = 3;
constexpr int columnCount = 23;

// Pro Tools' standard palette, one line per column: rows 1 (brightest) to 3 (darkest).
constexpr std::array<std::array<std::uint32_t, rowCount>, columnCount> builtInColumns{{
    {0xFF2D2FF3, 0xFF201D94, 0xFF171052}, {0xFF5230F3, 0xFF331D94, 0xFF201052}, {0xFF8331F3, 0xFF501E94, 0xFF2E1152},
    {0xFFC034F4, 0xFF6E1F95, 0xFF3C1152}, {0xFFBE28B3, 0xFF761B7A, 0xFF45104B}, {0xFFBD1F7A, 0xFF751559, 0xFF410C38},
    {0xFFBD1949, 0xFF74113C, 0xFF41082A}, {0xFFBC1516, 0xFF740C11, 0xFF41040F}, {0xFFBD1916, 0xFF741111, 0xFF410E0F},
    {0xFFBB471B, 0xFF732A14, 0xFF401A10}, {0xFFB97C25, 0xFF724718, 0xFF402712}, {0xFFB5BC31, 0xFF7D7421, 0xFF4E4317},
    {0xFF74BC2F, 0xFF57741F, 0xFF394015}, {0xFF33BE2E, 0xFF36741F, 0xFF284115}, {0xFF00BE2D, 0xFF11741E, 0xFF194115},
    {0xFF00BE3D, 0xFF00741E, 0xFF034214}, {0xFF00BE53, 0xFF007432, 0xFF00411E}, {0xFF00BB80, 0xFF007449, 0xFF004129},
    {0xFF00BBB8, 0xFF008072, 0xFF004F43}, {0xFF00B9F8, 0xFF008297, 0xFF004F53}, {0xFF077AF5, 0xFF005E96, 0xFF0A3E53},
    {0xFF1F43F4, 0xFF133E94, 0xFF102E52}, {0xFF202FF3, 0xFF182194, 0xFF122052},
}};

// Row and column count from 1 and are not checked, so callers must stay within 3 and 23. The table
// is stored column first, hence the swapped indices: row 2, column 11 reads builtInColumns[10][1],
// 0xFF724718.
std::uint32_t builtInColour(int row, int column)
{
    return builtInColumns[column - 1][row - 1];
}

// Rounds count / 3 up, so a palette never needs more than three rows: 69 colours give 23 columns
// and 70 give 24. The minimum of 1 keeps the result usable as a step and a divisor.
std::size_t columnsFor(std::size_t count)
{
    return std::max<std::size_t>(1, (count + 2) / 3);
}

} // namespace

namespace ProToolsPalette {

std::int64_t colourDistance(std::uint32_t a, std::uint32_t b)
{
    std::int64_t sum = 0;
    for (const int shift : {16, 8, 0}) {
        // The cast makes the subtraction signed; in 32-bit unsigned arithmetic a negative
        // difference would wrap to a huge value.
        const std::int64_t delta = static_cast<std::int64_t>((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
        sum += delta * delta;
    }
    // No square root is taken, since only the order of distances matters. The largest possible sum
    // is 3 · 255² = 195,075.
    return sum;
}

std::optional<std::uint32_t> parseHexColour(std::string_view text)
{
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    }
    // Tested after the "#" is removed, so that "#" alone is refused as well.
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Checked after every digit, so the value is below 2^32 before each step and cannot
        // overflow 64 bits. The limit is on the value and not on the digits, so leading zeros are
        // accepted. Six digits leave alpha at 0: "FF9500" gives 0x00FF9500, which exactCell does
        // not match.
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace ProToolsPalette

namespace ProToolsColorMap {

const std::unordered_map<std::uint32_t, std::string>& cells()
{
    static const auto map = [] {
        std::unordered_map<std::uint32_t, std::string> built;
        for (int row = 1; row <= rowCount; ++row) {
            for (int column = 1; column <= columnCount; ++column) {
                // emplace keeps the first entry for a key, so if two cells ever shared a colour,
                // the first in row order would win, as in exactCell.
                built.emplace(builtInColour(row, column), std::to_string(row) + "_" + std::to_string(column));
            }
        }
        return built;
    }();
    return map;
}

// Turns the column-first table into rows, the same layout swatches gives a stored palette.
const std::vector<std::vector<std::uint32_t>>& grid()
{
    static const auto rows = [] {
        std::vector<std::vector<std::uint32_t>> built(rowCount, std::vector<std::uint32_t>(columnCount, 0));
        for (int row = 1; row <= rowCount; ++row) {
            for (int column = 1; column <= columnCount; ++column) {
                built[row - 1][column - 1] = builtInColour(row, column);
            }
        }
        return built;
    }();
    return rows;
}

PaletteCell cell(std::uint32_t argb)
{
    // Walked in row order rather than in the map's order, so that ties resolve the same way on
    // every build.
    PaletteCell nearest{1, 1, builtInColour(1, 1)};
    std::int64_t best = ProToolsPalette::colourDistance(argb, nearest.argb);
    for (int row = 1; row <= rowCount; ++row) {
        for (int column = 1; column <= columnCount; ++column) {
            const std::uint32_t colour = builtInColour(row, column);
            // Strictly less, so the first of equal distances stays. Black, for example, ends at
            // row 3, column 8 (0xFF41040F) with 65² + 4² + 15² = 4,466, ahead of column 9 with
            // 4,646.
            if (const std::int64_t d = ProToolsPalette::colourDistance(argb, colour); d < best) {
                best = d;
                nearest = {row, column, colour};
            }
        }
    }
    return nearest;
}

std::optional<PaletteCellPosition> exactCell(std::uint32_t argb)
{
    for (int row = 1; row <= rowCount; ++row) {
        for (int column = 1; column <= columnCount; ++column) {
            // Compares all 32 bits: 0xFF2D2FF3 gives row 1, column 1, while 0x002D2FF3 gives
            // nothing.
            if (builtInColour(row, column) == argb) {
                return PaletteCellPosition{row, column};
            }
        }
    }
    return std::nullopt;
}

} // namespace ProToolsColorMap

namespace ProToolsPalette {

// None of these keys is itself a built-in colour, so exactCell would miss them. 0xFFFF9500, for
// one, stands for row 1, column 10, where the built-in table holds 0xFFBB471B.
const std::unordered_map<std::uint32_t, PaletteCellPosition>& seedCells()
{
    static const std::unordered_map<std::uint32_t, PaletteCellPosition> map{
        {0xFFFF9500, {1, 10}}, {0xFFAF52DE, {1, 3}},  {0xFF28CD41, {1, 17}},
        {0xFF007AFF, {1, 21}}, {0xFF30B0C7, {1, 19}}, {0xFFFF3B30, {1, 8}},
        {0xFFFF2D55, {1, 7}},  {0xFFFFCC00, {1, 12}}, {0xFFA2845E, {2, 11}},
    };
    return map;
}

std::vector<std::uint32_t> storedPalette(const sk::UserDefaults& defaults)
{
    std::vector<std::uint32_t> colours;
    // A missing key gives an empty list, which the grid functions take as the built-in palette. A
    // skipped text leaves no gap: the colours after it move up one place and so land in other
    // cells.
    for (const std::string& text : defaults.stringArray(storedPaletteKey).value_or(std::vector<std::string>{})) {
        if (const std::optional<std::uint32_t> colour = parseHexColour(text)) {
            colours.push_back(*colour);
        }
    }
    return colours;
}

std::vector<std::vector<std::uint32_t>> swatches(std::span<const std::uint32_t> stored)
{
    if (stored.empty()) {
        return ProToolsColorMap::grid();
    }
    // Seven colours give rows of three, three and one; four give only two rows.
    const std::size_t perRow = columnsFor(stored.size());
    std::vector<std::vector<std::uint32_t>> rows;
    for (std::size_t start = 0; start < stored.size(); start += perRow) {
        const auto slice = stored.subspan(start, std::min(perRow, stored.size() - start));
        rows.emplace_back(slice.begin(), slice.end());
    }
    return rows;
}

std::uint32_t paletteColour(std::uint32_t argb, std::span<const std::uint32_t> stored)
{
    // Comes before the cell lookup, so None gives the marker whatever palette is stored.
    if (argb == noneColour) {
        return noneMarker;
    }
    std::optional<PaletteCellPosition> position;
    if (const auto seed = seedCells().find(argb); seed != seedCells().end()) {
        position = seed->second;
    } else {
        position = ProToolsColorMap::exactCell(argb);
    }
    if (!position) {
        return argb;
    }
    // With 69 stored colours, row 2, column 11 is stored[23 + 10]. With 12 there are only four
    // columns, so column 10 lies outside and the given colour is returned.
    const std::vector<std::vector<std::uint32_t>> rows = swatches(stored);
    if (position->row < 1 || static_cast<std::size_t>(position->row) > rows.size()) {
        return argb;
    }
    const std::vector<std::uint32_t>& row = rows[position->row - 1];
    // Tested against this row's own size because the last may be shorter: 68 colours leave 22 in
    // row 3, so column 23 exists in rows 1 and 2 only.
    if (position->column < 1 || static_cast<std::size_t>(position->column) > row.size()) {
        return argb;
    }
    return row[position->column - 1];
}

std::optional<PaletteCell> nearestStoredCell(std::uint32_t argb, std::span<const std::uint32_t> stored)
{
    if (stored.empty()) {
        return std::nullopt;
    }
    // Goes through the palette first, so a seed or built-in colour is compared by what its cell
    // holds now. The None grey arrives here as its marker and is matched by distance like any
    // other colour.
    const std::uint32_t target = paletteColour(argb, stored);
    std::size_t nearest = 0;
    std::int64_t best = colourDistance(target, stored[0]);
    for (std::size_t i = 1; i < stored.size(); ++i) {
        if (const std::int64_t d = colourDistance(target, stored[i]); d < best) {
            best = d;
            nearest = i;
        }
    }
    const std::size_t perRow = columnsFor(stored.size());
    // Undoes the row layout of swatches, and needs the same row length for that: with 69 colours,
    // index 33 gives 33 / 23 + 1 = 2 and 33 % 23 + 1 = 11.
    return PaletteCell{static_cast<int>(nearest / perRow) + 1, static_cast<int>(nearest % perRow) + 1, stored[nearest]};
}

int columnsPerRow(std::span<const std::uint32_t> stored)
{
    // The empty palette needs its own branch, since columnsFor(0) is 1 and not the built-in 23.
    if (!stored.empty()) {
        return static_cast<int>(columnsFor(stored.size()));
    }
    return static_cast<int>(ProToolsColorMap::grid().front().size());
}

// Reads and parses the stored texts again at each call; a caller that already has the palette can
// pass it to the other overload.
int columnsPerRow(const sk::UserDefaults& defaults)
{
    return columnsPerRow(storedPalette(defaults));
}

} // namespace ProToolsPalette

} // namespace quenda

// Mixes in the same three fields that operator== compares, so equal cells get equal hashes. A
// field added to PaletteCell may be left out here, but one that equality ignores must not be
// added.
std::size_t std::hash<quenda::PaletteCell>::operator()(const quenda::PaletteCell& cell) const
{
    std::size_t seed = std::hash<int>{}(cell.row);
    quenda::internal::combineHash(seed, std::hash<int>{}(cell.column));
    quenda::internal::combineHash(seed, std::hash<std::uint32_t>{}(cell.argb));
    return seed;
}
