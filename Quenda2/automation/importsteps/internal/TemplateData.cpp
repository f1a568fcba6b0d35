// A template's track structure brought into the open session through Import Session Data. Rows
// the session holds already are set aside under temporary names first, so that the imported rows
// keep the template's exact names; afterwards the copies are cleaned up and the names given back.
// Whatever way the step ends, every rename it made is undone and its anchor track removed.

#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/templates/ProToolsTemplateReconciliation.h>
#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;
namespace Reconciliation = ProToolsTemplateReconciliation;
using Names = std::vector<std::string>;
using Tracks = std::vector<ptk::Track>;

constexpr int settlingBudgetMs = 10000;

// Signed, so that setAside can hold either this count or the result of std::count_if in one
// variable.
std::int64_t count(const auto& items)
{
    return static_cast<std::int64_t>(items.size());
}

std::string countText(const auto& items)
{
    return std::to_string(items.size());
}

Names trackNames(const Tracks& tracks)
{
    Names names;
    names.reserve(tracks.size());
    for (const ptk::Track& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

std::set<std::string> nameSet(const Tracks& tracks)
{
    // Kept in a local because both iterators below must come from the same vector; two calls of
    // trackNames would give iterators into two different ones.
    const Names names = trackNames(tracks);
    return {names.begin(), names.end()};
}

Names sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The session's tracks; none when Pro Tools cannot list them. Never throws.
QCoro::Task<std::optional<Tracks>> readTracks(ptk::PTSLClient& ptsl)
{
    // An empty optional means the list could not be read, an empty vector that the session has no
    // tracks. The callers depend on the difference: setAside reverts on an unreadable list, while
    // deleteCopies and placeMissingTopLevelRows simply stop.
    std::optional<Tracks> tracks;
    try {
        tracks = co_await ptsl.trackList();
    } catch (...) {
        tracks.reset();
    }
    co_return tracks;
}

// The step's state from the first rename on: what must be undone however the step ends.
struct TemplateRun {
    // The references point at what the running ImportSteps holds, so a run must not outlive it.
    // importTemplateData keeps the run in its own coroutine frame, which also keeps it alive
    // across every await of the methods below.
    TrackNaming& naming;
    ptk::PTSLClient& ptsl;
    DAWWindowOps& windowOps;
    sk::Sleeper& sleeper;
    sk::Workspace& workspace;
    const sk::Clock& clock;
    MultiTrackImportData data;
    std::string label;
    // Original name first, temporary name second. A pair is added after its rename went through,
    // so undo() gives back just the names that were really changed.
    std::vector<TrackNaming::RenamePair> pairs{};
    // The name of the anchor track from its creation until undo() takes it over; empty when the
    // session had no tracks to begin with.
    std::optional<std::string> anchor{};
    // Filled by the steps below and by undo() itself, so a result has to be taken from it after
    // undo(), not before.
    Names warnings{};

    std::string warning(const std::string& text) const { return label + ": " + text; }

    // The anchor removed (when there is one) and every rename undone; adds their warnings.
    QCoro::Task<void> undo()
    {
        if (anchor) {
            const std::string name = *anchor;
            // Cleared before the await, so that a second undo() does not try to delete the same
            // track again, even when this removal throws. The name is copied first because the
            // reset destroys it.
            anchor.reset();
            auto removal = naming.deleteAnchorTrack(name, warnings);
            co_await std::move(removal);
        }
        auto restoration = naming.restoreTemporaryNames(pairs, warnings);
        co_await std::move(restoration);
        // Cleared once the restoration has come back, which makes a repeated undo() start from an
        // empty list. If the restoration throws, the pairs stay for the next undo().
        pairs.clear();
    }

    // Each present row under its temporary name; false (the pairs made undone, the warning added)
    // when Pro Tools refused one or does not list them all.
    QCoro::Task<bool> setAside(Names present)
    {
        // Renames go one by one and stop at the first refusal. With rows A, B and C and a refusal
        // at B, pairs holds A alone: A gets its name back and C was not touched.
        for (const std::string& name : present) {
            const std::string temporary = name + std::string(Reconciliation::setAsideSuffix);
            // The exception is carried out of the handler because C++ does not allow co_await
            // inside a catch block, and undo() has to be awaited. The other steps here use the
            // same pattern.
            std::exception_ptr failure;
            try {
                co_await ptsl.renameTargetTrack(name, temporary);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                automationLogger().error("template: couldn't rename '", pub(name),
                                         "' away: ", pub(sk::describe(failure)));
                co_await undo();
                warnings.push_back(warning("the session's \u201C" + name
                                           + "\u201D couldn't be set aside, so the template wasn't imported"));
                co_return false;
            }
            pairs.emplace_back(name, temporary);
        }

        auto reading = readTracks(ptsl);
        const std::optional<Tracks> listed = co_await std::move(reading);
        // Starts at the full number of pairs, so a list that cannot be read counts as no rename
        // having worked. With three pairs and no list it stays 3 and all three are reverted; with
        // a readable list it becomes the number of temporary names missing from it.
        std::int64_t notVisible = count(pairs);
        if (listed) {
            const std::set<std::string> names = nameSet(*listed);
            notVisible = std::count_if(pairs.begin(), pairs.end(),
                                       [&names](const auto& pair) { return !names.contains(pair.second); });
        }
        // A rename call that returned without an error is not enough: the import would clash with
        // any row still under its own name, so every temporary name has to show up in the list
        // before the step goes on.
        if (notVisible == 0) {
            co_return true;
        }
        automationLogger().error("template: ", pub(notVisible),
                                 " rename(s) not visible in the track list \u2014 reverting");
        co_await undo();
        warnings.push_back(warning("Pro Tools didn't accept the temporary names, so the template wasn't imported"));
        co_return false;
    }

    // Pro Tools settled after the import, with the pop-up menu or dialog it left up closed.
    QCoro::Task<void> settle()
    {
        // Waiting comes first, so that the menu or dialog is looked for once Pro Tools has calmed
        // down or the time budget has been handed over to the wait. Without an application element
        // there is nothing to search, and the step goes on without a warning.
        co_await windowOps.awaitQuiescence(settlingBudgetMs);
        const std::optional<sk::ax::Element> application =
            AXUIAutomator::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace));
        if (!application) {
            co_return;
        }
        ProToolsAX::dismissOrphanPopUpMenu(*application, sleeper, workspace);
        if (ProToolsAX::dismissUnexpectedModal(*application, {}, sleeper, workspace)) {
            automationLogger().notice("template: dismissed a dialog Pro Tools left up after Import Session Data");
        }
    }

    // Deletes the names; a warning for those still listed afterwards (none when the list cannot
    // be read).
    QCoro::Task<void> deleteCopies(Names names, std::string failureLine)
    {
        ProToolsTrackDeletion deletion(ptsl, windowOps, sleeper, workspace);
        std::exception_ptr failure;
        // The exception only reaches the log; the warning is decided by the track list read
        // afterwards. A deletion that throws after removing everything therefore warns about
        // nothing, and one that returns normally but leaves a row behind does warn.
        try {
            co_await deletion.deleteTracks(names);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            automationLogger().error("template: ", pub(failureLine), ": ", pub(sk::describe(failure)));
        }
        auto reading = readTracks(ptsl);
        const std::optional<Tracks> listed = co_await std::move(reading);
        if (!listed) {
            co_return;
        }
        const std::set<std::string> present = nameSet(*listed);
        Names left;
        // With copies A, B and C asked for and B still listed, left holds B and the user is told
        // about that one row.
        std::copy_if(names.begin(), names.end(), std::back_inserter(left),
                     [&present](const std::string& name) { return present.contains(name); });
        if (!left.empty()) {
            warnings.push_back(warning(countText(left)
                                       + " duplicated template row(s) couldn't be deleted \u2014 remove "
                                       + sk::text::joined(sorted(left), ", ") + " by hand"));
        }
    }

    // New rows moved into the session's own set-aside folders; the copies of present rows and
    // the unlisted clash copies deleted.
    QCoro::Task<void> reconcile(Names present, Names missing, std::set<std::string> namesBefore)
    {
        auto readingAfter = readTracks(ptsl);
        const std::optional<Tracks> afterRead = co_await std::move(readingAfter);
        // An unreadable list is treated as an empty one, so that no row counts as new.
        const Tracks after = afterRead.value_or(Tracks{});
        Tracks newRows;
        // New means a name that was not there just before the import. A present row "Kick" has its
        // temporary name by then, so an imported "Kick" is not in namesBefore and counts as new,
        // while the set-aside row and the anchor do not.
        std::copy_if(after.begin(), after.end(), std::back_inserter(newRows),
                     [&namesBefore](const ptk::Track& track) { return !namesBefore.contains(track.name); });
        const Tracks copies = Reconciliation::copiesOfPresentRows(newRows, present);
        automationLogger().notice("template: ", pub(count(newRows)), " new row(s), ", pub(count(copies)),
                                  " of them copies of rows the session already had");

        // Worked out while the session's rows still carry their temporary names, since only then
        // can the session's own folder be told by name from the imported copy of it.
        const Reconciliation::RescuePlan plan = Reconciliation::rescuePlan(data.templateRows, present, missing, after);
        ProToolsTrackReorder reorder(ptsl, windowOps, sleeper, workspace, clock);
        // The moves have to come before any deletion: a new row may sit inside the copy of a
        // folder the session already had, and that copy is to go.
        for (const Reconciliation::Rescue& rescue : plan.rescues) {
            automationLogger().notice("template: rescuing [", pub(sk::text::joined(rescue.members, " | ")), "] into '",
                                      pub(rescue.destination), "'");
            auto placing = reorder.placeInFolders(rescue.members, rescue.destination);
            const Names placed = co_await std::move(placing);
            // These messages are passed on as they come, without the label that warning() puts in
            // front.
            warnings.insert(warnings.end(), placed.begin(), placed.end());
        }
        if (!plan.unreachable.empty()) {
            automationLogger().error("template: ", pub(count(plan.unreachable)),
                                     " row(s) belong inside a nested folder, which 'Move to' cannot reach [",
                                     pub(sk::text::joined(plan.unreachable, " | ")), "]");
            warnings.push_back(warning(
                countText(plan.unreachable)
                + " template row(s) couldn't be moved into the folder they belong to (Pro Tools' \u201CMove to\u201D "
                  "can't reach a folder inside another folder) \u2014 place "
                + sk::text::joined(plan.unreachable, ", ") + " by hand"));
        }

        auto readingCurrent = readTracks(ptsl);
        const std::optional<Tracks> currentRead = co_await std::move(readingCurrent);
        // Read again because the moves have changed what the copied folders hold, and
        // duplicateRows sorts the copies into those to delete and those to keep by this list. If
        // the second reading fails, the list from before the moves stands in.
        const Tracks current = currentRead.value_or(after);
        const Reconciliation::DuplicateCleanup duplicates = Reconciliation::duplicateRows(copies, current);
        // Taken from newRows, the rows as imported, and not from the current list; namesBefore
        // tells which names the session had at that moment.
        const Names unlisted = Reconciliation::copiesOfUnlistedRows(newRows, data.templateRows, namesBefore);
        if (!unlisted.empty()) {
            automationLogger().notice("template: deleting ", pub(count(unlisted)),
                                      " copy(ies) of rows the template holds but does not list [",
                                      pub(sk::text::joined(unlisted, " | ")), "]");
            auto deleting = deleteCopies(unlisted, "deleting the unlisted copies failed");
            co_await std::move(deleting);
        }
        // Copies that still hold tracks are reported and left alone rather than deleted along with
        // their contents.
        if (!duplicates.toKeep.empty()) {
            automationLogger().notice("template: keeping ", pub(count(duplicates.toKeep)),
                                      " copy row(s) that still hold something the session didn't have [",
                                      pub(sk::text::joined(duplicates.toKeep, " | ")), "]");
            warnings.push_back(warning(countText(duplicates.toKeep)
                                       + " duplicated template row(s) were left in place because they still hold "
                                         "tracks \u2014 check "
                                       + sk::text::joined(duplicates.toKeep, ", ")));
        }
        if (!duplicates.toDelete.empty()) {
            automationLogger().notice("template: deleting ", pub(count(duplicates.toDelete)), " duplicate(s) [",
                                      pub(sk::text::joined(duplicates.toDelete, " | ")), "]");
            auto deleting = deleteCopies(duplicates.toDelete, "deleting the duplicates failed");
            co_await std::move(deleting);
        }
    }

    // The missing top-level rows put where the template has them.
    QCoro::Task<void> placeMissingTopLevelRows(Names missing)
    {
        // Called after undo(), so this list shows the session's own names again and the anchor is
        // out of the way. When it cannot be read, the rows stay where the import put them.
        auto reading = readTracks(ptsl);
        const std::optional<Tracks> listed = co_await std::move(reading);
        if (!listed) {
            co_return;
        }
        const std::optional<Names> order =
            Reconciliation::missingTopLevelPlacement(missing, data.templateRows, *listed);
        // Without a placement to apply, the track order is left alone and no reorder driver is
        // created.
        if (!order) {
            co_return;
        }
        automationLogger().notice("template: placing the missing top-level row(s) where the template has them");
        ProToolsTrackReorder reorder(ptsl, windowOps, sleeper, workspace, clock);
        auto reordering = reorder.reorderToEditorOrder(*order);
        const Names messages = co_await std::move(reordering);
        warnings.insert(warnings.end(), messages.begin(), messages.end());
    }

    // From the anchor to the end of the step, once the present rows (if any) are set aside.
    QCoro::Task<Names> importAndReconcile(Reconciliation::Presence presence, Tracks initial)
    {
        // A session without tracks gets no anchor. Storing the name in the member is what lets
        // undo() remove the track on every later way out.
        if (!initial.empty()) {
            anchor = co_await naming.createAnchorTrack();
        }
        // Read after both the renames and the anchor, so that neither shows up as an imported row
        // in reconcile. Moving this reading up would make the anchor look new.
        auto readingBefore = readTracks(ptsl);
        const std::optional<Tracks> beforeImport = co_await std::move(readingBefore);
        const std::set<std::string> namesBefore = nameSet(beforeImport.value_or(initial));

        // importTemplateData has turned away a missing or empty path before a run is created.
        const std::string path = data.templatePath.value_or(std::string());
        std::exception_ptr failure;
        try {
            const std::string noTrackDataPreset;
            auto importing = ptsl.importSessionData(
                path, ptk::PTSLMatchTrackOptions::importAsNewTrack, ptk::PTSLMainPlaylistOptions::doNotImport,
                ptk::PTSLAudioMediaOptions::linkToSource, noTrackDataPreset, false, false, false);
            co_await std::move(importing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            const std::string description = sk::describe(failure);
            automationLogger().error("template: Import Session Data failed for '", pub(path), "': ", pub(description));
            // The undo comes before the message is chosen, because the warnings it adds decide
            // whether the error may say that nothing was changed.
            co_await undo();
            // When the template's tracks were asked for, a failed import is an error that is
            // thrown. Otherwise it is a warning in the returned list, and the caller carries on.
            if (data.importsTemplateTracks) {
                // The session is back as it was only when the undo left nothing to report.
                if (warnings.empty()) {
                    throw CoreError::automationFailed(
                        "Pro Tools couldn't import the template's tracks, so nothing was changed. " + description);
                }
                throw CoreError::automationFailed("Pro Tools couldn't import the template's tracks. " + description
                                                  + "; " + sk::text::joined(warnings, "; "));
            }
            warnings.push_back(warning("Pro Tools couldn't import the template's session data"));
            Names result = warnings;
            co_return result;
        }
        automationLogger().notice("template: imported '", pub(path), "' as new tracks");
        // What the import left open is closed before the track list is read again and rows are
        // moved through the user interface.
        co_await settle();

        // Nothing was set aside in this case, so there are no copies to tell apart or delete; what
        // remains is to remove the anchor, if one was created.
        if (presence.kind == Reconciliation::Presence::Kind::nonePresent) {
            co_await undo();
            Names result = warnings;
            co_return result;
        }
        // The order of these three steps matters. Reconciling needs the present rows under their
        // temporary names; undo() needs the original names free again, which they are once the
        // copies are deleted; the final placement needs the list with the real names back.
        auto reconciling = reconcile(presence.present, presence.missing, namesBefore);
        co_await std::move(reconciling);
        co_await undo();
        auto placing = placeMissingTopLevelRows(presence.missing);
        co_await std::move(placing);
        Names result = warnings;
        co_return result;
    }
};

} // namespace

QCoro::Task<std::vector<std::string>> ImportSteps::importTemplateData(MultiTrackImportData data,
                                                                      std::vector<ImportPhase>, ImportProgressHandler)
{
    // Set in the two modes that import session data, with the template-tracks request taking
    // precedence. In any other mode the step returns no warnings before it has touched Pro Tools.
    std::string label;
    if (data.importsTemplateTracks) {
        label = "Template tracks";
    } else if (data.importMode == ImportMode::matchTemplate) {
        label = "Match template";
    } else {
        co_return Names{};
    }
    co_await sk::resumeOnMain();
    // A missing path and an empty one are treated alike.
    if (data.templatePath.value_or(std::string()).empty()) {
        automationLogger().error("template: mode ", pub(std::string(sk::coding::rawValue(data.importMode))),
                                 " with no template path \u2014 nothing to import session data from");
        co_return Names{label + ": no Pro Tools template selected, so its track structure wasn't imported"};
    }

    // Nothing has been renamed or created yet, so a failure up to this point returns a warning
    // without any undo.
    Tracks initial;
    std::exception_ptr unreadable;
    try {
        initial = co_await ptsl_.trackList();
    } catch (...) {
        unreadable = std::current_exception();
    }
    if (unreadable) {
        automationLogger().error("template: couldn't read the track list before Import Session Data: ",
                                 pub(sk::describe(unreadable)));
        co_return Names{label + ": couldn't read the session's tracks, so the template wasn't imported"};
    }

    const Reconciliation::Presence presence = Reconciliation::presentRows(data.templateRows, initial);
    const std::int64_t rowCount = count(data.templateRows);
    // No rows and all rows present both end the step here, the first with a warning and the second
    // with an empty list. The other two kinds go on to the import.
    switch (presence.kind) {
    case Reconciliation::Presence::Kind::noRows:
        automationLogger().error(
            "template: the job carries no template rows (queued before they travelled) \u2014 skipping Import "
            "Session Data");
        co_return Names{label
                        + ": this job was queued before the template's rows travelled with it \u2014 re-create it "
                          "from the wizard to import the template"};
    case Reconciliation::Presence::Kind::allPresent:
        automationLogger().notice("template: every one of the ", pub(rowCount),
                                  " template row(s) is already in the session \u2014 skipping Import Session Data");
        co_return Names{};
    case Reconciliation::Presence::Kind::nonePresent:
        automationLogger().notice("template: none of the template's ", pub(rowCount),
                                  " row(s) is in the session \u2014 importing it whole");
        break;
    case Reconciliation::Presence::Kind::partial:
        automationLogger().notice(
            "template: ", pub(count(presence.present)), " row(s) present, ", pub(count(presence.missing)), " missing [",
            pub(sk::text::joined(presence.missing, " | ")), "] \u2014 setting the present ones aside first");
        break;
    }

    // data and label are moved into the run, so anything needed from them has to be taken above,
    // as rowCount and presence are.
    TemplateRun run{naming_, ptsl_, windowOps_, sleeper_, workspace_, clock_, std::move(data), std::move(label)};
    std::exception_ptr escaped;
    try {
        if (presence.kind == Reconciliation::Presence::Kind::partial) {
            auto settingAside = run.setAside(presence.present);
            const bool setAside = co_await std::move(settingAside);
            // setAside has already given the names back and added its warning, so this returns
            // without another undo().
            if (!setAside) {
                Names warnings = run.warnings;
                co_return warnings;
            }
        }
        // Each normal return of importAndReconcile comes after its own undo(), so the success path
        // needs none here.
        auto importing = run.importAndReconcile(presence, std::move(initial));
        Names warnings = co_await std::move(importing);
        co_return warnings;
    } catch (...) {
        escaped = std::current_exception();
    }
    // A way out nobody planned for still gives the names back and takes the anchor away; the
    // step's own failure has done both already.
    auto undoing = run.undo();
    co_await std::move(undoing);
    // Rethrown after the undo, so the caller sees the original failure with the session already
    // given its names back.
    std::rethrow_exception(escaped);
}

} // namespace quenda
