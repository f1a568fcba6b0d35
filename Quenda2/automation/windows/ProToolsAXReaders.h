#pragma once

// Readers of particular controls in Pro Tools' windows: the I/O Setup window's tabs, tables and
// rows, a track header's Audio IO pop-ups, name pop-up and pan slider, the Color Palette's
// "Apply to" selector, and the inventories logged when a control is not where it is expected.
// Main thread; nothing throws: a read that fails is a missing value.

#include <SystemKit/accessibility/Element.h>

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::ProToolsAX {

// --- I/O Setup ---
struct IORouteRow {
    std::string name;                   // the title carrying "Active." or "Inactive."
    std::optional<std::string> mapping; // the second menu button's title after it, trimmed
    bool operator==(const IORouteRow&) const = default;
};

struct IOSetupTab {
    std::string tabTitlePrefix;
    std::string tableTitle;
    int fallbackIndex = 0;
};
inline const IOSetupTab outputTab{"Output", "Output Setup", 1};
inline const IOSetupTab busTab{"Bus", "Bus Setup", 2};

bool isActivationStateTitle(const std::optional<std::string>& title);
// "Bus", or "Bus 1 of 2" for the prefix "Bus".
bool tabTitleMatches(const std::optional<std::string>& title, std::string_view prefix);
std::optional<sk::ax::Element> findIOSetupTab(const sk::ax::Element& window, std::string_view prefix,
                                              int fallbackIndex);
std::optional<bool> isTabSelected(const sk::ax::Element& tab);
std::optional<sk::ax::Element> ioSetupTable(const sk::ax::Element& window, std::string_view tableTitle,
                                            std::stop_token stop = {});
// Stops before the next row once `stop` is requested, keeping the rows read.
std::vector<IORouteRow> ioRouteRows(const sk::ax::Element& table, std::stop_token stop = {});
std::optional<IORouteRow> ioRouteRow(const sk::ax::Element& row, std::stop_token stop = {});

// --- Inventories ---
void logInventory(const sk::ax::Element& element, std::string_view label, int depth, int limit);
void logChannelStripInventory(const sk::ax::Element& strip, std::string_view trackName);
std::string describeWithActions(const sk::ax::Element& element);
// Role, 'title' and (subrole): AXButton'OK'(AXCloseButton).
std::string elementSummary(const sk::ax::Element& element);

// --- Track headers ---
bool isTrackHeaderTitle(const std::optional<std::string>& title);
// The Audio IO section's pop-ups in screen order: input first, then output.
std::vector<sk::ax::Element> audioIOPopUps(const sk::ax::Element& header, std::stop_token stop = {});
std::optional<sk::ax::Element> outputPopUp(const sk::ax::Element& header, std::stop_token stop = {});
std::optional<sk::ax::Element> trackNameField(const sk::ax::Element& header);
// None for a stereo track (it has a "panr").
std::optional<sk::ax::Element> monoPanSlider(const sk::ax::Element& header, std::stop_token stop = {});

// --- Color Palette ---
std::optional<sk::ax::Element> paletteApplyPopUp(const sk::ax::Element& paletteWindow, std::stop_token stop = {});
// The one-time logs of paletteApplyPopUp are written again (tests).
void resetPaletteLogFlags();

} // namespace quenda::ProToolsAX
