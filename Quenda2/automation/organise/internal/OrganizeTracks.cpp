// The organise run's work on the session's own tracks: each editor track paired with the session
// track it stands for, renamed, coloured and given its requests; then the editor's new tracks
// imported through the import's own steps, the template tracks matched and the track presets
// recalled.

#include <Quenda2/automation/organise/ProToolsOrganize.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/PhaseProgress.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/tracks/TrackColouring.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/platform/ImportPhaseLog.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;

// The Color Palette window closes after the painting; the next Import waits for that.
constexpr auto afterPalettePainting = 300ms;
// The temporary name a track takes while another renamed track needs its name.
constexpr std::string_view setAsideSuffix = "-qn";

std::int64_t sizeCount(std::size_t n)
{
    return static_cast<std::int64_t>(n);
}

// Which session track each editor track stands for, and the renames that follow from it.
struct RenamePlan {
    std::vector<std::optional<std::string>> matches;     // per editor track, its session track
    std::map<std::size_t, std::string> finalByPosition;  // per renamed editor track, its final name
    std::vector<std::pair<std::string, std::string>> renames; // (current, final) where they differ
};

// The editor's tracks matched to the session's current names, and the final names of those whose
// name is to change; no command is sent.
RenamePlan planRenames(const std::vector<Instrument>& tracks, const std::vector<std::string>& current,
                       const sk::text::CanonicalSet& sessionTrackNames)
{
    RenamePlan plan;
    std::vector<std::string> oldNames;
    oldNames.reserve(tracks.size());
    for (const Instrument& track : tracks) {
        oldNames.push_back(track.oldName);
    }
    plan.matches = TrackNaming::matchSessionNames(oldNames, current);

    // The names about to change are free for the new ones.
    sk::text::CanonicalSet taken = sessionTrackNames;
    std::vector<std::size_t> renamedPositions;
    std::vector<std::string> wanted;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (plan.matches[i] && tracks[i].name != tracks[i].oldName) {
            renamedPositions.push_back(i);
            wanted.push_back(tracks[i].name);
            taken.erase(*plan.matches[i]);
        }
    }
    const std::vector<std::string> finals = TrackNaming::finalTrackNames(wanted, taken);
    for (std::size_t k = 0; k < renamedPositions.size(); ++k) {
        plan.finalByPosition.emplace(renamedPositions[k], finals[k]);
        if (finals[k] != *plan.matches[renamedPositions[k]]) {
            plan.renames.emplace_back(*plan.matches[renamedPositions[k]], finals[k]);
        }
    }
    return plan;
}

std::optional<std::string> finalNameAt(const RenamePlan& plan, std::size_t position)
{
    const auto final = plan.finalByPosition.find(position);
    return final == plan.finalByPosition.end() ? std::nullopt : std::optional<std::string>(final->second);
}

// The template track and the preset the instrument asks for, under the track's name; whether it
// has a preset.
bool requestTemplateAndPreset(const Instrument& instrument, const std::string& name,
                              const ImportSteps::NameLookup& templateFor, const ImportSteps::NameLookup& presetFor,
                              ProToolsOrganize::OrganizeRunState& state)
{
    if (std::optional<std::string> templateTrack = templateFor(instrument)) {
        state.templateRequests.emplace_back(name, std::move(*templateTrack));
    }
    std::optional<std::string> preset = presetFor(instrument);
    const bool hasPreset = preset.has_value();
    if (preset) {
        state.presetRequests.emplace_back(name, std::move(*preset));
    }
    return hasPreset;
}

} // namespace

QCoro::Task<void> ProToolsOrganize::organizeTracks(MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                   ImportProgressHandler progress, OrganizeRunState& state,
                                                   std::stop_token stop)
{
    co_await sk::resumeOnMain();
    auto readingPalette = colouring_.trackColorPalette(userDefaults());
    const std::vector<std::string> paletteCells = co_await std::move(readingPalette);
    const std::vector<std::uint32_t> storedPalette = ProToolsPalette::storedPalette(userDefaults());

    const std::vector<Instrument>& tracks = data.tracks;
    const std::vector<std::string> current =
        namesAfterRemovals(state.sessionTracks, state.removedNames, state.foldedPairs);
    state.sessionTrackNames = sk::text::CanonicalSet(current.begin(), current.end());
    const RenamePlan renamePlan = planRenames(tracks, current, state.sessionTrackNames);
    logImportPhaseStarted(ImportPhase::organizingTracks, sizeCount(tracks.size()), plan, progress);
    auto settingAside = setRenamedTracksAside(renamePlan.renames, state);
    std::map<std::string, std::string> setAside = co_await std::move(settingAside);

    const ImportSteps::NameLookup templateFor = ImportSteps::templateTrackLookup(data);
    const ImportSteps::NameLookup presetFor = ImportSteps::trackPresetLookup(data);
    const bool colouring = data.colourStyle != ColourStyle::none;
    TrackColouring::ColourRequests colours;
    const std::int64_t total = sizeCount(tracks.size());
    std::exception_ptr leaving;
    try {
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            sk::throwIfCancelled(stop);
            const Instrument& instrument = tracks[i];
            reportPhaseProgress(ImportPhase::organizingTracks,
                                "Organizing tracks (" + std::to_string(i + 1) + " of " + std::to_string(total)
                                    + ")\u2026",
                                sizeCount(i + 1), total, plan, progress);
            if (!renamePlan.matches[i]) {
                state.addedTracks.push_back(instrument);
                continue;
            }
            auto naming = organizedTrackName(*renamePlan.matches[i], finalNameAt(renamePlan, i), setAside, state);
            const std::string name = co_await std::move(naming);
            state.organizedTracks.emplace_back(instrument, name);
            const bool hasPreset = requestTemplateAndPreset(instrument, name, templateFor, presetFor, state);
            // A recalled preset brings its own colour.
            if (!hasPreset) {
                TrackColouring::requestTrackColour(instrument, name, colouring, paletteCells, storedPalette, colours);
            }
            if (data.routing && instrument.outputRoute) {
                state.routeRequests.push_back({name, RouteOutput::cleanedName(instrument.outputRoute->name)});
            }
        }
    } catch (...) {
        leaving = std::current_exception();
    }
    if (leaving) {
        // A cancellation or a failure must not leave tracks under the temporary names they were
        // set aside as. Not in another session, though, nor with Pro Tools out of reach.
        if (!JobSessionGuard::interruptionOf(leaving)) {
            auto undoing = undoSetAsides(setAside, state);
            co_await std::move(undoing);
        }
        std::rethrow_exception(leaving);
    }

    const std::vector<ImportSteps::StripSilenceEntry> tunings =
        ImportSteps::stripSilenceTunings(state.organizedTracks, data.stripSilenceParams);
    state.stripSilenceTracks.insert(state.stripSilenceTracks.end(), tunings.begin(), tunings.end());
    if (!colours.byIndex.empty()) {
        reportPhaseProgress(ImportPhase::organizingTracks, "Applying colours\u2026", total, total, plan, progress);
    }
    auto applying = applyOrganizedColours(std::move(colours), paletteCells, storedPalette, state);
    co_await std::move(applying);
}

QCoro::Task<std::map<std::string, std::string>>
ProToolsOrganize::setRenamedTracksAside(const std::vector<std::pair<std::string, std::string>>& renames,
                                        OrganizeRunState& state)
{
    // Renames go one at a time, so a track whose name another renamed track is to take moves out
    // of the way first; otherwise a swap or a chain would end in numbered names.
    std::map<std::string, std::string> setAside;
    for (const TrackNaming::RenamePair& pair : renameSetAsides(renames)) {
        co_await sessionGuard_.check("renaming '" + pair.first + "'");
        std::exception_ptr refusal;
        try {
            co_await ptsl_.renameTargetTrack(pair.first, pair.second);
        } catch (...) {
            refusal = std::current_exception();
        }
        co_await sessionGuard_.confirmWrite("The rename of \u201C" + pair.first + "\u201D to \u201C" + pair.second
                                            + "\u201D");
        if (refusal) {
            automationLogger().notice("organize: couldn't set '", pub(pair.first), "' aside as '", pub(pair.second),
                                      "': ", pub(sk::describe(refusal)));
            continue;
        }
        state.sessionTrackNames.erase(pair.first);
        state.sessionTrackNames.insert(pair.second);
        setAside.emplace(pair.first, pair.second);
    }
    co_return setAside;
}

QCoro::Task<std::string> ProToolsOrganize::organizedTrackName(std::string matched,
                                                              std::optional<std::string> finalName,
                                                              std::map<std::string, std::string>& setAside,
                                                              OrganizeRunState& state)
{
    std::string name = matched;
    if (!finalName || *finalName == matched) {
        co_return name;
    }
    const auto aside = setAside.find(matched);
    const std::string from = aside == setAside.end() ? matched : aside->second;
    co_await sessionGuard_.check("renaming '" + from + "'");
    std::exception_ptr refusal;
    try {
        auto renaming = naming_.renameTrack(from, *finalName, state.sessionTrackNames);
        name = co_await std::move(renaming);
    } catch (...) {
        refusal = std::current_exception();
    }
    // Another session open now may have taken the rename: it is not counted as done.
    co_await sessionGuard_.confirmWrite("The rename of \u201C" + from + "\u201D to \u201C" + *finalName + "\u201D");
    if (aside != setAside.end()) {
        setAside.erase(aside); // renamed on, or back below: no longer pending
    }
    if (!refusal) {
        co_return name;
    }
    automationLogger().error("organize: rename '", pub(matched), "' \u2192 '", pub(*finalName),
                             "' failed: ", pub(sk::describe(refusal)));
    bool backFailed = false;
    if (from != matched) {
        // Back from its temporary name; should that fail too, the track keeps it.
        co_await sessionGuard_.check("renaming '" + from + "' back");
        try {
            co_await ptsl_.renameTargetTrack(from, matched);
            state.sessionTrackNames.erase(from);
            state.sessionTrackNames.insert(matched);
        } catch (...) {
            name = from;
            backFailed = true;
        }
        co_await sessionGuard_.confirmWrite("The rename of \u201C" + from + "\u201D to \u201C" + matched + "\u201D");
    }
    // The user looks for the track under the name it really bears.
    state.warnings.push_back("Rename \u2014 " + matched + " \u2192 " + *finalName
                             + (backFailed ? " (the track is now called " + from + ")" : ""));
    co_return name;
}

QCoro::Task<void> ProToolsOrganize::applyOrganizedColours(TrackColouring::ColourRequests colours,
                                                          const std::vector<std::string>& paletteCells,
                                                          const std::vector<std::uint32_t>& storedPalette,
                                                          OrganizeRunState& state)
{
    const bool paintedInWindow = !colours.paletteColours.empty();
    const bool colouringAny = !colours.byIndex.empty() || paintedInWindow;
    if (colouringAny) {
        co_await sessionGuard_.check("colouring the tracks");
    }
    // What the colouring read back is said only once the job's session is known to be the one it
    // read: after a switch or a lost connection it says nothing about that session.
    std::vector<std::string> colourFindings;
    std::exception_ptr colourFailure;
    try {
        auto colouringTracks = colouring_.applyColourRequests(std::move(colours), std::string("organize"),
                                                              paletteCells, storedPalette, colourFindings);
        co_await std::move(colouringTracks);
    } catch (...) {
        colourFailure = std::current_exception();
    }
    if (colouringAny) {
        std::vector<std::string> coloured;
        for (const auto& organized : state.organizedTracks) {
            coloured.push_back(organized.second);
        }
        std::optional<JobInterrupted> cutOff;
        try {
            co_await sessionGuard_.confirmWrite("The colour of " + JobSessionGuard::quotedNames(coloured));
        } catch (const JobInterrupted& interrupted) {
            cutOff = interrupted;
        }
        if (cutOff) {
            throw cutOff->withUnchecked(colourFindings);
        }
    }
    state.warnings.insert(state.warnings.end(), colourFindings.begin(), colourFindings.end());
    if (colourFailure) {
        std::rethrow_exception(colourFailure);
    }
    if (paintedInWindow) {
        // Not cut short by a stop: the window must be gone before anything else touches Pro Tools.
        co_await sleeper_.sleep(afterPalettePainting, std::stop_token{});
    }
}

QCoro::Task<void> ProToolsOrganize::undoSetAsides(std::map<std::string, std::string> pending, OrganizeRunState& state)
{
    for (const auto& [original, temporary] : pending) {
        try {
            co_await ptsl_.renameTargetTrack(temporary, original);
            state.sessionTrackNames.erase(temporary);
            state.sessionTrackNames.insert(original);
        } catch (...) {
            automationLogger().error("organize: '", pub(temporary), "' could not get its name '", pub(original),
                                     "' back: ", pub(sk::describe(std::current_exception())));
            state.warnings.push_back("Rename \u2014 " + original + " is now called " + temporary);
        }
    }
}

std::vector<TrackNaming::RenamePair>
ProToolsOrganize::renameSetAsides(const std::vector<std::pair<std::string, std::string>>& renames)
{
    // Pro Tools refuses a name another track bears in any letter case.
    std::vector<std::string> finals;
    finals.reserve(renames.size());
    for (const auto& rename : renames) {
        finals.push_back(sk::text::lowercased(rename.second));
    }
    std::vector<TrackNaming::RenamePair> asides;
    for (std::size_t i = 0; i < renames.size(); ++i) {
        const std::string& current = renames[i].first;
        const std::string lowered = sk::text::lowercased(current);
        for (std::size_t j = 0; j < renames.size(); ++j) {
            if (j != i && sk::text::equalCanonical(finals[j], lowered)) {
                asides.emplace_back(current, current + std::string(setAsideSuffix));
                break;
            }
        }
    }
    return asides;
}

QCoro::Task<std::set<std::string>> ProToolsOrganize::importAddedTracks(MultiTrackImportData data,
                                                                       std::vector<ImportPhase> plan,
                                                                       ImportProgressHandler progress,
                                                                       OrganizeRunState& state, std::stop_token stop)
{
    co_await sk::resumeOnMain();
    automationLogger().notice("organize: importing ", pub(sizeCount(state.addedTracks.size())),
                              " added track(s) not in the session");
    state.templateMatchedNames.clear();
    state.presetRecalledNames.clear();
    auto processing = importSteps_.processAudio(state.addedTracks, data, plan, progress, state, stop);
    state.importedAddedTracks = co_await std::move(processing);

    auto matching = importSteps_.templateMatch(state.templateRequests, plan, progress, state.warnings, stop);
    co_return co_await std::move(matching);
}

QCoro::Task<void> ProToolsOrganize::recallOrganizedPresets(std::set<std::string> templateMatched,
                                                           MultiTrackImportData data, std::vector<ImportPhase> plan,
                                                           ImportProgressHandler progress, OrganizeRunState& state,
                                                           std::stop_token stop)
{
    co_await sk::resumeOnMain();
    state.templateMatchedNames.insert(templateMatched.begin(), templateMatched.end());

    if (data.importMode == ImportMode::trackPreset) {
        const ImportSteps::NameLookup presetFor = ImportSteps::trackPresetLookup(data);
        std::vector<std::string> withoutPreset;
        for (const auto& [instrument, name] : state.organizedTracks) {
            if (!presetFor(instrument)) {
                withoutPreset.push_back(name);
            }
        }
        if (!withoutPreset.empty()) {
            automationLogger().notice("trackPreset: ", pub(sizeCount(withoutPreset.size())),
                                      " organized track(s) have no preset configured");
            state.warnings.push_back("Track preset: no Track Preset is set for " + sk::text::joined(withoutPreset, ", ")
                                     + " \u2014 they were left as they are. Pick a preset per category in Settings "
                                       "\u25b8 Import & Organize.");
        }
    }

    auto recalling = importSteps_.recallTrackPresets(state.presetRequests, data.trackPresetsFolder, plan, progress,
                                                     state.warnings, stop);
    const std::set<std::string> recalled = co_await std::move(recalling);
    state.presetRecalledNames.insert(recalled.begin(), recalled.end());
}

} // namespace quenda
