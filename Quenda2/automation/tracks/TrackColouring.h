#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/windows/PalettePainting.h>
#include <Quenda2/model/Instrument.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <cstdint>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

// Track colours over PTSL: the palette read, the colours a run decides on and the passes that apply
// them, through the Color Palette window where PTSL refuses.
class TrackColouring : public AutomationPart {
public:
    TrackColouring(const AutomationServices& services, PalettePainting& painting)
        : AutomationPart(services)
        , painting_(painting)
    {
    }

    // --- Track colour over PTSL ---
    // Pro Tools' own None colour, outside its palette, as SetTrackColor takes it.
    static constexpr std::int64_t noneIndex = -1;
    // Pro Tools' track colour palette, read once per run and kept under "proToolsColorPalette" in
    // `defaults` when it has entries; empty when the read fails (the kept copy stays as it was).
    QCoro::Task<std::vector<std::string>> trackColorPalette(sk::UserDefaults& defaults);
    // One SetTrackColor for the tracks; index -1 is Pro Tools' None, painted through the Color
    // Palette window when refused (confirmed against `storedPalette`, as paintNoneViaPalette).
    // The names that did not get the colour; `label` names the job in log lines.
    QCoro::Task<std::vector<std::string>> applyTrackColours(std::int64_t colourIndex,
                                                            std::vector<std::string> trackNames, std::string label,
                                                            std::vector<std::uint32_t> storedPalette,
                                                            std::stop_token stop = {});
    // Logs what Pro Tools reports for the first track of the first group; decides nothing.
    QCoro::Task<void> verifyTrackColours(std::vector<std::pair<std::int64_t, std::vector<std::string>>> groups,
                                         std::vector<std::string> palette);

    // --- Colours a run decides on, and the passes that apply them ---
    struct ColourRequests {
        std::vector<std::pair<std::string, std::int64_t>> byIndex{}; // Pro Tools' palette; -1 is None
        std::vector<PalettePainting::PaintItem> paletteColours{};    // through the Color Palette window
        std::vector<std::string> paletteNoneTracks{};                // None through the window
    };
    // Where one track's colour goes: nothing for an instrument without a colour (opaque black)
    // unless `colouring` is off, which asks for None; a colour that shows as None asks for None;
    // by index when Pro Tools' palette has the colour, else through the window.
    static void requestTrackColour(const Instrument& instrument, const std::string& trackName, bool colouring,
                                   const std::vector<std::string>& paletteCells,
                                   const std::vector<std::uint32_t>& storedPalette, ColourRequests& requests);
    // The window passes, one SetTrackColor per index (None first), the diagnostic read, the
    // palette window closed. "Colour — <name>" in `warnings` for each track not confirmed;
    // `area` begins the log lines and labels the commands ("importAudio", "organize").
    QCoro::Task<void> applyColourRequests(ColourRequests requests, std::string area,
                                          std::vector<std::string> paletteCells,
                                          std::vector<std::uint32_t> storedPalette, std::vector<std::string>& warnings,
                                          std::stop_token stop = {});

private:
    PalettePainting& painting_;
};

} // namespace quenda
