#include <Quenda2/automation/windows/PalettePainting.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>

#include <VeltoProToolsKit/bodies/TrackBodies.h>
#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/time/Sleeper.h>

#include <chrono>
#include <exception>

namespace quenda {
namespace {

using sk::log::pub;
using namespace std::chrono_literals;

// Pro Tools may still be busy with an Import or a render; a click meanwhile would be lost.
constexpr int quiescenceBudgetMs = 20000;
// The selection must have landed before the click, and the colour before the read-back.
constexpr auto aroundClick = 200ms;
// How far a reported colour may lie from the cell's and still count as painted.
constexpr std::int64_t confirmationDistance = 5000;
constexpr int attemptsPerCell = 2;

long tally(std::size_t n)
{
    return static_cast<long>(n);
}

// The cell a wanted colour is painted with: the nearest of the palette Pro Tools last reported,
// else the nearest of the built-in one.
PaletteCell cellFor(std::uint32_t argb, const std::vector<std::uint32_t>& storedPalette)
{
    if (const std::optional<PaletteCell> stored = ProToolsPalette::nearestStoredCell(argb, storedPalette)) {
        return *stored;
    }
    return ProToolsColorMap::cell(ProToolsPalette::paletteColour(argb, {}));
}

std::vector<std::string> notIn(const std::vector<std::string>& names, const std::set<std::string>& confirmed)
{
    std::vector<std::string> left;
    for (const std::string& name : names) {
        if (!confirmed.contains(name)) {
            left.push_back(name);
        }
    }
    return left;
}

// Each track's reported colour, the first of equal names deciding; empty when the list cannot be read.
QCoro::Task<std::map<std::string, std::uint32_t>> colourReport(ptk::PTSLClient& ptsl)
{
    std::vector<ptk::Track> tracks;
    try {
        tracks = co_await ptsl.trackList();
    } catch (const std::exception&) {
        co_return {};
    }
    std::vector<std::pair<std::string, std::uint32_t>> colours;
    colours.reserve(tracks.size());
    for (const ptk::Track& track : tracks) {
        colours.emplace_back(track.name, track.color);
    }
    co_return PalettePainting::trackColoursByName(colours);
}

// Replaces Pro Tools' selection with the named tracks; the failure's description, none on success.
// A failed replace leaves the earlier selection in place, so nothing may be clicked for it.
QCoro::Task<std::optional<std::string>> selectOnly(ptk::PTSLClient& ptsl, std::vector<std::string> names)
{
    std::exception_ptr failure;
    std::string text;
    try {
        co_await ptsl.selectTracksByName(std::move(names), ptk::PTSLSelectionMode::replace);
    } catch (const std::exception& error) {
        failure = std::current_exception();
        text = error.what();
    }
    if (!failure) {
        co_return std::nullopt;
    }
    // With Pro Tools out of reach every further track would fail the same way: the job ends here.
    if (JobSessionGuard::isConnectionLoss(failure)) {
        std::rethrow_exception(failure);
    }
    co_return text;
}

} // namespace

QCoro::Task<std::vector<std::string>> PalettePainting::paintViaPalette(std::vector<PaintItem> items,
                                                                       std::vector<std::uint32_t> storedPalette,
                                                                       std::stop_token stop)
{
    if (items.empty()) {
        co_return {};
    }
    std::vector<std::pair<std::string, PaletteCell>> placed;
    placed.reserve(items.size());
    for (const PaintItem& item : items) {
        placed.emplace_back(item.trackName, cellFor(item.argb, storedPalette));
    }
    const auto groups = paletteCellGroups(placed);

    co_await windowOps_.awaitQuiescence(quiescenceBudgetMs, stop);
    std::vector<std::string> unconfirmed;
    for (const auto& [cell, names] : groups) {
        const std::set<std::string> confirmed = co_await paintPaletteCell(names, cell, stop);
        const std::vector<std::string> left = notIn(names, confirmed);
        unconfirmed.insert(unconfirmed.end(), left.begin(), left.end());
    }
    automationLogger().notice("paintViaPalette: ", pub(tally(items.size())), " track(s) in ", pub(tally(groups.size())),
                              " cell click(s), ", pub(tally(unconfirmed.size())), " unverified");
    co_return unconfirmed;
}

QCoro::Task<std::set<std::string>> PalettePainting::paintPaletteCell(std::vector<std::string> trackNames,
                                                                     PaletteCell cell, std::stop_token stop)
{
    std::set<std::string> confirmed;
    for (int attempt = 1; attempt <= attemptsPerCell; ++attempt) {
        const std::vector<std::string> pending = notIn(trackNames, confirmed);
        if (pending.empty()) {
            co_return confirmed;
        }
        const std::optional<std::string> refused = co_await selectOnly(ptsl_, pending);
        co_await sleeper_.sleep(aroundClick, stop);
        if (refused) {
            // The click would colour whatever the user had selected before.
            automationLogger().error("paintViaPalette: selecting [", pub(sk::text::joined(pending, " | ")),
                                     "] failed \u2014 cell ", pub(cell.row), "_", pub(cell.column),
                                     " not clicked: ", pub(*refused));
        } else {
            // No stop for the window: with one its searches stop short and the click could miss the cell.
            co_await windowOps_.colorSelection(cell.row, cell.column, PaletteApplyTarget::tracks);
        }
        co_await sleeper_.sleep(aroundClick, stop);

        const std::map<std::string, std::uint32_t> report = co_await colourReport(ptsl_);
        for (const std::string& name : pending) {
            const auto reported = report.find(name);
            if (reported != report.end()
                && ProToolsPalette::colourDistance(reported->second, cell.argb) <= confirmationDistance) {
                confirmed.insert(name);
            }
        }
        const std::vector<std::string> unconfirmed = notIn(pending, confirmed);
        if (unconfirmed.empty()) {
            co_return confirmed;
        }
        automationLogger().notice("paintViaPalette: cell ", pub(cell.row), "_", pub(cell.column), " \u2014 ",
                                  pub(tally(unconfirmed.size())), " of ", pub(tally(pending.size())),
                                  " unconfirmed after attempt ", pub(attempt), " [",
                                  pub(sk::text::joined(unconfirmed, " | ")), "]");
    }
    co_return confirmed;
}

QCoro::Task<std::vector<std::string>> PalettePainting::paintNoneViaPalette(std::vector<std::string> trackNames,
                                                                           std::vector<std::uint32_t> storedPalette,
                                                                           std::stop_token stop)
{
    if (trackNames.empty()) {
        co_return {};
    }
    co_await windowOps_.awaitQuiescence(quiescenceBudgetMs, stop);
    // No timeline range may stay selected while None is pressed.
    try {
        co_await ptsl_.setTimelineSelectionWithRolls("0", "0", "0", std::nullopt);
    } catch (const std::exception&) {
    }
    const std::optional<std::string> refused = co_await selectOnly(ptsl_, trackNames);
    if (refused) {
        // None pressed now would take the colour off whatever the user had selected before.
        automationLogger().error("paintNoneViaPalette: selecting [", pub(sk::text::joined(trackNames, " | ")),
                                 "] failed \u2014 None not pressed: ", pub(*refused));
        co_return trackNames;
    }
    co_await sleeper_.sleep(aroundClick, stop);
    // No stop for the window: with one its search for the None control stops short.
    if (!co_await windowOps_.colorSelectionNone(PaletteApplyTarget::tracks)) {
        automationLogger().error("paintNoneViaPalette: no safe 'None' press in the Color Palette window \u2014 ",
                                 pub(tally(trackNames.size())), " track(s) keep the colour Pro Tools gave them");
        co_return trackNames;
    }
    co_await sleeper_.sleep(aroundClick, stop);

    const std::map<std::string, std::uint32_t> report = co_await colourReport(ptsl_);
    std::vector<std::string> unconfirmed;
    for (const std::string& name : trackNames) {
        if (noneColourUnconfirmed(name, report, storedPalette)) {
            unconfirmed.push_back(name);
        }
    }
    automationLogger().notice("paintNoneViaPalette: ", pub(tally(trackNames.size())), " track(s) in one click, ",
                              pub(tally(unconfirmed.size())), " unverified");
    co_return unconfirmed;
}

} // namespace quenda
