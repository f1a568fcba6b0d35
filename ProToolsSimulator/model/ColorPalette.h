#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

// Pro Tools' standard track colour palette: 3 rows of 23 colours, listed row by row, brightest
// row first. SetTrackColor's index is a 1-based position in this list.
const std::vector<std::uint32_t>& trackPalette();
std::optional<std::uint32_t> paletteColour(int index);
// "#AARRGGBB", upper-case hexadecimal, as GetTrackList and GetColorPalette write colours.
std::string colourText(std::uint32_t argb);

} // namespace ptsim
