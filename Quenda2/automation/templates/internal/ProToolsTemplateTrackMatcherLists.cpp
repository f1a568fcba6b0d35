/*
 * Reads the track list from Pro Tools with retries, and does the sorting, looking up and filtering
 * of tracks around it. Only readTrackList talks to Pro Tools; the other functions work on the
 * values passed in. Where a track name occurs twice, both lookup maps keep the first track in list
 * order, so they agree with each other.
 */
#include <Quenda2/automation/templates/ProToolsTemplateTrackMatcher.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <exception>
#include <iterator>

// The track-list reads and the small pieces of bookkeeping the run and its dialog steps share.
// Names are compared as exact strings: a name that differs only in case is another track.
namespace quenda {

namespace {

using sk::log::pub;

std::string typeWord(ptk::TrackType type)
{
    return sk::text::lowercased(ptk::displayName(type));
}

} // namespace

// No value means that the attempts failed, while an empty list is a successful read of a session
// without tracks. Fewer than one attempt is raised to one.
QCoro::Task<std::optional<std::vector<ptk::Track>>> ProToolsTemplateTrackMatcher::readTrackList(int attempts,
                                                                                                int delayMs)
{
    attempts = std::max(attempts, 1);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        std::optional<std::vector<ptk::Track>> tracks;
        // The exception is carried out of the handler because co_await isn't allowed inside one,
        // and the pause below needs it.
        std::exception_ptr failure;
        try {
            tracks = co_await ptsl_.trackList();
        } catch (...) {
            failure = std::current_exception();
        }
        if (tracks) {
            co_return tracks;
        }
        automationLogger().notice("templateMatch: track list read failed (attempt ", pub(attempt), "/", pub(attempts),
                                  "): ", pub(sk::describe(failure)));
        // The pause follows the last failure too, so 8 attempts with 750 ms add up to 6 s of
        // pauses before giving up.
        co_await pause(std::chrono::milliseconds(delayMs));
    }
    co_return std::nullopt;
}

// Starts with the verb, so the caller has to put the track's name in front.
std::string ProToolsTemplateTrackMatcher::notAudioReason(const ptk::Track& track)
{
    return "is a " + typeWord(track.type) + ", not an audio track";
}

// Adds one warning whenever it returns no track and none otherwise, so callers needn't report the
// skipped track again. The label opens the warning.
std::optional<ptk::Track> ProToolsTemplateTrackMatcher::eligibleImportedTrack(const std::string& name,
                                                                              const TracksByName& tracksByName,
                                                                              std::vector<std::string>& warnings,
                                                                              std::string_view label)
{
    const auto found = tracksByName.find(name);
    if (found == tracksByName.end()) {
        warnings.push_back(std::string(label) + ": \u201c" + name
                           + "\u201d isn't in the session any more, so it wasn't matched");
        return std::nullopt;
    }
    if (found->second.type != ptk::TrackType::audio) {
        warnings.push_back(std::string(label) + ": \u201c" + name + "\u201d is a " + typeWord(found->second.type)
                           + ", not an audio track, so it wasn't matched");
        return std::nullopt;
    }
    // Returns a copy, which stays valid after the map is gone.
    return found->second;
}

// Groups follow the first appearance of their template, and tracks keep request order, repeats
// included. Requests A with T1, B with T2 and C with T1 give T1 with A and C, then T2 with B.
// Requests lacking either name are dropped.
std::vector<ProToolsTemplateTrackMatcher::Group>
ProToolsTemplateTrackMatcher::groupRequests(const std::vector<Request>& requests)
{
    std::vector<Group> groups;
    for (const Request& request : requests) {
        if (request.track.empty() || request.template_.empty()) {
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& candidate) { return candidate.template_ == request.template_; });
        if (group == groups.end()) {
            groups.push_back(Group{request.template_, {}});
            // push_back may move the groups and invalidate the iterator, so it is taken again from
            // the end.
            group = std::prev(groups.end());
        }
        group->tracks.push_back(request.track);
    }
    return groups;
}

std::vector<ptk::Track> ProToolsTemplateTrackMatcher::tracksNotNamed(const std::vector<ptk::Track>& tracks,
                                                                     const std::set<std::string>& names)
{
    std::vector<ptk::Track> kept;
    std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(kept),
                 [&](const ptk::Track& track) { return !names.contains(track.name); });
    return kept;
}

void ProToolsTemplateTrackMatcher::dropPairsByImportedName(std::vector<Pair>& pairs, const std::set<std::string>& names)
{
    std::erase_if(pairs, [&](const Pair& pair) { return names.contains(pair.imported.name); });
}

// Kept apart from the variant above because an imported track and its copy have different names:
// convertWidth reports copies, while unknownWidth in the plan holds imported tracks.
void ProToolsTemplateTrackMatcher::dropPairsByCopyName(std::vector<Pair>& pairs, const std::set<std::string>& names)
{
    std::erase_if(pairs, [&](const Pair& pair) { return names.contains(pair.copy.name); });
}

ProToolsTemplateTrackMatcher::TracksByName
ProToolsTemplateTrackMatcher::tracksByName(const std::vector<ptk::Track>& tracks)
{
    TracksByName byName;
    for (const ptk::Track& track : tracks) {
        // try_emplace leaves an existing entry alone, so the first track of a shared name wins.
        byName.try_emplace(track.name, track);
    }
    return byName;
}

std::map<std::string, std::string> ProToolsTemplateTrackMatcher::parentsByName(const std::vector<ptk::Track>& tracks)
{
    std::map<std::string, std::string> parents;
    for (const ptk::Track& track : tracks) {
        parents.try_emplace(track.name, track.parent);
    }
    return parents;
}

} // namespace quenda
