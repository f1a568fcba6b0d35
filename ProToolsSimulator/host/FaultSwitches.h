#pragma once

#include <ProToolsSimulator/model/MixSource.h>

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

// How Pro Tools names the tracks an audio Import creates, where it does not simply take each
// file's name (made unique). The variants combine.
struct CreatedTrackNaming {
    bool reversed = false;   // one call's tracks appear in the reverse of the file list's order
    bool stereoTag = false;  // a stereo file's track is "<name> (Stereo)"
    bool unlikeFile = false; // "Audio 1", "Audio 2", ... whatever the files are called

    bool operator==(const CreatedTrackNaming&) const = default;
};

// How a bounce goes wrong, by ExportMix or the Bounce Mix dialog.
enum class BounceFault {
    none,
    repliesEarly,   // ExportMix answers at once, and the file grows in parts over the render time
    emptyFile,      // the file is there with 0 bytes
    noFile,         // nothing is written
    otherName,      // written as "<name> 1.<ext>"
    wrongFormat,    // written with one channel fewer and at another rate than asked
    quitsMidBounce, // Pro Tools quits half way through the render, leaving half the file; ExportMix's
                    // call fails as a dropped connection
    diskFull,       // the disk fills a quarter way through the render: the quarter written stays under
                    // the file's own name and the bounce fails
    readOnlyFolder, // the bounce folder takes no new file: the bounce fails at once, nothing written
    folderDeletedMidBounce, // the bounce folder is deleted half way through the render, the file
                            // being written with it, and the bounce fails when it ends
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
    // Scenario: GetSessionPath is refused with PT_UnknownError while the other session queries
    // answer (the open session has no path Pro Tools will tell).
    void setSessionPathUnavailable(bool on);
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

    // A copy or add import of a file at another sample rate than the session's is refused with
    // PT_SampleRateMismatch. Off: it goes through and the clip plays the file as it is.
    void setRefuseOtherSampleRates(bool on);
    // The unique identifier each file embeds, by file name (its last path component). Importing a
    // file whose identifier is already in the session (an earlier import, or an earlier file of the
    // same call) re-stamps it with a new one and warns as setDuplicateIdentifierWarnings does.
    void setEmbeddedIdentifiers(std::map<std::string, std::string> byFileName);
    // Scenario: a re-stamped file's clip goes onto the track that holds the file whose identifier
    // it carried, when that track is still there, and no track is created for it.
    void setRestampedFilesReuseTracks(bool on);
    void setCreatedTrackNaming(CreatedTrackNaming naming);
    // SetTrackColor refuses the index -1 (Pro Tools' None) as outside the palette.
    void setRefuseNoneColour(bool on);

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

    // Scenario: after a "Move to" in the track menu, the next `reads` track lists still report the
    // moved tracks' former parents (Pro Tools' list lagging behind its Edit window); 0: none.
    void setLateParents(int reads);
    // The track menu moved these tracks (id -> the parent id each had before). Parents already
    // held back stay as they were first reported; the count of late reads starts again.
    void tracksMoved(const std::map<std::string, std::string>& formerParentIds);
    // For one track-list read (counted here): track id -> the parent id to report instead.
    std::map<std::string, std::string> parentsForRead() const;

    // Scenario: deleting a folder track deletes its members with it (by DeleteTracks and by the
    // Track menu); otherwise they move up to the folder's own parent.
    void setFolderDeletionTakesMembers(bool on);
    bool folderDeletionTakesMembers() const;

    // Every bounce from now on goes wrong this way (none: as asked).
    void setBounceFault(BounceFault fault);
    BounceFault bounceFault() const;

    // Scenario: ExportMix knows the I/O Setup path `path` only as a mix source of type
    // `acceptedAs`, whatever it is in the I/O Setup (a bus "Print Bus" taken only as physicalOut):
    // named under any other type it is refused as unknown. Several paths may be set; an empty
    // path clears them all. A renderer stays refused.
    void setMixSourceTypedWrong(std::string path, MixSourceType acceptedAs);
    std::optional<MixSourceType> mixSourceTypedWrong(const std::string& path) const;

    bool noOpenSession() const;
    bool sessionPathUnavailable() const;
    bool hostBusy(int command) const;
    bool failWithoutPayload(int command) const;
    bool dropCall(int command) const;
    bool holdReply(int command) const;
    bool duplicateIdentifierWarnings() const;
    bool requireTimelineRolls() const;
    bool refuseOtherSampleRates() const;
    std::optional<std::string> embeddedIdentifier(const std::string& fileName) const;
    bool restampedFilesReuseTracks() const;
    CreatedTrackNaming createdTrackNaming() const;
    bool refuseNoneColour() const;

private:
    static CommandScope scope(bool on, std::vector<int> commands);

    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::optional<int>>> refusedHeaders_;
    bool noOpenSession_ = false;
    bool sessionPathUnavailable_ = false;
    CommandScope hostBusy_;
    CommandScope failWithoutPayload_;
    CommandScope dropCalls_;
    CommandScope holdReplies_;
    bool duplicateIdentifierWarnings_ = false;
    bool requireTimelineRolls_ = false;
    bool refuseOtherSampleRates_ = false;
    std::map<std::string, std::string> embeddedIdentifiers_;
    bool restampedFilesReuseTracks_ = false;
    CreatedTrackNaming createdTrackNaming_;
    bool refuseNoneColour_ = false;
    std::map<int, int> failNth_;                             // command -> calls left until the failing one
    std::map<int, std::string> failNaming_;                  // command -> the track whose calls fail
    std::map<int, std::pair<int, std::set<int>>> failCalls_; // command -> (calls seen, failing calls)
    int lateParentReads_ = 0;
    // Read by the const track list: the held-back parents and the reads left for them.
    mutable std::map<std::string, std::string> heldParents_;
    mutable int heldReadsLeft_ = 0;
    bool folderDeletionTakesMembers_ = false;
    BounceFault bounceFault_ = BounceFault::none;
    std::map<std::string, MixSourceType> typedWrongSources_; // path -> the one type it is known as
};

} // namespace ptsim
