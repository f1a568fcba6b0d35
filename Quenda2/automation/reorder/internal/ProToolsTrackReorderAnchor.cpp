// The dialog guard and the moves through the anchor folder: one level's moves planned and carried
// out one after another, each group moved into a temporary folder "vMove" created beside its
// anchor and out again through its container's "Move to" entry, both steps checked against the
// track list PTSL reports.

#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace quenda {

namespace {

using sk::log::pub;

constexpr int anchorMenuBarTimeoutMs = 15000;
constexpr int anchorMenuBarPollMs = 500;

std::string joinedNames(const std::vector<std::string>& names, std::string_view separator)
{
    return sk::text::joined(names, separator);
}

std::string groupsText(const std::vector<TrackReorderPlan::Names>& groups)
{
    std::vector<std::string> parts;
    parts.reserve(groups.size());
    for (const TrackReorderPlan::Names& group : groups) {
        parts.push_back(joinedNames(group, ", "));
    }
    return joinedNames(parts, " | ");
}

std::string levelName(const std::string& folder)
{
    return folder.empty() ? std::string("the top level") : folder;
}

bool leadIsFirstOf(const std::vector<std::string>& order, const std::vector<std::string>& group)
{
    if (order.empty() || group.empty()) {
        return order.empty() && group.empty();
    }
    return group.front() == order.front();
}

// A sheet hangs below the window it belongs to, not among the application's windows, where the
// dialog readers look: it holds Pro Tools as firmly as a dialog does.
bool showsSheet(const sk::ax::Element& application)
{
    for (const sk::ax::Element& window : AXUIAutomator::axWindows(application)) {
        for (const sk::ax::Element& child : AXUIAutomator::axChildren(window)) {
            if (AXUIAutomator::axRole(child) == "AXSheet") {
                return true;
            }
        }
    }
    return false;
}

void logStuckInAnchorFolder()
{
    automationLogger().error("reorder: the group is stuck inside '", pub(ProToolsTrackReorder::anchorFolderName),
                             "' — NOT deleting the folder; drag the tracks out and delete it by hand");
}

} // namespace

QCoro::Task<std::optional<std::string>> ProToolsTrackReorder::dialogGuard(std::string label)
{
    ProToolsAX::activateRunningProTools(workspace_);
    const std::optional<Element> application =
        co_await windowOps_.waitForMenuBarPoll(anchorMenuBarTimeoutMs, anchorMenuBarPollMs);
    if (!application) {
        // Without a menu bar nothing can be read of its windows either: the moves themselves
        // will show whether Pro Tools answers.
        co_return std::nullopt;
    }
    ProToolsAX::dismissUnexpectedModal(*application, {}, sleeper_, workspace_);
    if (ProToolsAX::hasModalWindow(*application) || showsSheet(*application)) {
        automationLogger().error(pub(label), ": a Pro Tools dialog is open — not attempting it");
        co_return label + " not applied — a Pro Tools dialog was open";
    }
    co_return std::nullopt;
}

QCoro::Task<std::int64_t> ProToolsTrackReorder::moveContainer(std::string folder, std::vector<std::string> current,
                                                              std::vector<std::string> desired,
                                                              std::vector<std::string>& sessionNames)
{
    if (folder.empty()) {
        std::vector<TrackReorderPlan::Move> moves = TrackReorderPlan::anchoredMoves(current, desired);
        const auto count = static_cast<std::int64_t>(moves.size());
        sessionNames = co_await performMoves(std::move(moves), sessionNames, std::string(topLevelEntry));
        co_return count;
    }
    const std::vector<TrackReorderPlan::Names> groups = TrackReorderPlan::reappendGroups(current, desired);
    automationLogger().notice("reorder: '", pub(folder), "' re-appends ", pub(static_cast<long>(groups.size())),
                              " group(s) at its end [", pub(groupsText(groups)), "]");
    std::vector<TrackReorderPlan::Move> moves;
    for (const TrackReorderPlan::Names& group : groups) {
        if (!group.empty()) {
            // Below its own last track: out through the folder's entry, the group lands at the
            // folder's end.
            moves.push_back({.group = group, .anchor = group.back(), .moveAbove = false});
        }
    }
    const auto count = static_cast<std::int64_t>(moves.size());
    // A folder's moves do not change the top level's names: the caller's list stays as it is.
    co_await performMoves(std::move(moves), sessionNames, folder);
    co_return count;
}

QCoro::Task<std::vector<std::string>> ProToolsTrackReorder::performMoves(std::vector<TrackReorderPlan::Move> moves,
                                                                         std::vector<std::string> predicted,
                                                                         std::string containerLabel)
{
    for (const TrackReorderPlan::Move& move : moves) {
        automationLogger().notice("reorder: moving [", pub(joinedNames(move.group, " | ")), "] ",
                                  pub(move.moveAbove ? "above" : "below"), " '", pub(move.anchor),
                                  "', leaving through '", pub(containerLabel), "'");
        const sk::MonotonicInstant startedAt = clock_.monotonicNow();
        const bool leadIsFirst = leadIsFirstOf(predicted, move.group);
        co_await moveThroughAnchorFolder(move.group, move.anchor, move.moveAbove, leadIsFirst, containerLabel);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonicNow() - startedAt).count();
        automationLogger().notice("reorder: move took ", pub(static_cast<long long>(took)), "ms");
        // Whether or not it landed: the later moves are planned against this order.
        predicted = TrackReorderPlan::apply(std::vector<TrackReorderPlan::Move>(1, move), std::move(predicted));
    }
    co_return predicted;
}

QCoro::Task<void> ProToolsTrackReorder::moveThroughAnchorFolder(std::vector<std::string> group, std::string anchor,
                                                                bool moveAbove, bool leadIsFirst,
                                                                std::string containerLabel)
{
    if (group.empty()) {
        co_return;
    }
    const std::string lead = group.front();
    const std::string folderName(anchorFolderName);

    std::vector<std::string> created;
    std::optional<std::string> createFailure;
    try {
        created = co_await ptsl_.createNewTracks(
            1, folderName, ptk::PTSLTrackFormat::mono, ptk::PTSLNewTrackType::basicFolder,
            ptk::PTSLTrackTimebase::samples,
            moveAbove ? ptk::PTSLTrackInsertionPoint::before : ptk::PTSLTrackInsertionPoint::after, anchor);
    } catch (const std::exception& error) {
        createFailure = error.what();
    }
    if (createFailure) {
        automationLogger().error("reorder: couldn't create the anchor folder: ", pub(*createFailure));
        co_return;
    }
    if (std::find(created.begin(), created.end(), folderName) == created.end()) {
        // An earlier "vMove" still holds tracks, so Pro Tools named the new folder otherwise and
        // "Move to → vMove" would reach the old one: take the new folder away again and move nothing.
        automationLogger().error("reorder: another '", pub(folderName),
                                 "' is still in the session (the new folder is '", pub(joinedNames(created, " | ")),
                                 "') — skipping this move");
        std::optional<std::string> deleteFailure;
        try {
            co_await ProToolsTrackDeletion(ptsl_, windowOps_, sleeper_, workspace_).deleteTracks(created);
        } catch (const std::exception& error) {
            deleteFailure = error.what();
        }
        if (deleteFailure) {
            automationLogger().error("reorder: the anchor folder '", pub(joinedNames(created, " | ")),
                                     "' is still in the session: ", pub(*deleteFailure));
        }
        co_return;
    }

    co_await moveViaTrackMenu(group, lead, leadIsFirst, folderName);
    const std::optional<std::string> in = co_await parentAfterMoveIn(lead);
    if (!in) {
        automationLogger().error(
            "reorder: couldn't read the track list after the move-in — leaving the folder untouched");
        co_return;
    }
    if (*in != folderName) {
        automationLogger().error("reorder: '", pub(lead), "' did not land in '", pub(folderName),
                                 "' — undoing this move");
        co_await removeAnchorFolder();
        co_return;
    }

    co_await moveViaTrackMenu(group, lead, false, containerLabel);
    std::optional<std::string> out = co_await parentAfterMoveOut(lead);
    if (out && *out == folderName) {
        automationLogger().notice("reorder: group still inside the folder — retrying 'Move to → ", pub(containerLabel),
                                  "' once");
        co_await moveViaTrackMenu(group, lead, false, containerLabel);
        out = co_await parentAfterMoveOut(lead);
        if (out && *out == folderName) {
            logStuckInAnchorFolder();
            co_return;
        }
    }
    if (!out) {
        automationLogger().error(
            "reorder: couldn't read the track list after the move-out — leaving the folder untouched");
        co_return;
    }

    // Exactly "Top": a folder of that name is checked as the top level, as its entry is.
    const std::string expected = containerLabel == topLevelEntry ? std::string() : containerLabel;
    if (*out != expected) {
        automationLogger().error("reorder: the group left '", pub(folderName), "' but landed in '",
                                 pub(levelName(*out)), "' instead of '", pub(levelName(expected)), "'");
    }
    co_await removeAnchorFolder();
}

namespace {

// The lead's parent in a poll's last map; none when the read failed or the lead is not listed.
std::optional<std::string> parentOf(const std::optional<ProToolsTrackReorder::FolderMap>& parents,
                                    const std::string& lead)
{
    if (!parents) {
        return std::nullopt;
    }
    const auto found = parents->find(lead);
    return found == parents->end() ? std::nullopt : std::optional<std::string>(found->second);
}

} // namespace

QCoro::Task<std::optional<std::string>> ProToolsTrackReorder::parentAfterMoveIn(std::string lead)
{
    std::vector<std::string> watched(1, lead);
    const std::optional<FolderMap> parents = co_await waitUntilInAnchorFolder(std::move(watched), lead);
    co_return parentOf(parents, lead);
}

QCoro::Task<std::optional<std::string>> ProToolsTrackReorder::parentAfterMoveOut(std::string lead)
{
    std::vector<std::string> watched(1, lead);
    const std::optional<FolderMap> parents = co_await waitUntilOutOfAnchorFolder(std::move(watched), lead);
    co_return parentOf(parents, lead);
}

QCoro::Task<void> ProToolsTrackReorder::removeAnchorFolder()
{
    const std::string folderName(anchorFolderName);
    // The checks after a move watch the lead track alone, and deleting a folder can take its
    // members with it: the folder goes only when the track list shows nothing inside it.
    std::optional<std::vector<ptk::Track>> tracks;
    try {
        tracks = co_await ptsl_.trackList();
    } catch (const std::exception&) {
        tracks.reset();
    }
    if (!tracks) {
        logStuckInAnchorFolder();
        co_return;
    }
    const bool holdsTracks = std::any_of(tracks->begin(), tracks->end(),
                                         [&](const ptk::Track& track) { return track.parent == folderName; });
    if (holdsTracks) {
        logStuckInAnchorFolder();
        co_return;
    }
    const bool listed =
        std::any_of(tracks->begin(), tracks->end(), [&](const ptk::Track& track) { return track.name == folderName; });
    if (!listed) {
        co_return;
    }
    std::optional<std::string> failure;
    try {
        co_await ProToolsTrackDeletion(ptsl_, windowOps_, sleeper_, workspace_)
            .deleteTracks(std::vector<std::string>(1, folderName));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        automationLogger().error("reorder: the anchor folder '", pub(folderName),
                                 "' is still in the session: ", pub(*failure));
    }
}

} // namespace quenda
