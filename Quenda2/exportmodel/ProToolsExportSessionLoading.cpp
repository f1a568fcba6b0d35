// The session load of the export model: the prints that do not come from the user's editing
// (shipped favourites, category prints, favourites re-anchored on the export categories), the
// session refresh, the tracks and markers read over PTSL, the routes, and the small reads the
// print preview uses. Every await is followed by the generation check: a load superseded by a
// newer one ends without writing, so only the latest load publishes.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/exportmodel/DefaultPrints.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/session/PrintLibraryManager.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/SettingsManager.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/time/Clock.h>

#include <QPointer>

#include <charconv>
#include <chrono>
#include <exception>

namespace quenda {

namespace {

using sk::log::pub;

// The session template the application installs; only sessions built on it get automatic
// favourites.
constexpr std::string_view loadDefaultTemplateName = "Velto_Template";

// Shown instead of an empty track list when Pro Tools did not answer the load's registration.
constexpr std::string_view loadRegistrationNotice =
    "Quenda couldn\u2019t read this session from Pro Tools, so no tracks or markers are shown. Check that Pro Tools is "
    "running, then refresh.";

// Without settings the answer is no, so no automatic favourites are made then.
bool loadUsesDefaultTemplate(const SettingsManaging* settings)
{
    return settings && settings->importDefaults().templateName == std::string(loadDefaultTemplateName);
}

double secondsBetweenForLoad(sk::MonotonicInstant from, sk::MonotonicInstant to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The source a category print names itself (its route, else what it inherits), cleaned.
std::optional<std::string> loadPrintSourceName(const Print& print)
{
    if (print.routeOutput) {
        return RouteOutput::cleanedName(print.routeOutput->name);
    }
    if (print.inheritedSource) {
        return RouteOutput::cleanedName(print.inheritedSource->name);
    }
    return std::nullopt;
}

// The separator goes only between parts, so one part comes back unchanged and an empty list gives
// an empty text.
std::string joinedForLoad(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : std::string(separator)) + parts[i];
    }
    return text;
}

} // namespace

// Runs in fixed stages: stored prints, session refresh, tracks and markers, routes, then the
// prints derived from the categories. The list is built twice, once from what is stored and once
// when everything has been read.
QCoro::Task<void> ProToolsExportSessionViewModel::loadSession()
{
    if (!deps_) {
        setPhase(Phase::failed("Export isn\u2019t configured."));
        co_return;
    }
    // The run keeps the services it started with; a later configure serves the next run.
    const Dependencies deps = *deps_;
    // The model can be destroyed while a call is awaited, and this pointer then becomes null. The
    // check below tests it first, so the generation is not read from an object that is gone.
    const QPointer<ProToolsExportSessionViewModel> self(this);
    // Every load takes the next number. If load 5 starts while load 4 is waiting, load 4 finds 5
    // in the member when it resumes and ends there.
    const std::int64_t generation = ++loadGeneration_;
    auto superseded = [&] { return !self || loadGeneration_ != generation; };
    const sk::Clock& clock = deps.clock ? *deps.clock : sk::systemClock();
    const sk::log::Logger& log = AppLog::general();

    setPhase(Phase::loadingSession());
    // Both calls come before the first await, so the stored prints can be listed while Pro Tools
    // is still being read.
    preparePrintSourcesForLoad(deps);
    rebuildPrintList();

    const sk::MonotonicInstant t0 = clock.monotonicNow();
    if (deps.sessionManager) {
        co_await deps.sessionManager->refresh();
        if (superseded()) {
            co_return;
        }
        setLoadedSession(deps.sessionManager->currentSession());
    } else {
        // Without a session manager no session is known, and one left from an earlier load must
        // not stay.
        setLoadedSession(std::nullopt);
    }
    const sk::MonotonicInstant t1 = clock.monotonicNow();

    // Runs once per seeding and only after the session is set. The formats are matched to the
    // session only if they still equal the seeded ones; a user's change in the meantime is kept.
    if (formatsAsSeeded_) {
        const std::vector<MultipleAudioFormat> seeded = std::move(*formatsAsSeeded_);
        // Moving the list out leaves the optional engaged, so it has to be reset. Otherwise the
        // next load would compare against a moved-from list.
        formatsAsSeeded_.reset();
        if (settings_.formats == seeded) {
            matchFormatsToSession();
        }
    }

    // A failed connection and a missing client both end up in this one variable, so a single
    // branch below deals with either.
    std::exception_ptr registrationFailure;
    if (deps.ptsl) {
        try {
            co_await deps.ptsl->connect("Velto!", "Quenda");
        } catch (...) {
            registrationFailure = std::current_exception();
        }
        if (superseded()) {
            co_return;
        }
    } else {
        registrationFailure = std::make_exception_ptr(std::runtime_error("no PTSL client"));
    }

    if (!registrationFailure) {
        std::vector<ptk::Track> tracks;
        // Once the connection stands, a failed track read counts as an empty list and the load
        // goes on. The notice is kept for a failed registration.
        try {
            tracks = co_await deps.ptsl->trackList();
        } catch (...) {
            tracks.clear();
        }
        if (superseded()) {
            co_return;
        }
        // The categories are written before the tracks are filtered and published, so the
        // session's tracks already carry them.
        tracks = withNamingCategories(std::move(tracks), deps.naming);

        std::vector<ptk::PTSLMemoryLocation> locations;
        try {
            locations = co_await deps.ptsl->memoryLocations();
        } catch (...) {
            locations.clear();
        }
        if (superseded()) {
            co_return;
        }
        try {
            co_await deps.ptsl->detectHostVersion();
        } catch (...) {
            // Only probed here; the calls that depend on the version probe it again.
        }
        if (superseded()) {
            co_return;
        }
        // Everything read here is published together after the last await of this block. A
        // superseded load therefore cannot leave the tracks of one read beside the markers of
        // another.
        setSessionTracks(exportableTracks(tracks));
        setMarkers(markerOptions(locations));
        // Start times of a session read earlier must not judge this session's marker ranges.
        setMarkerStartTimes(startTimesByMarker(locations));
        setProToolsReadNotice(std::nullopt);
    } else {
        log.error("Export load: Pro Tools could not be read, no tracks or markers \u2014 ",
                  pub(sk::describe(registrationFailure)));
        // What an earlier load read is cleared, so the notice does not stand above the tracks or
        // markers of another session.
        setSessionTracks({});
        setMarkers({});
        setMarkerStartTimes({});
        setProToolsReadNotice(std::string(loadRegistrationNotice));
    }
    const sk::MonotonicInstant t2 = clock.monotonicNow();

    co_await ensureRoutesRead();
    if (superseded()) {
        co_return;
    }
    const sk::MonotonicInstant t3 = clock.monotonicNow();
    log.notice("Export load timing: session refresh ", pub(elapsedSecondsText(secondsBetweenForLoad(t0, t1))),
               ", PTSL tracks + markers ", pub(elapsedSecondsText(secondsBetweenForLoad(t1, t2))), ", routes ",
               pub(elapsedSecondsText(secondsBetweenForLoad(t2, t3))));

    // Runs last because it reports on the tracks just read. The list is rebuilt from its result
    // before the phase becomes ready.
    deriveCategoryPrintsAfterLoad(deps);
    rebuildPrintList();
    setPhase(Phase::ready());
}

// Puts stored prints in order before anything is read from Pro Tools: restores shipped favourites
// on request, fills in category prints if there are none, then reloads the library and fits its
// favourites to the current categories.
void ProToolsExportSessionViewModel::preparePrintSourcesForLoad(const Dependencies& deps)
{
    SettingsManaging* settings = deps.settings;
    PrintLibraryManager* library = deps.printLibrary;

    // The request is asked for only when there is a library to carry it out, since the conditions
    // are tested from left to right.
    if (settings && library && settings->takeRestoreShippedFavorites()) {
        std::set<std::string> names;
        std::set<std::string> ids;
        for (const DefaultTemplateMix& mix : defaultTemplateMixes()) {
            names.insert(mix.name);
            ids.insert(dismissalID(mix));
        }
        library->forgetFavorites(names, ids);
        // Emptying the list lets the next block derive the prints afresh.
        setCategoryPrints({});
    }

    // On a repeated load the earlier prints stay until deriveCategoryPrintsAfterLoad replaces
    // them.
    if (categoryPrints_.empty() && loadUsesDefaultTemplate(settings)) {
        const std::set<std::string> dismissed = library ? library->dismissedCategoryIDs() : std::set<std::string>{};
        setCategoryPrints(defaultPrints(exportCategories(), dismissed, true).prints);
    }

    if (library) {
        library->reload();
        const std::vector<ExportCategory> categories = exportCategories();
        // Without categories there is nothing to anchor on, so the favourites are left as the
        // library read them.
        if (!categories.empty()) {
            std::vector<Print> reanchored = reanchorFavorites(library->favorites(), categories);
            // The library is written only when the anchoring changed something, so an ordinary
            // load does not touch it.
            if (reanchored != library->favorites()) {
                library->setFavorites(std::move(reanchored));
            }
        }
    }
}

// Replaces the category prints with ones derived from the current settings and logs how each came
// about. Outdated dismissals are removed first, because the remaining ones are passed to the
// derivation.
void ProToolsExportSessionViewModel::deriveCategoryPrintsAfterLoad(const Dependencies& deps)
{
    const sk::log::Logger& log = AppLog::general();
    const std::vector<ExportCategory> categories = exportCategories();
    PrintLibraryManager* library = deps.printLibrary;

    // Dismissals of categories the settings no longer hold are forgotten; the shipped mixes'
    // dismissals stay, as those mixes exist without any category.
    std::set<std::string> categoryIDs;
    for (const ExportCategory& category : categories) {
        categoryIDs.insert(category.id);
    }
    if (library) {
        // The loop walks a copy, because the stored set is replaced while it runs. With a and b
        // dismissed and only a still in the settings, b is removed.
        const std::set<std::string> dismissed = library->dismissedCategoryIDs();
        for (const std::string& id : dismissed) {
            if (categoryIDs.count(id) > 0 || id.starts_with(templateMixDismissalPrefix)) {
                continue;
            }
            // The set is read again for each removal, so ids removed in earlier rounds do not come
            // back.
            std::set<std::string> kept = library->dismissedCategoryIDs();
            kept.erase(id);
            library->assignDismissedCategoryIDs(std::move(kept));
            library->persist();
        }
    }

    DefaultPrintsResult derived;
    if (loadUsesDefaultTemplate(deps.settings)) {
        const std::set<std::string> dismissed = library ? library->dismissedCategoryIDs() : std::set<std::string>{};
        derived = defaultPrints(categories, dismissed, false);
    } else {
        // The derived list stays empty here, so the call that sets the category prints below also
        // removes those of an earlier template.
        derived.lines = {"no automatic favourites: the loaded template is not " + std::string(loadDefaultTemplateName)};
    }

    std::vector<Print> reconciled;
    reconciled.reserve(derived.prints.size());
    for (Print& print : derived.prints) {
        // Runs while the model still holds the prints of the previous derivation, before they are
        // replaced below.
        reconciled.push_back(keepingCategoryPrintID(std::move(print)));
    }
    setCategoryPrints(std::move(reconciled));

    std::vector<std::string> entries;
    for (const Print& print : categoryPrints_) {
        // An entry gives name, number of tracks and source: a print "Drums" with three tracks and
        // no source of its own reads "Drums=3→inherit".
        entries.push_back(print.name + "=" + std::to_string(print.tracks.size()) + "\u2192"
                          + loadPrintSourceName(print).value_or("inherit"));
    }
    log.notice("Automatic favourites: ", pub(static_cast<std::int64_t>(categoryPrints_.size())), " minted over ",
               pub(static_cast<std::int64_t>(sessionTracks_.size())), " tracks [", pub(joinedForLoad(entries, ", ")),
               "]");

    for (const std::string& note : derived.lines) {
        log.debug("Export match \u2014 ", pub(note));
    }
    for (const std::string& note : derived.lines) {
        // These phrases are matched against the text of the notes, so rewording a note where it is
        // written also takes it out of this log. A matching note appears at both levels.
        if (note.find("no print") != std::string::npos || note.find("NO SOURCE") != std::string::npos) {
            log.notice("Export categories \u2014 ", pub(note));
        }
    }
    for (const Print& print : categoryPrints_) {
        // The required source is the one the print names or inherits. The effective one falls back
        // to the source in the settings and then to the Pro Tools default, so the line shows where
        // a print without a source ends up.
        const std::optional<std::string> required = loadPrintSourceName(print);
        std::string effective;
        if (required) {
            effective = *required;
        } else if (settings_.mixSource) {
            effective = RouteOutput::cleanedName(settings_.mixSource->name);
        } else {
            effective = "<Pro Tools default>";
        }
        log.notice("Export category print '", pub(print.name), "': required=", pub(required.value_or("<none>")),
                   " effective=", pub(effective));
    }
}

QCoro::Task<std::vector<ptk::SessionTrackImport>> ProToolsExportSessionViewModel::sessionArrangement()
{
    // Without a session manager the preview gets an empty arrangement and not an error.
    if (!deps_ || !deps_->sessionManager) {
        co_return std::vector<ptk::SessionTrackImport>{};
    }
    ptk::SessionInfoRepository& repository = deps_->sessionManager->sessionInfoRepository();
    // Nothing of the model is used after this await, so no generation check is needed.
    std::vector<ptk::SessionTrackImport> arrangement = co_await repository.sessionArrangement();
    co_return arrangement;
}

std::optional<std::pair<std::vector<std::string>, bool>>
ProToolsExportSessionViewModel::previewTrackNames(const Print& print) const
{
    // None means that the track routing has not been read, which a caller can tell from a match
    // that found nothing.
    if (trackIO_.empty()) {
        return std::nullopt;
    }
    return ProToolsNameMatching::matchPrintsToSession(print, sessionTracks_, trackIO_);
}

std::optional<std::vector<std::string>> ProToolsExportSessionViewModel::printTracks(const Print& print) const
{
    // As in previewTrackNames, none stands for routing that is not known, not for a print without
    // tracks.
    if (trackIO_.empty()) {
        return std::nullopt;
    }
    return ptk::names(ProToolsNameMatching::matchPrintTracks(print, sessionTracks_, trackIO_));
}

// --- Pure derivations of what was read -----------------------------------------------------------

std::vector<ptk::Track> ProToolsExportSessionViewModel::exportableTracks(const std::vector<ptk::Track>& tracks)
{
    return activeSessionTracks(tracks);
}

std::vector<MarkerOption>
ProToolsExportSessionViewModel::markerOptions(const std::vector<ptk::PTSLMemoryLocation>& locations)
{
    std::vector<MarkerOption> markers;
    for (const ptk::PTSLMemoryLocation& location : locations) {
        // Other memory locations are dropped. The markers keep the order in which they were read,
        // and equal numbers all stay, unlike in startTimesByMarker.
        if (location.isMarker) {
            markers.push_back(MarkerOption{location.number, location.name});
        }
    }
    return markers;
}

std::map<std::int64_t, std::string>
ProToolsExportSessionViewModel::startTimesByMarker(const std::vector<ptk::PTSLMemoryLocation>& locations)
{
    std::map<std::int64_t, std::string> times;
    for (const ptk::PTSLMemoryLocation& location : locations) {
        if (location.isMarker) {
            times.emplace(location.number, location.startTime); // the first of equal numbers stays
        }
    }
    return times;
}

std::vector<Print> ProToolsExportSessionViewModel::pruneMissingTracks(const std::vector<Print>& prints,
                                                                      const std::set<std::string>& names)
{
    std::vector<Print> pruned;
    pruned.reserve(prints.size());
    // With Kick and Snare in a print and only Kick among the names, the print keeps Kick. If
    // neither is there, it keeps both. The prints come back as copies in the same order.
    for (const Print& print : prints) {
        std::vector<ptk::Track> remaining;
        for (const ptk::Track& track : print.tracks) {
            if (names.count(track.name) > 0) {
                remaining.push_back(track);
            }
        }
        // A print that lost every track keeps them: it may be a favourite of another session.
        if (remaining.empty() || remaining.size() == print.tracks.size()) {
            pruned.push_back(print);
            continue;
        }
        Print kept = print;
        kept.tracks = std::move(remaining);
        pruned.push_back(std::move(kept));
    }
    return pruned;
}

std::vector<MultipleAudioFormat>
ProToolsExportSessionViewModel::formatsForSession(const std::vector<MultipleAudioFormat>& formats,
                                                  std::int64_t sampleRate, std::int64_t bitDepth)
{
    std::vector<MultipleAudioFormat> matched = formats;
    // Only sample rate and bit depth are replaced: an entry at 44100 and 16 becomes 48000 and 24
    // in such a session, and its other settings stay.
    for (MultipleAudioFormat& format : matched) {
        format.sampleRate = sampleRate;
        format.bitDepth = bitDepth;
    }
    return matched;
}

std::vector<ptk::Track> ProToolsExportSessionViewModel::withNamingCategories(std::vector<ptk::Track> tracks,
                                                                             const TrackNamingService* naming)
{
    // Without a naming service or a classifier no label is found, and the loop then clears
    // whatever category a track carried.
    const vrk::VeltoClassifier* classifier = naming ? naming->classifier().get() : nullptr;
    for (ptk::Track& track : tracks) {
        std::string category;
        if (classifier) {
            const std::optional<std::string> label =
                classifier->classify(track.name, vrk::ProcessingLevel::classify).primaryCategory();
            // These two labels say nothing useful about a track and leave the category empty, as
            // does a label that has no naming category.
            if (label && *label != "OTHERS" && *label != "INFO") {
                category = CoreMLAudioAnalysis::namingCategory(*label).value_or(std::string());
            }
        }
        if (category != track.category) {
            track.category = std::move(category); // changed in place: the track keeps its id
        }
    }
    return tracks;
}

std::string ProToolsExportSessionViewModel::elapsedSecondsText(double seconds)
{
    char digits[32];
    // Three decimals are always written, so 1.5 gives "1.500 s". std::to_chars ignores the locale,
    // which keeps the decimal point the same on every system. It writes no terminating zero, hence
    // the end pointer.
    const auto end = std::to_chars(std::begin(digits), std::end(digits), seconds, std::chars_format::fixed, 3).ptr;
    return std::string(digits, end) + " s";
}

} // namespace quenda
