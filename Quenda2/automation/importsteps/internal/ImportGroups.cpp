// The second stage of bringing a job's audio in: one operation and one spot for the whole job,
// the files grouped by destination track, each group cut into the Import calls Pro Tools can
// carry out in the editor's order, then the template and preset steps that read what the calls
// recorded.

#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/PhaseProgress.h>
#include <Quenda2/automation/importsteps/ImportConversion.h>
#include <Quenda2/automation/routing/RoutingSteps.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/platform/ImportPhaseLog.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/text/Text.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;

// The key of the group whose files have no destination.
constexpr std::string_view noDestinationKey = "\u2205";

// The operation as the log names it.
std::string_view operationName(ptk::PTSLAudioOperation operation)
{
    switch (operation) {
    case ptk::PTSLAudioOperation::add:
        return "add";
    case ptk::PTSLAudioOperation::copy:
        return "copy";
    case ptk::PTSLAudioOperation::convert:
        return "convert";
    case ptk::PTSLAudioOperation::default_:
        return "default";
    }
    return "default";
}

bool isDigit(char c)
{
    // Compares characters directly, so the bytes of a UTF-8 name, which may be negative as char,
    // need no conversion first as std::isdigit would require.
    return c >= '0' && c <= '9';
}

// Plain order of the lower-cased texts: negative, zero or positive.
int compareIgnoringCase(const std::string& a, const std::string& b)
{
    // Both texts must already be lower-cased, which sortsStrictlyAfter does. compare orders bytes
    // as unsigned values, the same rule the numeric variant applies to single characters.
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The same, with every run of digits ordered by its value ("take 9" before "take 10").
int compareIgnoringCaseNumerically(const std::string& a, const std::string& b)
{
    // Two positions, because equal numbers can have different widths: after "07" and "7" the texts
    // go on at different offsets.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            // Leading zeros don't change the value and are skipped, but the last digit is kept so
            // that "000" still compares as "0".
            std::size_t startA = i;
            std::size_t startB = j;
            while (startA + 1 < endA && a[startA] == '0') {
                ++startA;
            }
            while (startB + 1 < endB && b[startB] == '0') {
                ++startB;
            }
            // Without leading zeros, the number with more digits is the larger one. Comparing
            // lengths and then digits needs no conversion to an integer, so long runs of digits
            // can't overflow.
            const std::size_t lengthA = endA - startA;
            const std::size_t lengthB = endB - startB;
            if (lengthA != lengthB) {
                return lengthA < lengthB ? -1 : 1;
            }
            if (const int order = a.compare(startA, lengthA, b, startB, lengthB); order != 0) {
                return order < 0 ? -1 : 1;
            }
            // Equal values, such as "07" and "7", leave the order to whatever follows them.
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // One text is used up and the rest were equal, so the longer one sorts after: "take 1 b" comes
    // after "take 1". Texts that differ only in leading zeros give 0.
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

// The file's name without its extension: what Pro Tools orders the files of one call by.
std::string baseName(const ImportSteps::ImportItem& item)
{
    return item.file.filename().stem().string();
}

// "Track preset: no Track Preset is set for …": the job's tracks that have no preset to recall.
void warnTracksWithoutPreset(const std::vector<ImportSteps::ImportItem>& items,
                             const ImportSteps::NameLookup& presetFor, std::int64_t total,
                             std::vector<std::string>& warnings)
{
    // Names are gathered in the job's order and reported in one warning, rather than one for each
    // track.
    std::vector<std::string> withoutPreset;
    for (const ImportSteps::ImportItem& item : items) {
        if (!presetFor(item.instrument)) {
            withoutPreset.push_back(item.instrument.name);
        }
    }
    if (withoutPreset.empty()) {
        return;
    }
    automationLogger().notice("trackPreset: ", pub(static_cast<std::int64_t>(withoutPreset.size())), " of ",
                              pub(total), " track(s) have no preset configured \u2014 nothing to recall onto them");
    warnings.push_back("Track preset: no Track Preset is set for " + sk::text::joined(withoutPreset, ", ")
                       + " \u2014 they were imported without one. Pick a preset per category in "
                         "Settings \u25B8 Import & Organize.");
}

} // namespace

// True only when both the plain and the numeric order put name after before. "take 10" after "take
// 9" fails, because in plain order "1" comes before "9", and equal names fail in both. Callers can
// therefore rely on a true answer under either way of sorting.
bool ImportSteps::sortsStrictlyAfter(std::string_view name, std::string_view before)
{
    const std::string lowerName = sk::text::lowercased(name);
    const std::string lowerBefore = sk::text::lowercased(before);
    return compareIgnoringCase(lowerName, lowerBefore) > 0
           && compareIgnoringCaseNumerically(lowerName, lowerBefore) > 0;
}

// Groups appear in the order in which their destination is first met, and items keep their order
// inside a group. Destinations Bass, Drums, Bass give two groups, Bass with the first and third
// item and then Drums.
std::vector<ImportSteps::ImportGroup> ImportSteps::importGroups(const std::vector<ImportItem>& items,
                                                                const RoutingSteps::DestinationResolver& folder,
                                                                const RoutingSteps::DestinationResolver& templateTrack)
{
    std::vector<ImportGroup> groups;
    // Holds each group's position in the vector instead of a pointer, since adding groups may move
    // the elements.
    std::map<std::string, std::size_t> groupByKey;
    for (const ImportItem& item : items) {
        // The folder has priority, and the template track is asked only when there is no folder
        // for this item. Either resolver may be unset.
        std::optional<std::string> destination = folder ? folder(item.instrument) : std::nullopt;
        if (!destination && templateTrack) {
            destination = templateTrack(item.instrument);
        }
        // The key is taken before destination is moved into a new group below. All items without a
        // destination share one key and so one group.
        const std::string key = destination.value_or(std::string(noDestinationKey));
        // try_emplace leaves an existing entry alone. For a new key it stores the current size,
        // which is the position the group gets when it is added next.
        auto [entry, added] = groupByKey.try_emplace(key, groups.size());
        if (added) {
            groups.push_back(ImportGroup{std::move(destination), {}});
        }
        groups[entry->second].items.push_back(item);
    }
    return groups;
}

// Cuts a group in three steps: into colour runs, then wherever a name does not sort after the one
// before it, then into batches. Joining the calls' names in order is meant to follow the editor,
// so a cut is made instead of sorting. Kick, Bass, Snare in one run become Kick and then Bass with
// Snare before batching.
std::vector<std::vector<ImportSteps::ImportItem>> ImportSteps::importCalls(const std::vector<ImportItem>& group)
{
    // Pro Tools lays the files of one call out in their names' order, whatever order they are
    // handed in: a call may only hold files already in that order.
    std::vector<std::vector<ImportItem>> ordered;
    for (const std::vector<ImportItem>& run : colourRuns(group)) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            // The first file of a run always opens a new piece, so ordered is never empty when
            // back() is used and files of two colour runs are never joined here.
            if (i == 0 || !sortsStrictlyAfter(baseName(run[i]), baseName(run[i - 1]))) {
                ordered.emplace_back();
            }
            ordered.back().push_back(run[i]);
        }
    }
    std::vector<std::vector<ImportItem>> calls;
    for (const std::vector<ImportItem>& piece : ordered) {
        for (std::vector<ImportItem>& call : importBatches(piece, pairFileName)) {
            calls.push_back(std::move(call));
        }
    }
    return calls;
}

// Runs the group's calls one after another, since each needs the name of the last track made
// before it. settings, requests and lists are references that must outlive the task, while items
// and the anchor are kept in the coroutine itself. Returns the names of the created tracks in call
// order.
QCoro::Task<std::vector<std::string>> ImportSteps::importGroup(std::vector<ImportItem> items,
                                                               std::optional<std::string> groupAnchor,
                                                               const ImportCallSettings& settings,
                                                               ImportRequests& requests, ImportWorkLists& lists,
                                                               std::stop_token stop)
{
    co_await sk::resumeOnMain();
    const std::vector<std::vector<ImportItem>> calls = importCalls(items);
    const auto runCount = static_cast<std::int64_t>(colourRuns(items).size());
    const auto callCount = static_cast<std::int64_t>(calls.size());
    // More calls than colour runs means that runs were cut further, and the log explains the extra
    // calls.
    if (callCount > runCount) {
        automationLogger().notice("importGroup: ", pub(static_cast<std::int64_t>(items.size())), " file(s) \u2192 ",
                                  pub(callCount), " Import call(s) instead of ", pub(runCount),
                                  " \u2014 the editor's order is not the file names' alphanumeric order, which is the "
                                  "only order Pro Tools honours inside one call");
    }
    // A working copy that moves down with each call. If the calls make A and B, then nothing, then
    // C, the second and third calls are both placed with B as anchor, and C is the anchor
    // afterwards.
    std::optional<std::string> anchor = std::move(groupAnchor);
    std::vector<std::string> created;
    for (const std::vector<ImportItem>& call : calls) {
        auto importing = importColorBatch(call, anchor, settings, requests, lists, stop);
        const std::vector<std::string> names = co_await std::move(importing);
        // The next call lands below this one's last track; a call that made none leaves it.
        if (!names.empty()) {
            anchor = names.back();
        }
        created.insert(created.end(), names.begin(), names.end());
    }
    co_return created;
}

// The order of the steps matters: settings and anchor are needed by the groups, and the groups
// fill requests, which the template and preset steps then use up. An error from the groups is held
// until the helper track has been dealt with, and then thrown again, so those later steps don't
// run. lists is filled along the way and must outlive the task.
QCoro::Task<std::vector<std::string>>
ImportSteps::importGroupsStage(ImportStageInputs inputs, MultiTrackImportData data, std::vector<ImportPhase> plan,
                               ImportProgressHandler progress, ImportWorkLists& lists, std::stop_token stop)
{
    co_await sk::resumeOnMain();
    const auto total = static_cast<std::int64_t>(inputs.items.size());
    // This moves the palette cells and the strip silence settings out of inputs. The items and the
    // two resolvers stay, and are still used below.
    auto preparing = importCallSettings(inputs, data, lists);
    const ImportCallSettings settings = co_await std::move(preparing);
    const std::vector<ImportGroup> groups = importGroups(inputs.items, inputs.folder, inputs.templateTrack);
    auto placing = placementAnchor(data, lists);
    const std::optional<std::string> anchor = co_await std::move(placing);
    // Set only when the anchor is the helper track made for this job. In the other placements the
    // anchor can be a track of the user's, which must not be deleted.
    const std::optional<std::string> topOfSessionAnchor =
        data.placeTracks == PlaceTracksType::topOfSession ? anchor : std::nullopt;

    logImportPhaseStarted(ImportPhase::importingTracks, total, plan, progress);
    ImportRequests requests;
    std::vector<std::string> created;
    std::exception_ptr failure;
    try {
        auto importing = importEachGroup(groups, anchor, settings, requests, lists, plan, progress, total, stop);
        created = co_await std::move(importing);
    } catch (...) {
        // co_await is not allowed inside a catch block, so the exception is kept here and the
        // removal of the helper track follows outside it.
        failure = std::current_exception();
    }
    // The anchor is ours alone: it leaves the user's session whatever ended the groups, as long as
    // that session is still the one open and Pro Tools answers. Deleting it by name in another
    // session could remove a track of the user's.
    if (topOfSessionAnchor && !JobSessionGuard::interruptionOf(failure)) {
        auto removing = removeTopOfSessionAnchor(*topOfSessionAnchor, lists, stop);
        co_await std::move(removing);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }

    // The requests are moved out, which is possible because no further group adds to them after
    // this point.
    auto matching = templateMatch(std::move(requests.templateRequests), plan, progress, lists.warnings, stop);
    lists.templateMatchedNames = co_await std::move(matching);
    // The preset lookup is filled in only for this import mode, so the check that calls it is
    // limited to the same mode.
    if (data.importMode == ImportMode::trackPreset) {
        warnTracksWithoutPreset(inputs.items, settings.presetFor, total, lists.warnings);
    }
    auto recalling = recallTrackPresets(std::move(requests.presetRequests), data.trackPresetsFolder, plan, progress,
                                        lists.warnings, stop);
    lists.presetRecalledNames = co_await std::move(recalling);
    co_return created;
}

// Collects what is the same for all calls of the job. inputs is not const, because two of its
// members are moved into the result, so this can be run only once per job.
QCoro::Task<ImportSteps::ImportCallSettings> ImportSteps::importCallSettings(ImportStageInputs& inputs,
                                                                              const MultiTrackImportData& data,
                                                                              ImportWorkLists& lists)
{
    ImportCallSettings settings;
    settings.audioOperation = audioOperation(data.importAudioMode);
    automationLogger().notice("import: operation=", pub(operationName(settings.audioOperation)), " for ",
                              pub(static_cast<std::int64_t>(inputs.items.size())), " file(s)");

    // Stays empty when the session can't be queried. That does not stop the import: the operation
    // then remains the one the user chose, and no format warning is made.
    std::optional<ptk::SessionInfo> session;
    try {
        session = co_await ptsl_.sessionInfo();
    } catch (...) {
        session.reset();
    }
    if (session) {
        std::vector<std::filesystem::path> files;
        files.reserve(inputs.items.size());
        for (const ImportItem& item : inputs.items) {
            files.push_back(item.file);
        }
        // May turn convert into copy and may return a warning about sample rates, which is passed
        // on to the job's warnings.
        ImportConversion::Prepared prepared =
            ImportConversion::prepare(settings.audioOperation, files, session->sampleRate, session->bitDepth);
        settings.audioOperation = prepared.operation;
        if (prepared.warning) {
            lists.warnings.push_back(std::move(*prepared.warning));
        }
    } else {
        automationLogger().error(
            "import: session format unknown \u2014 leaving the import operation as the user set it");
    }

    settings.spot = importSpot(data);
    settings.routing = data.routing;
    settings.notTrackPresetMode = data.importMode != ImportMode::trackPreset;
    settings.colouring = data.colourStyle != ColourStyle::none;
    settings.paletteCells = std::move(inputs.paletteCells);
    settings.storedPalette = ProToolsPalette::storedPalette(userDefaults());
    settings.clipRenaming = data.clipRenaming;
    settings.stripSilenceByCategory = std::move(inputs.stripSilenceByCategory);
    // Template and preset lookups belong to different import modes, so at most one of them is
    // filled; the other keeps its default.
    if (data.importMode == ImportMode::matchTemplate) {
        settings.templateFor = templateTrackLookup(data);
    }
    if (data.importMode == ImportMode::trackPreset) {
        settings.presetFor = trackPresetLookup(data);
    }
    co_return settings;
}

// Finds the track below which files without a destination are placed. Only topOfSession creates a
// track for this; the other cases name an existing one, or return nothing when no name is
// available.
QCoro::Task<std::optional<std::string>> ImportSteps::placementAnchor(const MultiTrackImportData& data,
                                                                     ImportWorkLists& lists)
{
    std::optional<std::string> anchor;
    switch (data.placeTracks) {
    case PlaceTracksType::topOfSession: {
        // The session is checked before the helper track is made and the write is confirmed
        // afterwards, the same pair that surrounds its removal.
        co_await sessionGuard_.check("placing the helper track");
        auto creating = naming_.createAnchorTrack();
        anchor = co_await std::move(creating);
        co_await sessionGuard_.confirmWrite("The helper track \u201C"
                                            + anchor.value_or(std::string(TrackNaming::anchorPrefix)) + "\u201D");
        // Recorded in the shared lists as well as returned, so that the helper track's name is
        // known outside this stage.
        lists.anchorTrack = anchor;
        break;
    }
    case PlaceTracksType::bottomOfSession:
    case PlaceTracksType::inRoutingFolder: {
        // A routing folder job also uses the last track, as the place for files that have no
        // folder. If the list can't be read, the anchor stays empty and the import goes on without
        // one.
        std::vector<ptk::Track> sessionTracks;
        try {
            sessionTracks = co_await ptsl_.trackList();
        } catch (...) {
            sessionTracks.clear();
        }
        if (!sessionTracks.empty()) {
            anchor = sessionTracks.back().name;
        }
        break;
    }
    case PlaceTracksType::belowATrack:
        anchor = data.anchorTrackName;
        break;
    }
    co_return anchor;
}

// Works through the groups in order and returns all created names. Each group starts from its own
// destination or from the same job anchor, not from where the group before it ended. An error in
// one group ends the loop, and the names collected so far are not returned.
QCoro::Task<std::vector<std::string>>
ImportSteps::importEachGroup(const std::vector<ImportGroup>& groups, const std::optional<std::string>& anchor,
                             const ImportCallSettings& settings, ImportRequests& requests, ImportWorkLists& lists,
                             const std::vector<ImportPhase>& plan, const ImportProgressHandler& progress,
                             std::int64_t total, std::stop_token stop)
{
    std::vector<std::string> created;
    for (const ImportGroup& group : groups) {
        // Cancelling is tested before each group, and the token is also passed on to the calls
        // inside it.
        sk::throwIfCancelled(stop);
        std::vector<std::string> trackNames;
        trackNames.reserve(group.items.size());
        for (const ImportItem& item : group.items) {
            trackNames.push_back(item.instrument.name);
        }
        automationLogger().notice("import group: ", pub(static_cast<std::int64_t>(group.items.size())),
                                  " track(s) at ", pub(sk::coding::rawValue(settings.spot.mediaLocation)),
                                  pub(settings.spot.timelineLocation
                                          ? TrackNaming::timelineLocationText(*settings.spot.timelineLocation)
                                          : std::string()),
                                  ", folder=", pub(group.destination.value_or("\u2014")), ", tracks=[",
                                  pub(sk::text::joined(trackNames, " | ")), "]");
        // A group with a destination lands below it; the files without one share the job's anchor.
        std::optional<std::string> groupAnchor = group.destination ? group.destination : anchor;
        auto importing = importGroup(group.items, std::move(groupAnchor), settings, requests, lists, stop);
        const std::vector<std::string> names = co_await std::move(importing);
        created.insert(created.end(), names.begin(), names.end());
        // Progress counts the tracks made so far against the job's items: with 10 items and 4
        // tracks made by the first group, it shows "4 of 10" after that group.
        const auto done = static_cast<std::int64_t>(created.size());
        reportPhaseProgress(ImportPhase::importingTracks,
                            "Importing tracks (" + std::to_string(done) + " of " + std::to_string(total) + ")\u2026",
                            done, total, plan, progress);
    }
    co_return created;
}

// anchor is a reference that is read again in the last step, so it must not refer to
// lists.anchorTrack, which is overwritten before that. The caller passes its own copy.
QCoro::Task<void> ImportSteps::removeTopOfSessionAnchor(const std::string& anchor, ImportWorkLists& lists,
                                                        std::stop_token stop)
{
    // Taken out of the known session names first, so the helper track is no longer listed there
    // even if a later step throws.
    lists.sessionTrackNames.erase(anchor);
    co_await sessionGuard_.check("removing the helper track");
    auto removing = naming_.deleteAnchorTrack(anchor, lists.warnings, stop);
    // Takes over whatever deleteAnchorTrack returns, so the record follows the outcome of the
    // deletion instead of being cleared in advance.
    lists.anchorTrack = co_await std::move(removing);
    co_await sessionGuard_.confirmWrite("The deletion of the helper track \u201C" + anchor + "\u201D");
}

} // namespace quenda
