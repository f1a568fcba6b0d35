#pragma once

// The routing folder picker's summary, filter and toggling, and the colour swatch picker's grid.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::pickers {

// "Select folders", the one name, or "N folders".
std::string folderSummary(const std::vector<std::string>& selection);
// The offered names that contain the trimmed query, case ignored, in the offered order.
std::vector<std::string> filteredFolders(const std::vector<std::string>& options, std::string_view query);
// The selection after ticking or unticking the name: the offered names chosen, in the offered
// order, then the chosen names no longer offered, in their previous order.
std::vector<std::string> toggledFolders(const std::vector<std::string>& options,
                                        const std::vector<std::string>& selection, const std::string& name);
inline constexpr std::string_view noFoldersMessage = "No routing folders in the loaded template";

// Pro Tools' None colour and its default track colour, written by the swatch picker's two buttons.
inline constexpr std::uint32_t noneSwatchColour = 0xFF2A2A2A;
inline constexpr std::uint32_t defaultSwatchColour = 0xFF11225F;

struct Swatch {
    std::uint32_t argb = 0;
    std::string cellName; // "row_column", both from 1
};

// The stored palette cut into three rows of ceil(n / 3), or the built-in 3 × 23 when none is stored.
std::vector<std::vector<Swatch>> swatchGrid(std::span<const std::uint32_t> storedPalette);

} // namespace quenda::pickers
