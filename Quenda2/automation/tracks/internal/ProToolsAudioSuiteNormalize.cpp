/*
 * Runs one Normalize pass over a set of tracks and returns the messages to show the user, empty
 * when there is nothing to report. normalize picks the targets, opens and sets the plug-in window,
 * then has renderTrack select and render each track in turn while waitForRender watches for the
 * progress window to come and go. Windows are told apart by comparing the application's window
 * list with a snapshot taken before a press, so the snapshot must come first. Failures become
 * messages, log lines or false results, and once the window has been found the pass closes it
 * before it returns.
 */
#include <Quenda2/automation/tracks/ProToolsAudioSuiteNormalize.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

// AudioSuite Normalize has no PTSL command: PTSL selects each track and its clips, and the plug-in
// window is worked as a user would. The settings are read back before every render, because a
// render with a drifted level would silently write the wrong audio into the session.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;
using AX = AXUIAutomator;

// Each wait is a number of looks times a pause: the Normalize window gets 40 × 60 ms = 2.4 s to
// appear.
constexpr int windowLooks = 40;
constexpr auto windowPoll = 60ms;
// 50 looks at windowPoll give a progress window 3 s to show up before the render counts as already
// finished.
constexpr int renderAppearLooks = 50;
constexpr auto renderPoll = 250ms;
constexpr auto renderDeadline = 300s;
// The same limit as renderDeadline as a plain number for the log line; the two have to change
// together.
constexpr long renderDeadlineSeconds = 300;
constexpr int normalizeMenuBarTimeoutMs = 15000;
constexpr int normalizeMenuBarPollMs = 500;
// 15 looks at windowPoll, so 0.9 s for the window to go away.
constexpr int closeLooks = 15;

// A clip counts as rendered when its name contains this text anywhere, for example "Vox-Norm_01".
constexpr std::string_view renderedMarker = "-Norm_";

const std::vector<std::string>& renderTitles()
{
    static const std::vector<std::string> titles{"Render"};
    return titles;
}

// Titles the modal clean-up must leave alone. The Normalize window may still be open from earlier,
// and openNormalizeWindow would then reuse it.
const std::vector<std::string>& sparedTitles()
{
    static const std::vector<std::string> titles{std::string(ProToolsAudioSuiteNormalize::windowTitle)};
    return titles;
}

// The menu titles from the menu bar down; they are matched against the running application's
// menus, so they have to be the titles Pro Tools shows.
const std::vector<std::string>& menuPath()
{
    static const std::vector<std::string> path{"AudioSuite", "Other", "Normalize"};
    return path;
}

} // namespace

ProToolsAudioSuiteNormalize::ProToolsAudioSuiteNormalize(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps,
                                                         sk::Sleeper& sleeper, const sk::Clock& clock,
                                                         sk::Workspace& workspace)
    : ptsl_(ptsl)
    , windowOps_(windowOps)
    , sleeper_(sleeper)
    , clock_(clock)
    , workspace_(workspace)
{
}

// The steps run from cheap checks to visible changes: nothing is opened until there are targets
// and Pro Tools is in front. Early exits return a single message, while later ones append to the
// list so that a note about a capped level is kept. The arguments are taken by value because the
// coroutine goes on using them after it has been suspended.
QCoro::Task<std::vector<std::string>> ProToolsAudioSuiteNormalize::normalize(std::vector<std::string> trackNames,
                                                                             NormalizeMode mode,
                                                                             NormalizeInputMode inputMode, float level,
                                                                             std::stop_token stop)
{
    // 1. Nothing asked, nothing touched.
    if (trackNames.empty()) {
        co_return std::vector<std::string>{};
    }

    // 2-3. The targets in the session's order.
    std::vector<ptk::Track> tracks;
    try {
        tracks = co_await ptsl_.trackList();
    } catch (...) {
        automationLogger().error("normalize: couldn't read the track list — not normalizing anything");
        co_return std::vector<std::string>{"Level not normalized — Pro Tools didn't report its tracks"};
    }
    std::vector<std::string> targets;
    // Walking the session's list instead of the request gives session order and takes a name asked
    // for twice only once per track. Names that aren't in the session drop out here and don't
    // count in the tally.
    for (const ptk::Track& track : tracks) {
        if (std::find(trackNames.begin(), trackNames.end(), track.name) != trackNames.end()) {
            targets.push_back(track.name);
        }
    }
    if (targets.empty()) {
        co_return std::vector<std::string>{"Level not normalized — none of the tracks are in the session"};
    }

    // 4. Normalize cannot go above full scale.
    std::vector<std::string> messages;
    // Everything from here on uses this value. A request of +3 becomes 0 and leaves a message
    // naming the +3.0; 0 and negative levels pass through unchanged.
    double effective = level;
    if (level > 0) {
        effective = 0;
        messages.push_back(capMessage(level));
    }

    // 5. Before versions that list clips every count is 0, which would read as "nothing rendered".
    std::optional<long> before;
    // Left empty on older hosts or when the count fails, which switches off the comparison at the
    // end instead of raising a false alarm.
    if (ptsl_.hostIsAtLeast2025_06()) {
        before = co_await renderedClipCount();
    }

    // 6-8. Pro Tools in front and reachable, nothing in the way.
    if (!co_await activate(stop)) {
        automationLogger().error("normalize: Pro Tools is not frontmost — not opening AudioSuite");
        co_return std::vector<std::string>{"Level not normalized — Pro Tools wasn't in front"};
    }
    const auto application = AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
    if (!application) {
        co_return std::vector<std::string>{"Level not normalized — Pro Tools couldn't be reached"};
    }
    // This has to come before the window is opened, since a leftover dialog could keep the menu
    // item from working.
    ProToolsAX::dismissUnexpectedModal(*application, sparedTitles(), sleeper_, workspace_);

    // 9-10. The window, set as asked.
    const auto window = co_await openNormalizeWindow(*application);
    if (!window) {
        automationLogger().error("normalize: the AudioSuite Normalize window never appeared");
        messages.push_back("Level not normalized — Pro Tools' Normalize window didn't open");
        co_return messages;
    }
    // False covers a missing control as well as a value that didn't stick. Either way the window
    // is closed and no track is rendered.
    if (!co_await applySettings(*window, *application, mode, inputMode, effective, stop)) {
        co_await closeNormalizeWindow(*window, *application);
        automationLogger().error("normalize: settings not as requested — NOT rendering");
        messages.push_back(
            "Level not normalized — Pro Tools wouldn't take the Normalize settings (nothing was changed)");
        co_return messages;
    }

    // 11. One render per track, each behind a fresh read of the settings.
    long rendered = 0;
    for (const std::string& target : targets) {
        // A stop is honoured between tracks and still falls through to the close and the tally
        // below. Tracks not reached count as not normalized.
        if (stop.stop_requested()) {
            break;
        }
        // A mismatch ends the whole pass, not just this track, because the remaining tracks would
        // be rendered from the same window.
        if (!settingsHold(*window, mode, inputMode, effective, stop)) {
            automationLogger().error("normalize: settings changed under the pass before '", pub(target),
                                     "' — stopping");
            messages.push_back("Level normalization stopped — the Normalize settings changed during the run");
            break;
        }
        // A track that fails doesn't end the pass; it is simply missing from the count and shows
        // up in the tally.
        if (co_await renderTrack(target, *window, *application, stop)) {
            ++rendered;
        }
    }

    // 12. Closed whichever way the loop ended.
    co_await closeNormalizeWindow(*window, *application);

    // 13. Did Pro Tools actually write clips?
    const long targetCount = static_cast<long>(targets.size());
    if (before) {
        if (const std::optional<long> after = co_await renderedClipCount()) {
            // With 12 rendered clips before and 15 after, 3 were added. The number is compared
            // with zero and not with the track count, as one track can hold several clips.
            const long added = *after - *before;
            automationLogger().notice("normalize: ", pub(rendered), "/", pub(targetCount), " track(s) rendered at ",
                                      pub(sk::text::formatFixed(effective)), " dBFS ",
                                      pub(std::string(mode == NormalizeMode::rms ? "rms" : "peak")), ", ",
                                      pub(std::string(inputMode == NormalizeInputMode::mono ? "mono" : "multi_input")),
                                      " — ", pub(added), " new rendered clip(s)");
            if (added == 0) {
                messages.push_back("Level not normalized — Pro Tools rendered no clips");
            }
        }
    }

    // 14. The tally.
    if (rendered < targetCount) {
        // With 5 targets and 2 renders this reads "3 of 5". It is added on top of any message that
        // says why the pass ended early.
        messages.push_back(tallyMessage(targetCount - rendered, targetCount));
    }
    co_return messages;
}

// Counts the session's clips that carry the rendered marker. Any error gives nullopt, so callers
// can tell "unknown" from a true count of 0.
QCoro::Task<std::optional<long>> ProToolsAudioSuiteNormalize::renderedClipCount()
{
    try {
        const ptk::SessionInfo info = co_await ptsl_.sessionInfo();
        // The clip list call takes the session's sample rate, which is why the session info is
        // read first.
        const std::vector<ptk::PTSLClip> clips = co_await ptsl_.clipList(static_cast<double>(info.sampleRate));
        co_return static_cast<long>(std::count_if(clips.begin(), clips.end(), [](const ptk::PTSLClip& clip) {
            return clip.name.find(renderedMarker) != std::string::npos;
        }));
    } catch (...) {
        co_return std::nullopt;
    }
}

// Matches the exact title, and reads the window list anew on each call, so it also serves to tell
// whether the window has gone.
std::optional<sk::ax::Element> ProToolsAudioSuiteNormalize::findNormalizeWindow(const sk::ax::Element& application)
{
    for (const sk::ax::Element& window : AX::axWindows(application)) {
        if (AX::axTitle(window) == windowTitle) {
            return window;
        }
    }
    return std::nullopt;
}

// Reuses a window that is already open, otherwise clicks the menu item and polls for it. Returns
// nullopt when the item can't be pressed or the window doesn't turn up in time.
QCoro::Task<std::optional<sk::ax::Element>>
ProToolsAudioSuiteNormalize::openNormalizeWindow(sk::ax::Element application)
{
    if (auto open = findNormalizeWindow(application)) {
        co_return open;
    }
    const auto item = AX::axMenuItemAtPath(menuPath(), application);
    if (!item || !sk::ax::performAction(*item, sk::ax::action::press)) {
        automationLogger().error("normalize: couldn't click AudioSuite ▸ Other ▸ Normalize");
        co_return std::nullopt;
    }
    for (int look = 0; look < windowLooks; ++look) {
        co_await sleeper_.sleep(windowPoll);
        if (auto window = findNormalizeWindow(application)) {
            co_return window;
        }
    }
    co_return std::nullopt;
}

// Returns whether this track's render is taken as finished. The selection decides what the plug-in
// works on, so both selection calls must succeed before Render is pressed; if either throws, the
// track is given up with nothing rendered.
QCoro::Task<bool> ProToolsAudioSuiteNormalize::renderTrack(std::string name, sk::ax::Element window,
                                                           sk::ax::Element application, std::stop_token stop)
{
    // 1-2. This track alone, every clip on it.
    try {
        // Replace mode drops whatever was selected before. Otherwise the previous target would be
        // rendered a second time.
        co_await ptsl_.selectTracksByName(std::vector<std::string>(1, name), ptk::PTSLSelectionMode::replace);
        co_await ptsl_.selectAllClipsOnTrack(name);
    } catch (...) {
        automationLogger().error("normalize: couldn't select '", pub(name),
                                 "': ", pub(sk::describe(std::current_exception())));
        co_return false;
    }

    // 3-5. Render, with Pro Tools in front.
    const auto render = ProToolsAX::preferredButton(window, renderTitles());
    if (!render) {
        automationLogger().error("normalize: no 'Render' button in the window");
        co_return false;
    }
    // Selecting went through PTSL and needs no focus, but the press does; another application may
    // have come forward during an earlier, long render.
    if (!co_await activate(stop)) {
        co_return false;
    }
    // Taken right before the press, with the Normalize window already in it, so that only a window
    // opened afterwards is taken for the render's progress.
    std::vector<sk::ax::Element> windowsBefore = AX::axWindows(application);
    const sk::MonotonicInstant start = clock_.monotonicNow();
    sk::ax::performAction(*render, sk::ax::action::press);

    // 6-7.
    const bool rendered = co_await waitForRender(application, std::move(windowsBefore));
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(clock_.monotonicNow() - start).count();
    automationLogger().notice("normalize: '", pub(name), "' rendered=", pub(std::string(rendered ? "true" : "false")),
                              " in ", pub(seconds), "s");
    co_return rendered;
}

// Watches in two phases: up to 3 s for a new window to appear, then up to 300 s for it to vanish.
// It takes no stop token, so a render that has begun is waited out and a stop takes effect at the
// next track.
QCoro::Task<bool> ProToolsAudioSuiteNormalize::waitForRender(sk::ax::Element application,
                                                             std::vector<sk::ax::Element> windowsBefore)
{
    // 1-2. A render too quick to show its progress window counts as done.
    bool seen = false;
    for (int look = 0; look < renderAppearLooks && !seen; ++look) {
        co_await sleeper_.sleep(windowPoll);
        seen = !windowsOpenedSince(application, windowsBefore).empty();
    }
    if (!seen) {
        // With no progress window to watch, the menu bar wait is what holds back the next step.
        // Whether clips were really written is judged by the count in normalize.
        co_await windowOps_.waitForMenuBarPoll(normalizeMenuBarTimeoutMs, normalizeMenuBarPollMs);
        co_return true;
    }

    // 3. The progress window must go within the deadline.
    const sk::MonotonicInstant deadline = clock_.monotonicNow() + renderDeadline;
    // Starts as true so that running out of time without seeing the window go is reported as a
    // failure.
    bool open = true;
    while (clock_.monotonicNow() < deadline) {
        co_await sleeper_.sleep(renderPoll);
        open = !windowsOpenedSince(application, windowsBefore).empty();
        if (!open) {
            break;
        }
    }
    if (open) {
        automationLogger().error("normalize: a render was still running after ", pub(renderDeadlineSeconds), "s");
        co_return false;
    }
    co_await windowOps_.waitForMenuBarPoll(normalizeMenuBarTimeoutMs, normalizeMenuBarPollMs);
    co_return true;
}

// Windows listed now that weren't in the snapshot, compared by element. Windows that closed since
// then don't matter. A window of any kind counts, so it serves for progress windows and for pop-up
// menus alike.
std::vector<sk::ax::Element>
ProToolsAudioSuiteNormalize::windowsOpenedSince(const sk::ax::Element& application,
                                                const std::vector<sk::ax::Element>& windowsBefore)
{
    std::vector<sk::ax::Element> added;
    for (const sk::ax::Element& window : AX::axWindows(application)) {
        if (std::find(windowsBefore.begin(), windowsBefore.end(), window) == windowsBefore.end()) {
            added.push_back(window);
        }
    }
    return added;
}

// Presses the close button and waits for the title to disappear. A window that stays open is only
// logged, because the renders are already done or given up by then.
QCoro::Task<void> ProToolsAudioSuiteNormalize::closeNormalizeWindow(sk::ax::Element window, sk::ax::Element application)
{
    if (const auto close = sk::ax::elementAttribute(window, "AXCloseButton")) {
        sk::ax::performAction(*close, sk::ax::action::press);
    }
    for (int look = 0; look < closeLooks; ++look) {
        co_await sleeper_.sleep(windowPoll);
        if (!findNormalizeWindow(application)) {
            co_return;
        }
    }
    automationLogger().error("normalize: the Normalize window would not close");
}

QCoro::Task<bool> ProToolsAudioSuiteNormalize::activate(std::stop_token stop)
{
    co_return co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                            ProToolsAX::gestureActivationPollMs, stop, workspace_, sleeper_);
}

bool ProToolsAudioSuiteNormalize::proToolsInFront()
{
    // The edition being driven, not any Pro Tools: keys for one must never reach the other.
    return ProToolsAX::drivenProToolsIsFrontmost(workspace_);
}

// The process to send keys to, or nullopt when the driven edition isn't running or reports no
// usable pid.
std::optional<sk::ProcessId> ProToolsAudioSuiteNormalize::proToolsPid()
{
    const auto running = workspace_.runningApplications(ProToolsAX::proToolsBundleIdentifier(workspace_));
    if (running.empty() || running.front().pid <= 0) {
        return std::nullopt;
    }
    return static_cast<sk::ProcessId>(running.front().pid);
}

// With a pid the key goes to that process, whatever is in front. Without one it would land in the
// frontmost application, so it is sent only if that is Pro Tools. Returns false when the key was
// withheld.
bool ProToolsAudioSuiteNormalize::pressKeyForProTools(int keyCode, std::string_view what)
{
    const std::optional<sk::ProcessId> target = proToolsPid();
    if (!target && !proToolsInFront()) {
        automationLogger().notice("normalize: ", pub(what), " withheld — Pro Tools is not in front");
        return false;
    }
    AX::pressKey(static_cast<sk::KeyCode>(keyCode), sk::eventFlags::none, target);
    return true;
}

} // namespace quenda
