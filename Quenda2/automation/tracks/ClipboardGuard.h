#pragma once

// Clips that only Pro Tools' clipboard holds. A step that moves clips with PTSL's Cut and Paste
// (the template track matcher, the legacy track deletion's emptying, the stereo fold) and whose
// paste back failed leaves them there, and the next Cut, by any step of any later job, would
// replace them. The hold is kept per PTSL client (one Pro Tools, one clipboard): the automation's
// services keep its guard for the automation's life, and every Cut-based step finds the same
// guard through the client it works with. Main thread.

#include <VeltoProToolsKit/model/SessionInfo.h>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ptk {
class PTSLClient;
}

namespace quenda {

class ClipboardGuard {
public:
    // The guard of `ptsl`'s Pro Tools: the one someone holds, else a new one, which lasts as long
    // as someone holds it.
    static std::shared_ptr<ClipboardGuard> of(ptk::PTSLClient& ptsl);
    ~ClipboardGuard();
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;

    // The clips cut from `tracks` are on the clipboard alone, in the session open now. Never throws.
    QCoro::Task<void> strand(std::vector<std::string> tracks);
    // The tracks whose clips the clipboard holds; empty when a Cut may go ahead. While a hold
    // stands it reads Pro Tools: another session open (as sessionInfo tells), or clips back on one
    // of those tracks (the user pasted them), ends it. Never throws.
    QCoro::Task<std::vector<std::string>> held();
    // The hold as last known, without asking Pro Tools.
    bool isHeld() const { return !tracks_.empty(); }
    const std::vector<std::string>& tracks() const { return tracks_; }

    // The tracks' names in curly quotes for a sentence: "“A”", "“A” and “B”", "“A”, “B” and “C”".
    static std::string quotedList(const std::vector<std::string>& tracks);

private:
    explicit ClipboardGuard(ptk::PTSLClient& ptsl);
    void release(const char* why);

    ptk::PTSLClient& ptsl_;
    std::vector<std::string> tracks_;
    std::optional<ptk::SessionInfo> session_; // where the hold began; none when it was unreadable
};

// The clips on each track that Pro Tools' session report lists (rows naming a clip of the
// session's clip list); a track the report does not list is not in the map. None when the report
// cannot be read. Never throws.
QCoro::Task<std::optional<std::map<std::string, std::size_t>>> clipsPerTrack(ptk::PTSLClient& ptsl);

} // namespace quenda
