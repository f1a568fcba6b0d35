/*
 * Remembers which tracks have their clips only on Pro Tools' clipboard, and tells callers whether
 * that is still so. `of` hands out one shared guard per PTSL client, so everyone working with that
 * client sees the same hold. `strand` begins a hold and notes the open session; `held` tests it
 * afresh on each call and ends it through `release` once another session is open or a held track
 * has clips again. A session or report that cannot be read ends nothing: the hold stays.
 */
#include <Quenda2/automation/tracks/ClipboardGuard.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

namespace quenda {

namespace {

using sk::log::pub;

// The guards alive, by the client they belong to. A guard leaves it when its last holder lets go.
struct ClipboardGuardRegistry {
    // Covers the map alone; a guard's own tracks and session are not under it.
    std::mutex mutex;
    std::map<const ptk::PTSLClient*, std::weak_ptr<ClipboardGuard>> guards;
};

ClipboardGuardRegistry& clipboardGuards()
{
    // Never destroyed: a guard may outlive the statics' teardown.
    static ClipboardGuardRegistry* const guards = new ClipboardGuardRegistry;
    return *guards;
}

std::string inCurlyQuotes(const std::string& name)
{
    return "\u201C" + name + "\u201D";
}

} // namespace

std::shared_ptr<ClipboardGuard> ClipboardGuard::of(ptk::PTSLClient& ptsl)
{
    ClipboardGuardRegistry& known = clipboardGuards();
    const std::lock_guard lock(known.mutex);
    // An unknown client gets an empty weak pointer here, which locks to null just as an expired
    // one does, so both go on to a new guard. The mutex stays held until that guard is stored, so
    // two callers cannot each make one.
    std::weak_ptr<ClipboardGuard>& slot = known.guards[&ptsl];
    if (std::shared_ptr<ClipboardGuard> alive = slot.lock()) {
        return alive;
    }
    std::shared_ptr<ClipboardGuard> made(new ClipboardGuard(ptsl));
    slot = made;
    return made;
}

ClipboardGuard::ClipboardGuard(ptk::PTSLClient& ptsl) : ptsl_(ptsl) {}

// The last holder is gone by now, so this guard's own slot already reads as expired.
ClipboardGuard::~ClipboardGuard()
{
    ClipboardGuardRegistry& known = clipboardGuards();
    const std::lock_guard lock(known.mutex);
    // A guard made for the client since this one expired keeps its place.
    if (const auto found = known.guards.find(&ptsl_); found != known.guards.end() && found->second.expired()) {
        known.guards.erase(found);
    }
}

QCoro::Task<void> ClipboardGuard::strand(std::vector<std::string> tracks)
{
    // In force before the session is read, so that nothing cuts in between.
    tracks_ = std::move(tracks);
    // The former hold's session must go before the wait, or a `held` running meanwhile would judge
    // the new tracks by it. If the read fails it stays empty, and then only clips seen on a held
    // track can end the hold.
    session_.reset();
    try {
        auto reading = JobSessionGuard::readOpenSession(ptsl_);
        session_ = co_await std::move(reading);
    } catch (...) {
        session_.reset();
    }
    automationLogger().notice("clipboard: the clips of [", pub(sk::text::joined(tracks_, " | ")),
                              "] are only on Pro Tools' clipboard \u2014 no Cut until they are pasted back or "
                              "another session is open");
}

QCoro::Task<std::vector<std::string>> ClipboardGuard::held()
{
    if (tracks_.empty()) {
        co_return std::vector<std::string>();
    }
    // Compared with tracks_ after each wait: `strand` or `release` may run while this is
    // suspended, and what was read then says nothing about the newer hold.
    const std::vector<std::string> holding = tracks_;
    std::optional<ptk::SessionInfo> open;
    try {
        auto reading = JobSessionGuard::readOpenSession(ptsl_);
        open = co_await std::move(reading);
    } catch (...) {
        open.reset();
    }
    if (tracks_ != holding) {
        std::vector<std::string> now = tracks_; // held or released meanwhile
        co_return now;
    }
    if (open && session_ && !JobSessionGuard::isSameSession(open, *session_)) {
        release("another session is open");
        co_return std::vector<std::string>();
    }
    auto counting = clipsPerTrack(ptsl_);
    const std::optional<std::map<std::string, std::size_t>> counts = co_await std::move(counting);
    if (tracks_ != holding) {
        std::vector<std::string> now = tracks_;
        co_return now;
    }
    // One track with a clip ends the hold for all: with Kick and Snare held, counts of 0 and 2
    // release both. A track absent from the report counts as having no clips.
    const bool pastedBack = counts && std::any_of(holding.begin(), holding.end(), [&counts](const std::string& name) {
                                const auto found = counts->find(name);
                                return found != counts->end() && found->second > 0;
                            });
    if (pastedBack) {
        release("their track holds clips again");
        co_return std::vector<std::string>();
    }
    co_return holding;
}

void ClipboardGuard::release(const char* why)
{
    // Logged before the clearing, as the line lists tracks_.
    automationLogger().notice("clipboard: the hold on the clips of [", pub(sk::text::joined(tracks_, " | ")),
                              "] ends: ", pub(why));
    tracks_.clear();
    session_.reset();
}

std::string ClipboardGuard::quotedList(const std::vector<std::string>& tracks)
{
    std::string text;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (i > 0) {
            // The last name is joined by "and", the others by commas: “A”, “B” and “C”.
            text += i + 1 == tracks.size() ? " and " : ", ";
        }
        text += inCurlyQuotes(tracks[i]);
    }
    return text;
}

QCoro::Task<std::optional<std::map<std::string, std::size_t>>> clipsPerTrack(ptk::PTSLClient& ptsl)
{
    std::string report;
    std::exception_ptr failure;
    try {
        auto exporting = ptsl.exportSessionInfoAsText();
        report = co_await std::move(exporting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        automationLogger().debug("clipboard: session report unreadable \u2014 ", pub(sk::describe(failure)));
        co_return std::nullopt;
    }
    // Only whether a row names a clip matters here, not where its file is on disk.
    const auto anywhere = [](const std::string&) { return true; };
    std::map<std::string, std::size_t> counts;
    for (const ptk::SessionTrackImport& track : ptk::ProToolsSessionInfoParser::parse(report, {}, anywhere)) {
        // Rows of the same name add up, 2 and 3 clips giving 5; a track without clips still gets
        // an entry, of 0.
        counts[track.name] += track.clips.size();
    }
    co_return counts;
}

} // namespace quenda
