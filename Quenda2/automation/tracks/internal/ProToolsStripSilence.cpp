/*
 * Drives the Strip Silence window through accessibility actions, while PTSL calls supply the track
 * list, the selection and the clip totals. strip() runs the sequence: first snapshot, Pro Tools to
 * the front, window open, sliders set, one selection and Strip press per track, window closed,
 * second snapshot. Each step relies on the one before, so the order is fixed. The helpers look for
 * the window on screen instead of remembering whether it is open. The strings strip() returns are
 * warnings, and an empty list means none was raised.
 */
#include <Quenda2/automation/tracks/ProToolsStripSilence.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <set>
#include <utility>

// Strip Silence through Pro Tools' own window. A slider set by the wrong amount would cut by the
// wrong rule, so nothing is stripped unless every slider reads back the value asked of it; and
// whether anything was stripped is judged from the clip list alone, as the Strip press reports
// nothing of its effect.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;
using AX = AXUIAutomator;

// The same menu item both opens and closes the window, so openWindow() and closeWindow() check
// whether it is showing before they press.
const std::vector<std::string> stripSilenceMenuPath{"Edit", "Strip Silence"};
const std::vector<std::string> stripButtonTitles{"Strip"};
const std::vector<std::string> keptOpen{"Strip Silence"};
constexpr std::string_view windowTitle = "Strip Silence";
constexpr std::string_view inventoryLabel = "Strip Silence window";
constexpr int sliderSearchDepth = 6;
// One slider for each entry of sliderTargets(). setParameters() indexes the sliders by target, so
// a further target there needs a higher number here.
constexpr std::size_t slidersNeeded = 4;
constexpr int inventoryDepth = 4;
constexpr int inventoryLimit = 60;

constexpr int menuBarTimeoutMs = 15000;
constexpr int menuBarPollMs = 500;
// Each look follows a pause of windowPollPause, so opening gets 25 × 60 ms = 1.5 s and closing 12
// × 60 ms = 0.72 s, plus the time the searches take.
constexpr int openLooks = 25;
constexpr int windowCloseLooks = 12;
constexpr auto windowPollPause = 60ms;

// Measured in the slider's own units, which need not be the decibels or milliseconds of the
// request.
constexpr double alreadySetDistance = 0.5;
// Limit for one burst in setSlider(). With two bursts, a slider receives at most 8000 actions
// besides the probe.
constexpr double mostActionsPerBurst = 4000;
constexpr auto afterBurst = 60ms;
constexpr auto afterStrip = 250ms;
// In seconds. A smaller difference counts as no change, so rounding in the summed clip lengths
// does not pass for a strip.
constexpr double smallestClipTimeChange = 0.001;

constexpr const char* notInFrontWarning = "Silence not stripped \u2014 Pro Tools wasn\u2019t in front";

// printf's %f: six decimals.
std::string fixed(double value)
{
    return sk::text::formatFixed(value, 6);
}

// A reading that is not a finite number is no reading.
std::optional<double> finite(std::optional<double> value)
{
    if (value && std::isfinite(*value)) {
        return value;
    }
    return std::nullopt;
}

std::optional<double> sliderValue(const sk::ax::Element& slider)
{
    return finite(AX::axNumericValue(slider));
}

// Text for the log lines only; no decision rests on it.
std::string shownText(const sk::ax::Element& slider)
{
    return AX::axValueDescription(slider).value_or("\u2014");
}

// How many actions cover the distance, halves up; capped, so that a tiny step cannot overflow.
long actionsFor(double distance, double step)
{
    // With a step of 2, a distance of 5 gives floor(2.5 + 0.5) = 3, and a distance of 0.9 gives
    // floor(0.45 + 0.5) = 0, which tells setSlider() that it is close enough. The sign is dropped
    // here; the caller chooses the direction.
    const double count = std::floor(std::abs(distance) / step + 0.5);
    // An infinite quotient must not reach the cast to long, where the result would be undefined.
    if (!std::isfinite(count)) {
        return static_cast<long>(mostActionsPerBurst);
    }
    return static_cast<long>(std::min(count, mostActionsPerBurst));
}

} // namespace

// Limits the request to the range, so a threshold of -120 becomes -96. NaN would pass through
// std::clamp and infinity would become an end of the range, so both give no value and the request
// is refused.
std::optional<double> ProToolsStripSilence::SliderTarget::clamped() const
{
    if (!std::isfinite(requested)) {
        return std::nullopt;
    }
    return std::clamp(requested, low, high);
}

// Place along the bar, from 0 at low to 1 at high: a threshold of -48 in -96 to 0 gives 48 / 96 =
// 0.5, and a pad of 100 ms in 0 to 4000 gives 0.025. This carries the request over to a slider
// whose range may use other units. The test on high and low prevents a division by zero.
std::optional<double> ProToolsStripSilence::SliderTarget::fraction() const
{
    const auto value = clamped();
    if (!value || !(high > low)) {
        return std::nullopt;
    }
    return (*value - low) / (high - low);
}

ProToolsStripSilence::ProToolsStripSilence(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Sleeper& sleeper,
                                           sk::Workspace& workspace)
    : ptsl_(ptsl)
    , windowOps_(windowOps)
    , sleeper_(sleeper)
    , workspace_(workspace)
{
}

// The order is a contract with setParameters(), which gives the first entry to the topmost slider
// and so on downwards, and fills in the empty slider field. The minimum duration is turned into
// milliseconds, so 0.25 s becomes 250.
std::vector<ProToolsStripSilence::SliderTarget> ProToolsStripSilence::sliderTargets(const StripSilenceParams& params)
{
    return {
        {std::nullopt, static_cast<double>(params.thresholdDBFS), -96, 0, "threshold"},
        {std::nullopt, params.minDurationSeconds * 1000, 0, 4000, "min duration"},
        {std::nullopt, params.startPadMs, 0, 4000, "clip start"},
        {std::nullopt, params.endPadMs, 0, 4000, "clip end"},
    };
}

// A failure before the first Strip press ends the run with one warning. After that, a track that
// fails is only logged and the others go on, and the comparison of the two snapshots decides
// whether a warning is returned.
QCoro::Task<std::vector<std::string>> ProToolsStripSilence::strip(std::vector<std::string> trackNames,
                                                                  StripSilenceParams params)
{
    if (trackNames.empty()) {
        co_return std::vector<std::string>{};
    }
    const sk::log::Logger& log = automationLogger();

    std::vector<ptk::Track> tracks;
    bool listed = true;
    try {
        tracks = co_await ptsl_.trackList();
    } catch (...) {
        listed = false;
    }
    if (!listed) {
        log.error("strip silence: couldn't read the track list \u2014 not stripping anything");
        co_return std::vector<std::string>{"Silence not stripped \u2014 Pro Tools didn\u2019t report its tracks"};
    }

    // Names must match exactly. The tracks are stripped in the session's order, not in the order
    // asked for, and a name requested twice adds nothing.
    const std::set<std::string> requested(trackNames.begin(), trackNames.end());
    std::vector<std::string> toStrip;
    std::set<std::string> found;
    for (const ptk::Track& track : tracks) {
        if (requested.contains(track.name)) {
            toStrip.push_back(track.name);
            found.insert(track.name);
        }
    }
    std::vector<std::string> missing;
    for (const std::string& name : requested) { // a set: already in ascending order
        if (!found.contains(name)) {
            missing.push_back(name);
        }
    }
    // Missing tracks are logged but not reported to the caller as long as at least one requested
    // track exists.
    if (!missing.empty()) {
        log.notice("strip silence: ", pub(static_cast<long>(missing.size())),
                   " track(s) are not in the session \u2014 skipping [", pub(sk::text::joined(missing, " | ")), "]");
    }
    if (toStrip.empty()) {
        co_return std::vector<std::string>{"Silence not stripped \u2014 none of the tracks are in the session"};
    }

    // The baseline for the comparison at the end, so it has to be taken before any track is
    // stripped. An empty snapshot does not stop the run; it only leaves the outcome unjudged.
    const std::optional<ClipSnapshot> before = co_await clipSnapshot();

    if (!co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                       ProToolsAX::gestureActivationPollMs, {}, workspace_, sleeper_)) {
        log.error("strip silence: Pro Tools is not frontmost \u2014 not opening the Strip Silence window");
        co_return std::vector<std::string>{notInFrontWarning};
    }
    // Having no application element here does not end the run: openWindow() looks it up again and
    // reports its own failure.
    if (const auto application = co_await windowOps_.waitForMenuBarPoll(menuBarTimeoutMs, menuBarPollMs)) {
        ProToolsAX::dismissUnexpectedModal(*application, keptOpen, sleeper_, workspace_);
    }

    const std::optional<sk::ax::Element> window = co_await openWindow();
    if (!window) {
        log.error("strip silence: the Strip Silence window never appeared");
        co_return std::vector<std::string>{
            "Silence not stripped \u2014 Pro Tools\u2019 Strip Silence window didn\u2019t open"};
    }
    // Some sliders may already have moved when this fails. They are not put back, but no Strip
    // press follows and the window is closed.
    if (!co_await setParameters(*window, params)) {
        co_await closeWindow();
        log.error("strip silence: parameters not set as requested \u2014 NOT stripping, so nothing is cut by the "
                  "wrong rule");
        co_return std::vector<std::string>{
            "Silence not stripped \u2014 Pro Tools wouldn\u2019t take the strip settings (nothing was cut)"};
    }

    // Goes into the log only; the verdict below rests on the snapshots.
    long stripped = 0;
    for (const std::string& name : toStrip) {
        if (co_await stripTrack(name, *window)) {
            ++stripped;
        }
    }
    co_await closeWindow();
    const std::optional<ClipSnapshot> after = co_await clipSnapshot();
    // With either snapshot missing there is nothing to compare, so no warning is given.
    if (!before || !after) {
        co_return std::vector<std::string>{};
    }

    const double removed = before->seconds - after->seconds;
    // Either sign of a change is enough. Silence cut from the middle of a clip raises the count,
    // while silence cut from an end only shortens the time covered. Going from 3 clips over 60 s
    // to 5 over 48.5 s shows both, with 11.5 s removed; 3 clips over 59.2 s pass on the 0.8 s
    // alone.
    if (after->count > before->count || removed > smallestClipTimeChange) {
        log.notice("strip silence: ", pub(stripped), "/", pub(static_cast<long>(toStrip.size())),
                   " track(s) stripped \u2014 ", pub(after->count - before->count), " clip(s) split (",
                   pub(before->count), " \u2192 ", pub(after->count), "), ", pub(fixed(removed)),
                   "s of clip time removed");
        co_return std::vector<std::string>{};
    }
    log.error("strip silence: the session did not change \u2014 ", pub(before->count), " clip(s) covering ",
              pub(fixed(before->seconds)), "s before and after. Pro Tools stripped nothing");
    co_return std::vector<std::string>{"Silence not stripped \u2014 Pro Tools\u2019 clips are unchanged"};
}

// Presses the menu item only when the window is found, as the press would otherwise open it. A
// window that stays open is logged and not returned as a failure, so strip() carries on to its own
// result.
QCoro::Task<void> ProToolsStripSilence::closeWindow()
{
    const auto application = AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
    if (!application || !findWindow()) {
        co_return;
    }
    if (!co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                       ProToolsAX::gestureActivationPollMs, {}, workspace_, sleeper_)) {
        co_return;
    }
    if (const auto item = AX::axMenuItemAtPath(stripSilenceMenuPath, *application)) {
        sk::ax::performAction(*item, sk::ax::action::press);
    }
    // The result of the press is not used; only the window's disappearance counts as closed.
    for (int look = 0; look < windowCloseLooks; ++look) {
        co_await sleeper_.sleep(windowPollPause);
        if (!findWindow()) {
            co_return;
        }
    }
    automationLogger().error("strip silence: the Strip Silence window would not close \u2014 it may block the "
                             "routing pass");
}

// Looks up the application and the window afresh on each call, so the answer describes the screen
// at that moment. It is empty when either of them cannot be found.
std::optional<sk::ax::Element> ProToolsStripSilence::findWindow()
{
    const auto application = AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
    if (!application) {
        return std::nullopt;
    }
    return AX::axWindowTitled(*application, windowTitle);
}

QCoro::Task<std::optional<sk::ax::Element>> ProToolsStripSilence::openWindow()
{
    // A window that is already showing is used as it is, since pressing the menu item would close
    // it.
    if (auto window = findWindow()) {
        co_return window;
    }
    const auto application = AX::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
    const auto item = application ? AX::axMenuItemAtPath(stripSilenceMenuPath, *application) : std::nullopt;
    if (!item || !sk::ax::performAction(*item, sk::ax::action::press)) {
        automationLogger().error("strip silence: couldn't click Edit \u25b8 Strip Silence");
        co_return std::nullopt;
    }
    // Running out of looks gives an empty result without a log line here; strip() logs it and
    // words the warning.
    for (int look = 0; look < openLooks; ++look) {
        co_await sleeper_.sleep(windowPollPause);
        if (auto window = findWindow()) {
            co_return window;
        }
    }
    co_return std::nullopt;
}

// Sums up the session as a number of clips and the seconds of source they cover. The result is
// empty on an older host or when a request throws, which strip() takes as unable to judge, not as
// a failed strip.
QCoro::Task<std::optional<ProToolsStripSilence::ClipSnapshot>> ProToolsStripSilence::clipSnapshot()
{
    if (!ptsl_.hostIsAtLeast2025_06()) {
        co_return std::nullopt;
    }
    std::vector<ptk::PTSLClip> clips;
    bool read = true;
    try {
        // clipList() takes the session's sample rate, so the session info has to be read first.
        const ptk::SessionInfo info = co_await ptsl_.sessionInfo();
        clips = co_await ptsl_.clipList(static_cast<double>(info.sampleRate));
    } catch (...) {
        read = false;
    }
    if (!read) {
        co_return std::nullopt;
    }
    ClipSnapshot snapshot;
    snapshot.count = static_cast<long>(clips.size());
    for (const ptk::PTSLClip& clip : clips) {
        // A clip from 2.0 to 5.5 adds 3.5 s. One that lacks a bound, or does not end after it
        // starts, is still in the count but adds no time.
        if (clip.sourceStart && clip.sourceEnd && *clip.sourceEnd > *clip.sourceStart) {
            snapshot.seconds += *clip.sourceEnd - *clip.sourceStart;
        }
    }
    co_return snapshot;
}

// Matches sliders to targets by their height in the window. After one slider fails the rest are
// still tried, so the log covers them all, but a single failure makes the result false.
QCoro::Task<bool> ProToolsStripSilence::setParameters(sk::ax::Element window, StripSilenceParams params)
{
    const sk::log::Logger& log = automationLogger();
    std::vector<sk::ax::Element> sliders;
    AXElementSearch::collectSliders(sliderSearchDepth, true, sliders, window);
    const auto top = [](const sk::ax::Element& slider) {
        const auto position = AX::axPosition(slider);
        return position ? position->y : 0.0;
    };
    // Stable, so sliders at the same height keep the order in which the search found them. A
    // slider that reports no position sorts as if at 0.
    std::stable_sort(sliders.begin(), sliders.end(),
                     [&](const sk::ax::Element& a, const sk::ax::Element& b) { return top(a) < top(b); });
    // The loop below indexes one slider per target, so fewer would read past the end. Sliders
    // beyond the fourth from the top are ignored.
    if (sliders.size() < slidersNeeded) {
        log.error("strip silence: expected 4 sliders in the window, found ", pub(static_cast<long>(sliders.size())),
                  " \u2014 inventory follows");
        ProToolsAX::logInventory(window, inventoryLabel, inventoryDepth, inventoryLimit);
        co_return false;
    }

    std::vector<SliderTarget> targets = sliderTargets(params);
    bool allSet = true;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        SliderTarget& target = targets[index];
        target.slider = sliders[index];
        const sk::ax::Element& slider = sliders[index];
        const auto clamped = target.clamped();
        const auto fraction = target.fraction();
        // The range and the current value are read here for the log line only; setSlider() takes
        // its own readings.
        const auto low = finite(AX::axDoubleValue(slider, "AXMinValue"));
        const auto high = finite(AX::axDoubleValue(slider, "AXMaxValue"));
        const std::string range = low && high && *low < *high
                                      ? sk::text::formatDouble(*low) + "\u2026" + sk::text::formatDouble(*high)
                                      : std::string("unknown");
        const double now = AX::axNumericValue(slider).value_or(std::nan(""));
        if (!clamped || !fraction) {
            log.error("strip silence: ", pub(target.name),
                      " was asked for a value that is not a number \u2014 not "
                      "setting it");
            allSet = false;
            continue;
        }
        log.notice("strip silence: ", pub(target.name), " \u2014 asked ", pub(fixed(*clamped)), " of ",
                   pub(fixed(target.low)), "\u2026", pub(fixed(target.high)), " (",
                   pub(static_cast<long>(std::lround(*fraction * 100))), "% along the bar), slider range ", pub(range),
                   ", now ", pub(fixed(now)), ", shows '", pub(shownText(slider)), "'");
        if (!co_await setSlider(slider, target.name, *fraction)) {
            allSet = false;
        }
    }
    co_return allSet;
}

// Moves the slider by increment and decrement actions alone: a probe measures one step, bursts of
// computed length cover the rest, and the last reading decides. With a range of 0 to 1000,
// fraction 0.5, value 200 and steps of 10, the target is 500, the probe reaches 210 and 29 more
// actions reach 500.
QCoro::Task<bool> ProToolsStripSilence::setSlider(sk::ax::Element slider, std::string name, double fraction)
{
    const sk::log::Logger& log = automationLogger();
    const auto low = finite(AX::axDoubleValue(slider, "AXMinValue"));
    const auto high = finite(AX::axDoubleValue(slider, "AXMaxValue"));
    const auto x0 = sliderValue(slider);
    if (!low || !high || !x0 || !(*low < *high) || !std::isfinite(fraction)) {
        log.error("strip silence: ", pub(name), " slider reports no value or range \u2014 not setting it blind");
        co_return false;
    }
    const double target = *low + (*high - *low) * std::clamp(fraction, 0.0, 1.0);
    // Tested before the probe, which would push a slider that is already right away from its
    // value.
    if (std::abs(*x0 - target) < alreadySetDistance) {
        log.notice("strip silence: ", pub(name), " already at ", pub(fixed(*x0)), " (asked ", pub(fixed(target)), ")");
        co_return true;
    }

    // The probe goes towards the target, so it is normally part of the way and not a detour.
    const bool probed =
        sk::ax::performAction(slider, *x0 < target ? sk::ax::action::increment : sk::ax::action::decrement);
    const auto x1 = probed ? sliderValue(slider) : std::nullopt;
    // An unchanged value would make the step zero, and actionsFor() divides by it.
    if (!x1 || *x1 == *x0) {
        log.error("strip silence: ", pub(name), " does not move on increment/decrement \u2014 not setting it");
        co_return false;
    }
    const double step = std::abs(*x1 - *x0);

    // Two bursts at most: the second makes up for a slider that skips or clamps along the way.
    double value = *x1;
    for (int burst = 0; burst < 2; ++burst) {
        // Worked out anew from the latest reading, so a second burst covers only what is left, and
        // runs the other way if the first went too far.
        const long actions = actionsFor(target - value, step);
        if (actions == 0) {
            break;
        }
        const std::string_view action = value < target ? sk::ax::action::increment : sk::ax::action::decrement;
        for (long done = 0; done < actions; ++done) {
            sk::ax::performAction(slider, action);
        }
        co_await sleeper_.sleep(afterBurst);
        const auto reading = sliderValue(slider);
        if (!reading) {
            break;
        }
        value = *reading;
    }

    // Half a step is as near as a stepped slider can be expected to come: with steps of 10, a
    // target of 503 is met by 500, which is 3 away and within 5.
    if (std::abs(value - target) <= step * 0.5) {
        log.notice("strip silence: ", pub(name), " = ", pub(fixed(value)), " (asked ", pub(fixed(target)),
                   ", steps of ", pub(fixed(step)), ") \u2014 shows '", pub(shownText(slider)), "'");
        co_return true;
    }
    log.error("strip silence: ", pub(name), " would not reach ", pub(fixed(target)), " \u2014 it is at ",
              pub(fixed(value)), " (shows '", pub(shownText(slider)), "'). Not stripping by it");
    co_return false;
}

// Selects the clips of one track and presses Strip. False means the press was not attempted. True
// says only that it was, as the result of the press goes to the log and its effect shows in the
// clip snapshots.
QCoro::Task<bool> ProToolsStripSilence::stripTrack(std::string trackName, sk::ax::Element window)
{
    const sk::log::Logger& log = automationLogger();
    std::vector<std::string> selection;
    selection.push_back(trackName);
    std::exception_ptr failure;
    try {
        // Replace mode drops the previous track's selection, so that this press works on the one
        // track alone.
        co_await ptsl_.selectTracksByName(std::move(selection), ptk::PTSLSelectionMode::replace);
        co_await ptsl_.selectAllClipsOnTrack(trackName);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        log.error("strip silence: couldn't select '", pub(trackName), "': ", pub(sk::describe(failure)));
        co_return false;
    }
    const auto button = ProToolsAX::preferredButton(window, stripButtonTitles);
    if (!button) {
        log.error("strip silence: no 'Strip' button in the window \u2014 inventory follows");
        ProToolsAX::logInventory(window, inventoryLabel, inventoryDepth, inventoryLimit);
        co_return false;
    }
    // Repeated for each track, because another application may have come to the front since the
    // window was opened.
    if (!co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                       ProToolsAX::gestureActivationPollMs, {}, workspace_, sleeper_)) {
        log.error("strip silence: Pro Tools is not frontmost \u2014 not clicking Strip for '", pub(trackName), "'");
        co_return false;
    }
    const bool pressed = sk::ax::performAction(*button, sk::ax::action::press);
    // Leaves Pro Tools time to work on the press before the next track changes the selection or
    // the window is closed.
    co_await sleeper_.sleep(afterStrip);
    log.debug("strip silence: '", pub(trackName), "' \u2192 Strip press=", pub(pressed));
    co_return true;
}

} // namespace quenda
