/*
 * Drives the move of imported tracks onto duplicates of template tracks, one template at a time.
 * match groups the requests and awaits matchGroup for each group, merging what comes back into one
 * Result of moved names and warnings. matchGroup compares the track list before and after
 * duplicating to find the copies, pairs them with the imported tracks and passes the pairs to
 * matchWidths, which may drop some, and then to movePairs. That order matters: copies are counted,
 * checked and converted while they are still empty. The clipboard guard and the stop token are
 * state shared by all these steps.
 */
#include <Quenda2/automation/templates/ProToolsTemplateTrackMatcher.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/PhaseProgress.h>
#include <Quenda2/automation/tracks/ClipboardGuard.h>
#include <Quenda2/automation/windows/ProToolsLanguageGate.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <exception>
#include <utility>

// The matching run: per template track, one copy per imported track, widths made to match, the
// clips moved over, the emptied imported track deleted and the copy renamed after it. Every
// result Pro Tools gives back is checked; what cannot be finished is undone where it is safe and
// reported. Only tracks the duplication made are ever deleted as copies.
namespace quenda {

namespace {

using sk::log::pub;

// Handed with readDelayMs to readTrackList for the reads before and after duplicating;
// deleteAndConfirm passes its own, smaller number of attempts.
constexpr int readAttempts = 8;
constexpr int readDelayMs = 750;

// Builds a std::string so that warnings can be put together with + and string literals.
std::string label()
{
    return std::string(ProToolsTemplateTrackMatcher::warningLabel);
}

std::string curly(const std::string& name)
{
    return "\u201c" + name + "\u201d";
}

// Comma-separated names for warnings shown to the user, such as "Kick, Snare"; logList gives the
// same names as "Kick | Snare" for the log.
std::string warningList(const std::vector<std::string>& names)
{
    return sk::text::joined(names, ", ");
}

std::string logList(const std::vector<std::string>& names)
{
    return sk::text::joined(names, " | ");
}

// Keeps the order of the tracks and any repeated names, so that an index means the same track in
// both lists.
std::vector<std::string> namesOf(const std::vector<ptk::Track>& tracks)
{
    std::vector<std::string> names;
    for (const ptk::Track& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

bool isFolder(ptk::TrackType type)
{
    return type == ptk::TrackType::basicFolder || type == ptk::TrackType::routingFolder;
}

// Any format other than mono and stereo counts as having no width to convert to or from.
bool hasWidth(ptk::TrackFormat format)
{
    return format == ptk::TrackFormat::mono || format == ptk::TrackFormat::stereo;
}

// The first track named exactly `name`, else the first whose name matches it ignoring case.
std::optional<ptk::Track> candidateFor(const std::string& name, const std::vector<ptk::Track>& tracks)
{
    // The exact pass covers the whole list before case is ignored: with "kick" listed before
    // "Kick", asking for "Kick" gives the second track.
    const auto exact = std::find_if(tracks.begin(), tracks.end(), [&](const ptk::Track& t) { return t.name == name; });
    if (exact != tracks.end()) {
        return *exact;
    }
    const std::string lower = sk::text::lowercased(name);
    const auto loose = std::find_if(tracks.begin(), tracks.end(),
                                    [&](const ptk::Track& t) { return sk::text::lowercased(t.name) == lower; });
    if (loose != tracks.end()) {
        return *loose;
    }
    return std::nullopt;
}

// Rethrows the stored exception to sort it by type, since an exception_ptr can't be inspected
// directly. The pointer must not be null, as std::rethrow_exception requires.
bool leftOnClipboard(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ProToolsTemplateTrackMatcher::ClipsOnClipboard&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string clipsOnClipboardWarning(const std::vector<std::string>& imported)
{
    return label() + ": the clips of " + ClipboardGuard::quotedList(imported)
           + " are on Pro Tools' clipboard and must be pasted back by hand before anything else is cut or copied";
}

std::string heldBackWarning(const std::vector<std::string>& names)
{
    return label() + ": " + warningList(names)
           + " were left as imported, so that nothing is cut before those clips are pasted back";
}

} // namespace

// The clipboard guard is obtained from the PTSL client rather than created here, so the clips it
// holds are tied to that client and not to one matcher or one run.
ProToolsTemplateTrackMatcher::ProToolsTemplateTrackMatcher(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps,
                                                           sk::Sleeper& sleeper, const sk::Clock& clock,
                                                           sk::Workspace& workspace)
    : ptsl_(ptsl)
    , windowOps_(windowOps)
    , sleeper_(sleeper)
    , clock_(clock)
    , workspace_(workspace)
    , clipboard_(ClipboardGuard::of(ptsl))
{
}

QCoro::Task<void> ProToolsTemplateTrackMatcher::pause(std::chrono::milliseconds duration)
{
    co_await sleeper_.sleep(duration, stop_);
}

// Runs the groups in turn and returns what was moved together with the warnings. Problems with a
// group become warnings rather than exceptions, so one bad template doesn't keep the next from
// being tried.
QCoro::Task<ProToolsTemplateTrackMatcher::Result> ProToolsTemplateTrackMatcher::match(std::vector<Request> requests,
                                                                                      std::vector<ImportPhase> plan,
                                                                                      ImportProgressCallback progress,
                                                                                      std::stop_token stop)
{
    // Stored before the first wait because pause reads the member. The object therefore serves one
    // run at a time: a second match would replace the token of the first.
    stop_ = std::move(stop);
    Result result;
    const std::vector<Group> groups = groupRequests(requests);
    if (groups.empty()) {
        co_return result;
    }
    // Clips an earlier step left on the clipboard: every group stays as imported (matchGroup
    // says so for its tracks), and the user is told where those clips are first.
    auto holding = clipboard_->held();
    // This doesn't return early. The language check and the loop still run, so a held clipboard
    // can end in this warning plus one from each group naming its own tracks.
    if (const std::vector<std::string> held = co_await std::move(holding); !held.empty()) {
        automationLogger().error("templateMatch: the clips of [", pub(logList(held)),
                                 "] are on Pro Tools' clipboard \u2014 no track is moved");
        result.warnings.push_back(clipsOnClipboardWarning(held));
    }
    // Checked once, before any track is touched, so returning here leaves nothing to undo.
    const bool english = co_await ProToolsLanguageGate::check(workspace_);
    if (!english) {
        automationLogger().error(
            "templateMatch: Pro Tools UI is not English \u2014 the Duplicate dialog cannot be driven");
        result.warnings.push_back(label()
                                  + ": Pro Tools' interface isn't English, so its Duplicate dialog couldn't be driven "
                                    "\u2014 tracks were left as imported");
        co_return result;
    }
    const auto groupCount = static_cast<std::int64_t>(groups.size());
    std::int64_t done = 0;
    for (const Group& group : groups) {
        // Tested between groups; groups not reached get neither a warning nor a progress step.
        if (stopRequested()) {
            break;
        }
        Result groupResult;
        try {
            // If this throws, the assignment doesn't happen and groupResult stays empty, so only
            // the warning added in the handler is merged for the group.
            groupResult = co_await matchGroup(group.template_, group.tracks);
        } catch (...) {
            // The group's steps report their own failures; this only keeps an unforeseen one
            // from ending the run silently.
            const std::string error = sk::describe(std::current_exception());
            automationLogger().error("templateMatch: matching onto '", pub(group.template_), "' stopped: ", pub(error));
            groupResult.warnings.push_back(label() + ": matching onto " + curly(group.template_) + " stopped early ("
                                           + error + ") \u2014 check its tracks");
        }
        result.moved.insert(groupResult.moved.begin(), groupResult.moved.end());
        result.warnings.insert(result.warnings.end(), groupResult.warnings.begin(), groupResult.warnings.end());
        // Counts groups finished, whether they succeeded or not: with three groups of which the
        // second fails, progress is still reported as 1, 2 and 3 of 3.
        ++done;
        templateMatchProgress(done, groupCount, plan, progress);
    }
    automationLogger().notice("templateMatch: ", pub(static_cast<std::int64_t>(result.moved.size())), "/",
                              pub(static_cast<std::int64_t>(requests.size())),
                              " track(s) moved onto template duplicates across ", pub(groupCount), " template(s)");
    co_return result;
}

// Turns the requested name into the audio track to duplicate: the named track itself or, for a
// folder, the first audio track in list order that lies anywhere below it. The candidate is
// settled by name before its type is looked at, so an exact match of another type gives nullopt
// even if an audio track matches when case is ignored.
std::optional<ptk::Track> ProToolsTemplateTrackMatcher::resolveTemplateTrack(const std::string& name,
                                                                             const std::vector<ptk::Track>& tracks)
{
    const std::optional<ptk::Track> candidate = candidateFor(name, tracks);
    if (!candidate) {
        return std::nullopt;
    }
    if (candidate->type == ptk::TrackType::audio) {
        return candidate;
    }
    if (!isFolder(candidate->type)) {
        return std::nullopt;
    }
    // Gives the folder above a given name, which lets the loop below climb from a track through
    // nested folders.
    const std::map<std::string, std::string> parents = parentsByName(tracks);
    for (const ptk::Track& track : tracks) {
        if (track.type != ptk::TrackType::audio) {
            continue;
        }
        std::set<std::string> seen;
        std::string current = track.parent;
        // Climbs one folder per pass. With the folder "Drums" as candidate, "Kit" inside it and
        // the audio track "Kick" inside "Kit", current goes from "Kit" to "Drums" and "Kick" is
        // returned. A track at the top level has an empty parent and skips the loop.
        while (!current.empty()) {
            // A repeated name means the climb has come full circle, for example "A" inside "B"
            // inside "A". Without this check the loop wouldn't end.
            if (!seen.insert(current).second) {
                break; // folder names that loop through their parents
            }
            if (current == candidate->name) {
                return track;
            }
            const auto parent = parents.find(current);
            // A parent that isn't in the map ends the climb, as if the top level had been reached.
            current = parent == parents.end() ? std::string() : parent->second;
        }
    }
    return std::nullopt;
}

// Sorts the tracks that are new since duplicating into copies and others, keeping their order. The
// copies list decides what may later be filled or deleted.
ProToolsTemplateTrackMatcher::NewTracks
ProToolsTemplateTrackMatcher::splitNewTracks(const std::vector<ptk::Track>& added, const ptk::Track& resolved)
{
    NewTracks split;
    for (const ptk::Track& track : added) {
        // Both tests must hold. For "Kick" in the folder "Drums", a new "Kick.dup1" in "Drums" is
        // a copy; the same name in another folder, or a new "Snare" in "Drums", is not.
        const bool isCopy = track.parent == resolved.parent && track.name.starts_with(resolved.name);
        (isCopy ? split.copies : split.unrelated).push_back(track);
    }
    return split;
}

// Handles one template from the first track list to the last rename. Each early return before the
// duplication leaves the session as it was, while the later ones remove the copies they know of.
// The parameters are taken by value so that they live in the coroutine's frame across its
// suspensions.
QCoro::Task<ProToolsTemplateTrackMatcher::Result>
ProToolsTemplateTrackMatcher::matchGroup(std::string templateName, std::vector<std::string> tracks)
{
    Result result;
    const auto named = static_cast<std::int64_t>(tracks.size());
    // Asked again for each group because a move in an earlier group may have stranded clips since
    // match looked.
    if (clipboard_->isHeld()) {
        result.warnings.push_back(heldBackWarning(tracks));
        co_return result;
    }
    // This snapshot serves twice: the template and the imported tracks are looked up in it, and
    // the copies are later found as the names it lacks. It has to be read before duplicating.
    const std::optional<std::vector<ptk::Track>> before = co_await readTrackList(readAttempts, readDelayMs);
    if (!before) {
        result.warnings.push_back(label() + ": couldn't read the session's tracks \u2014 " + std::to_string(named)
                                  + " track(s) left as imported");
        co_return result;
    }
    const TracksByName byName = tracksByName(*before);
    const std::optional<ptk::Track> resolved = resolveTemplateTrack(templateName, *before);
    if (!resolved) {
        const std::string lower = sk::text::lowercased(templateName);
        // Only picks the wording: no track of that name at all, or one that exists but gave no
        // audio track to duplicate.
        const auto similar = std::find_if(before->begin(), before->end(), [&](const ptk::Track& track) {
            return sk::text::lowercased(track.name) == lower;
        });
        const std::string reason = similar == before->end() ? "isn't in the session" : notAudioReason(*similar);
        automationLogger().error("templateMatch: template track '", pub(templateName), "' ", pub(reason),
                                 " \u2014 skipping ", pub(named), " track(s)");
        result.warnings.push_back(label() + ": template track " + curly(templateName) + " " + reason + ", so "
                                  + warningList(tracks) + " were left as imported");
        co_return result;
    }
    const std::string resolvedName = resolved->name;
    // The candidate is looked up again because resolved holds only the audio track, which doesn't
    // tell whether the request named a folder.
    if (const auto candidate = candidateFor(templateName, *before); candidate && isFolder(candidate->type)) {
        automationLogger().notice("templateMatch: '", pub(templateName),
                                  "' is a folder \u2014 duplicating its member '", pub(resolvedName),
                                  "' (duplicates land inside the folder)");
    }

    std::vector<ptk::Track> eligible;
    // Only the tracks that pass are counted for the duplication: five names of which two are
    // turned down ask for three copies.
    for (const std::string& name : tracks) {
        if (auto track = eligibleImportedTrack(name, byName, result.warnings, warningLabel)) {
            eligible.push_back(std::move(*track));
        }
    }
    if (eligible.empty()) {
        co_return result;
    }
    const std::vector<std::string> eligibleNames = namesOf(eligible);
    const std::vector<std::string> beforeNames = namesOf(*before);
    // New tracks are recognised by name alone, so a set of names is enough, and repeated names in
    // the session don't matter.
    const std::set<std::string> namesBefore(beforeNames.begin(), beforeNames.end());
    const auto asked = static_cast<std::int64_t>(eligible.size());

    // The exception is kept and dealt with after the handler because C++ allows no co_await inside
    // a catch block. The other steps that await during their clean-up use the same pattern.
    std::exception_ptr duplicateFailure;
    try {
        co_await duplicateTrack(resolvedName, asked);
    } catch (...) {
        duplicateFailure = std::current_exception();
    }
    if (duplicateFailure) {
        automationLogger().error("templateMatch: duplicating '", pub(resolvedName), "' \u00d7", pub(asked),
                                 " failed: ", pub(sk::describe(duplicateFailure)));
        result.warnings.push_back(label() + ": Pro Tools' Duplicate dialog couldn't be driven for "
                                  + curly(templateName) + " \u2014 " + warningList(eligibleNames)
                                  + " were left as imported");
        co_return result;
    }

    const std::optional<std::vector<ptk::Track>> after = co_await readTrackList(readAttempts, readDelayMs);
    // Without a second list the copies can't be told from other tracks, so nothing is deleted and
    // the user is asked to look.
    if (!after) {
        result.warnings.push_back(label() + ": couldn't read the session after duplicating " + curly(templateName)
                                  + " \u2014 check it for extra copies");
        co_return result;
    }
    // A track something else added meanwhile is not a copy: it is never deleted or filled here.
    const NewTracks added = splitNewTracks(tracksNotNamed(*after, namesBefore), *resolved);
    for (const ptk::Track& other : added.unrelated) {
        automationLogger().notice("templateMatch: '", pub(other.name), "' appeared while duplicating '",
                                  pub(resolvedName), "' but isn't one of its copies \u2014 left alone");
    }
    const std::vector<ptk::Track>& copies = added.copies;
    const std::vector<std::string> copyNames = namesOf(copies);
    const auto made = static_cast<std::int64_t>(copies.size());
    // The pairing below indexes copies by the position of each eligible track, so the counts must
    // be equal. If 3 were asked for and 2 appeared, both are removed and no clips move; if none
    // appeared, removeEmptyCopies gets an empty list and returns at once.
    if (made != asked) {
        automationLogger().error("templateMatch: asked for ", pub(asked), " duplicate(s) of '", pub(resolvedName),
                                 "', got ", pub(made), " [", pub(logList(copyNames)), "] \u2014 undoing");
        co_await removeEmptyCopies(copyNames);
        result.warnings.push_back(label() + ": Pro Tools made " + std::to_string(made) + " copies of "
                                  + curly(resolvedName) + " where " + std::to_string(asked)
                                  + " were asked for \u2014 the copies were removed and " + warningList(eligibleNames)
                                  + " left as imported");
        co_return result;
    }
    // Tested before any clips are cut, so the copies can still be deleted without losing material.
    if (std::any_of(copies.begin(), copies.end(),
                    [](const ptk::Track& copy) { return copy.type != ptk::TrackType::audio; })) {
        co_await removeEmptyCopies(copyNames);
        result.warnings.push_back(label() + ": the copies of " + curly(resolvedName)
                                  + " weren't audio tracks \u2014 they were removed and " + warningList(eligibleNames)
                                  + " left as imported");
        co_return result;
    }
    automationLogger().notice("templateMatch: '", pub(resolvedName), "' \u00d7", pub(made), " \u2192 [",
                              pub(logList(copyNames)), "]");

    // Pairs by position: the first eligible track gets the first copy, the second gets the next.
    // The copies come from the same template track, so the order affects only which of them takes
    // which name.
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < eligible.size(); ++i) {
        pairs.push_back(Pair{eligible[i], copies[i]});
    }
    // Comes before the moves so that a copy that can't be converted is still empty and can be
    // deleted. Pairs may be dropped here, even down to none, in which case movePairs has nothing
    // to do.
    co_await matchWidths(pairs, *resolved, result.warnings);
    co_await movePairs(pairs, resolvedName, result);
    co_return result;
}

// Makes the copies as wide as their imported tracks and removes from pairs those for which that
// fails. Pairs still present on return are the ones whose clips will be moved, so a pair must
// leave the list whenever its copy is deleted.
QCoro::Task<void> ProToolsTemplateTrackMatcher::matchWidths(std::vector<Pair>& pairs, ptk::Track resolved,
                                                            std::vector<std::string>& warnings)
{
    const std::string& resolvedName = resolved.name;
    // With no known starting width there is nothing to plan from. The pairs are kept and their
    // clips still move; the warning names just the imported tracks that are themselves mono or
    // stereo.
    if (!hasWidth(resolved.format)) {
        std::vector<std::string> withWidth;
        for (const Pair& pair : pairs) {
            if (hasWidth(pair.imported.format)) {
                withWidth.push_back(pair.imported.name);
            }
        }
        if (!withWidth.empty()) {
            automationLogger().error("templateMatch: '", pub(resolvedName), "' reports width ",
                                     pub(ptk::displayName(resolved.format)),
                                     " \u2014 no width conversion for this group");
            warnings.push_back(label() + ": Pro Tools didn't report the width of " + curly(resolvedName)
                               + ", so its copies weren't converted \u2014 check " + warningList(withWidth)
                               + " are mono/stereo as intended");
        }
        co_return;
    }
    // Worked out once from the full list and left unchanged while pairs shrinks. toMono and
    // toStereo hold names of copies, whereas unknownWidth holds names of imported tracks, which is
    // why the two clean-ups below compare different members of a pair.
    const WidthPlan plan = widthPlan(pairs, resolved.format);
    // Holds pointers into plan rather than copies of its lists, so plan has to outlive the loop.
    const std::vector<std::pair<const std::vector<std::string>*, ptk::TrackFormat>> conversions{
        {&plan.toMono, ptk::TrackFormat::mono}, {&plan.toStereo, ptk::TrackFormat::stereo}};
    for (const auto& [names, format] : conversions) {
        if (names->empty()) {
            continue;
        }
        // Returns the names that were converted, and the rest count as failed. If "Kick.dup1" and
        // "Kick.dup2" are to become mono and only the first comes back, the second is deleted, its
        // imported track stays as it was, and the first pair goes on.
        const std::set<std::string> converted = co_await convertWidth(*names, format);
        std::vector<std::string> notConverted;
        std::copy_if(names->begin(), names->end(), std::back_inserter(notConverted),
                     [&](const std::string& name) { return !converted.contains(name); });
        if (notConverted.empty()) {
            continue;
        }
        automationLogger().error("templateMatch: ", pub(static_cast<std::int64_t>(notConverted.size())),
                                 " duplicate(s) not converted to ", pub(ptk::displayName(format)), " [",
                                 pub(logList(notConverted)), "]");
        const std::set<std::string> dropped(notConverted.begin(), notConverted.end());
        std::vector<std::string> droppedImported;
        // The imported names are collected first, because once the pairs are dropped nothing links
        // a copy to its imported track.
        for (const Pair& pair : pairs) {
            if (dropped.contains(pair.copy.name)) {
                droppedImported.push_back(pair.imported.name);
            }
        }
        dropPairsByCopyName(pairs, dropped);
        co_await removeEmptyCopies(notConverted);
        warnings.push_back(label() + ": the copies for " + warningList(droppedImported) + " couldn't be made "
                           + sk::text::lowercased(ptk::displayName(format))
                           + " \u2014 those tracks were left as imported");
    }
    if (!plan.unknownWidth.empty()) {
        const std::set<std::string> unknown(plan.unknownWidth.begin(), plan.unknownWidth.end());
        std::vector<std::string> theirCopies;
        // Translates the imported names into their copies while the pairs still exist; the copies
        // are what gets deleted.
        for (const Pair& pair : pairs) {
            if (unknown.contains(pair.imported.name)) {
                theirCopies.push_back(pair.copy.name);
            }
        }
        dropPairsByImportedName(pairs, unknown);
        co_await removeEmptyCopies(theirCopies);
        warnings.push_back(label() + ": the width of " + warningList(plan.unknownWidth)
                           + " couldn't be read, so they were left as imported");
    }
}

// Takes each remaining pair through move, delete and rename in that order. The pairs are a private
// copy, while result belongs to the caller, which awaits this coroutine and so keeps it alive.
QCoro::Task<void> ProToolsTemplateTrackMatcher::movePairs(std::vector<Pair> pairs, std::string resolvedName,
                                                          Result& result)
{
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        if (stopRequested()) {
            break; // the pairs not reached keep their copies
        }
        const std::string imported = pairs[index].imported.name;
        const std::string copy = pairs[index].copy.name;
        std::exception_ptr moveFailure;
        try {
            // Throws ClipsOnClipboard when pasting onto the copy failed twice and pasting back
            // onto the imported track failed as well. If the paste back worked, the error from the
            // second paste is thrown instead.
            co_await moveClips(imported, copy);
        } catch (...) {
            moveFailure = std::current_exception();
        }
        if (moveFailure) {
            const bool clipsStranded = leftOnClipboard(moveFailure);
            automationLogger().error("templateMatch: '", pub(imported), "' \u2192 '", pub(copy),
                                     "' failed: ", pub(sk::describe(moveFailure)));
            // The clipboard isn't holding stranded clips in this case, so the loop can carry on
            // with the next pair once this copy is removed.
            if (!clipsStranded) {
                std::vector<std::string> unused(1, copy);
                co_await removeEmptyCopies(std::move(unused));
                result.warnings.push_back(label() + ": " + curly(imported)
                                          + " couldn't be moved onto its template copy \u2014 it was left as imported");
                continue;
            }
            // The clips exist only on the clipboard now: the copy stays, and nothing further is
            // cut while the guard holds them, so the remaining pairs stay as imported.
            if (!clipboard_->isHeld()) {
                co_await clipboard_->strand(std::vector<std::string>(1, imported));
            }
            result.warnings.push_back(clipsOnClipboardWarning(std::vector<std::string>(1, imported)));
            std::vector<std::string> heldBack;
            std::vector<std::string> unusedCopies;
            // Starts after the failed pair because that one has its own warning. With five pairs
            // and a failure at index 1, the pairs at 2, 3 and 4 are held back and their copies
            // removed, while the copy at index 1 stays.
            for (std::size_t rest = index + 1; rest < pairs.size(); ++rest) {
                heldBack.push_back(pairs[rest].imported.name);
                unusedCopies.push_back(pairs[rest].copy.name);
            }
            if (!heldBack.empty()) {
                co_await removeEmptyCopies(unusedCopies);
                result.warnings.push_back(heldBackWarning(heldBack));
            }
            break;
        }
        // Recorded as soon as the clips are on the copy, so the track counts as moved even if the
        // delete or the rename below fails.
        result.moved.insert(imported);
        // Must succeed before the rename, since the copy is about to take this name. True means
        // that a fresh track list no longer contains it, not merely that the delete call returned.
        const bool deleted = co_await deleteAndConfirm(imported);
        if (!deleted) {
            result.warnings.push_back(label() + ": the emptied " + curly(imported)
                                      + " couldn't be deleted \u2014 its clips are on " + curly(copy)
                                      + ", which keeps that name");
            continue;
        }
        std::exception_ptr renameFailure;
        try {
            // By now the imported track is gone and the copy is the only track with its clips, so
            // a failure here is only reported and the copy is kept under its current name.
            co_await ptsl_.renameTargetTrack(copy, imported);
        } catch (...) {
            renameFailure = std::current_exception();
        }
        if (renameFailure) {
            automationLogger().error("templateMatch: rename '", pub(copy), "' \u2192 '", pub(imported),
                                     "' failed: ", pub(sk::describe(renameFailure)));
            result.warnings.push_back(label() + ": the copy holding " + curly(imported)
                                      + "'s clips couldn't be renamed \u2014 it is still called " + curly(copy));
            continue;
        }
        automationLogger().notice("templateMatch: '", pub(imported), "' \u2190 '", pub(resolvedName), "' (via '",
                                  pub(copy), "')");
    }
}

} // namespace quenda
