#include <Quenda2/automation/tracks/TrackColouring.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/errors/Describe.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

namespace quenda {
namespace {

using sk::log::pub;

// "ff2a2a2a": lower case, no leading zeros.
std::string lowerHex(std::uint32_t value)
{
    char digits[8];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value, 16).ptr;
    return std::string(digits, end);
}

// "palette[4]=#FF2D2FF3", the text "—" for a position outside the list.
std::string paletteEntry(const std::vector<std::string>& palette, std::int64_t position)
{
    const bool inside = position >= 0 && position < static_cast<std::int64_t>(palette.size());
    return "palette[" + std::to_string(position)
           + "]=" + (inside ? palette[static_cast<std::size_t>(position)] : std::string("\u2014"));
}

} // namespace

QCoro::Task<std::vector<std::string>> TrackColouring::trackColorPalette(sk::UserDefaults& defaults)
{
    co_await sk::resumeOnMain();
    std::vector<std::string> palette;
    std::exception_ptr failure;
    try {
        palette = co_await ptsl_.colorPalette();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Hosts before 2025.10 refuse the read: every colour of the run goes through the window.
        automationLogger().notice("trackColorPalette failed \u2014 falling back to the AX palette pass: ",
                                  pub(sk::describe(failure)));
        co_return std::vector<std::string>{};
    }
    // An empty reply keeps the last palette Pro Tools gave: the settings' colour pickers and the
    // window painting still need one.
    if (!palette.empty()) {
        defaults.setStringArray(ProToolsPalette::storedPaletteKey, palette);
    }
    automationLogger().notice("trackColorPalette: ", pub(static_cast<std::int64_t>(palette.size())), " cells \u2014 ",
                              pub(sk::text::joined(palette, ",")));
    co_return palette;
}

QCoro::Task<std::vector<std::string>>
TrackColouring::applyTrackColours(std::int64_t colourIndex, std::vector<std::string> trackNames, std::string label,
                                  std::vector<std::uint32_t> storedPalette, std::stop_token stop)
{
    co_await sk::resumeOnMain();
    std::exception_ptr failure;
    try {
        // An index the command cannot carry would name another colour: refuse it here instead.
        if (colourIndex < std::numeric_limits<int>::min() || colourIndex > std::numeric_limits<int>::max()) {
            throw ptk::PTSLError::commandFailed("colour index " + std::to_string(colourIndex) + " is out of range");
        }
        co_await ptsl_.setTrackColor(trackNames, static_cast<int>(colourIndex));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return std::vector<std::string>{};
    }
    if (colourIndex == noneIndex) {
        automationLogger().notice(pub(label), ": host refused None (index ", pub(colourIndex),
                                  ") \u2014 falling back to the Color Palette window for ",
                                  pub(static_cast<std::int64_t>(trackNames.size())), " track(s)");
        co_return co_await painting_.paintNoneViaPalette(std::move(trackNames), std::move(storedPalette), stop);
    }
    automationLogger().error(pub(label), ": colour index ", pub(colourIndex), " failed for [",
                             pub(sk::text::joined(trackNames, " | ")), "]: ", pub(sk::describe(failure)));
    co_return trackNames;
}

QCoro::Task<void>
TrackColouring::verifyTrackColours(std::vector<std::pair<std::int64_t, std::vector<std::string>>> groups,
                                   std::vector<std::string> palette)
{
    co_await sk::resumeOnMain();
    if (groups.empty() || groups.front().second.empty()) {
        co_return;
    }
    const std::int64_t index = groups.front().first;
    const std::string name = groups.front().second.front();
    std::vector<ptk::Track> tracks;
    try {
        tracks = co_await ptsl_.trackList();
    } catch (...) {
        // A diagnostic only: a failed read says nothing about the colours.
        co_return;
    }
    const auto track =
        std::find_if(tracks.begin(), tracks.end(), [&name](const ptk::Track& t) { return t.name == name; });
    if (track == tracks.end()) {
        co_return;
    }
    const std::string reported = lowerHex(track->color);
    if (index < 1) {
        automationLogger().notice("colour verify '", pub(name), "': sent index ", pub(index),
                                  " \u2014 Pro Tools' own None/Default \u2014 PT reports ", pub(reported));
        co_return;
    }
    // Both neighbours of the index, so a log reader sees at once whether Pro Tools counts from 0 or 1.
    automationLogger().notice("colour verify '", pub(name), "': sent index ", pub(index), " \u2014 PT reports ",
                              pub(reported), " \u2014 ", pub(paletteEntry(palette, index)), " ",
                              pub(paletteEntry(palette, index - 1)));
}

} // namespace quenda
