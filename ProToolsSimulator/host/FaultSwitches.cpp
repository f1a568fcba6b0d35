/*
 * Keeps the test's fault settings behind one mutex: setters store a setting and queries answer
 * with a copy of it. Two queries also use up what they read: failsCall advances its call counters
 * and parentsForRead spends one late read, so calling either an extra time shifts which later
 * request is affected. The mutex is not recursive, so a method here must not call another that
 * locks it. The JSON helpers in the middle serve failsCall alone.
 */
#include <ProToolsSimulator/host/FaultSwitches.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace ptsim {

// The set drops repeated numbers. An empty list means every command only while `on` is true; with
// `on` false, covers() is false whatever is listed.
CommandScope FaultSwitches::scope(bool on, std::vector<int> commands)
{
    return {on, std::set<int>(commands.begin(), commands.end())};
}

void FaultSwitches::refuseHeaderVersion(int major, std::optional<int> minor)
{
    std::lock_guard lock(mutex_);
    // Refusals add up until acceptEveryHeaderVersion clears them; a repeated one changes no
    // answer.
    refusedHeaders_.emplace_back(major, minor);
}

void FaultSwitches::acceptEveryHeaderVersion()
{
    std::lock_guard lock(mutex_);
    refusedHeaders_.clear();
}

bool FaultSwitches::refusesHeaderVersion(int major, int minor) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(refusedHeaders_.begin(), refusedHeaders_.end(), [&](const auto& refused) {
        // A refusal without a minor matches on the major alone. With (2025, none) stored, 2025.6
        // and 2025.10 are both refused; with (2025, 6), only 2025.6 is.
        return refused.first == major && (!refused.second || *refused.second == minor);
    });
}

void FaultSwitches::setNoOpenSession(bool on)
{
    std::lock_guard lock(mutex_);
    noOpenSession_ = on;
}

void FaultSwitches::setSessionPathUnavailable(bool on)
{
    std::lock_guard lock(mutex_);
    sessionPathUnavailable_ = on;
}

bool FaultSwitches::sessionPathUnavailable() const
{
    std::lock_guard lock(mutex_);
    return sessionPathUnavailable_;
}

void FaultSwitches::setHostBusy(bool on, std::vector<int> commands)
{
    std::lock_guard lock(mutex_);
    // Replaces the previous scope rather than adding to it: busy for {2}, then for {3}, leaves
    // only 3 busy. The other scoped switches work the same way.
    hostBusy_ = scope(on, std::move(commands));
}

void FaultSwitches::setFailWithoutPayload(bool on, std::vector<int> commands)
{
    std::lock_guard lock(mutex_);
    failWithoutPayload_ = scope(on, std::move(commands));
}

void FaultSwitches::setDropCalls(bool on, std::vector<int> commands)
{
    std::lock_guard lock(mutex_);
    dropCalls_ = scope(on, std::move(commands));
}

void FaultSwitches::setHoldReplies(bool on, std::vector<int> commands)
{
    std::lock_guard lock(mutex_);
    holdReplies_ = scope(on, std::move(commands));
}

void FaultSwitches::setDuplicateIdentifierWarnings(bool on)
{
    std::lock_guard lock(mutex_);
    duplicateIdentifierWarnings_ = on;
}

void FaultSwitches::setRequireTimelineRolls(bool on)
{
    std::lock_guard lock(mutex_);
    requireTimelineRolls_ = on;
}

void FaultSwitches::setRefuseOtherSampleRates(bool on)
{
    std::lock_guard lock(mutex_);
    refuseOtherSampleRates_ = on;
}

void FaultSwitches::setEmbeddedIdentifiers(std::map<std::string, std::string> byFileName)
{
    std::lock_guard lock(mutex_);
    // The whole map is replaced, so files named only in an earlier call lose their identifier.
    embeddedIdentifiers_ = std::move(byFileName);
}

void FaultSwitches::setRestampedFilesReuseTracks(bool on)
{
    std::lock_guard lock(mutex_);
    restampedFilesReuseTracks_ = on;
}

void FaultSwitches::setCreatedTrackNaming(CreatedTrackNaming naming)
{
    std::lock_guard lock(mutex_);
    createdTrackNaming_ = naming;
}

void FaultSwitches::setRefuseNoneColour(bool on)
{
    std::lock_guard lock(mutex_);
    refuseNoneColour_ = on;
}

bool FaultSwitches::noOpenSession() const
{
    std::lock_guard lock(mutex_);
    return noOpenSession_;
}

bool FaultSwitches::hostBusy(int command) const
{
    std::lock_guard lock(mutex_);
    return hostBusy_.covers(command);
}

bool FaultSwitches::failWithoutPayload(int command) const
{
    std::lock_guard lock(mutex_);
    return failWithoutPayload_.covers(command);
}

bool FaultSwitches::dropCall(int command) const
{
    std::lock_guard lock(mutex_);
    return dropCalls_.covers(command);
}

bool FaultSwitches::holdReply(int command) const
{
    std::lock_guard lock(mutex_);
    return holdReplies_.covers(command);
}

bool FaultSwitches::duplicateIdentifierWarnings() const
{
    std::lock_guard lock(mutex_);
    return duplicateIdentifierWarnings_;
}

bool FaultSwitches::requireTimelineRolls() const
{
    std::lock_guard lock(mutex_);
    return requireTimelineRolls_;
}

bool FaultSwitches::refuseOtherSampleRates() const
{
    std::lock_guard lock(mutex_);
    return refuseOtherSampleRates_;
}

std::optional<std::string> FaultSwitches::embeddedIdentifier(const std::string& fileName) const
{
    std::lock_guard lock(mutex_);
    const auto found = embeddedIdentifiers_.find(fileName);
    // The string is copied while the lock is held, so a later setEmbeddedIdentifiers cannot
    // invalidate the caller's result.
    return found != embeddedIdentifiers_.end() ? std::optional(found->second) : std::nullopt;
}

bool FaultSwitches::restampedFilesReuseTracks() const
{
    std::lock_guard lock(mutex_);
    return restampedFilesReuseTracks_;
}

CreatedTrackNaming FaultSwitches::createdTrackNaming() const
{
    std::lock_guard lock(mutex_);
    return createdTrackNaming_;
}

bool FaultSwitches::refuseNoneColour() const
{
    std::lock_guard lock(mutex_);
    return refuseNoneColour_;
}

} // namespace ptsim

namespace ptsim {
namespace {

// "track_name", "trackNames", "insertion_point_track_name": a member that holds track names.
bool namesTracks(const std::string& key)
{
    std::string folded;
    for (char c : key) {
        if (c != '_') {
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char can hold for non-ASCII bytes.
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // A substring match, so prefixes and plurals count, while "track_id" folds to "trackid" and
    // does not.
    return folded.find("trackname") != std::string::npos;
}

// Searches the whole value depth first for a string exactly equal to `track`, counting it only
// under a key that names tracks. In {"tracks": [{"track_name": "Vox"}]} the key "tracks" does not
// qualify, but the recursion goes through the array to "track_name" and finds "Vox". Scalars, and
// the discarded value of a failed parse, give false.
bool mentionsTrack(const nlohmann::json& value, const std::string& track)
{
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (namesTracks(key)) {
                if (member.is_string() && member.get<std::string>() == track) {
                    return true;
                }
                if (member.is_array()) {
                    for (const auto& name : member) {
                        if (name.is_string() && name.get<std::string>() == track) {
                            return true;
                        }
                    }
                }
            }
            // Runs for matching keys too, since their value may be an object or array with further
            // track names inside.
            if (mentionsTrack(member, track)) {
                return true;
            }
        }
    } else if (value.is_array()) {
        for (const auto& element : value) {
            if (mentionsTrack(element, track)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void FaultSwitches::failNthCall(int command, int nth)
{
    std::lock_guard lock(mutex_);
    if (nth <= 0) {
        failNth_.erase(command);
    } else {
        // Setting it again restarts the count from the next call.
        failNth_[command] = nth;
    }
}

void FaultSwitches::failCallsNaming(int command, std::string track)
{
    std::lock_guard lock(mutex_);
    if (track.empty()) {
        failNaming_.erase(command);
    } else {
        failNaming_[command] = std::move(track);
    }
}

void FaultSwitches::failCalls(int command, std::set<int> calls)
{
    std::lock_guard lock(mutex_);
    // An empty set must never be stored: failsCall dereferences calls.rbegin().
    if (calls.empty()) {
        failCalls_.erase(command);
    } else {
        // The count of calls seen starts at 0, so the next call becomes number 1.
        failCalls_[command] = {0, std::move(calls)};
    }
}

void FaultSwitches::setLateParents(int reads)
{
    std::lock_guard lock(mutex_);
    // Negative values are treated as 0, which turns the scenario off. Parents already held back
    // are dropped as well.
    lateParentReads_ = std::max(0, reads);
    heldParents_.clear();
    heldReadsLeft_ = 0;
}

void FaultSwitches::tracksMoved(const std::map<std::string, std::string>& formerParentIds)
{
    std::lock_guard lock(mutex_);
    if (lateParentReads_ == 0) {
        return;
    }
    // The last lag has run out, so its parents are stale. Without this clear, the emplace below
    // would keep them in place of the new ones.
    if (heldReadsLeft_ == 0) {
        heldParents_.clear();
    }
    for (const auto& [id, parentId] : formerParentIds) {
        // emplace leaves an existing entry alone. A track moved from A to B and then to C during
        // one lag is still reported under A.
        heldParents_.emplace(id, parentId);
    }
    heldReadsLeft_ = lateParentReads_;
}

// With two late reads set, the first two lists after a move get the held parents and the third
// gets an empty map. The count and map are mutable so that this const read can spend them.
std::map<std::string, std::string> FaultSwitches::parentsForRead() const
{
    std::lock_guard lock(mutex_);
    if (heldReadsLeft_ == 0) {
        return {};
    }
    --heldReadsLeft_;
    return heldParents_;
}

void FaultSwitches::setFolderDeletionTakesMembers(bool on)
{
    std::lock_guard lock(mutex_);
    folderDeletionTakesMembers_ = on;
}

bool FaultSwitches::folderDeletionTakesMembers() const
{
    std::lock_guard lock(mutex_);
    return folderDeletionTakesMembers_;
}

// Consults the three kinds of failure in turn without returning early, so the counters of both
// counting kinds advance on every call, even one already bound to fail.
bool FaultSwitches::failsCall(int command, const std::string& bodyJson)
{
    std::lock_guard lock(mutex_);
    bool fails = false;
    if (const auto listed = failCalls_.find(command); listed != failCalls_.end()) {
        auto& [seen, calls] = listed->second;
        // Counts this call, then looks it up. With {1, 3}, the first call fails, the second passes
        // and the third fails.
        fails = calls.contains(++seen);
        // The set is sorted, so rbegin is its highest number; past that no call can fail and the
        // entry goes. `seen` and `calls` refer into the entry and must not be used after the
        // erase.
        if (seen >= *calls.rbegin()) {
            failCalls_.erase(listed);
        }
    }
    if (const auto nth = failNth_.find(command); nth != failNth_.end()) {
        // Stored counts start at 1 or more. A count of 2 drops to 1 on the next call and to 0 on
        // the one after, which fails and removes the entry.
        if (--nth->second == 0) {
            fails = true;
            failNth_.erase(nth);
        }
    }
    if (const auto naming = failNaming_.find(command); naming != failNaming_.end() && !bodyJson.empty()) {
        // With exceptions off, a malformed body yields a discarded value, which mentions no track,
        // so the call does not fail on this account.
        const nlohmann::json body = nlohmann::json::parse(bodyJson, nullptr, /*allow_exceptions=*/false);
        // Unlike the counted failures, this one stays until failCallsNaming clears it.
        fails = fails || mentionsTrack(body, naming->second);
    }
    return fails;
}

void FaultSwitches::setBounceFault(BounceFault fault)
{
    std::lock_guard lock(mutex_);
    bounceFault_ = fault;
}

BounceFault FaultSwitches::bounceFault() const
{
    std::lock_guard lock(mutex_);
    return bounceFault_;
}

void FaultSwitches::setMixSourceTypedWrong(std::string path, MixSourceType acceptedAs)
{
    std::lock_guard lock(mutex_);
    if (path.empty()) {
        typedWrongSources_.clear();
    } else {
        // Setting a path again overwrites its type; other paths keep theirs.
        typedWrongSources_[std::move(path)] = acceptedAs;
    }
}

std::optional<MixSourceType> FaultSwitches::mixSourceTypedWrong(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    const auto found = typedWrongSources_.find(path);
    // nullopt means the path has no override. Paths must match exactly, case included.
    return found == typedWrongSources_.end() ? std::nullopt : std::optional<MixSourceType>(found->second);
}

} // namespace ptsim
