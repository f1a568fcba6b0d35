/*
 * Checks how colours, palette cells and swatch rows map onto each other. The colour-map tests pin
 * the built-in grid of 3 rows by 23 columns and its two lookups, nearest and exact. The palette
 * tests pass in a list of stored colours, or write one to an in-memory defaults store, and check
 * that layout and lookups follow it. With nothing stored, layout and colour lookup fall back to
 * the built-in grid, while the nearest-cell lookup gives no cell. Each test builds its own data,
 * so the tests can run in any order.
 */
#include <Quenda2/routing/ProToolsPalette.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using quenda::PaletteCell;
using quenda::PaletteCellPosition;
namespace ColorMap = quenda::ProToolsColorMap;
namespace Palette = quenda::ProToolsPalette;

// A stored palette of `count` distinct colours that share no colour with the built-in map.
std::vector<std::uint32_t> storedColours(std::size_t count)
{
    std::vector<std::uint32_t> colours(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Position i gets the grey whose three channels equal i + 1: position 0 gives 0xFF010101
        // and position 68 gives 0xFF454545. A wrong colour in a failure message therefore tells
        // which position was read. The channels stay equal up to 255 colours; the largest count
        // used below is 72.
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(0x010101u * (i + 1));
    }
    return colours;
}

// Reduces a grid to its shape, so that one comparison checks both the number of rows and the
// length of each, as in {24, 24, 22} for 70 colours.
std::vector<std::size_t> rowLengths(const std::vector<std::vector<std::uint32_t>>& rows)
{
    std::vector<std::size_t> lengths;
    for (const auto& row : rows) {
        lengths.push_back(row.size());
    }
    return lengths;
}

TEST(ProToolsColorMap, HoldsTheSixtyNineCellsOfProToolsPaletteUnderRowAndColumnKeys)
{
    const auto& cells = ColorMap::cells();
    EXPECT_EQ(cells.size(), 69u);
    // The keys count rows and columns from 1, while the grid's vectors count from 0: "2_11" is
    // grid[1][10]. A colour absent from the map makes at() throw, which fails the test.
    EXPECT_EQ(cells.at(0xFF2D2FF3), "1_1");
    EXPECT_EQ(cells.at(0xFFBB471B), "1_10");
    EXPECT_EQ(cells.at(0xFF724718), "2_11");
    EXPECT_EQ(cells.at(0xFF122052), "3_23");

    const auto& grid = ColorMap::grid();
    // This must be an ASSERT: the lines below index up to grid[2][22], which would read out of
    // range if a row were missing or short.
    ASSERT_EQ(rowLengths(grid), (std::vector<std::size_t>{23, 23, 23}));
    EXPECT_EQ(grid[0][0], 0xFF2D2FF3u);
    EXPECT_EQ(grid[1][10], 0xFF724718u);
    EXPECT_EQ(grid[2][22], 0xFF122052u);
    // every grid cell holds the colour whose key names that cell
    for (std::size_t row = 0; row < grid.size(); ++row) {
        for (std::size_t column = 0; column < grid[row].size(); ++column) {
            // This also proves that no colour stands in two cells, since a colour has one key and
            // that key could match only one of them.
            EXPECT_EQ(cells.at(grid[row][column]), std::to_string(row + 1) + "_" + std::to_string(column + 1));
        }
    }
}

TEST(ProToolsColorMap, CellIsTheNearestBuiltInCellWhateverTheAlpha)
{
    const struct {
        std::uint32_t argb;
        PaletteCell cell;
    } cases[] = {
        {0xFF2D2FF3, {1, 1, 0xFF2D2FF3}},  {0xFF122052, {3, 23, 0xFF122052}},
        {0x002D2FF3, {1, 1, 0xFF2D2FF3}},                                    // alpha never matters
        {0x80724718, {2, 11, 0xFF724718}}, {0xFF2E30F0, {1, 1, 0xFF2D2FF3}}, // a few steps off row 1 column 1
        {0xFF000000, {3, 8, 0xFF41040F}},                                    // black: the darkest cell
        {0xFFFF9500, {1, 11, 0xFFB97C25}}, // the orange seed colour is nearest to column 11
    };
    for (const auto& c : cases) {
        // The expected cell carries the built-in colour, not the one asked for: 0x80724718 gives
        // row 2, column 11 with 0xFF724718.
        EXPECT_EQ(ColorMap::cell(c.argb), c.cell) << std::hex << c.argb;
    }
}

TEST(ProToolsColorMap, ExactCellOnlyForABuiltInColourWithAllThirtyTwoBits)
{
    const struct {
        std::uint32_t argb;
        std::optional<PaletteCellPosition> position;
    } cases[] = {
        {0xFF2D2FF3, PaletteCellPosition{1, 1}},
        {0xFFBB471B, PaletteCellPosition{1, 10}},
        {0xFF122052, PaletteCellPosition{3, 23}},
        {0xFFFF9500, std::nullopt}, // a seed colour is not in the built-in map
        {0x002D2FF3, std::nullopt}, // alpha counts here
        {0xFF2D2FF4, std::nullopt},
    };
    // Unlike the nearest lookup, there is no tolerance here: 0xFF2D2FF4 is one blue step from the
    // colour of row 1, column 1 and still yields no position.
    for (const auto& c : cases) {
        EXPECT_EQ(ColorMap::exactCell(c.argb), c.position) << std::hex << c.argb;
    }
}

TEST(ProToolsPalette, StoredPaletteReadsHexadecimalTextsInOrderAndSkipsTheRest)
{
    // GIVEN a stored palette with good and bad texts
    const auto defaults = sk::UserDefaults::inMemory();
    defaults->setStringArray("proToolsColorPalette", {
                                                         "FF2D2FF3",     // eight digits
                                                         "#ff201d94",    // lower case, with "#"
                                                         "#",            // skipped
                                                         "",             // skipped
                                                         "00BB80",       // six digits: zero alpha
                                                         "FF12G456",     // skipped
                                                         "##123456",     // skipped: only one "#" is removed
                                                         "1FFFFFFFF",    // skipped: beyond 32 bits
                                                         "0000FF2D2FF3", // leading zeros fit
                                                         " FF000000",    // skipped
                                                         "#Ab",
                                                     });

    // Five of the eleven texts survive. The limit is on the value, not the length: twelve digits
    // with leading zeros pass, but the nine digits of 1FFFFFFFF do not. Repeated colours are kept,
    // so 0xFF2D2FF3 appears twice, and a bad text leaves no gap in the result.
    EXPECT_EQ(Palette::storedPalette(*defaults),
              (std::vector<std::uint32_t>{0xFF2D2FF3, 0xFF201D94, 0x0000BB80, 0xFF2D2FF3, 0x000000AB}));
}

TEST(ProToolsPalette, AMissingOrUnreadableStoredPaletteIsEmpty)
{
    const auto defaults = sk::UserDefaults::inMemory();
    EXPECT_TRUE(Palette::storedPalette(*defaults).empty());
    // A single string under the key is not taken as a palette of one colour, although the same
    // text would be valid inside an array.
    defaults->setString("proToolsColorPalette", "FF2D2FF3");
    EXPECT_TRUE(Palette::storedPalette(*defaults).empty());
    // One element that is not a string empties the whole palette, the readable first element
    // included. This differs from a malformed text in an array of strings, which is skipped alone.
    defaults->setValue("proToolsColorPalette", sk::coding::Array{sk::coding::Value("FF2D2FF3"), sk::coding::Value(3)});
    EXPECT_TRUE(Palette::storedPalette(*defaults).empty());
}

TEST(ProToolsPalette, StoredPaletteIsReadAtEveryCall)
{
    const auto defaults = sk::UserDefaults::inMemory();
    EXPECT_EQ(Palette::columnsPerRow(*defaults), 23);
    // The same defaults object is changed between two reads, so a palette remembered from the
    // first call would fail here. Four colours give 4 / 3 rounded up, 2 columns, in place of the
    // built-in 23.
    defaults->setStringArray("proToolsColorPalette", {"FF000001", "FF000002", "FF000003", "FF000004"});
    EXPECT_EQ(Palette::storedPalette(*defaults),
              (std::vector<std::uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
    EXPECT_EQ(Palette::columnsPerRow(*defaults), 2);
}

TEST(ProToolsPalette, StoredPalettesAreCutIntoRowsOfAThirdRoundedUp)
{
    const struct {
        std::size_t count;
        std::vector<std::size_t> rows;
        int columns;
    } cases[] = {
        {69, {23, 23, 23}, 23},
        {72, {24, 24, 24}, 24},
        {70, {24, 24, 22}, 24},
        {5, {2, 2, 1}, 2},
        {4, {2, 2}, 2}, // two rows only
        {1, {1}, 1},
        {0, {23, 23, 23}, 23}, // nothing stored: the built-in grid
    };
    // The row length is the count divided by three, rounded up, and the last row takes what is
    // left: 70 gives 24, 24 and 22. Four colours fill two rows of 2, so no third, empty row may
    // appear.
    for (const auto& c : cases) {
        const std::vector<std::uint32_t> stored = storedColours(c.count);
        const auto rows = Palette::swatches(stored);
        EXPECT_EQ(rowLengths(rows), c.rows) << c.count << " colours";
        EXPECT_EQ(Palette::columnsPerRow(stored), c.columns) << c.count << " colours";

        // the rows hold the stored colours in their order
        std::vector<std::uint32_t> joined;
        for (const auto& row : rows) {
            joined.insert(joined.end(), row.begin(), row.end());
        }
        // With nothing stored the rows hold the 69 built-in colours, so comparing them with the
        // empty input would fail.
        if (c.count > 0) {
            EXPECT_EQ(joined, stored);
        }

        // and the store-backed count agrees
        const auto defaults = sk::UserDefaults::inMemory();
        std::vector<std::string> texts;
        for (const std::uint32_t colour : stored) {
            // Eight hexadecimal digits and the terminating null fill the nine characters exactly.
            char text[9];
            std::snprintf(text, sizeof text, "%08X", colour);
            texts.emplace_back(text);
        }
        // For a count of 0 this stores an empty array rather than leaving the key unset; the
        // expected 23 columns show that both fall back to the built-in grid.
        defaults->setStringArray("proToolsColorPalette", texts);
        EXPECT_EQ(Palette::columnsPerRow(*defaults), c.columns) << c.count << " colours";
    }
    EXPECT_EQ(Palette::swatches({}), ColorMap::grid());
}

TEST(ProToolsPalette, PaletteColourIsTheCurrentPalettesColourAtTheCellTheColourStandsFor)
{
    const std::vector<std::uint32_t> none;
    const std::vector<std::uint32_t> stored69 = storedColours(69);
    const std::vector<std::uint32_t> stored5 = storedColours(5);
    const std::vector<std::uint32_t> stored30 = storedColours(30); // rows of 10
    const struct {
        const char* name;
        std::uint32_t argb;
        // Held by reference, so the vectors above are named locals that outlive the table.
        const std::vector<std::uint32_t>& stored;
        std::uint32_t expected;
    } cases[] = {
        {"None grey, built-in", 0xFF8E8E93, none, 0xFF2A2A2A},
        {"None grey, stored", 0xFF8E8E93, stored69, 0xFF2A2A2A},
        {"None grey, short stored", 0xFF8E8E93, stored5, 0xFF2A2A2A},
        {"built-in colour, built-in palette", 0xFF122052, none, 0xFF122052},
        {"seed brown, built-in palette", 0xFFA2845E, none, 0xFF724718},
        {"seed orange, built-in palette", 0xFFFF9500, none, 0xFFBB471B},
        {"colour of no cell, built-in palette", 0xFF123456, none, 0xFF123456},
        {"colour of no cell, stored palette", 0xFF123456, stored69, 0xFF123456},
        {"built-in colour with another alpha", 0x00122052, stored69, 0x00122052},
        {"built-in 1_1, stored", 0xFF2D2FF3, stored69, stored69[0]},
        {"built-in 3_23, stored", 0xFF122052, stored69, stored69[68]},
        {"seed orange (1_10), stored", 0xFFFF9500, stored69, stored69[9]},
        {"seed brown (2_11), stored", 0xFFA2845E, stored69, stored69[23 + 10]},
        {"seed orange (1_10), row 1 holds 2", 0xFFFF9500, stored5, 0xFFFF9500},
        {"built-in 1_1, row 1 holds 2", 0xFF2D2FF3, stored5, stored5[0]},
        {"built-in 3_1, last row holds 1", 0xFF171052, stored5, stored5[4]},
        {"built-in 3_2, last row holds 1", 0xFF201052, stored5, 0xFF201052},
        {"seed orange (1_10), rows of 10", 0xFFFF9500, stored30, stored30[9]},
        {"seed yellow (1_12), rows of 10", 0xFFFFCC00, stored30, 0xFFFFCC00},
    };
    // A colour is first tied to a cell, then that cell is looked up in the current palette. With
    // five colours in rows of 2, cell 3_1 is position (3 - 1) * 2 + 0 = 4, the last one. Cell 1_10
    // lies beyond such a row, so the colour comes back unchanged instead of spilling into the next
    // row. The None grey gives 0xFF2A2A2A even for five stored colours, which do not contain it.
    for (const auto& c : cases) {
        EXPECT_EQ(Palette::paletteColour(c.argb, c.stored), c.expected) << c.name;
    }
}

TEST(ProToolsPalette, EverySeedColourStandsForItsCell)
{
    const std::vector<std::uint32_t> stored69 = storedColours(69);
    const struct {
        std::uint32_t argb;
        int row;
        int column;
    } seeds[] = {
        {0xFFFF9500, 1, 10}, {0xFFAF52DE, 1, 3}, {0xFF28CD41, 1, 17}, {0xFF007AFF, 1, 21}, {0xFF30B0C7, 1, 19},
        {0xFFFF3B30, 1, 8},  {0xFFFF2D55, 1, 7}, {0xFFFFCC00, 1, 12}, {0xFFA2845E, 2, 11},
    };
    // Guards the table's completeness: a seed added to the palette code without a line here fails
    // the test.
    EXPECT_EQ(Palette::seedCells().size(), std::size(seeds));
    for (const auto& seed : seeds) {
        // Flattens a cell counted from 1 into a position counted from 0, in rows of 23: the seed
        // at row 2, column 11 becomes 23 + 11 - 1 = 33.
        const std::size_t index = static_cast<std::size_t>((seed.row - 1) * 23 + seed.column - 1);
        EXPECT_EQ(Palette::paletteColour(seed.argb, {}), ColorMap::grid()[seed.row - 1][seed.column - 1])
            << std::hex << seed.argb;
        EXPECT_EQ(Palette::paletteColour(seed.argb, stored69), stored69[index]) << std::hex << seed.argb;
    }
}

TEST(ProToolsPalette, NearestStoredCellIsTheCellOfTheNearestStoredColour)
{
    // GIVEN Pro Tools' palette as stored: the built-in colours in row order
    std::vector<std::uint32_t> stored;
    for (const auto& row : ColorMap::grid()) {
        // Joining the rows in order makes stored positions and built-in cells coincide, because 69
        // colours are again laid out in rows of 23.
        stored.insert(stored.end(), row.begin(), row.end());
    }

    const struct {
        const char* name;
        std::uint32_t argb;
        PaletteCell cell;
    } cases[] = {
        {"first colour", 0xFF2D2FF3, {1, 1, 0xFF2D2FF3}},
        {"last colour", 0xFF122052, {3, 23, 0xFF122052}},
        {"position 33", 0xFF724718, {2, 11, 0xFF724718}},
        {"near position 46", 0xFF16105A, {3, 1, 0xFF171052}},
        {"seed brown: its cell's colour", 0xFFA2845E, {2, 11, 0xFF724718}},
        {"alpha ignored", 0x00122052, {3, 23, 0xFF122052}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Palette::nearestStoredCell(c.argb, stored), c.cell) << c.name;
    }
    // every position i lands at row i / 23 + 1, column i mod 23 + 1
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Position 33 gives row 33 / 23 + 1 = 2 and column 33 % 23 + 1 = 11. The check relies on
        // the built-in colours being distinct, as a repeated one would be found at its first
        // position.
        EXPECT_EQ(Palette::nearestStoredCell(stored[i], stored),
                  (PaletteCell{static_cast<int>(i / 23 + 1), static_cast<int>(i % 23 + 1), stored[i]}));
    }
    // An empty palette yields no cell; here the built-in grid does not step in as it does for
    // swatches.
    EXPECT_EQ(Palette::nearestStoredCell(0xFF2D2FF3, {}), std::nullopt);
}

TEST(ProToolsPalette, NearestStoredCellLaysShortPalettesOutInRowsOfAThird)
{
    // GIVEN five stored colours, rows of 2: [dark red, green] [blue, grey] [red]
    const std::vector<std::uint32_t> stored{0xFF100000, 0xFF00FF00, 0xFF0000FF, 0xFF808080, 0xFF120000};
    const struct {
        std::uint32_t argb;
        PaletteCell cell;
    } cases[] = {
        {0xFF110000, {1, 1, 0xFF100000}}, // equally near positions 0 and 4: the first wins
        {0xFF130000, {3, 1, 0xFF120000}}, {0xFF7F7F7F, {2, 2, 0xFF808080}},
        {0xFF0000F0, {2, 1, 0xFF0000FF}}, {0xFF10F010, {1, 2, 0xFF00FF00}},
    };
    // 0xFF110000 is one red step from both 0xFF100000 and 0xFF120000, so only the order decides.
    // 0xFF130000 is one step from position 4 and three from position 0; position 4 in rows of 2 is
    // row 3, column 1.
    for (const auto& c : cases) {
        EXPECT_EQ(Palette::nearestStoredCell(c.argb, stored), c.cell) << std::hex << c.argb;
    }
}

TEST(PaletteCell, EqualCellsHashAlike)
{
    const std::unordered_set<PaletteCell> cells{
        {1, 1, 0xFF2D2FF3}, {1, 1, 0xFF2D2FF3}, {1, 2, 0xFF2D2FF3}, {2, 1, 0xFF2D2FF3}, {1, 1, 0xFF2D2FF4}};
    // Five cells go in and the repeated one collapses. The other three differ from the first in
    // column, row or colour alone, so equality must take in all three fields.
    EXPECT_EQ(cells.size(), 4u);
}

} // namespace
