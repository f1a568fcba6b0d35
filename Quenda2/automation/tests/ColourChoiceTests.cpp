#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/windows/PalettePainting.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using RGB = PalettePainting::RGB;
using Strings = std::vector<std::string>;

TEST(ColourChoice, AColourTextReadsAsItsRedGreenAndBlueBytes)
{
    struct Case {
        const char* text;
        std::optional<RGB> rgb;
    };
    const Case cases[] = {
        {"#FF8000", RGB{255, 128, 0}},
        {"ff8000", RGB{255, 128, 0}},
        {"#FFF", RGB{0, 15, 255}}, // read as its number, not as a short form
        {"FFFFFFFF", RGB{255, 255, 255}},
        {"#80123456", RGB{0x12, 0x34, 0x56}},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"##FF8000", std::nullopt},
        {"#FF80G0", std::nullopt},
        {" FF8000", std::nullopt},
        {"1FFFFFFFF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // GIVEN a colour text WHEN it is read THEN its bytes come back, or nothing
        EXPECT_EQ(PalettePainting::rgbFromHex(c.text), c.rgb);
    }
}

TEST(ColourChoice, TheHostIndexIsTheOneBasedPositionOfTheNearestReadableEntry)
{
    // Built-in cell (1, 1) and what a stored palette of three colours shows there.
    constexpr std::uint32_t builtInFirstCell = 0xFF2D2FF3;
    const std::vector<std::uint32_t> storedPalette{0xFF123456, 0xFF654321, 0xFF0A0B0C};
    struct Case {
        const char* name;
        std::uint32_t wanted;
        Strings hostPalette;
        std::vector<std::uint32_t> stored;
        std::optional<std::int64_t> index;
    };
    const Case cases[] = {
        {"no entries", 0xFF102030, {}, {}, std::nullopt},
        {"no readable entry", 0xFF102030, {"zz", "", "#", "red"}, {}, std::nullopt},
        {"the first entry is index 1", 0xFF102030, {"#102030", "#FFFFFF"}, {}, 1},
        {"equally near: the earlier wins", 0xFF000010, {"#000020", "#000000"}, {}, 1},
        {"a later entry strictly nearer wins", 0xFF000010, {"#000000", "#000011"}, {}, 2},
        {"unreadable entries keep their positions", 0xFF000010, {"zz", "#000020", "#000000"}, {}, 2},
        {"alpha takes no part", 0x00102030, {"#FFFFFF", "FF102030"}, {}, 2},
        {"the stored palette's colour of the cell is sought",
         builtInFirstCell,
         {"#2D2FF3", "#123456"},
         storedPalette,
         2},
        {"without a stored palette the built-in colour is sought", builtInFirstCell, {"#2D2FF3", "#123456"}, {}, 1},
        {"None is sought as Pro Tools' dark grey",
         ProToolsPalette::noneColour,
         {"#8E8E93", "#2A2A2A"},
         storedPalette,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a host palette and a stored palette
        // WHEN the index for the wanted colour is asked
        // THEN it is the position, from 1, of the nearest readable entry
        EXPECT_EQ(PalettePainting::hostPaletteIndex(c.wanted, c.hostPalette, c.stored), c.index);
    }
}

TEST(ColourChoice, TracksGroupByIndexInAscendingOrderKeepingTheirOrderWithin)
{
    // GIVEN Kick and Hat on index 5 and Snare on index 2
    const std::vector<std::pair<std::string, std::int64_t>> tracks{{"Kick", 5}, {"Snare", 2}, {"Hat", 5}};

    // WHEN they are grouped
    const auto groups = PalettePainting::tracksByColourIndex(tracks);

    // THEN index 2 holds Snare and index 5 Kick then Hat: one SetTrackColor per group
    const std::vector<std::pair<std::int64_t, Strings>> expected{{2, {"Snare"}}, {5, {"Kick", "Hat"}}};
    EXPECT_EQ(groups, expected);
    EXPECT_TRUE(PalettePainting::tracksByColourIndex({}).empty());
}

TEST(ColourChoice, TracksGroupByCellInRowThenColumnOrder)
{
    // GIVEN tracks on cells (2, 3), (1, 20), (1, 4), (2, 3) again, and (1, 4) with another colour
    const PaletteCell lowerCell{2, 3, 0xFF741111};
    const PaletteCell laterColumn{1, 20, 0xFF00B9F8};
    const PaletteCell earlierColumn{1, 4, 0xFFC034F4};
    const PaletteCell earlierColumnRecoloured{1, 4, 0xFF123456};
    const std::vector<std::pair<std::string, PaletteCell>> tracks{{"Bass", lowerCell},
                                                                  {"Vox", laterColumn},
                                                                  {"Gtr", earlierColumn},
                                                                  {"Sub", lowerCell},
                                                                  {"Keys", earlierColumnRecoloured}};

    // WHEN they are grouped
    const auto groups = PalettePainting::paletteCellGroups(tracks);

    // THEN row 1 comes first, by column, each cell (colour included) clicked once for all its
    // tracks; of two at one place the first met comes first
    const std::vector<std::pair<PaletteCell, Strings>> expected{{earlierColumn, {"Gtr"}},
                                                                {earlierColumnRecoloured, {"Keys"}},
                                                                {laterColumn, {"Vox"}},
                                                                {lowerCell, {"Bass", "Sub"}}};
    EXPECT_EQ(groups, expected);
}

TEST(ColourChoice, ARepeatedTrackNameKeepsItsFirstReportedColour)
{
    // GIVEN a read-back where Kick is reported twice
    const std::vector<std::pair<std::string, std::uint32_t>> colours{
        {"Kick", 0xFF2A2A2A}, {"Snare", 0xFF112233}, {"Kick", 0xFFFF0000}};

    // WHEN the colours are keyed by name THEN Kick keeps the first
    const std::map<std::string, std::uint32_t> expected{{"Kick", 0xFF2A2A2A}, {"Snare", 0xFF112233}};
    EXPECT_EQ(PalettePainting::trackColoursByName(colours), expected);
}

TEST(ColourChoice, ATrackIsConfirmedNoneOnlyNearTheGreyAndNearerToItThanToEveryPaletteColour)
{
    struct Case {
        const char* name;
        std::optional<std::uint32_t> reported; // none: missing from the read-back
        std::vector<std::uint32_t> stored;
        bool unconfirmed;
    };
    const Case cases[] = {
        {"missing from the read-back", std::nullopt, {}, true},
        {"the grey itself", 0xFF2A2A2A, {}, false},
        {"43 each (distance 3), no palette colour that near", 0xFF2B2B2B, {0xFF505050, 0xFFFF0000}, false},
        {"distance 5000 exactly", 0xFF5C5C2A, {}, false},
        {"distance 5001", 0xFF70342B, {}, true},
        {"a grey at distance 6100", 0xFF665C2A, {}, true},
        {"a stored grey equally near (d0 = m)", 0xFF2D2D2D, {0xFFFF0000, 0xFF303030}, true},
        {"a stored grey nearer (d0 > m)", 0xFF2F2F2F, {0xFF303030}, true},
        {"the stored grey farther (d0 < m)", 0xFF2D2D2D, {0xFF505050}, false},
        {"alpha takes no part", 0x002A2A2A, {0xFF303030}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN what Pro Tools reported for Kick and the stored palette
        std::map<std::string, std::uint32_t> colours{{"Snare", 0xFF2A2A2A}};
        if (c.reported) {
            colours.emplace("Kick", *c.reported);
        }
        // WHEN the None check looks at Kick THEN it is unverified or confirmed
        EXPECT_EQ(PalettePainting::noneColourUnconfirmed("Kick", colours, c.stored), c.unconfirmed);
    }
}

} // namespace
} // namespace quenda
