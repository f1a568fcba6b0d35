/*
 * Keeps the fixed list of track colours, finds one by its number and writes a colour as text. The
 * list is built once and shared by reference, and its order is part of its meaning, since
 * paletteColour counts positions in it.
 */
#include <ProToolsSimulator/model/ColorPalette.h>

#include <cstdio>

namespace ptsim {

const std::vector<std::uint32_t>& trackPalette()
{
    // Built on first use, with initialisation that is thread-safe, and never changed, so the
    // returned reference stays valid. Inserting or moving an entry shifts the index of those after
    // it.
    static const std::vector<std::uint32_t> palette = {
        // row 1
        0xFF2D2FF3,
        0xFF5230F3,
        0xFF8331F3,
        0xFFC034F4,
        0xFFBE28B3,
        0xFFBD1F7A,
        0xFFBD1949,
        0xFFBC1516,
        0xFFBD1916,
        0xFFBB471B,
        0xFFB97C25,
        0xFFB5BC31,
        0xFF74BC2F,
        0xFF33BE2E,
        0xFF00BE2D,
        0xFF00BE3D,
        0xFF00BE53,
        0xFF00BB80,
        0xFF00BBB8,
        0xFF00B9F8,
        0xFF077AF5,
        0xFF1F43F4,
        0xFF202FF3,
        // row 2
        0xFF201D94,
        0xFF331D94,
        0xFF501E94,
        0xFF6E1F95,
        0xFF761B7A,
        0xFF751559,
        0xFF74113C,
        0xFF740C11,
        0xFF741111,
        0xFF732A14,
        0xFF724718,
        0xFF7D7421,
        0xFF57741F,
        0xFF36741F,
        0xFF11741E,
        0xFF00741E,
        0xFF007432,
        0xFF007449,
        0xFF008072,
        0xFF008297,
        0xFF005E96,
        0xFF133E94,
        0xFF182194,
        // row 3
        0xFF171052,
        0xFF201052,
        0xFF2E1152,
        0xFF3C1152,
        0xFF45104B,
        0xFF410C38,
        0xFF41082A,
        0xFF41040F,
        0xFF410E0F,
        0xFF401A10,
        0xFF402712,
        0xFF4E4317,
        0xFF394015,
        0xFF284115,
        0xFF194115,
        0xFF034214,
        0xFF00411E,
        0xFF004129,
        0xFF004F43,
        0xFF004F53,
        0xFF0A3E53,
        0xFF102E52,
        0xFF122052,
    };
    return palette;
}

std::optional<std::uint32_t> paletteColour(int index)
{
    const auto& palette = trackPalette();
    // Valid indexes run from 1 to 69: 1 gives the first entry, 24 the first of row 2, while 0, 70
    // and negatives give none. The size is cast to int so that a negative index compares as
    // signed.
    if (index < 1 || index > static_cast<int>(palette.size())) {
        return std::nullopt;
    }
    return palette[static_cast<std::size_t>(index - 1)];
}

std::string colourText(std::uint32_t argb)
{
    // Room for "#", eight digits and the terminating null. Leading zeros are kept: 0x00FF0000
    // becomes "#00FF0000".
    char text[10];
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(argb));
    return text;
}

} // namespace ptsim
