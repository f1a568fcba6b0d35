// The first stage of bringing a job's audio in: every track paired with its file, the strip
// silence decision written to the log so that Settings and the tracks' categories can be
// compared after the fact, and what the import groups need prepared. No audio is read here.

#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/PhaseProgress.h>
#include <Quenda2/automation/tracks/TrackColouring.h>
#include <Quenda2/model/CategoryEntries.h>
#include <Quenda2/model/TextRules.h>
#include <Quenda2/platform/ImportPhaseLog.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/text/Text.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;

// A std::set iterates in sorted order without duplicates, so copying it out gives the log a stable
// list.
std::vector<std::string> sortedNames(const std::set<std::string>& names)
{
    return {names.begin(), names.end()};
}

// The keys come out in map order, which keeps the logged list the same from run to run for the
// same settings.
std::vector<std::string> keysOf(const std::map<std::string, StripSilenceParams>& settings)
{
    std::vector<std::string> keys;
    keys.reserve(settings.size());
    for (const auto& entry : settings) {
        keys.push_back(entry.first);
    }
    return keys;
}

// Which categories strip silence is on for and which of the job's categories it misses.
void logStripSilenceDecision(const std::vector<Instrument>& tracks,
                             const std::map<std::string, StripSilenceParams>& settings)
{
    // With no settings there is nothing to compare, and the one line logged here stands for the
    // whole decision.
    if (settings.empty()) {
        automationLogger().notice("strip silence: no category has the toggle on \u2014 nothing will be stripped");
        return;
    }
    // Track types go through the same normalising that processAudio uses for its lookup, so this
    // log and the matched count there agree on what counts as a hit.
    std::set<std::string> trackCategories;
    for (const Instrument& track : tracks) {
        trackCategories.insert(normalizedVocabularyWord(track.type));
    }
    automationLogger().notice("strip silence: on for [", pub(sk::text::joined(keysOf(settings), " | ")),
                              "]; these tracks are [", pub(sk::text::joined(sortedNames(trackCategories), " | ")), "]");
    std::set<std::string> missing;
    for (const std::string& category : trackCategories) {
        if (!settings.contains(category)) {
            missing.insert(category);
        }
    }
    if (missing.empty()) {
        return;
    }
    // This counts tracks, not categories. With settings for A alone and tracks of types A, B, B
    // and C, missing holds B and C and the count is 3.
    std::int64_t notStripped = 0;
    for (const Instrument& track : tracks) {
        if (missing.contains(normalizedVocabularyWord(track.type))) {
            ++notStripped;
        }
    }
    automationLogger().notice("strip silence: ", pub(notStripped),
                              " track(s) are in categories with the strip off or not in Settings \u2014 not stripped [",
                              pub(sk::text::joined(sortedNames(missing), " | ")), "]");
}

} // namespace

// Pairs tracks with paths, resolves folders, template tracks and colours in turn, then returns the
// names that importGroupsStage gives back. The arguments are taken by value so that they live in
// the coroutine frame across suspensions; lists is a reference, so the caller must keep it alive
// until the task ends.
QCoro::Task<std::vector<std::string>>
ImportSteps::processAudio(std::vector<Instrument> tracks, MultiTrackImportData data, std::vector<ImportPhase> plan,
                          ImportProgressHandler progress, ImportWorkLists& lists, std::stop_token stop)
{
    co_await sk::resumeOnMain();
    // An empty job ends before the phase is announced, so neither the resolvers nor the import
    // groups run for it.
    if (tracks.empty()) {
        co_return std::vector<std::string>{};
    }
    const auto total = static_cast<std::int64_t>(tracks.size());
    logImportPhaseStarted(ImportPhase::processingAudio, total, plan, progress);

    ImportStageInputs inputs;
    inputs.stripSilenceByCategory = stripSilenceByCategory(data.stripSilenceParams);
    // This refers into inputs, so it must not be used once inputs is moved into importGroupsStage
    // below. Adding to inputs.items in the loop does not disturb it.
    const std::map<std::string, StripSilenceParams>& stripSettings = inputs.stripSilenceByCategory;
    logStripSilenceDecision(tracks, stripSettings);

    const sk::MonotonicInstant started = clock_.monotonicNow();
    std::int64_t matchedFiles = 0;
    std::int64_t position = 0;
    for (const Instrument& track : tracks) {
        // Cancellation is tested before each track and leaves by exception, so a run stopped in
        // this loop never reaches the import groups.
        sk::throwIfCancelled(stop);
        // Counting up before the report makes the position start at one: three tracks give 1 of 3,
        // 2 of 3 and 3 of 3.
        ++position;
        inputs.items.push_back(ImportItem{track, std::filesystem::path(track.filePath)});
        // The count feeds the error check after the loop; a track without a setting is still
        // queued for import.
        if (!stripSettings.empty() && stripSettings.contains(normalizedVocabularyWord(track.type))) {
            ++matchedFiles;
        }
        reportPhaseProgress(ImportPhase::processingAudio,
                            "Processing audio (" + std::to_string(position) + " of " + std::to_string(total)
                                + ")\u2026",
                            position, total, plan, progress);
    }
    // The time covers the pairing loop alone. A monotonic clock keeps it from jumping when the
    // system time is changed, and the cast drops fractions, so 1.9 ms is logged as 1.
    const std::int64_t elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonicNow() - started).count();
    automationLogger().notice("import: audio processing for ", pub(total), " file(s) took ", pub(elapsedMs), "ms");

    // Settings that match no track at all are logged as an error, but the import goes on. The
    // types are listed as stored, not normalised, so that the log shows the spelling that failed
    // to match.
    if (!stripSettings.empty() && matchedFiles == 0) {
        std::set<std::string> storedTypes;
        for (const Instrument& track : tracks) {
            storedTypes.insert(track.type);
        }
        automationLogger().error("strip silence: ", pub(static_cast<std::int64_t>(stripSettings.size())),
                                 " category(ies) configured [", pub(sk::text::joined(keysOf(stripSettings), " | ")),
                                 "] but NONE matched; track categories were [",
                                 pub(sk::text::joined(sortedNames(storedTypes), " | ")), "]");
    }

    // The resolvers and the palette are awaited one after another, and both resolvers read data,
    // so they have to come before data is moved into the import stage.
    auto resolvingFolders = routingSteps_.folderResolver(data);
    inputs.folder = co_await std::move(resolvingFolders);
    auto resolvingTemplateTracks = routingSteps_.templateTrackResolver(data);
    inputs.templateTrack = co_await std::move(resolvingTemplateTracks);

    auto readingPalette = colouring_.trackColorPalette(userDefaults());
    inputs.paletteCells = co_await std::move(readingPalette);

    // After this call inputs, data, plan and progress are moved from and must not be read again.
    // The work lists go by reference, so what the stage writes there stays with the caller.
    auto importing =
        importGroupsStage(std::move(inputs), std::move(data), std::move(plan), std::move(progress), lists, stop);
    std::vector<std::string> created = co_await std::move(importing);
    co_return created;
}

// Rekeys the settings by normalised category, because a track's type is normalised before it is
// looked up in the result.
std::map<std::string, StripSilenceParams>
ImportSteps::stripSilenceByCategory(const sk::text::CanonicalMap<StripSilenceParams>& settings)
{
    std::map<std::string, StripSilenceParams> byCategory;
    // Entries come in plain key order, so of two keys that normalise alike the first one stays.
    for (auto& [category, params] : normalizedCategoryEntries(settings)) {
        byCategory.try_emplace(std::move(category), std::move(params));
    }
    return byCategory;
}

// Maps the job's audio mode to the Pro Tools operation. The switch has no default, so a compiler
// can warn about a new mode left out; a value outside the enumerators falls through to a plain
// copy.
ptk::PTSLAudioOperation ImportSteps::audioOperation(ImportAudioMode mode)
{
    switch (mode) {
    case ImportAudioMode::copyAndConvert:
        return ptk::PTSLAudioOperation::convert;
    case ImportAudioMode::copy:
        return ptk::PTSLAudioOperation::copy;
    case ImportAudioMode::addWithoutCopying:
        return ptk::PTSLAudioOperation::add;
    }
    return ptk::PTSLAudioOperation::copy;
}

// Session start and selection need no position, so their location stays empty. Marker and spot
// both leave the switch and share the text parsing below.
ImportSteps::ImportSpot ImportSteps::importSpot(const MultiTrackImportData& data)
{
    switch (data.importAt) {
    case ImportationType::sessionStart:
        return ImportSpot{ptk::PTSLMediaLocation::sessionStart, std::nullopt};
    case ImportationType::selection:
        return ImportSpot{ptk::PTSLMediaLocation::selection, std::nullopt};
    case ImportationType::marker:
    case ImportationType::spot:
        break;
    }
    // A job without a spot location is parsed as empty text, so it takes the same route as text
    // typed in.
    const std::string text = data.spotLocation.value_or(std::string());
    if (std::optional<ptk::TimelineLocation> location = parseSpotPosition(text)) {
        return ImportSpot{ptk::PTSLMediaLocation::spot, std::move(location)};
    }
    // A position that cannot be parsed does not stop the import: the text is logged and the audio
    // goes to the session start.
    automationLogger().notice("Import: spot position '", pub(text), "' unrecognised \u2014 importing at session start");
    return ImportSpot{ptk::PTSLMediaLocation::sessionStart, std::nullopt};
}

} // namespace quenda
