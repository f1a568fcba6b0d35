// One PTSL Import call and what follows it: which of the tracks Pro Tools created belongs to which
// instrument, their final names and colours, and the per-track work later steps of the run do.
// The Import reply names no tracks, so the track list before and after the call is compared and a
// track is paired with an instrument by name, else by the clip it holds; a track nobody can
// identify keeps Pro Tools' name rather than another instrument's.

#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/tracks/TrackColouring.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/TextRules.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;

// Pro Tools' selection after an Import must have settled before the palette click, and the click
// must have landed before the next command.
constexpr auto beforeBatchColour = 300ms;
constexpr auto afterBatchColour = 200ms;
// The Color Palette window closes after the painting; the next call's Import waits for that.
constexpr auto afterPalettePainting = 300ms;

std::int64_t count(std::size_t n)
{
    return static_cast<std::int64_t>(n);
}

std::int64_t wholeMilliseconds(std::chrono::nanoseconds elapsed)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// "none" for an instrument without a colour, else the built-in cell as "row_column".
std::string colourKey(const Instrument& instrument)
{
    if (instrument.colorArgb == Instrument::opaqueBlack) {
        return "none";
    }
    const PaletteCell cell = ProToolsColorMap::cell(instrument.colorArgb);
    return std::to_string(cell.row) + "_" + std::to_string(cell.column);
}

bool batchShowsAsNone(std::uint32_t argb, const std::vector<std::uint32_t>& storedPalette)
{
    return ProToolsPalette::paletteColour(argb, storedPalette) == ProToolsPalette::noneMarker;
}

std::optional<std::string> lookUp(const ImportSteps::NameLookup& lookup, const Instrument& instrument)
{
    return lookup ? lookup(instrument) : std::nullopt;
}

// One matched track: the instrument, the track's name as Pro Tools gave it, its place among the
// created tracks.
struct MatchedTrack {
    const ImportSteps::ImportItem* item = nullptr;
    std::string trackName;
    std::size_t index = 0;
};

// The cell of the batch's colour: the first that is a colour and not Pro Tools' None; none when
// no item has one.
std::optional<PaletteCell> batchCell(const std::vector<ImportSteps::ImportItem>& items,
                                     const std::vector<std::uint32_t>& storedPalette)
{
    for (const ImportSteps::ImportItem& item : items) {
        const std::uint32_t argb = item.instrument.colorArgb;
        if (argb == Instrument::opaqueBlack || batchShowsAsNone(argb, storedPalette)) {
            continue;
        }
        if (std::optional<PaletteCell> stored = ProToolsPalette::nearestStoredCell(argb, storedPalette)) {
            return stored;
        }
        return ProToolsColorMap::cell(argb);
    }
    return std::nullopt;
}

// "Kick" for "/Audio/Kick.wav"; a trailing slash does not hide the last component.
std::string fileNameWithoutExtension(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return std::filesystem::path(std::string(path)).stem().string();
}

// "The import of Kick.wav, Snare.wav": the write the session guard names for the call.
std::string importWriteOf(const std::vector<ImportSteps::ImportItem>& items)
{
    std::vector<std::string> fileNames;
    for (const ImportSteps::ImportItem& item : items) {
        fileNames.push_back(ImportSteps::pairFileName(item));
    }
    return "The import of " + sk::text::joined(fileNames, ", ");
}

// The files Pro Tools says it re-stamped, from the Import call's warnings; logged when there are
// any.
std::vector<std::string> restampedFiles(const std::vector<std::string>& importWarnings)
{
    std::vector<std::string> restamped;
    for (const std::string& warning : importWarnings) {
        if (std::optional<std::string> name = ptk::restampedFileName(warning)) {
            restamped.push_back(std::move(*name));
        }
    }
    if (!restamped.empty()) {
        automationLogger().error(
            "importAudio: Pro Tools re-stamped ", pub(count(restamped.size())),
            " file(s) whose embedded unique id was already present in this session [",
            pub(sk::text::joined(restamped, " | ")),
            "] \u2014 this happens on FIRST-time imports too (stems exported together out of one DAW share a UMID, "
            "and our own byte-for-byte temp copies preserve it), and PT may reuse an existing take instead of "
            "creating a track for them");
    }
    return restamped;
}

// Which created track each item got, and how sure that is.
struct TrackMatching {
    std::vector<std::vector<std::string>> candidates;
    std::vector<std::optional<std::size_t>> matches;
    std::vector<bool> byName; // the track's name confirms the pairing
    // Paired by position, and the clip the track holds does not confirm it.
    std::vector<std::optional<std::size_t>> unconfirmed;
    bool guessed = false; // some pairing rests on position alone
};

// Every item's candidate names against the created tracks' names: by name first, by position
// where the counts leave no choice.
TrackMatching matchCreatedTracksByName(const std::vector<ImportSteps::ImportItem>& items,
                                       const std::vector<std::string>& created)
{
    TrackMatching matching;
    matching.candidates.reserve(items.size());
    for (const ImportSteps::ImportItem& item : items) {
        matching.candidates.push_back(ImportSteps::candidateNames(item));
    }
    matching.matches = ImportSteps::matchCreatedTracks(matching.candidates, created);
    // A pairing by position alone is a guess: only the clip the track holds confirms it.
    matching.byName.assign(items.size(), false);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::optional<std::size_t>& match = matching.matches[i];
        matching.byName[i] = match && ImportSteps::createdTrackMatches(created[*match], matching.candidates[i]);
        matching.guessed = matching.guessed || (match && !matching.byName[i]);
    }
    matching.unconfirmed.resize(items.size());
    return matching;
}

// The guesses kept only where the track's clip plays the item's file; the others become
// unconfirmed.
void confirmGuessesByClips(TrackMatching& matching, const std::vector<ImportSteps::ImportItem>& items,
                           const std::vector<std::string>& created, const ImportSteps::TrackSources& sources)
{
    std::vector<std::filesystem::path> itemFiles;
    for (const ImportSteps::ImportItem& item : items) {
        itemFiles.push_back(item.file);
    }
    const std::vector<std::optional<std::size_t>> confirmed =
        ImportSteps::confirmedByClips(matching.matches, matching.byName, created, itemFiles, sources);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (matching.matches[i] && !confirmed[i]) {
            matching.unconfirmed[i] = matching.matches[i];
        }
    }
    matching.matches = confirmed;
}

// One line for the whole call when some item got no track: how many, and the tracks nobody
// claimed.
void logUnidentifiedTracks(const TrackMatching& matching, std::size_t itemCount,
                           const std::vector<std::string>& created)
{
    std::vector<bool> claimed(created.size(), false);
    std::size_t withoutTrack = 0;
    for (const std::optional<std::size_t>& match : matching.matches) {
        if (match) {
            claimed[*match] = true;
        } else {
            ++withoutTrack;
        }
    }
    if (withoutTrack == 0) {
        return;
    }
    std::vector<std::string> unidentified;
    for (std::size_t index = 0; index < created.size(); ++index) {
        if (!claimed[index]) {
            unidentified.push_back(created[index]);
        }
    }
    automationLogger().error(
        "importAudio: no confident track match for ", pub(count(withoutTrack)), " of ", pub(count(itemCount)),
        " file(s) \u2014 Pro Tools created ", pub(count(created.size())), " track(s), ",
        pub(count(unidentified.size())), " of them unidentifiable [", pub(sk::text::joined(unidentified, " | ")),
        "]. Leaving Pro Tools' own naming on those: renaming a track on a guess is what puts one instrument's "
        "name on another's audio.");
}

// The items that got a track, in item order; an item without one, or with one its clip does not
// confirm, is logged and skipped.
std::vector<MatchedTrack> matchedTracks(const TrackMatching& matching,
                                        const std::vector<ImportSteps::ImportItem>& items,
                                        const std::vector<std::string>& created, ImportSteps::ImportWorkLists& lists)
{
    std::vector<MatchedTrack> matched;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Instrument& instrument = items[i].instrument;
        if (matching.unconfirmed[i]) {
            const std::string& unsure = created[*matching.unconfirmed[i]];
            automationLogger().error("importAudio: '", pub(unsure), "' not renamed to '", pub(instrument.name),
                                     "' \u2014 its clip does not confirm it holds '",
                                     pub(ImportSteps::pairFileName(items[i])), "'");
            lists.warnings.push_back("Not renamed \u2014 " + unsure + ": Quenda could not confirm that it holds "
                                     + ImportSteps::pairFileName(items[i]));
            lists.skipped.push_back(instrument.name);
            continue;
        }
        if (!matching.matches[i]) {
            automationLogger().error("importAudio: no track for instrument '", pub(instrument.name), "' (candidates [",
                                     pub(sk::text::joined(matching.candidates[i], " | ")), "]) \u2014 skipping");
            lists.skipped.push_back(instrument.name);
            continue;
        }
        const std::string& trackName = created[*matching.matches[i]];
        if (!matching.byName[i]) {
            automationLogger().notice("importAudio: '", pub(instrument.name), "' paired with '", pub(trackName),
                                      "' by the clip it holds (no name match)");
        }
        matched.push_back({&items[i], trackName, *matching.matches[i]});
    }
    return matched;
}

// The matched instruments' names made unique against the session's other tracks.
std::vector<std::string> finalNamesOfMatched(const std::vector<MatchedTrack>& matched,
                                         const ImportSteps::ImportWorkLists& lists)
{
    std::vector<std::string> desired;
    desired.reserve(matched.size());
    sk::text::CanonicalSet namesInUse = lists.sessionTrackNames;
    for (const MatchedTrack& track : matched) {
        desired.push_back(track.item->instrument.name);
        namesInUse.erase(track.trackName);
    }
    return TrackNaming::finalTrackNames(desired, namesInUse);
}

// The template track and the preset the instrument asks for, under the track's given name;
// whether it has a preset.
bool requestTemplateAndPreset(const Instrument& instrument, const std::string& given,
                              const ImportSteps::ImportCallSettings& settings, ImportSteps::ImportRequests& requests)
{
    if (std::optional<std::string> templateTrack = lookUp(settings.templateFor, instrument)) {
        requests.templateRequests.emplace_back(given, std::move(*templateTrack));
    }
    std::optional<std::string> preset = lookUp(settings.presetFor, instrument);
    const bool hasPreset = preset.has_value();
    if (preset) {
        requests.presetRequests.emplace_back(given, std::move(*preset));
    }
    return hasPreset;
}

// The strip silence, pan and route the run's later steps give the track.
void recordLaterTrackWork(const Instrument& instrument, const std::string& given,
                          const ImportSteps::ImportCallSettings& settings, ImportSteps::ImportWorkLists& lists)
{
    const auto tuning = settings.stripSilenceByCategory.find(normalizedVocabularyWord(instrument.type));
    if (tuning != settings.stripSilenceByCategory.end()) {
        lists.stripSilenceTracks.push_back({given, tuning->second});
    }
    if (instrument.pan) {
        lists.panRequests.emplace_back(given, *instrument.pan);
    }
    if (settings.routing && instrument.outputRoute) {
        lists.routeRequests.push_back({given, RouteOutput::cleanedName(instrument.outputRoute->name)});
    }
}
} // namespace

std::vector<std::vector<ImportSteps::ImportItem>> ImportSteps::colourRuns(const std::vector<ImportItem>& items)
{
    std::vector<std::vector<ImportItem>> runs;
    std::string previousKey;
    for (const ImportItem& item : items) {
        std::string key = colourKey(item.instrument);
        if (runs.empty() || key != previousKey) {
            runs.emplace_back();
        }
        runs.back().push_back(item);
        previousKey = std::move(key);
    }
    return runs;
}

std::string ImportSteps::pairFileName(const ImportItem& item)
{
    // A trailing separator does not hide the last component.
    std::string path = item.file.generic_string();
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return std::filesystem::path(path).filename().string();
}

QCoro::Task<std::vector<std::string>> ImportSteps::importColorBatch(std::vector<ImportItem> items,
                                                                    std::optional<std::string> anchorName,
                                                                    const ImportCallSettings& settings,
                                                                    ImportRequests& requests, ImportWorkLists& lists,
                                                                    std::stop_token stop)
{
    co_await sk::resumeOnMain();
    if (items.empty()) {
        co_return std::vector<std::string>{};
    }
    if (anchorName) {
        auto selecting = selectImportAnchor(*anchorName);
        co_await std::move(selecting);
    }
    auto readingNames = trackNamesBeforeImport(lists);
    const sk::text::CanonicalSet namesBefore = co_await std::move(readingNames);

    const sk::MonotonicInstant importStart = clock_.monotonicNow();
    const std::string importWrite = importWriteOf(items);
    auto importing = importBatchFiles(items, importWrite, settings, lists, stop);
    const std::vector<std::string> importWarnings = co_await std::move(importing);
    const std::vector<std::string> restamped = restampedFiles(importWarnings);
    auto readingCreated = readCreatedTracks(items, importWrite, namesBefore, lists);
    const std::vector<std::string> created = co_await std::move(readingCreated);
    // Only a call that made tracks leaves them selected: after one that made none the selection is
    // still the anchor, a folder or the user's own tracks, which the click would recolour.
    if (settings.notTrackPresetMode && settings.colouring && settings.paletteCells.empty() && !created.empty()) {
        auto painting = paintBatchColourOnSelection(items, created, settings.storedPalette, stop);
        co_await std::move(painting);
    }
    const std::int64_t importMs = wholeMilliseconds(clock_.monotonicNow() - importStart);
    const sk::MonotonicInstant namingStart = clock_.monotonicNow();

    if (!restamped.empty() && created.size() < items.size()) {
        restampedFilesWarning(count(restamped.size()), lists.warnings);
    }
    TrackMatching matching = matchCreatedTracksByName(items, created);
    if (matching.guessed) {
        auto readingSources = readTrackSources();
        const std::optional<TrackSources> sources = co_await std::move(readingSources);
        confirmGuessesByClips(matching, items, created, sources.value_or(TrackSources{}));
    }
    logUnidentifiedTracks(matching, items.size(), created);
    const std::vector<MatchedTrack> matched = matchedTracks(matching, items, created, lists);
    const std::vector<std::string> finalNames = finalNamesOfMatched(matched, lists);

    std::vector<std::string> result = created;
    TrackColouring::ColourRequests colours;
    for (std::size_t i = 0; i < matched.size(); ++i) {
        const MatchedTrack& track = matched[i];
        const Instrument& instrument = track.item->instrument;
        auto renaming = renameMatchedTrack(track.trackName, finalNames[i], lists);
        const std::string given = co_await std::move(renaming);
        result[track.index] = given;
        const bool hasPreset = requestTemplateAndPreset(instrument, given, settings, requests);
        if (settings.clipRenaming == ClipRenaming::fromTrackName) {
            auto renamingClip = renameClipAfterTrack(*track.item, given);
            co_await std::move(renamingClip);
        }
        // A recalled preset brings its own colour.
        if (settings.notTrackPresetMode || !hasPreset) {
            TrackColouring::requestTrackColour(instrument, given, settings.colouring, settings.paletteCells,
                                               settings.storedPalette, colours);
        }
        recordLaterTrackWork(instrument, given, settings, lists);
    }

    std::vector<std::string> colouredNames;
    for (const MatchedTrack& track : matched) {
        colouredNames.push_back(result[track.index]);
    }
    auto colouring = applyBatchColours(std::move(colours), colouredNames, settings, lists, stop);
    co_await std::move(colouring);

    automationLogger().notice("import batch: ", pub(count(items.size())), " file(s) \u2014 import ", pub(importMs),
                              "ms, name+colour ", pub(wholeMilliseconds(clock_.monotonicNow() - namingStart)), "ms");
    co_return result;
}

QCoro::Task<void> ImportSteps::selectImportAnchor(const std::string& anchorName)
{
    co_await sessionGuard_.check("selecting the anchor");
    std::exception_ptr refusal;
    try {
        auto selecting =
            ptsl_.selectTracksByName(std::vector<std::string>{anchorName}, ptk::PTSLSelectionMode::replace);
        co_await std::move(selecting);
    } catch (...) {
        refusal = std::current_exception();
    }
    co_await sessionGuard_.confirmWrite("The selection of \u201C" + anchorName + "\u201D");
    if (refusal) {
        automationLogger().error("importColorBatch: couldn't select anchor/folder '", pub(anchorName),
                                 "' \u2014 tracks import at the default position: ", pub(sk::describe(refusal)));
    }
}

QCoro::Task<sk::text::CanonicalSet> ImportSteps::trackNamesBeforeImport(const ImportWorkLists& lists)
{
    sk::text::CanonicalSet namesBefore = lists.sessionTrackNames;
    const std::vector<ptk::Track> tracks = co_await ptsl_.trackList();
    for (const ptk::Track& track : tracks) {
        namesBefore.insert(track.name);
    }
    co_return namesBefore;
}

QCoro::Task<std::vector<std::string>> ImportSteps::importBatchFiles(const std::vector<ImportItem>& items,
                                                                    const std::string& importWrite,
                                                                    const ImportCallSettings& settings,
                                                                    ImportWorkLists& lists, std::stop_token stop)
{
    std::vector<std::filesystem::path> files;
    files.reserve(items.size());
    for (const ImportItem& item : items) {
        files.push_back(item.file);
    }
    co_await sessionGuard_.check("the Import call");
    // From the moment the call is sent until its answer and the session after it are read, Pro
    // Tools may have taken the files without the job learning of it.
    lists.mayHaveBeenImportedFiles.clear();
    for (const ImportItem& item : items) {
        lists.mayHaveBeenImportedFiles.push_back(item.instrument.filePath);
    }
    std::vector<std::string> importWarnings;
    std::exception_ptr importFailure;
    try {
        auto importing =
            ptsl_.importAudioFile(std::move(files), settings.audioOperation, ptk::PTSLMediaDestination::newTrack,
                                  settings.spot.mediaLocation, std::nullopt, settings.spot.timelineLocation);
        importWarnings = co_await std::move(importing);
    } catch (...) {
        importFailure = std::current_exception();
    }
    if (importFailure) {
        // A refusal is Pro Tools' answer: nothing of the call is in the session. A call cut off
        // (the connection lost, a quit, the job's stop cancelling it on our side) got no answer:
        // its files stay as maybe imported.
        if (!stop.stop_requested() && !sessionGuard_.stopRequested() && !sk::isCancellation(importFailure)
            && !JobSessionGuard::isConnectionLoss(importFailure)) {
            lists.mayHaveBeenImportedFiles.clear();
        }
        co_await sessionGuard_.confirmWrite(importWrite);
        std::rethrow_exception(importFailure);
    }
    co_return importWarnings;
}

QCoro::Task<std::vector<std::string>> ImportSteps::readCreatedTracks(const std::vector<ImportItem>& items,
                                                                     const std::string& importWrite,
                                                                     const sk::text::CanonicalSet& namesBefore,
                                                                     ImportWorkLists& lists)
{
    std::vector<ptk::Track> tracksAfter;
    std::exception_ptr readFailure;
    try {
        tracksAfter = co_await ptsl_.trackList();
    } catch (...) {
        readFailure = std::current_exception();
    }
    // After the read of what it made: a switch before the read would have it count another
    // session's tracks as the import's. A read failed as Pro Tools went out of reach fails the
    // look too, which names the import as what may have been applied.
    co_await sessionGuard_.confirmWrite(importWrite);
    // The job's own session took every file of the call, whatever tracks it made of them.
    lists.mayHaveBeenImportedFiles.clear();
    for (const ImportItem& item : items) {
        lists.importedFiles.push_back(item.instrument.filePath);
    }
    if (readFailure) {
        std::rethrow_exception(readFailure);
    }

    std::vector<std::string> created;
    for (const ptk::Track& track : tracksAfter) {
        if (!namesBefore.contains(track.name)) {
            created.push_back(track.name);
        }
        lists.sessionTrackNames.insert(track.name);
    }
    lists.createdTracks.insert(lists.createdTracks.end(), created.begin(), created.end());
    co_return created;
}

QCoro::Task<void> ImportSteps::paintBatchColourOnSelection(const std::vector<ImportItem>& items,
                                                           const std::vector<std::string>& created,
                                                           const std::vector<std::uint32_t>& storedPalette,
                                                           std::stop_token stop)
{
    // While Pro Tools still selects what the call produced, the batch's one colour goes on all of
    // it with one click; the per-track colours after the renames check and repeat it track by
    // track.
    const std::optional<PaletteCell> cell = batchCell(items, storedPalette);
    if (!cell) {
        co_return;
    }
    co_await sleeper_.sleep(beforeBatchColour, stop);
    co_await windowOps_.closeColorPalette(stop);
    co_await sessionGuard_.check("the batch colour");
    // No stop for the click: with one the window's searches stop short and it could miss.
    std::exception_ptr clickFailure;
    try {
        auto clicking = windowOps_.colorSelection(cell->row, cell->column, PaletteApplyTarget::importSelection);
        co_await std::move(clicking);
    } catch (...) {
        clickFailure = std::current_exception();
    }
    co_await sessionGuard_.confirmWrite("The colour of " + JobSessionGuard::quotedNames(created));
    if (clickFailure) {
        std::rethrow_exception(clickFailure);
    }
    co_await windowOps_.closeColorPalette(stop);
    co_await sleeper_.sleep(afterBatchColour, stop);
}

QCoro::Task<std::string> ImportSteps::renameMatchedTrack(const std::string& trackName, const std::string& finalName,
                                                         ImportWorkLists& lists)
{
    // One refused rename costs that track its name, not the run: it stays as Pro Tools named it,
    // and everything recorded for it after the rename follows that name.
    co_await sessionGuard_.check("renaming '" + trackName + "'");
    std::string given;
    std::exception_ptr refusal;
    try {
        auto renaming = naming_.renameTrack(trackName, finalName, lists.sessionTrackNames);
        given = co_await std::move(renaming);
    } catch (...) {
        refusal = std::current_exception();
    }
    co_await sessionGuard_.confirmWrite("The rename of \u201C" + trackName + "\u201D to \u201C" + finalName
                                        + "\u201D");
    if (refusal) {
        automationLogger().error("importAudio: couldn't rename '", pub(trackName), "' to '", pub(finalName),
                                 "' \u2014 keeping Pro Tools' name: ", pub(sk::describe(refusal)));
        lists.warnings.push_back("Rename \u2014 " + trackName + " \u2192 " + finalName);
        given = trackName;
    }
    std::replace(lists.createdTracks.begin(), lists.createdTracks.end(), trackName, given);
    co_return given;
}

QCoro::Task<void> ImportSteps::renameClipAfterTrack(const ImportItem& item, const std::string& given)
{
    const std::string clipName = candidateNames(item).front();
    if (clipName.empty() || sk::text::equalCanonical(clipName, given)) {
        co_return;
    }
    co_await sessionGuard_.check("renaming the clip '" + clipName + "'");
    try {
        auto renamingClip = ptsl_.renameTargetClip(clipName, given, false);
        co_await std::move(renamingClip);
    } catch (...) {
        // The clip keeps its file's name; the track is still right.
    }
    co_await sessionGuard_.confirmWrite("The rename of the clip \u201C" + clipName + "\u201D to \u201C" + given
                                        + "\u201D");
}

QCoro::Task<void> ImportSteps::applyBatchColours(TrackColouring::ColourRequests colours,
                                                 const std::vector<std::string>& colouredNames,
                                                 const ImportCallSettings& settings, ImportWorkLists& lists,
                                                 std::stop_token stop)
{
    const bool paintedInWindow = !colours.paletteColours.empty();
    co_await sessionGuard_.check("colouring the batch's tracks");
    // What the colouring read back is said only once the job's session is known to be the one it
    // read: after a switch or a lost connection it says nothing about that session.
    std::vector<std::string> colourFindings;
    std::exception_ptr colourFailure;
    try {
        auto colouring =
            colouring_.applyColourRequests(std::move(colours), std::string("importAudio"), settings.paletteCells,
                                           settings.storedPalette, colourFindings, stop);
        co_await std::move(colouring);
    } catch (...) {
        colourFailure = std::current_exception();
    }
    std::optional<JobInterrupted> cutOff;
    try {
        if (!colouredNames.empty()) {
            co_await sessionGuard_.confirmWrite("The colour of " + JobSessionGuard::quotedNames(colouredNames));
        } else if (!colourFindings.empty()) {
            co_await sessionGuard_.confirmRead("the look at the tracks' colours");
        }
    } catch (const JobInterrupted& interrupted) {
        cutOff = interrupted;
    }
    if (cutOff) {
        throw cutOff->withUnchecked(colourFindings);
    }
    lists.warnings.insert(lists.warnings.end(), colourFindings.begin(), colourFindings.end());
    if (colourFailure) {
        std::rethrow_exception(colourFailure);
    }
    if (paintedInWindow) {
        co_await sleeper_.sleep(afterPalettePainting, stop);
    }
}

std::vector<std::string> ImportSteps::candidateNames(const ImportItem& item)
{
    return {fileNameWithoutExtension(item.instrument.filePath), item.instrument.oldName, item.instrument.name};
}

} // namespace quenda
