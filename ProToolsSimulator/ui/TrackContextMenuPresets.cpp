// The preset side of the track context menu: the Recall submenus' folders and what a chosen
// preset does to the tracks.

#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/ui/internal/TrackContextMenuState.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace ptsim {

namespace fs = std::filesystem;

namespace {

// A number is taken as the whole ARGB value, alpha included, while "#RRGGBB" is made opaque:
// "#FF8000" gives 0xFFFF8000. Anything else gives no colour.
std::optional<std::uint32_t> parseColour(const nlohmann::json& value)
{
    if (value.is_number_unsigned() || value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // An unsigned number too large for int64_t turns negative in the conversion, so the first
        // test rejects it as well.
        if (number < 0 || number > 0xFFFFFFFFLL) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(number);
    }
    if (!value.is_string()) {
        return std::nullopt;
    }
    const std::string text = value.get<std::string>();
    // Every digit is checked first because std::stoul throws when it finds no number, stops
    // quietly at a bad digit, and accepts signs and spaces.
    if (text.size() != 7 || text.front() != '#'
        || !std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return std::nullopt;
    }
    return 0xFF000000u | static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

} // namespace

// Names are compared exactly, capitals included. The list is built once and lives to the end of
// the program, so callers may keep the reference.
const std::vector<std::string>& knownPlugIns()
{
    static const std::vector<std::string> names{"EQ3 1-Band",
                                                "EQ3 7-Band",
                                                "EQ3",
                                                "Dyn3 Compressor/Limiter",
                                                "Dyn3 Expander/Gate",
                                                "Dyn3 De-Esser",
                                                "D-Verb",
                                                "Mod Delay III",
                                                "Trim",
                                                "Time Shift",
                                                "BF-76",
                                                "Pro Compressor",
                                                "Channel Strip",
                                                "Lo-Fi",
                                                "Maxim"};
    return names;
}

std::optional<TrackPreset> readTrackPreset(const fs::path& file)
{
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which is no object, so the
    // check below turns it away.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    TrackPreset preset;
    if (const auto output = json.find("output"); output != json.end() && output->is_string()) {
        preset.output = output->get<std::string>();
    }
    // A colour that cannot be read leaves argb unset, and the rest of the preset still counts.
    if (const auto colour = json.find("color"); colour != json.end()) {
        preset.argb = parseColour(*colour);
    }
    if (const auto plugIns = json.find("plugIns"); plugIns != json.end() && plugIns->is_array()) {
        for (const nlohmann::json& name : *plugIns) {
            if (name.is_string()) {
                preset.plugIns.push_back(name.get<std::string>());
            }
        }
    }
    // An empty object is a valid preset. An unset output or colour leaves the track's own, but an
    // empty plug-in list clears its inserts when applied.
    return preset;
}

// Splits the plug-ins into known and missing, then changes the listed tracks. "Trim", "X", "Trim",
// "X" gives two Trim inserts, in order, and "X" once in the result, so the notice counts distinct
// names.
std::vector<std::string> applyTrackPreset(Session& session, const TrackPreset& preset,
                                          const std::vector<std::string>& trackIds)
{
    const std::vector<std::string>& known = knownPlugIns();
    std::vector<std::string> inserts;
    std::vector<std::string> missing;
    for (const std::string& name : preset.plugIns) {
        if (std::find(known.begin(), known.end(), name) != known.end()) {
            inserts.push_back(name);
        } else if (std::find(missing.begin(), missing.end(), name) == missing.end()) {
            missing.push_back(name);
        }
    }
    const std::vector<std::uint32_t>& palette = trackPalette();
    for (Track& track : session.tracks) {
        if (std::find(trackIds.begin(), trackIds.end(), track.id) == trackIds.end()) {
            continue;
        }
        if (preset.output) {
            track.output = *preset.output;
        }
        if (preset.argb) {
            track.argb = *preset.argb;
            const auto found = std::find(palette.begin(), palette.end(), *preset.argb);
            // The index counts from 1, so the palette's third colour gives 3; 0 stands for a
            // colour outside the palette.
            track.colorIndex = found == palette.end() ? 0 : static_cast<int>(found - palette.begin()) + 1;
        }
        // A recalled preset replaces the track's inserts with its own.
        track.inserts = inserts;
    }
    return missing;
}

std::vector<TrackContextMenuState::Entry> TrackContextMenuState::folderEntriesLocked(const fs::path& folder) const
{
    std::vector<Entry> folders;
    std::vector<Entry> presets;
    std::error_code error;
    // The error_code overloads do not throw: a folder that cannot be opened gives an empty list,
    // and an error midway keeps the entries read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        // Kept apart from `error`, which ends the loop, so one entry whose kind cannot be read is
        // only skipped.
        std::error_code kindError;
        if (it->is_directory(kindError)) {
            folders.push_back({name, Entry::Kind::folder, path, 0, {}, {}});
        } else if (it->is_regular_file(kindError) && path.extension() == trackPresetExtension) {
            presets.push_back({path.stem().string(), Entry::Kind::preset, path, 0, {}, {}});
        }
    }
    // Compares bytes, so "Zebra" sorts before "alpha". Folders and presets are sorted separately
    // to keep all folders ahead.
    const auto byTitle = [](const Entry& a, const Entry& b) { return a.title < b.title; };
    std::sort(folders.begin(), folders.end(), byTitle);
    std::sort(presets.begin(), presets.end(), byTitle);
    folders.insert(folders.end(), presets.begin(), presets.end());
    return folders;
}

} // namespace ptsim
