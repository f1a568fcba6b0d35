#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ptsim {

// Which commands a switch applies to: every command, or only those listed.
struct CommandScope {
    bool on = false;
    std::set<int> commands; // empty: every command

    bool covers(int command) const { return on && (commands.empty() || commands.contains(command)); }
};

// The faults and scenarios a test turns on in the simulated Pro Tools. Thread-safe: tests set
// them from their thread while gRPC threads read them. Each takes effect from the next request.
class FaultSwitches {
public:
    // Requests whose header carries this version are refused with "SDK_VersionMismatch"
    // (any minor version when none is given). RegisterConnection included.
    void refuseHeaderVersion(int major, std::optional<int> minor = std::nullopt);
    void acceptEveryHeaderVersion();
    bool refusesHeaderVersion(int major, int minor) const;

    // PT_NoOpenedSession for every command that needs a session, even with one open.
    void setNoOpenSession(bool on);
    // PT_HostIsBusy for the listed commands (none listed: every command).
    void setHostBusy(bool on, std::vector<int> commands = {});
    // The failed status with no error payload.
    void setFailWithoutPayload(bool on, std::vector<int> commands = {});
    // The call fails with the gRPC status UNAVAILABLE, as when the connection drops.
    void setDropCalls(bool on, std::vector<int> commands = {});
    // Replies are held until ProTools::releaseHeldReplies (a slow Pro Tools); the command runs
    // when released.
    void setHoldReplies(bool on, std::vector<int> commands = {});

    // Scenario: every imported file is reported with the warning "... has the same unique
    // identifier ..." (Pro Tools re-stamps files whose embedded identifier is already in use).
    void setDuplicateIdentifierWarnings(bool on);
    // Scenario: a 2025.10 host that still wants the roll members in SetTimelineSelection.
    void setRequireTimelineRolls(bool on);

    // The n-th call (1 = the next) of `command` from now on fails with PT_UnknownError; 0 clears.
    void failNthCall(int command, int nth);
    // The listed calls (1 = the next) of `command` from now on fail with PT_UnknownError, e.g.
    // {1, 2} for a paste that fails and fails again on its retry; an empty list clears.
    void failCalls(int command, std::set<int> calls);
    // Every call of `command` whose body names `track` (as a track name or among track names)
    // fails with PT_UnknownError; an empty name clears.
    void failCallsNaming(int command, std::string track);
    // Whether this call (counted here) of `command` with this body must fail. The service asks
    // once per call that reached the session, after the other refusals.
    bool failsCall(int command, const std::string& bodyJson);

    bool noOpenSession() const;
    bool hostBusy(int command) const;
    bool failWithoutPayload(int command) const;
    bool dropCall(int command) const;
    bool holdReply(int command) const;
    bool duplicateIdentifierWarnings() const;
    bool requireTimelineRolls() const;

private:
    static CommandScope scope(bool on, std::vector<int> commands);

    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::optional<int>>> refusedHeaders_;
    bool noOpenSession_ = false;
    CommandScope hostBusy_;
    CommandScope failWithoutPayload_;
    CommandScope dropCalls_;
    CommandScope holdReplies_;
    bool duplicateIdentifierWarnings_ = false;
    bool requireTimelineRolls_ = false;
    std::map<int, int> failNth_;            // command -> calls left until the failing one
    std::map<int, std::string> failNaming_; // command -> the track whose calls fail
    struct Chosen {
        int counted = 0;
        std::set<int> calls;
    };
    std::map<int, Chosen> failChosen_; // command -> the calls counted so far and those that fail
};

} // namespace ptsim
