#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/tracks/ClipboardGuard.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLVersion.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <map>

// Pro Tools deletes tracks over PTSL only from 2025.10. Before that the Track menu does it, one
// selected track at a time, and only the track list tells whether it happened. The track is
// emptied first, its clips cut to Pro Tools' clipboard; a track that then survives gets them back
// before the next Cut could overwrite them. A track the session report lists without clips is not
// cut: its Cut would leave nothing to paste back. Clips that cannot be put back are held by the
// client's ClipboardGuard, and while it holds any no track is emptied, in this call or a later one.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;

constexpr long attemptsPerTrack = 3;
constexpr auto afterEdit = 200ms;
constexpr int mostSliderActions = 60;

// The whole timeline from sample 0, so that a cut clip pastes back where it was.
constexpr const char* wholeTimelineIn = "0";
constexpr const char* wholeTimelineOut = "2147483647";
constexpr const char* playStartMarker = "0";

bool deletesOverPTSL(const ptk::PTSLClient& client)
{
    const auto* production = dynamic_cast<const ptk::GRPCPTSLClient*>(&client);
    return production != nullptr && production->hostVersion().has_value()
           && *production->hostVersion() >= ptk::PTSLVersion::v2025_10;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += text.empty() ? name : ", " + name;
    }
    return text;
}

// Whether a Cut of the track may take clips: not when the report lists it with none.
bool mayHoldClips(const std::optional<std::map<std::string, std::size_t>>& clipCounts, const std::string& name)
{
    if (!clipCounts) {
        return true;
    }
    const auto found = clipCounts->find(name);
    return found == clipCounts->end() || found->second > 0;
}

// The slider's value rounded half away from zero; none unless it is a finite number in int's range.
std::optional<int> roundedValue(const sk::ax::Element& slider)
{
    const std::optional<double> value = AXUIAutomator::axNumericValue(slider);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    const double rounded = std::round(*value);
    if (rounded < static_cast<double>(std::numeric_limits<int>::min())
        || rounded > static_cast<double>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

} // namespace

ProToolsTrackDeletion::ProToolsTrackDeletion(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Sleeper& sleeper,
                                             sk::Workspace& workspace)
    : ptsl_(ptsl)
    , windowOps_(windowOps)
    , sleeper_(sleeper)
    , workspace_(workspace)
    , clipboard_(ClipboardGuard::of(ptsl))
{
}

QCoro::Task<void> ProToolsTrackDeletion::deleteTracks(std::vector<std::string> names, bool keepClipboard)
{
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
    if (names.empty()) {
        co_return;
    }
    if (deletesOverPTSL(ptsl_)) {
        co_await ptsl_.deleteTracks(names);
        co_return;
    }
    if (!co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                       ProToolsAX::gestureActivationPollMs, {}, workspace_, sleeper_)) {
        throw ptk::PTSLError::commandFailed("Pro Tools did not come to the front for legacy track deletion");
    }
    // Clips an earlier step could not put back: no track is emptied, its Cut would replace them.
    auto holding = clipboard_->held();
    const std::vector<std::string> heldBefore = co_await std::move(holding);
    const bool emptying = !keepClipboard && heldBefore.empty();
    // What each track holds, read once: one listed without clips is deleted without a Cut.
    std::optional<std::map<std::string, std::size_t>> clipCounts;
    if (emptying) {
        auto counting = clipsPerTrack(ptsl_);
        clipCounts = co_await std::move(counting);
    }
    std::vector<std::string> failures;
    // Set once a surviving track's clips could not be pasted back: they stay on the clipboard,
    // so no later track is emptied (its Cut would replace them); those tracks are deleted whole.
    std::optional<std::string> clipsOnClipboard;
    for (const std::string& name : names) {
        bool cut = false;
        if (emptying && !clipsOnClipboard && mayHoldClips(clipCounts, name)) {
            cut = co_await clearTrackClips(name);
        }
        if (co_await deleteWithRetries(name)) {
            continue;
        }
        failures.push_back(name);
        // Its clips were cut to the clipboard: back onto the track before another Cut replaces them.
        if (cut) {
            if (!co_await pasteClipsBack(name)) {
                clipsOnClipboard = name;
                co_await clipboard_->strand(std::vector<std::string>(1, name));
            }
        }
    }
    if (failures.empty()) {
        co_return;
    }
    std::string text = "Could not delete Pro Tools track(s): " + joined(failures);
    if (clipsOnClipboard) {
        text += " \u2014 the clips of " + *clipsOnClipboard + " are on Pro Tools' clipboard";
    } else if (!heldBefore.empty()) {
        text += " \u2014 the clips of " + joined(heldBefore) + " are on Pro Tools' clipboard";
    }
    throw ptk::PTSLError::commandFailed(text);
}

QCoro::Task<void> ProToolsTrackDeletion::selectWholeTrack(const std::string& name)
{
    const std::optional<ptk::PTSLTimelineLocationType> inSamples = ptk::PTSLTimelineLocationType::samples;
    co_await ptsl_.setTimelineSelectionWithRolls(wholeTimelineIn, wholeTimelineOut, playStartMarker, inSamples);
    co_await ptsl_.selectTracksByName(std::vector<std::string>(1, name), ptk::PTSLSelectionMode::replace);
}

QCoro::Task<bool> ProToolsTrackDeletion::clearTrackClips(const std::string& name)
{
    co_await checkStep("selecting \u201C" + name + "\u201D to empty it");
    std::exception_ptr failure;
    try {
        co_await selectWholeTrack(name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_await checkStep("cutting the clips of \u201C" + name + "\u201D");
        try {
            co_await ptsl_.cut();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            cutClips_ = CutClips{name, true};
        } else if (JobSessionGuard::isConnectionLoss(failure)) {
            // A Cut whose reply was lost with the connection may have emptied the track all the
            // same. Should Pro Tools answer again, the track is deleted whole, as after a refusal.
            cutClips_ = CutClips{name, false};
            co_await checkStep("the look after the Cut of \u201C" + name + "\u201D");
            cutClips_.reset();
        }
    }
    if (failure) {
        automationLogger().debug("legacy delete: clear '", pub(name), "' produced ", pub(sk::describe(failure)),
                                 "; continuing because the track may already be empty");
        co_return false;
    }
    co_await sleeper_.sleep(afterEdit); // a cancelled pause only ends early
    co_return true;
}

QCoro::Task<bool> ProToolsTrackDeletion::deleteWithRetries(const std::string& name)
{
    for (long attempt = 1; attempt <= attemptsPerTrack; ++attempt) {
        co_await checkStep("selecting \u201C" + name + "\u201D to delete it");
        std::exception_ptr failure;
        bool stillListed = false;
        try {
            co_await ptsl_.selectTracksByName(std::vector<std::string>(1, name), ptk::PTSLSelectionMode::replace);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            co_await checkStep("deleting \u201C" + name + "\u201D");
            try {
                if (!co_await windowOps_.deleteSelectedTrack()) {
                    throw ptk::PTSLError::commandFailed("Track \u25B8 Delete was unavailable");
                }
                co_await sleeper_.sleep(afterEdit);
                const std::vector<ptk::Track> tracks = co_await ptsl_.trackList();
                stillListed = std::any_of(tracks.begin(), tracks.end(),
                                          [&name](const ptk::Track& track) { return track.name == name; });
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // The list read, or the failure, may be another session's: only the job's tells.
        co_await checkStep("the look at whether \u201C" + name + "\u201D is gone");
        if (failure) {
            automationLogger().error("legacy delete: '", pub(name), "' attempt ", pub(attempt), " failed \u2192 ",
                                     pub(sk::describe(failure)));
            continue;
        }
        if (!stillListed) {
            automationLogger().info("legacy delete: removed '", pub(name), "' on attempt ", pub(attempt));
            // Its clips went with it: the clipboard holds nothing the session misses.
            if (cutClips_ && cutClips_->track == name) {
                cutClips_.reset();
            }
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<bool> ProToolsTrackDeletion::pasteClipsBack(const std::string& name)
{
    co_await checkStep("selecting \u201C" + name + "\u201D to paste its clips back");
    std::exception_ptr failure;
    try {
        // The selection that emptied the track: the clips land where they were cut from.
        co_await selectWholeTrack(name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_await checkStep("pasting the clips of \u201C" + name + "\u201D back");
        try {
            co_await ptsl_.paste();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        automationLogger().error("legacy delete: the clips of '", pub(name), "' could not be pasted back \u2192 ",
                                 pub(sk::describe(failure)));
        co_return false;
    }
    automationLogger().info("legacy delete: pasted the clips of '", pub(name), "' back");
    cutClips_.reset();
    co_await sleeper_.sleep(afterEdit);
    co_return true;
}

QCoro::Task<void> ProToolsTrackDeletion::checkStep(std::string step)
{
    if (!stepCheck_) {
        co_return;
    }
    std::optional<JobInterrupted> cutOff;
    try {
        co_await stepCheck_(std::move(step));
    } catch (const JobInterrupted& interrupted) {
        cutOff = interrupted;
    } catch (const sk::CancellationError&) {
        // A stop ends the job once the sequence has put the track's clips back or deleted it.
    }
    if (!cutOff) {
        co_return;
    }
    if (cutClips_) {
        // Nothing more may go to the session: the clips stay where the Cut put them, and the user
        // must know before a Cut of their own replaces them.
        automationLogger().error("legacy delete: cut off with the clips of '", pub(cutClips_->track),
                                 "' on the clipboard");
        throw cutOff->withNote("\u201C" + cutClips_->track + "\u201D\u2019s clip "
                               + (cutClips_->confirmed ? "was" : "may have been")
                               + " cut to the clipboard and not restored");
    }
    throw *cutOff;
}

std::optional<int> ProToolsTrackDeletion::stepSlider(const sk::ax::Element& slider, int target)
{
    std::optional<int> current = roundedValue(slider);
    if (!current) {
        return std::nullopt;
    }
    for (int action = 0; action < mostSliderActions && *current != target; ++action) {
        if (!sk::ax::performAction(slider, *current > target ? "AXDecrement" : "AXIncrement")) {
            break;
        }
        const std::optional<int> next = roundedValue(slider);
        if (!next || *next == *current) {
            break;
        }
        current = next;
    }
    return current;
}

} // namespace quenda
