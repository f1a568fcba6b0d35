// The run settings of the export screens: the mix source and the audio formats of the run, the
// warnings about mix sources and routing the session lacks, the checks before a commit, the
// notice that Pro Tools switched sessions, and the seeding of the settings on screen entry and
// when a queued job is resumed.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <Quenda2/exportmodel/PrintRoutingChecks.h>
#include <Quenda2/model/DestinationFolder.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/automation/routing/RouteResolution.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/SettingsManager.h>

#include <SystemKit/text/FileNameOrder.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/workspace/Workspace.h>

#include <algorithm>
#include <iterator>

namespace quenda {

namespace {

using sk::log::pub;

// Wraps the text in curly quotation marks. An empty text still yields the pair of marks, so
// callers check that there is a name to show first.
std::string settingsQuoted(std::string_view text)
{
    std::string quoted("\u201C");
    quoted += text;
    quoted += "\u201D";
    return quoted;
}

// The count is widened to a fixed 64-bit type before it goes to the formatter, so the messages
// below format their numbers in one way.
std::string settingsCount(std::size_t count)
{
    return sk::text::formatInteger(static_cast<std::uint64_t>(count));
}

// The key two route names share when they differ only in letter case or path state.
std::string settingsRouteKey(std::string_view name)
{
    // The path state is stripped first, then case, and the result is brought to Unicode NFC so
    // that an accented letter stored composed or decomposed gives one key. Use it for comparing;
    // messages show the cleaned name instead, which keeps its letter case.
    return sk::text::nfc(sk::text::lowercased(RouteOutput::cleanedName(name)));
}

// A print without a source of its own or from its category bounces from the run's mix source.
bool settingsUsesRunSource(const Print& print)
{
    // The exact opposite of settingsOwnSource having a value; the two must change together, or a
    // print would be counted under both the run's source and its own, or under neither.
    return !print.routeOutput && !print.inheritedSource;
}

// The print's own route wins over the one inherited from its category. The result refers into the
// print, so the print must outlive it; it is empty when the print uses the run's source.
const std::optional<RouteOutput>& settingsOwnSource(const Print& print)
{
    return print.routeOutput ? print.routeOutput : print.inheritedSource;
}

} // namespace

// --- The run's mix source and formats -------------------------------------------------------------

void ProToolsExportSessionViewModel::setMixSource(const std::optional<RouteOutput>& route)
{
    // The draft is changed in a copy and handed over whole through setSettings, as in the other
    // setters here.
    SettingsDraft next = settings_;
    next.mixSource = route;
    setSettings(std::move(next));
    // Marking the choice as the user's makes reresolveMixSourceDefault leave it alone from now on.
    // That holds for an empty route too: no default is filled in for it, and
    // printsWithoutMixSource then reports the prints that depend on it.
    setIsMixSourceUserChosen(true);
    setMixSourceIsSessionDefault(false);
    // Both fallback records go, because the one applied earlier describes a source that the user
    // has just replaced.
    setAppliedMixSourceFallback(std::nullopt);
    setMixSourceFallback(std::nullopt);
}

void ProToolsExportSessionViewModel::addSettingsFormat()
{
    SettingsDraft next = settings_;
    next.formats.push_back(newExportAudioFormat());
    setSettings(std::move(next));
}

// Removing the last format is allowed and leaves the list empty; commitProblem then holds back the
// commit until one is added.
void ProToolsExportSessionViewModel::removeSettingsFormat(std::int64_t index)
{
    // The index is signed so that a negative value is caught here as well. The check has to come
    // before erase, where a position outside the list is undefined behaviour.
    if (index < 0 || index >= static_cast<std::int64_t>(settings_.formats.size())) {
        return;
    }
    SettingsDraft next = settings_;
    next.formats.erase(next.formats.begin() + index);
    setSettings(std::move(next));
}

// Gives the folder beside the open session file: /Music/Song/Song.ptx yields /Music/Song/Bounced
// Files. The folder is neither created nor looked for here, and there is no answer when no session
// with a path is open.
std::optional<std::string> ProToolsExportSessionViewModel::defaultExportFolder() const
{
    if (!deps_ || !deps_->sessionManager) {
        return std::nullopt;
    }
    const std::optional<ptk::SessionInfo>& current = deps_->sessionManager->currentSession();
    if (!current || !current->path || current->path->empty()) {
        return std::nullopt;
    }
    return (current->path->parent_path() / "Bounced Files").string();
}

std::string ProToolsExportSessionViewModel::mixSourceOverridesNote() const
{
    // Counts selected prints with a route of their own; a source inherited from a category is not
    // an override here. One such print reads "1 has per-print overrides.", three read "3 have
    // per-print overrides."
    const auto count = std::count_if(prints_.begin(), prints_.end(), [this](const Print& print) {
        return selectedPrintIDs_.contains(print.id) && print.routeOutput.has_value();
    });
    if (count == 0) {
        return "None have per-print overrides.";
    }
    return settingsCount(static_cast<std::size_t>(count)) + (count == 1 ? " has" : " have") + " per-print overrides.";
}

// An empty list means nothing has been read to judge against, and during loading the list may
// still be the previous one. The checks for missing sources ask this first, since against an empty
// list every source would look missing.
bool ProToolsExportSessionViewModel::routesKnown() const
{
    return !routes_.empty() && !routesLoading_;
}

std::vector<RouteOutput> ProToolsExportSessionViewModel::sortedActiveRoutes() const
{
    std::vector<RouteOutput> active;
    // A route is dropped when "Inactive." occurs anywhere in its raw name. This must look at the
    // raw name, because cleanedName takes the path state off.
    std::copy_if(routes_.begin(), routes_.end(), std::back_inserter(active),
                 [](const RouteOutput& route) { return route.name.find("Inactive.") == std::string::npos; });
    // Sorting goes by the cleaned names, as the user sees them. The sort is stable, so routes
    // whose cleaned names compare equal keep the order in which they were read.
    std::stable_sort(active.begin(), active.end(), [](const RouteOutput& a, const RouteOutput& b) {
        return sk::text::localizedStandardLess(RouteOutput::cleanedName(a.name), RouteOutput::cleanedName(b.name));
    });
    return active;
}

// Names are lowercased and tracks with the same name collapse into one entry, so a lookup in this
// set has to lowercase its name too.
std::set<std::string> ProToolsExportSessionViewModel::sessionTrackNameSet() const
{
    std::set<std::string> names;
    for (const ptk::Track& track : sessionTracks_) {
        names.insert(sk::text::lowercased(track.name));
    }
    return names;
}

// --- Warnings --------------------------------------------------------------------------------------

std::optional<std::string> ProToolsExportSessionViewModel::mixSourceWarning() const
{
    // No warning without a known route list, without a run source, or when the source resolves in
    // this session.
    if (!routesKnown() || !settings_.mixSource || RouteResolution::resolve(settings_.mixSource->name, routes_)) {
        return std::nullopt;
    }
    // Every print in the list counts, selected or not, so the number can be higher than the number
    // of prints about to run. commitProblem looks at selected prints alone.
    const auto users = std::count_if(prints_.begin(), prints_.end(), settingsUsesRunSource);
    std::string tail;
    if (users == 0) {
        tail = "No print uses it.";
    } else if (users == 1) {
        tail = "1 print uses it and will fail \u2014 pick another mix source.";
    } else {
        tail = settingsCount(static_cast<std::size_t>(users))
               + " prints use it and will fail \u2014 pick another mix source.";
    }
    // With a default "Out 1-2" that one print depends on, this reads: "Out 1-2" (from your
    // defaults) isn't in use in this session. 1 print uses it and will fail, and so on. The part
    // in brackets is left out once the user has chosen the source.
    return settingsQuoted(RouteOutput::cleanedName(settings_.mixSource->name))
           + (isMixSourceUserChosen_ ? "" : " (from your defaults)") + " isn\u2019t in use in this session. " + tail;
}

std::optional<std::string> ProToolsExportSessionViewModel::printMixSourceWarning(const Print& print) const
{
    // The first issue found is the one shown. Missing tracks come first, since no change of
    // routing helps such a print. These two checks run before routesKnown because they can find
    // problems without a route list.
    if (std::optional<std::string> gone = trackPresenceIssue(print, sessionTrackNameSet())) {
        return gone;
    }
    if (std::optional<std::string> issue =
            routingIssue(print, categorySourceMode(), sessionTrackNameSet(), routes_, routesLoading_)) {
        return issue;
    }
    if (!routesKnown()) {
        return std::nullopt;
    }
    // Both names are references into the print or the settings, so nothing is copied. An own
    // source is judged even when the run's source is fine, and the other way round.
    const std::optional<RouteOutput>& own = settingsOwnSource(print);
    const std::optional<RouteOutput>& source = own ? own : settings_.mixSource;
    if (!source || RouteResolution::resolve(source->name, routes_)) {
        return std::nullopt;
    }
    const std::string name = settingsQuoted(RouteOutput::cleanedName(source->name));
    // The two cases end differently: a print with a missing source of its own is skipped, while
    // one that relies on the run's source is attempted and fails. The wording keeps them apart and
    // points to where the fix is made.
    if (own) {
        return name + " isn\u2019t available in this session. "
               + "This print will be skipped rather than bounce the wrong audio under its name.";
    }
    return name + " (from Print settings) isn\u2019t in use in this session, so Pro Tools "
           + "won\u2019t bounce from it and this print will fail. Pick another mix source.";
}

std::vector<std::string> ProToolsExportSessionViewModel::printIssuesSummary() const
{
    // The source mode and the track names are worked out once for the whole summary instead of
    // once per print.
    const ExportCategorySourceMode sourceMode = categorySourceMode();
    const std::set<std::string> trackNames = sessionTrackNameSet();
    // A print whose tracks all left the session is told apart: its routing may be fine.
    const auto tracksGone = std::count_if(prints_.begin(), prints_.end(), [&](const Print& print) {
        return trackPresenceIssue(print, trackNames).has_value();
    });
    // Prints already counted in tracksGone are left out, so one print does not appear in both
    // totals.
    const auto unprintable = std::count_if(prints_.begin(), prints_.end(), [&](const Print& print) {
        return !trackPresenceIssue(print, trackNames)
               && routingIssue(print, sourceMode, trackNames, routes_, routesLoading_).has_value();
    });

    std::vector<std::string> paragraphs;
    // While routes are still loading this stays silent, since the read may yet succeed.
    if (routingReadNotice_ && !routesKnown() && !routesLoading_) {
        paragraphs.emplace_back("The session\u2019s routing couldn\u2019t be read, so no print\u2019s mix source was "
                                "checked: a print may fail or be skipped.");
    }
    if (tracksGone == 1) {
        paragraphs.emplace_back("1 print can\u2019t be printed: none of its tracks are in this session. It\u2019ll be "
                                "skipped.");
    } else if (tracksGone > 1) {
        paragraphs.push_back(settingsCount(static_cast<std::size_t>(tracksGone))
                             + " prints can\u2019t be printed: none of their tracks are in this session. "
                               "They\u2019ll be skipped.");
    }
    // Without a route list the summary ends here: the paragraphs further down resolve names
    // against the routes and would call every source missing. Only folder problems are named, as
    // the routing sources could not be checked.
    if (!routesKnown()) {
        if (unprintable == 1) {
            paragraphs.emplace_back("1 print can\u2019t be printed: its routing folders aren\u2019t in this session, "
                                    "or it has none set.");
        } else if (unprintable > 1) {
            paragraphs.push_back(settingsCount(static_cast<std::size_t>(unprintable))
                                 + " prints can\u2019t be printed: their routing folders aren\u2019t in this session, "
                                   "or they have none set.");
        }
        return paragraphs;
    }

    // This tells the user about the substitution made by reresolveMixSourceDefault. A source
    // picked by the user is never replaced, so there is nothing to tell then.
    if (!isMixSourceUserChosen_ && mixSourceFallback_) {
        paragraphs.push_back("Mix source " + settingsQuoted(mixSourceFallback_->from)
                             + " isn\u2019t available in this session. Quenda is using "
                             + settingsQuoted(mixSourceFallback_->to)
                             + " instead \u2014 pick one in Print settings to choose for yourself.");
    }

    // A missing run source is worth a paragraph only if at least one print depends on it; with own
    // sources everywhere it does no harm.
    const auto runSourceUsers = std::count_if(prints_.begin(), prints_.end(), settingsUsesRunSource);
    if (runSourceUsers > 0 && settings_.mixSource && !RouteResolution::resolve(settings_.mixSource->name, routes_)) {
        paragraphs.push_back("Mix source " + settingsQuoted(RouteOutput::cleanedName(settings_.mixSource->name))
                             + " isn\u2019t in use in this session. "
                             + (runSourceUsers == 1 ? std::string("1 print uses it and will fail")
                                                    : settingsCount(static_cast<std::size_t>(runSourceUsers))
                                                          + " prints use it and will fail")
                             + " \u2014 pick another in Print settings.");
    }

    // The pointers refer into prints_, which this const method does not change, so they stay valid
    // until the paragraphs are built.
    std::vector<const Print*> missingOwn;
    for (const Print& print : prints_) {
        const std::optional<RouteOutput>& own = settingsOwnSource(print);
        if (own && !RouteResolution::resolve(own->name, routes_)) {
            missingOwn.push_back(&print);
        }
    }
    if (missingOwn.size() == 1) {
        const Print& print = *missingOwn.front();
        paragraphs.push_back(settingsQuoted(print.displayName()) + " needs mix source "
                             + settingsQuoted(RouteOutput::cleanedName(settingsOwnSource(print)->name))
                             + ", which isn\u2019t available in this session. "
                             + "It\u2019ll be skipped \u2014 fix its source or the session\u2019s routing.");
    } else if (missingOwn.size() > 1) {
        std::vector<std::string> names;
        // At most three names are written out. With five prints the text lists three and adds "and
        // 2 more"; with exactly three nothing is added.
        for (std::size_t i = 0; i < missingOwn.size() && i < 3; ++i) {
            names.push_back(settingsQuoted(missingOwn[i]->displayName()));
        }
        std::string text = sk::text::joined(names, ", ");
        if (missingOwn.size() > 3) {
            text += " and " + settingsCount(missingOwn.size() - 3) + " more";
        }
        paragraphs.push_back(text + " use a mix source that isn\u2019t available in this session. "
                             + "They\u2019ll be skipped \u2014 fix their sources or the session\u2019s routing.");
    }

    if (unprintable == 1) {
        paragraphs.emplace_back("1 print can\u2019t be printed: its routing source or folders aren\u2019t in this "
                                "session, or it has none set.");
    } else if (unprintable > 1) {
        paragraphs.push_back(settingsCount(static_cast<std::size_t>(unprintable))
                             + " prints can\u2019t be printed: their routing sources or folders aren\u2019t in this "
                               "session, or they have none set.");
    }
    return paragraphs;
}

// --- Checks before a commit --------------------------------------------------------------------------

std::optional<std::string> ProToolsExportSessionViewModel::commitProblem() const
{
    // While the session is read, the prints, tracks and session on screen may still be the last
    // session's: a job made now could name one session and carry another's prints.
    if (phase_.kind == Phase::Kind::loadingSession) {
        // Checks run from the most basic to the most specific and the first problem found is
        // returned, so the user sees one message at a time. No value means that the commit may go
        // ahead.
        return "Reading the session\u2026";
    }
    if (phase_.kind == Phase::Kind::failed) {
        return phase_.message;
    }
    // The selection is tested against the prints in the list. A selected ID that no longer belongs
    // to any print therefore does not count as a selection.
    const bool anySelected = std::any_of(prints_.begin(), prints_.end(),
                                         [this](const Print& print) { return selectedPrintIDs_.contains(print.id); });
    if (!anySelected) {
        return "Select at least one print.";
    }
    // The session is compared before formats and sources are judged, because advice about those is
    // of no use for prints read from another session.
    if (std::optional<std::string> mismatch = sessionMismatchProblem()) {
        return mismatch;
    }
    if (settings_.formats.empty()) {
        return "Add at least one audio format.";
    }
    if (!printsWithoutMixSource().empty()) {
        return "Pick a mix source in Print settings: no bus or output in this session is mapped to one.";
    }
    const std::vector<std::string> unavailable = unavailableMixSources();
    if (unavailable.size() == 1) {
        return settingsQuoted(unavailable.front()) + " isn\u2019t in use in this session. Pick another mix source.";
    }
    if (unavailable.size() > 1) {
        // The first name is written out and the rest are counted: three missing sources give the
        // first "and 2 more mix sources", two give "and 1 more mix source".
        const std::size_t more = unavailable.size() - 1;
        return settingsQuoted(unavailable.front()) + " and " + settingsCount(more) + " more mix source"
               + (more == 1 ? "" : "s") + " aren\u2019t in use in this session. Pick others.";
    }
    return std::nullopt;
}

std::optional<std::string> ProToolsExportSessionViewModel::sessionMismatchProblem() const
{
    // With neither session known there is nothing to compare, so this is not a mismatch.
    if (!loadedSession_ && !openSession_) {
        return std::nullopt;
    }
    if (loadedSession_ && openSession_ && isSameSession(*loadedSession_, *openSession_)) {
        return std::nullopt;
    }
    // At least one session is present after the first check, so when the open one is missing the
    // loaded one exists and can be dereferenced.
    if (!openSession_) {
        return settingsQuoted(loadedSession_->name)
               + " is no longer open in Pro Tools, and these prints were read from it. Open it again to print them.";
    }
    const std::string open = settingsQuoted(openSession_->name);
    if (!loadedSession_) {
        return "Pro Tools now has " + open + " open, but these prints weren\u2019t read from it. Reload to print from "
               + open + ".";
    }
    return "Pro Tools now has " + open + " open, but these prints were read from "
           + settingsQuoted(loadedSession_->name) + ". Reload to print from " + open + ".";
}

std::vector<Print> ProToolsExportSessionViewModel::printsWithoutMixSource() const
{
    std::vector<Print> without;
    // A missing run source matters only when the routes are known and the running Pro Tools
    // version is one the mix source checks apply to. The version query comes after the cheap test
    // of the routes, as it may have to ask the system.
    if (!routesKnown() || !canBounceFromChosenSource() || settings_.mixSource) {
        return without;
    }
    for (const Print& print : prints_) {
        if (selectedPrintIDs_.contains(print.id) && settingsUsesRunSource(print)) {
            without.push_back(print);
        }
    }
    return without;
}

std::vector<std::string> ProToolsExportSessionViewModel::unavailableMixSources() const
{
    std::vector<std::string> names;
    if (!routesKnown()) {
        return names;
    }
    // Holds the compared keys, not the shown names. Sources that differ in letter case alone are
    // listed once, in print order and with the spelling met first.
    std::set<std::string> seen;
    for (const Print& print : prints_) {
        if (!selectedPrintIDs_.contains(print.id)) {
            continue;
        }
        const std::optional<RouteOutput>& own = settingsOwnSource(print);
        const std::optional<RouteOutput>& source = own ? own : settings_.mixSource;
        // A print with no source at all is passed over here, since printsWithoutMixSource reports
        // it.
        if (!source || RouteResolution::resolve(source->name, routes_)) {
            continue;
        }
        if (seen.insert(settingsRouteKey(source->name)).second) {
            names.push_back(RouteOutput::cleanedName(source->name));
        }
    }
    return names;
}

std::optional<std::string> ProToolsExportSessionViewModel::sessionSwitchNotice() const
{
    // Outside the ready phase the prints on screen may be about to be replaced, or there is a
    // failure to show, so no notice is given.
    if (phase_.kind != Phase::Kind::ready) {
        return std::nullopt;
    }
    if (loadedSession_ && !openSession_) {
        return settingsQuoted(loadedSession_->name)
               + " is no longer open in Pro Tools. These prints were read from it.";
    }
    if (loadedSession_ && openSession_) {
        if (isSameSession(*loadedSession_, *openSession_)) {
            return std::nullopt;
        }
        return "Pro Tools switched to " + settingsQuoted(openSession_->name) + ". These prints were read from "
               + settingsQuoted(loadedSession_->name) + ".";
    }
    // Reached only when no session was loaded; the cases with a loaded session have returned
    // above.
    if (openSession_) {
        return settingsQuoted(openSession_->name) + " is open in Pro Tools now. Reload to read its tracks.";
    }
    return std::nullopt;
}

bool ProToolsExportSessionViewModel::canBounceFromChosenSource() const
{
    std::optional<std::string> version;
    // A version function supplied with the dependencies takes precedence; otherwise the running
    // application is looked up. The version stays empty if it cannot be found, and
    // mixSourceChecksApply decides what that means.
    if (deps_ && deps_->runningProToolsVersion) {
        version = deps_->runningProToolsVersion();
    } else {
        version = runningProToolsBundleVersion(sk::Workspace::shared());
    }
    return mixSourceChecksApply(version);
}

std::optional<std::string> ProToolsExportSessionViewModel::runningProToolsBundleVersion(sk::Workspace& workspace)
{
    const std::optional<sk::RunningApplication> running = SystemInfo::runningProTools(workspace);
    return running ? SystemInfo::lsappinfoBundleVersion(running->pid, workspace) : std::nullopt;
}

// --- Screen entry and resumption ---------------------------------------------------------------------

void ProToolsExportSessionViewModel::enterExportScreen()
{
    if (!deps_ || !deps_->settings) {
        return;
    }
    // The order matters from here on. The draft and the user-chosen flag must be in place before
    // reresolveMixSourceDefault reads them, and the formats are recorded as seeded last, so that
    // the record holds the values after matching to the session.
    const ExportData stored = deps_->settings->defaultExportData();
    setSettings(settingsDraftFromExportData(stored, deps_->defaults));
    setIsMixSourceUserChosen(isUserChosenMixSource(stored.routeOutput));
    setMixSourceIsSessionDefault(false);
    reresolveMixSourceDefault();
    matchFormatsToSession();
    setFormatsAsSeeded(settings_.formats);
}

void ProToolsExportSessionViewModel::restoreExportData(const ExportData& data)
{
    // Without dependencies the draft is still built, just without a default destination folder.
    setSettings(settingsDraftFromExportData(data, deps_ ? deps_->defaults : nullptr));
    std::vector<Print> ownPrints;
    // Prints marked as favorites are kept out of the session's own prints; the list on screen is
    // rebuilt at the end, once the prints and the mix source are set.
    std::copy_if(data.prints.begin(), data.prints.end(), std::back_inserter(ownPrints),
                 [](const Print& print) { return !print.favorite; });
    setSessionPrints(std::move(ownPrints));
    setIsMixSourceUserChosen(isUserChosenMixSource(data.routeOutput));
    setMixSourceIsSessionDefault(false);
    // A resumed job keeps its stored formats: they are not matched to the open session and not
    // recorded as seeded, unlike on screen entry.
    setFormatsAsSeeded(std::nullopt);
    reresolveMixSourceDefault();
    rebuildPrintList();
}

void ProToolsExportSessionViewModel::reresolveMixSourceDefault()
{
    // With no routes to judge against, the source and any substitution stay as they are until a
    // later call.
    if (routes_.empty()) {
        return;
    }
    // A user's choice is kept even if this session lacks it. The warnings report it instead of a
    // silent replacement.
    if (isMixSourceUserChosen_) {
        setAppliedMixSourceFallback(std::nullopt);
        setMixSourceFallback(std::nullopt);
        return;
    }

    // The mix source is worked on in a copy and published once, when it changed.
    std::optional<RouteOutput> source = settings_.mixSource;
    bool sourceChanged = false;
    // The lambda reads source at the moment of the call, so each path calls it after its last
    // change to source. A path that left without calling it would lose an undone substitution.
    const auto publishSource = [&] {
        if (sourceChanged) {
            SettingsDraft next = settings_;
            next.mixSource = source;
            setSettings(std::move(next));
        }
    };

    // A substitution still in force is undone first, so that the stored default is judged
    // afresh against the routes read now.
    if (appliedMixSourceFallback_ && source && source->name == appliedMixSourceFallback_->to.name
        && source->type == appliedMixSourceFallback_->to.type) {
        // The stored default returns only if both name and type still match the substitute, so a
        // source set since then is not overwritten. Say "Out 1-2" was replaced by "Monitor" in one
        // session: in the next, "Out 1-2" is tried again first. The value is copied out before the
        // record holding it is cleared below.
        source = appliedMixSourceFallback_->from;
        sourceChanged = true;
        setAppliedMixSourceFallback(std::nullopt);
        setMixSourceFallback(std::nullopt);
    }

    if (source && !mixSourceIsSessionDefault_) {
        // The default exists in this session, so it is used as it stands and any earlier
        // substitution is over.
        if (RouteResolution::resolve(source->name, routes_)) {
            setAppliedMixSourceFallback(std::nullopt);
            setMixSourceFallback(std::nullopt);
            publishSource();
            return;
        }
        const std::string missing = RouteOutput::cleanedName(source->name);
        if (const std::optional<RouteOutput> main = RouteResolution::mainOutput(routes_)) {
            const std::string used = RouteOutput::cleanedName(main->name);
            // This record keeps both complete routes so that the next call can undo the swap,
            // while the one below holds just the names for the message. Both are written before
            // source is overwritten, since they need the missing default.
            setAppliedMixSourceFallback(AppliedMixSourceFallback{*source, *main});
            setMixSourceFallback(MixSourceFallback{missing, used});
            source = main;
            sourceChanged = true;
            publishSource();
            AppLog::general().notice("export mix source: default '", pub(missing),
                                     "' is not in this session \u2014 re-resolved to the session's main output '",
                                     pub(used), "'");
            return;
        }
        // With no main output to fall back on, the missing default stays in the settings, where
        // mixSourceWarning can name it.
        setAppliedMixSourceFallback(std::nullopt);
        setMixSourceFallback(std::nullopt);
        publishSource();
        AppLog::general().notice("export mix source: default '", pub(missing),
                                 "' absent and the session's catalogue has no output path \u2014 keeping it and "
                                 "warning the user");
        return;
    }

    // No mix source, or one that follows the session's main output.
    setAppliedMixSourceFallback(std::nullopt);
    setMixSourceFallback(std::nullopt);
    // The main output may be absent. The source then becomes empty, and printsWithoutMixSource
    // reports the prints that need one.
    source = RouteResolution::mainOutput(routes_);
    sourceChanged = true;
    publishSource();
    // The flag sends the next call down this path again, so the source follows the main output of
    // whichever session is open then. It stays off when no output was found.
    setMixSourceIsSessionDefault(source.has_value());
    if (!source) {
        AppLog::general().notice(
            "export mix source: no bus in I/O Setup is mapped to a real output \u2014 no default to show");
    }
}

void ProToolsExportSessionViewModel::matchFormatsToSession()
{
    if (!deps_ || !deps_->sessionManager) {
        return;
    }
    const std::optional<ptk::SessionInfo>& open = deps_->sessionManager->currentSession();
    if (!open) {
        return;
    }
    SettingsDraft next = settings_;
    // Sample rate and bit depth of every format are overwritten with the session's; the other
    // fields keep their values.
    for (MultipleAudioFormat& format : next.formats) {
        format.sampleRate = open->sampleRate;
        format.bitDepth = open->bitDepth;
    }
    setSettings(std::move(next));
}

ProToolsExportSessionViewModel::SettingsDraft
ProToolsExportSessionViewModel::settingsDraftFromExportData(const ExportData& data, const sk::UserDefaults* defaults)
{
    SettingsDraft draft;
    draft.baseFileName = data.baseFileName;
    draft.fileSuffix = data.fileSuffixes;
    draft.namingStyle = data.namingStyle;
    draft.method = data.method;
    draft.mixSource = data.routeOutput;
    // A draft never starts with an empty format list: when none are stored, one new format takes
    // their place.
    draft.formats = data.multipleAudioFormats.empty() ? std::vector<MultipleAudioFormat>{newExportAudioFormat()}
                                                      : data.multipleAudioFormats;
    draft.addToProject = data.addToProject;
    draft.addToProjectPosition = data.addToProjectPosition;
    draft.location = data.location.value_or(ExportLocation{false, {}, false});
    // A stored folder is left untouched. Only an empty one is filled from the user's defaults, and
    // the flag below is cleared only when a folder was found.
    if (draft.location.customDirectory.empty() && defaults) {
        if (const std::optional<std::filesystem::path> folder = defaultDestinationFolder(*defaults)) {
            draft.location.customDirectory = folder->string();
            draft.location.goingToZezude = false;
        }
    }
    return draft;
}

bool ProToolsExportSessionViewModel::isUserChosenMixSource(const std::optional<RouteOutput>& route)
{
    // No stored route means that nothing was chosen, which lets reresolveMixSourceDefault pick the
    // main output.
    if (!route) {
        return false;
    }
    // A stored "Out 1-2" counts as the plain default, not as a choice, so it may be substituted
    // when a session lacks it. Through the key, "out 1-2" gives false as well, while "Out 3-4"
    // gives true and is kept. The key is built once, on first use.
    static const std::string mainOutputKey = settingsRouteKey("Out 1-2");
    return settingsRouteKey(route->name) != mainOutputKey;
}

} // namespace quenda
