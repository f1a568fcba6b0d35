#include <Quenda2/automation/windows/KeyboardSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/tracks/ProToolsAudioSuiteNormalize.h>
#include <Quenda2/automation/windows/ProToolsMenuWindows.h>

#include <VeltoProToolsKit/bodies/TrackBodies.h>
#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/events/KeyEvent.h>

#include <QCoro/QCoroTask>

#include <array>
#include <chrono>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;
using namespace std::chrono_literals;

constexpr std::string_view notAppliedSeparator = " not applied \u2014 ";
constexpr std::string_view skippedReason = "skipped \u2014 Pro Tools did not take the focus earlier in this run";
constexpr std::string_view refusedReason = "Pro Tools did not come to the front";

// Pro Tools' track heights, smallest first; each Control-Option arrow moves a track one of them,
// and none past either end.
constexpr std::array<std::string_view, 7> proToolsHeights{"micro", "mini",  "small",  "medium",
                                                          "large", "jumbo", "extreme"};
// Down presses that bring every track to the smallest height, whatever height it had.
constexpr auto stepsFromTallest = static_cast<std::int64_t>(proToolsHeights.size()) - 1;
// Eight steps down reach Pro Tools' smallest height from its tallest, with some to spare.
constexpr std::int64_t floorPresses = 8;
static_assert(floorPresses >= stepsFromTallest);
constexpr auto betweenPresses = 20ms;
constexpr auto betweenRuns = 100ms;

std::string heightName(TrackHeight height)
{
    return std::string(sk::coding::rawValue(height));
}

// Steps above the smallest height: small is two, jumbo five.
std::int64_t upPresses(TrackHeight height)
{
    return static_cast<std::int64_t>(height) + 2;
}

// What the resize keys sent have left: Pro Tools does not report track heights, so it is told
// from the keys alone. A full run down leaves every track at the smallest height, and each up
// after it one height taller; a shorter run down leaves each track that many heights lower, or at
// the smallest, from wherever it was.
std::string heightsLeft(const std::string& height, std::int64_t downSent, std::int64_t upSent)
{
    const auto quoted = [](std::string_view name) { return "\u201C" + std::string(name) + "\u201D"; };
    if (downSent < stepsFromTallest) {
        return "Track heights were left " + std::to_string(downSent) + (downSent == 1 ? " step" : " steps")
               + " lower than they were, or at " + quoted(proToolsHeights.front()) + ", the smallest";
    }
    const auto reached = static_cast<std::size_t>(downSent < floorPresses ? 0 : upSent);
    if (reached == 0) {
        return "Track heights were left at their smallest, " + quoted(proToolsHeights.front());
    }
    return "Track heights were left at " + quoted(proToolsHeights.at(reached)) + ", below " + quoted(height);
}

// The resize keys reach whatever application is in front, so once Pro Tools has left the front
// nothing more is sent, and the run's later keyboard steps are skipped. Keys already sent have
// resized every selected track, those that were there before the job too: the outcome says to
// which height.
KeyboardStepResult frontLostDuringResize(const std::string& height, std::int64_t downSent, std::int64_t upSent)
{
    automationLogger().error("Track height '", pub(height),
                             "': Pro Tools is no longer frontmost \u2014 the remaining resize keys were not sent");
    if (downSent == 0) {
        return KeyboardStepResult::focusRefused();
    }
    return KeyboardStepResult::focusLostPartWay(heightsLeft(height, downSent, upSent)
                                                + " \u2014 Pro Tools lost the front part way");
}

} // namespace

QCoro::Task<void> KeyboardSteps::keyboardStepGate(std::string label, KeyboardStepState& state, KeyboardStep step)
{
    if (state.focusRefused) {
        state.notApplied.push_back(label + std::string(notAppliedSeparator) + std::string(skippedReason));
        co_return;
    }
    KeyboardStepResult result;
    try {
        result = co_await step();
    } catch (const std::exception& error) {
        // A step reports its failures; one that throws anyway must not end the run.
        result = KeyboardStepResult::notApplied(error.what());
    }
    switch (result.kind) {
    case KeyboardStepResult::Kind::applied:
        break;
    case KeyboardStepResult::Kind::focusRefused:
        state.focusRefused = true;
        state.notApplied.push_back(result.reason.empty()
                                       ? label + std::string(notAppliedSeparator) + std::string(refusedReason)
                                       : result.reason);
        automationLogger().error(
            pub(label),
            ": Pro Tools refused the focus \u2014 every keyboard-driven step after this one is skipped, not attempted");
        break;
    case KeyboardStepResult::Kind::notApplied:
        state.notApplied.push_back(label + std::string(notAppliedSeparator) + result.reason);
        break;
    }
}

QCoro::Task<KeyboardStepResult> KeyboardSteps::applyTrackHeightStep(TrackHeight height, sk::text::CanonicalSet names,
                                                                    std::stop_token stop)
{
    std::vector<std::string> list(names.begin(), names.end());
    co_return co_await applyTrackHeight(height, std::move(list), std::move(stop));
}

QCoro::Task<KeyboardStepResult> KeyboardSteps::applyTrackHeight(TrackHeight height, std::vector<std::string> names,
                                                                std::stop_token stop)
{
    if (names.empty()) {
        co_return KeyboardStepResult::applied();
    }
    const std::string name = heightName(height);
    const auto count = static_cast<std::int64_t>(names.size());

    // Without the selection the keys still act on whatever Pro Tools has selected.
    try {
        co_await ptsl_.selectTracksByName(std::move(names), ptk::PTSLSelectionMode::replace);
    } catch (const std::exception&) {
    }

    const bool inFront =
        co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                      ProToolsAX::gestureActivationPollMs, stop, workspace_, sleeper_);
    if (!inFront) {
        automationLogger().error("Track height '", pub(name),
                                 "': Pro Tools is not frontmost \u2014 not sending the resize keys");
        co_return KeyboardStepResult::focusRefused();
    }

    const std::int64_t downSent =
        co_await sendKeyRepeatedly(SteppingKey::downArrow, floorPresses, trackHeightModifiers, stop);
    if (downSent < floorPresses) {
        co_return frontLostDuringResize(name, downSent, 0);
    }
    // A cancelled pause only shortens it: the up keys still follow.
    co_await sleeper_.sleep(betweenRuns, stop);

    // The pause gave another application time to take the front; the up keys must not reach it.
    const std::int64_t up = upPresses(height);
    if (!ProToolsMenuWindows::proToolsInFront(workspace_)) {
        co_return frontLostDuringResize(name, downSent, 0);
    }
    const std::int64_t upSent = co_await sendKeyRepeatedly(SteppingKey::upArrow, up, trackHeightModifiers, stop);
    if (upSent < up) {
        co_return frontLostDuringResize(name, downSent, upSent);
    }
    automationLogger().notice("Track height '", pub(name), "': set via Ctrl+Opt stepping (floor + ", pub(up),
                              " up) on ", pub(count), " selected tracks");
    co_return KeyboardStepResult::applied();
}

QCoro::Task<std::int64_t> KeyboardSteps::sendKeyRepeatedly(SteppingKey key, std::int64_t count,
                                                           std::uint64_t modifiers, std::stop_token stop)
{
    const auto code = static_cast<sk::KeyCode>(key);
    const auto flags = static_cast<sk::EventFlags>(modifiers);
    for (std::int64_t press = 0; press < count; ++press) {
        // Keys through the HID tap land in the frontmost application: checked before every press,
        // and between its down and its up.
        if (!ProToolsMenuWindows::proToolsInFront(workspace_)) {
            co_return press;
        }
        sk::postEvent(sk::PostedEvent::key(sk::EventType::keyDown, code, flags), sk::EventTarget::hidTap());
        if (!ProToolsMenuWindows::proToolsInFront(workspace_)) {
            // The key went down in Pro Tools: its up goes there too, never to the application now
            // in front.
            if (const std::optional<sk::ProcessId> pid = ProToolsAX::drivenProToolsPid(workspace_)) {
                sk::postEvent(sk::PostedEvent::key(sk::EventType::keyUp, code, flags), sk::EventTarget{*pid});
            }
            co_return press + 1;
        }
        sk::postEvent(sk::PostedEvent::key(sk::EventType::keyUp, code, flags), sk::EventTarget::hidTap());
        // A cancelled pause only shortens it: the presses go on to the end of the count.
        co_await sleeper_.sleep(betweenPresses, stop);
    }
    co_return count;
}

QCoro::Task<std::vector<std::string>> KeyboardSteps::normalizeLevels(std::vector<std::string> tracks,
                                                                     MultiTrackImportData data, std::stop_token stop)
{
    if (!data.normalizeCeilingDBFS || tracks.empty()) {
        co_return std::vector<std::string>{};
    }
    ProToolsAudioSuiteNormalize normalizer(ptsl_, windowOps_, sleeper_, clock_, workspace_);
    co_return co_await normalizer.normalize(std::move(tracks), data.normalizeMode, data.normalizeInputMode,
                                            *data.normalizeCeilingDBFS, std::move(stop));
}

QCoro::Task<KeyboardStepResult> KeyboardSteps::applySessionMeterStep(std::int64_t beats, std::int64_t noteValue,
                                                                     std::stop_token stop)
{
    co_return co_await applySessionMeter(beats, noteValue, std::move(stop));
}

QCoro::Task<KeyboardStepResult> KeyboardSteps::applySessionTempoStep(double bpm, std::stop_token stop)
{
    co_return co_await applySessionTempo(bpm, std::move(stop));
}

} // namespace quenda
