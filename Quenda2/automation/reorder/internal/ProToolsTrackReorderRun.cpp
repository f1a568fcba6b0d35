// Folder placement and the reorder to the editor's order: the two entries of the track moves.
// Both judge their moves only by the track list Pro Tools reports afterwards and hand back what
// they could not do as sentences for the job's outcome.

#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <utility>

namespace quenda {

namespace {

using sk::log::pub;

constexpr std::string_view placementLabel = "Folder placement";
constexpr std::string_view orderLabel = "Track order";

long long wholeMilliseconds(sk::MonotonicInstant start, sk::MonotonicInstant end)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
}

std::string curlyQuoted(const std::string& name)
{
    return "\u201C" + name + "\u201D";
}

// The session's tracks, none when Pro Tools did not answer.
QCoro::Task<std::optional<std::vector<ptk::Track>>> readTracks(ptk::PTSLClient& ptsl)
{
    try {
        std::vector<ptk::Track> tracks = co_await ptsl.trackList();
        co_return tracks;
    } catch (...) {
        co_return std::nullopt;
    }
}

bool isFolder(const ptk::Track& track)
{
    return track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder;
}

// A leftover anchor folder may go only when deleting it takes nothing else with it: every track
// of that name is a folder, and no track sits inside one. Anything else may be the user's own.
enum class Leftover { none, emptyFolder, occupied };

Leftover leftoverAnchor(const std::vector<ptk::Track>& tracks)
{
    const std::string anchor(ProToolsTrackReorder::anchorFolderName);
    bool found = false;
    for (const ptk::Track& track : tracks) {
        if (track.parent == anchor) {
            return Leftover::occupied;
        }
        if (track.name == anchor) {
            if (!isFolder(track)) {
                return Leftover::occupied;
            }
            found = true;
        }
    }
    return found ? Leftover::emptyFolder : Leftover::none;
}

std::vector<std::pair<std::string, std::string>> namesAndParents(const std::vector<ptk::Track>& tracks)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(tracks.size());
    for (const ptk::Track& track : tracks) {
        pairs.emplace_back(track.name, track.parent);
    }
    return pairs;
}

// Where the session's order, folders included, parts from the editor's: the tracks that stand
// elsewhere, each with the level that holds it ("Kick (in Drums)"), in Pro Tools' order. Empty
// when Pro Tools lists the desired tracks exactly as the editor orders them.
std::vector<std::string> standingElsewhere(const std::vector<ptk::Track>& tracks,
                                           const std::vector<std::string>& desired)
{
    const auto pairs = namesAndParents(tracks);
    const TrackReorderPlan::Names listed = TrackReorderPlan::listedOrder(pairs, desired);
    const TrackReorderPlan::Names wanted = TrackReorderPlan::wantedOrder(pairs, desired);
    if (listed == wanted) {
        return {};
    }
    std::map<std::string, std::string> parentOf;
    for (const auto& [name, parent] : pairs) {
        parentOf.emplace(name, parent); // the first of a name is the one compared
    }
    std::vector<std::string> entries;
    for (const std::string& name : TrackReorderPlan::standingElsewhere(listed, wanted)) {
        const std::string& parent = parentOf[name];
        entries.push_back(name + (parent.empty() ? std::string(" (top level)") : " (in " + parent + ")"));
    }
    return entries;
}

// The rows the regrouping reads: name, folder and what kind of track it is.
std::vector<TrackReorderPlan::Row> regroupRows(const std::vector<ptk::Track>& tracks)
{
    using Kind = TrackReorderPlan::Row::Kind;
    std::vector<TrackReorderPlan::Row> rows;
    rows.reserve(tracks.size());
    for (const ptk::Track& track : tracks) {
        const Kind kind = track.type == ptk::TrackType::routingFolder ? Kind::routingFolder
                          : isFolder(track)                            ? Kind::folder
                                                                       : Kind::track;
        rows.push_back({.name = track.name, .parent = track.parent, .kind = kind});
    }
    return rows;
}

// The changes not yet made: the first track of the name is listed elsewhere than planned.
std::vector<TrackReorderPlan::Regroup> pendingChanges(const std::vector<TrackReorderPlan::Regroup>& changes,
                                                      const std::vector<ptk::Track>& tracks)
{
    std::vector<TrackReorderPlan::Regroup> pending;
    for (const TrackReorderPlan::Regroup& change : changes) {
        const auto track = std::find_if(tracks.begin(), tracks.end(),
                                        [&](const ptk::Track& t) { return t.name == change.name; });
        if (track != tracks.end() && track->parent != change.to) {
            pending.push_back(change);
        }
    }
    return pending;
}

// A destination as the log lines name it.
std::string regroupDestination(const std::string& folder)
{
    return folder.empty() ? std::string("the top level") : "'" + folder + "'";
}

// The order is not what the editor asked for: the log names the tracks standing elsewhere, and
// the messages say so, naming them too.
void reportElsewhere(const std::vector<std::string>& entries, std::vector<std::string>& messages)
{
    messages.push_back("Track order in Pro Tools doesn't match the editor");
    if (!entries.empty()) {
        automationLogger().error("reorder: standing elsewhere than in the editor's order [",
                                 pub(sk::text::joined(entries, " | ")), "]");
        messages.push_back("Track(s) standing elsewhere than in the editor — " + sk::text::joined(entries, ", "));
    }
}

std::string whereItIs(const ProToolsTrackReorder::FolderMap& map, const std::string& name)
{
    const auto found = map.find(name);
    if (found == map.end()) {
        return "missing";
    }
    return found->second.empty() ? "top level" : found->second;
}

// The session's tracks read afresh into `tracks`; a failed read keeps the list in use.
QCoro::Task<void> rereadInto(ptk::PTSLClient& ptsl, std::vector<ptk::Track>& tracks)
{
    std::optional<std::vector<ptk::Track>> listed = co_await readTracks(ptsl);
    if (listed) {
        tracks = std::move(*listed);
    }
}

// One reorder's working state: the list in use, what it plans, and what it noted as it began.
struct ReorderRun {
    std::vector<std::string> desired;
    std::vector<ptk::Track> tracks; // the list in use
    // The order is judged on the session's whole order, a folder's tracks within it: the tracks
    // that must change folder for it first, then each level, the folders that hold the desired
    // names moved as one with them.
    std::vector<TrackReorderPlan::Regroup> changes;
    std::vector<std::string> planned;
    std::vector<TrackReorderPlan::Container> plan;
    // Noted when the moves begin.
    sk::MonotonicInstant start{};
    std::set<std::string> presentAtStart;
    std::map<std::string, std::string> folderAtStart;
    std::map<std::string, std::string> folderPlanned;
    std::set<std::string> wanted;
    std::vector<std::string> sessionNames;
    std::int64_t moves = 0;

    void planFromTracks()
    {
        planned = TrackReorderPlan::withHoldingFolders(namesAndParents(tracks), desired);
        plan = ProToolsTrackReorder::containersOutOfOrder(tracks, planned);
    }

    void noteStart(sk::MonotonicInstant now)
    {
        start = now;
        for (const ptk::Track& track : tracks) {
            presentAtStart.insert(track.name);
            folderAtStart.emplace(track.name, track.parent); // the first of a name gives its folder
        }
        folderPlanned = folderAtStart;
        for (const TrackReorderPlan::Regroup& change : changes) {
            folderPlanned[change.name] = change.to;
        }
        wanted = std::set<std::string>(planned.begin(), planned.end());
    }
};

// With nothing to move: none when the session already matches, else the messages that say what
// stands elsewhere.
std::vector<std::string> nothingToMove(const std::vector<ptk::Track>& tracks, const std::vector<std::string>& desired)
{
    const std::vector<std::string> elsewhere = standingElsewhere(tracks, desired);
    if (elsewhere.empty()) {
        automationLogger().notice("reorder: Pro Tools already matches the editor's order");
        return {};
    }
    // Every level is in order and no track may change folder: nothing to move.
    automationLogger().error("reorder: the session's folders keep the editor's order out of reach — current=[",
                             pub(sk::text::joined(ptk::names(tracks), " | ")), "]");
    std::vector<std::string> messages;
    reportElsewhere(elsewhere, messages);
    return messages;
}

// The regrouping, then every container of the plan moved; the tracks read again and the plan
// made afresh after each.
QCoro::Task<void> reorderPass(ProToolsTrackReorder& reorder, ptk::PTSLClient& ptsl, ReorderRun& run)
{
    std::vector<TrackReorderPlan::Regroup> pending = pendingChanges(run.changes, run.tracks);
    if (!pending.empty()) {
        auto regrouping = reorder.regroup(std::move(pending));
        run.moves += co_await std::move(regrouping);
        auto rereading = rereadInto(ptsl, run.tracks);
        co_await std::move(rereading);
        run.planFromTracks();
    }
    run.sessionNames = ptk::names(run.tracks);
    for (const TrackReorderPlan::Container& container : run.plan) {
        auto moving = reorder.moveContainer(container.folder, container.current, container.desired, run.sessionNames);
        run.moves += co_await std::move(moving);
    }
    auto rereading = rereadInto(ptsl, run.tracks);
    co_await std::move(rereading);
    run.planFromTracks();
}

// Whether the first pass left a folder change or a level undone; logged when it did.
bool needsRetry(const ReorderRun& run)
{
    const std::vector<TrackReorderPlan::Regroup> unmade = pendingChanges(run.changes, run.tracks);
    if (!unmade.empty()) {
        std::vector<std::string> names;
        for (const TrackReorderPlan::Regroup& change : unmade) {
            names.push_back(change.name);
        }
        automationLogger().notice("reorder: [", pub(sk::text::joined(names, " | ")),
                                  "] not yet in the folder the editor's order needs — retrying once");
    }
    if (!run.plan.empty()) {
        automationLogger().notice("reorder: order still wrong in ", pub(static_cast<long>(run.plan.size())),
                                  " container(s) after the first pass — retrying once");
    }
    return !run.plan.empty() || !unmade.empty();
}

// The tracks gone from the session, the tracks in another folder, and the order as it stands: the
// messages for the user.
std::vector<std::string> verifiedReorder(const ReorderRun& run, sk::MonotonicInstant now)
{
    std::vector<std::string> messages;
    const std::vector<std::string> namesNow = ptk::names(run.tracks);
    const std::set<std::string> presentNow(namesNow.begin(), namesNow.end());

    std::vector<std::string> missing; // sorted: taken from an ordered set
    for (const std::string& name : run.presentAtStart) {
        if (run.wanted.contains(name) && !presentNow.contains(name)) {
            missing.push_back(name);
        }
    }
    if (!missing.empty()) {
        automationLogger().error("reorder: ", pub(static_cast<long>(missing.size())),
                                 " track(s) are GONE from the session after the reorder [",
                                 pub(sk::text::joined(missing, " | ")), "]");
        messages.push_back("Track(s) missing from Pro Tools after the reorder — " + sk::text::joined(missing, ", "));
    }

    // A track that is neither where it was nor where the order needs it went astray; one still
    // where it was, short of its planned folder, stands elsewhere in the order below.
    std::vector<std::string> moved;
    for (const ptk::Track& track : run.tracks) {
        if (!run.wanted.contains(track.name)) {
            continue;
        }
        const auto before = run.folderAtStart.find(track.name);
        if (before != run.folderAtStart.end() && before->second != track.parent
            && run.folderPlanned.at(track.name) != track.parent) {
            moved.push_back(track.name + " → " + (track.parent.empty() ? std::string("top level") : track.parent));
        }
    }
    if (!moved.empty()) {
        automationLogger().error("reorder: ", pub(static_cast<long>(moved.size())),
                                 " track(s) changed folder during the reorder [", pub(sk::text::joined(moved, " | ")),
                                 "]");
        messages.push_back("Track(s) moved to the wrong folder by the reorder — " + sk::text::joined(moved, ", "));
    }

    const std::vector<std::string> elsewhere = standingElsewhere(run.tracks, run.desired);
    if (!run.plan.empty()) {
        automationLogger().error("reorder: order still wrong after the retry — current=[",
                                 pub(sk::text::joined(namesNow, " | ")), "]");
    }
    if (!run.plan.empty() || !elsewhere.empty()) {
        reportElsewhere(elsewhere, messages);
    } else {
        automationLogger().notice("reorder: Pro Tools now matches the editor's order — ", pub(run.moves),
                                  " move(s) in ", pub(wholeMilliseconds(run.start, now)), "ms");
    }
    return messages;
}

} // namespace

QCoro::Task<std::vector<std::string>> ProToolsTrackReorder::placeInFolders(std::vector<std::string> group,
                                                                           std::string folder)
{
    if (group.empty()) {
        co_return std::vector<std::string>{};
    }
    const std::string listed = sk::text::joined(group, " | ");

    const std::optional<std::vector<ptk::Track>> tracks = co_await readTracks(ptsl_);
    if (!tracks) {
        automationLogger().error("place: couldn't read the track list — not moving [", pub(listed), "] into '",
                                 pub(folder), "'");
        co_return std::vector<std::string>{"Folder placement not applied — Pro Tools didn't report its tracks"};
    }

    if (std::optional<std::string> refusal = co_await dialogGuard(std::string(placementLabel))) {
        co_return std::vector<std::string>{std::move(*refusal)};
    }

    automationLogger().notice("place: moving [", pub(listed), "] into '", pub(folder), "'");
    const sk::MonotonicInstant start = clock_.monotonicNow();

    // The gesture's scroll keys differ when the lead is the session's first track.
    const bool leadIsFirst = !tracks->empty() && tracks->front().name == group.front();
    co_await moveViaTrackMenu(group, group.front(), leadIsFirst, folder);

    const std::optional<FolderMap> landed = co_await waitUntilInside(group, group, folder);
    if (!landed) {
        automationLogger().error("place: couldn't read the track list after the move into '", pub(folder), "'");
        co_return std::vector<std::string>{"Folder placement — couldn't verify " + curlyQuoted(folder)};
    }

    std::vector<std::string> strays;
    for (const std::string& name : group) {
        const auto found = landed->find(name);
        if (found == landed->end() || found->second != folder) {
            strays.push_back(name);
        }
    }
    if (strays.empty()) {
        automationLogger().notice("place: [", pub(listed), "] now inside '", pub(folder), "' in ",
                                  pub(wholeMilliseconds(start, clock_.monotonicNow())), "ms");
        co_return std::vector<std::string>{};
    }

    std::vector<std::string> descriptions;
    std::vector<std::string> warnings;
    for (const std::string& name : strays) {
        descriptions.push_back(name + "→" + whereItIs(*landed, name));
        warnings.push_back("Folder — " + name + " not placed in " + curlyQuoted(folder));
    }
    automationLogger().error("place: ", pub(static_cast<long>(strays.size())), " of ",
                             pub(static_cast<long>(group.size())), " track(s) did not land in '", pub(folder), "' [",
                             pub(sk::text::joined(descriptions, " | ")), "]");
    co_return warnings;
}

QCoro::Task<std::vector<std::string>> ProToolsTrackReorder::reorderToEditorOrder(std::vector<std::string> desired)
{
    if (desired.size() < 2) {
        co_return std::vector<std::string>{};
    }
    std::optional<std::vector<ptk::Track>> firstRead = co_await readTracks(ptsl_);
    if (!firstRead) {
        automationLogger().error("reorder: couldn't read the track list — leaving the session alone");
        co_return std::vector<std::string>{"Track order not applied — Pro Tools didn't report its tracks"};
    }
    ReorderRun run;
    run.desired = std::move(desired);
    run.tracks = std::move(*firstRead);
    auto clearing = clearLeftoverAnchorFolder(run.tracks);
    std::optional<std::vector<std::string>> leftoverRefusal = co_await std::move(clearing);
    if (leftoverRefusal) {
        co_return std::move(*leftoverRefusal);
    }

    run.changes = TrackReorderPlan::regrouping(regroupRows(run.tracks), run.desired);
    run.planFromTracks();
    if (run.changes.empty() && run.plan.empty()) {
        co_return nothingToMove(run.tracks, run.desired);
    }
    auto guarding = dialogGuard(std::string(orderLabel));
    std::optional<std::string> refusal = co_await std::move(guarding);
    if (refusal) {
        co_return std::vector<std::string>{std::move(*refusal)};
    }

    run.noteStart(clock_.monotonicNow());
    auto firstPass = reorderPass(*this, ptsl_, run);
    co_await std::move(firstPass);
    if (needsRetry(run)) {
        auto secondPass = reorderPass(*this, ptsl_, run);
        co_await std::move(secondPass);
    }
    std::vector<std::string> messages = verifiedReorder(run, clock_.monotonicNow());
    if (ProToolsAppIdentity::canReactivateApp()) {
        workspace_.activate(workspace_.currentApplication());
    }
    co_return messages;
}

QCoro::Task<std::optional<std::vector<std::string>>>
ProToolsTrackReorder::clearLeftoverAnchorFolder(std::vector<ptk::Track>& tracks)
{
    // An anchor folder left by an earlier run would be confused with the one each move makes.
    // Only an empty one is ours to delete: deleting a folder can delete its members, and a run
    // that could not get tracks out of it leaves it on purpose holding them.
    const std::string anchor(anchorFolderName);
    switch (leftoverAnchor(tracks)) {
    case Leftover::none:
        break;
    case Leftover::occupied:
        automationLogger().error("reorder: a track named '", pub(anchor),
                                 "' is in the session and isn't an empty folder — leaving the session alone");
        co_return std::vector<std::string>{"Track order not applied — a track named \u201CvMove\u201D is in the "
                                           "session and isn't an empty folder: move its tracks out or rename it, "
                                           "then try again"};
    case Leftover::emptyFolder: {
        automationLogger().notice("reorder: deleting a leftover '", pub(anchor), "' folder from a previous run");
        ProToolsTrackDeletion deletion(ptsl_, windowOps_, sleeper_, workspace_);
        try {
            std::vector<std::string> names(1, anchor);
            co_await deletion.deleteTracks(std::move(names));
        } catch (...) {
            // The next read shows whether it went.
        }
        auto rereading = rereadInto(ptsl_, tracks);
        co_await std::move(rereading);
        break;
    }
    }
    co_return std::nullopt;
}

QCoro::Task<std::int64_t> ProToolsTrackReorder::regroup(std::vector<TrackReorderPlan::Regroup> changes)
{
    // One gesture per destination, its tracks in the editor's order, destinations in the order
    // the editor first needs them.
    std::vector<std::string> folders;
    std::vector<std::vector<std::string>> groups;
    for (const TrackReorderPlan::Regroup& change : changes) {
        const auto found = std::find(folders.begin(), folders.end(), change.to);
        if (found == folders.end()) {
            folders.push_back(change.to);
            groups.emplace_back(1, change.name);
        } else {
            groups[static_cast<std::size_t>(found - folders.begin())].push_back(change.name);
        }
    }
    std::int64_t moves = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string folder = folders[i];
        const std::vector<std::string> group = groups[i];
        const std::string destination = (folder.empty() ? "to " : "into ") + regroupDestination(folder);
        automationLogger().notice("reorder: moving [", pub(sk::text::joined(group, " | ")), "] ", pub(destination),
                                  ", where the editor's order puts it");
        // The gesture's scroll keys differ when the lead is the session's first track, which an
        // earlier group may have changed.
        const std::optional<std::vector<ptk::Track>> tracks = co_await readTracks(ptsl_);
        const bool leadIsFirst = tracks && !tracks->empty() && tracks->front().name == group.front();
        const std::string entry = folder.empty() ? std::string(topLevelEntry) : folder;
        co_await moveViaTrackMenu(group, group.front(), leadIsFirst, entry);
        ++moves;

        const std::optional<FolderMap> landed = co_await waitUntilInside(group, group, folder);
        if (!landed) {
            automationLogger().error("reorder: couldn't read the track list after the move ", pub(destination));
            continue;
        }
        std::vector<std::string> strays;
        for (const std::string& name : group) {
            const auto found = landed->find(name);
            if (found == landed->end() || found->second != folder) {
                strays.push_back(name + "→" + whereItIs(*landed, name));
            }
        }
        if (!strays.empty()) {
            automationLogger().error("reorder: ", pub(static_cast<long>(strays.size())), " of ",
                                     pub(static_cast<long>(group.size())), " track(s) did not reach ",
                                     pub(regroupDestination(folder)), " [", pub(sk::text::joined(strays, " | ")),
                                     "]");
        }
    }
    co_return moves;
}

} // namespace quenda
