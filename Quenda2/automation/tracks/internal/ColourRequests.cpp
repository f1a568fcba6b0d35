// Where each track colour a run decides on goes, and the passes that put them on: the Color
// Palette window for what PTSL cannot colour, then one SetTrackColor per palette index. The import
// and the organise jobs share both; their log lines differ only in the area that begins them.

#include <Quenda2/automation/tracks/TrackColouring.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/automation/windows/PalettePainting.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;

bool showsAsNone(std::uint32_t argb, const std::vector<std::uint32_t>& storedPalette)
{
    return ProToolsPalette::paletteColour(argb, storedPalette) == ProToolsPalette::noneMarker;
}

} // namespace

// The order of the tests matters: with colouring off even an opaque black instrument asks for
// None, while with it on black is left out before the palette is consulted. A call adds at most
// one request, so one call never sends a track through two passes.
void TrackColouring::requestTrackColour(const Instrument& instrument, const std::string& trackName, bool colouring,
                                        const std::vector<std::string>& paletteCells,
                                        const std::vector<std::uint32_t>& storedPalette, ColourRequests& requests)
{
    bool none = false;
    if (!colouring) {
        none = true;
    } else if (instrument.colorArgb == Instrument::opaqueBlack) {
        // No request is not the same as None: the track keeps whatever colour it has.
        return;
    } else if (showsAsNone(instrument.colorArgb, storedPalette)) {
        none = true;
    }
    if (none) {
        // Without Pro Tools' palette cells, None goes through the window too, although its index
        // of -1 needs no lookup in them.
        if (paletteCells.empty()) {
            requests.paletteNoneTracks.push_back(trackName);
        } else {
            requests.byIndex.emplace_back(trackName, noneIndex);
        }
        return;
    }
    // Index 0 is a valid colour, so the test is whether there is an index, not its value. Without
    // one, the track's own ARGB value goes to the window.
    if (const std::optional<std::int64_t> index =
            PalettePainting::hostPaletteIndex(instrument.colorArgb, paletteCells, storedPalette)) {
        requests.byIndex.emplace_back(trackName, *index);
    } else {
        requests.paletteColours.push_back({trackName, instrument.colorArgb});
    }
}

// `warnings` is held by reference across every wait, so it must outlive the task. A track that
// fails is noted and the passes go on; `stop` is not tested here, only handed to the painting, the
// commands and the closing.
QCoro::Task<void> TrackColouring::applyColourRequests(ColourRequests requests, std::string area,
                                                      std::vector<std::string> paletteCells,
                                                      std::vector<std::uint32_t> storedPalette,
                                                      std::vector<std::string>& warnings, std::stop_token stop)
{
    auto painting = painting_.paintViaPalette(std::move(requests.paletteColours), storedPalette, stop);
    const std::vector<std::string> unverified = co_await std::move(painting);
    for (const std::string& name : unverified) {
        automationLogger().error(pub(area), ": palette track colour unverified for '", pub(name), "'");
        warnings.push_back("Colour \u2014 " + name);
    }
    auto paintingNone = painting_.paintNoneViaPalette(std::move(requests.paletteNoneTracks), storedPalette, stop);
    const std::vector<std::string> noneUnverified = co_await std::move(paintingNone);
    for (const std::string& name : noneUnverified) {
        automationLogger().error(pub(area), ": palette 'None' unverified for '", pub(name), "'");
        warnings.push_back("Colour \u2014 " + name);
    }
    // Tracks that share an index are coloured together: Kick 5, Snare -1 and Tom 5 become None for
    // Snare, then 5 for Kick and Tom.
    const std::vector<std::pair<std::int64_t, std::vector<std::string>>> groups =
        PalettePainting::tracksByColourIndex(requests.byIndex);
    for (const auto& [index, names] : groups) {
        auto colouring = applyTrackColours(index, names, area, storedPalette, stop);
        const std::vector<std::string> failed = co_await std::move(colouring);
        for (const std::string& name : failed) {
            warnings.push_back("Colour \u2014 " + name);
        }
    }
    // Runs after the last group, so that it reads colours already applied; it only logs and adds
    // no warning.
    auto verifying = verifyTrackColours(groups, std::move(paletteCells));
    co_await std::move(verifying);
    // Closed last, since applyTrackColours may itself turn to the window when None is refused by
    // index.
    co_await windowOps_.closeColorPalette(stop);
}

} // namespace quenda
