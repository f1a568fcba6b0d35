/*
 * Prepares and reads Pro Tools' windows through the accessibility interface: waits until it is
 * ready, brings the Edit window forward, clears windows off a control, switches views, reads the
 * Main Counter and finds a track's output pop-up. The application is looked up afresh by the
 * operations, and the Edit window is known by the start of its title. Pop-ups are kept by track
 * name and the counter's field is kept too; both are tried before a new search. The counter's
 * field is shared with a worker thread, so a mutex guards it.
 */
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/concurrency/Actor.h>
#include <SystemKit/events/KeyEvent.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>

namespace quenda {

namespace {

using AX = AXUIAutomator;
using sk::log::pub;
using namespace std::chrono_literals;

// Every menu-bar wait of these operations: 15 s, polled every half second.
constexpr int opsMenuBarTimeoutMs = 15000;
constexpr int opsMenuBarPollMs = 500;

constexpr std::string_view editWindowPrefix = "Edit: ";
constexpr std::string_view mixWindowPrefix = "Mix: ";
constexpr std::string_view menuItemMark = "\u2713";

// An item whose mark can't be read counts as unmarked: disableIndexView then presses nothing,
// while setIOView presses it.
bool isMarked(const sk::ax::Element& item)
{
    return AX::axMenuItemMarkChar(item) == menuItemMark;
}

// The colon and space are part of the match, so 'Edit: Song' passes and 'Edit Groups' does not.
bool isEditOrMixTitle(std::string_view title)
{
    return title.starts_with(editWindowPrefix) || title.starts_with(mixWindowPrefix);
}

// No window and a window whose title can't be read both come out as no title.
std::optional<std::string> titleOf(const std::optional<sk::ax::Element>& window)
{
    return window ? AX::axTitle(*window) : std::nullopt;
}

bool isEditTitle(const std::optional<std::string>& title)
{
    return title && title->starts_with(editWindowPrefix);
}

// Busy while a window other than Edit and Mix shows a progress indicator near its top.
bool proToolsIsBusy(const sk::ax::Element& application, const std::stop_token& stop)
{
    for (const sk::ax::Element& window : AX::axWindows(application)) {
        // A title that can't be read counts as empty, so that window is searched rather than
        // skipped.
        if (isEditOrMixTitle(AX::axTitle(window).value_or(std::string()))) {
            continue;
        }
        if (AXElementSearch::findProgressIndicator(3, window, stop)) {
            return true;
        }
    }
    return false;
}

// The Main Counter's text through the kept field, or through a fresh look-up in the Edit window's
// counter cluster once the kept field no longer answers. `application` is asked only then.
std::optional<std::string> readCounter(std::optional<sk::ax::Element>& cached,
                                       const std::function<std::optional<sk::ax::Element>()>& application)
{
    if (cached) {
        if (auto text = AX::axStringValue(*cached)) {
            return text;
        }
    }
    // Dropped before the look-up, so a failure on the way leaves nothing kept and the next call
    // searches again. The callers hold mainCounterMutex_ throughout.
    cached.reset();
    const auto app = application();
    if (!app) {
        return std::nullopt;
    }
    const auto edit = AX::axWindowTitled(*app, editWindowPrefix);
    if (!edit) {
        return std::nullopt;
    }
    const auto cluster = AXElementSearch::findCounterDisplayCluster(1, *edit);
    if (!cluster) {
        return std::nullopt;
    }
    const auto field = AXElementSearch::findMainCounterField(1, *cluster);
    if (!field) {
        return std::nullopt;
    }
    // Kept even if its value does not read on the next line; the following call tries it first and
    // searches again if it is still silent.
    cached = field;
    return AX::axStringValue(*field);
}

// The Main Counter is read off the main thread, one read at a time, at low priority.
sk::Actor& mainCounterWorker()
{
    // A function-local static: the worker is made at the first read and shared by all
    // ProToolsWindowOps objects in the process.
    static sk::Actor worker("main-counter", sk::Actor::Priority::low);
    return worker;
}

} // namespace

std::string_view logName(PaletteApplyTarget target)
{
    switch (target) {
    case PaletteApplyTarget::tracks:
        return "Tracks";
    case PaletteApplyTarget::clipsInTracks:
        return "Clips in Tracks";
    case PaletteApplyTarget::importSelection:
        return "import-selection";
    }
    // Reached only by a value outside the enumerators. As the switch has no default case, a
    // compiler can warn about an enumerator that is not named in it.
    return "Tracks";
}

ProToolsWindowOps::ProToolsWindowOps(sk::Sleeper& sleeper, sk::Workspace& workspace, const sk::UserDefaults* defaults)
    : sleeper_(sleeper)
    , workspace_(workspace)
    , defaults_(defaults)
{
}

ProToolsWindowOps::~ProToolsWindowOps() = default;

// Asked anew at each call rather than kept, so a Pro Tools that was restarted is not addressed
// through an old element.
std::optional<sk::ax::Element> ProToolsWindowOps::proToolsApplication()
{
    return AXUIAutomator::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
}

bool ProToolsWindowOps::proToolsIsFrontmost()
{
    return ProToolsAX::drivenProToolsIsFrontmost(workspace_);
}

// Used after a view change, when the elements found earlier may no longer be the ones on screen.
// The next routingPopUp for a track then searches again.
void ProToolsWindowOps::invalidateRoutingPopUpCache()
{
    routingPopUpCache_.clear();
}

// Gives the application once it answers with a menu bar, or nothing when the time is used up. A
// negative timeout returns without a look, while zero still gives one. pollMs has to be positive,
// or the count would never pass the timeout.
QCoro::Task<std::optional<sk::ax::Element>> ProToolsWindowOps::waitForMenuBarPoll(int timeoutMs, int pollMs,
                                                                                  std::stop_token stop)
{
    if (timeoutMs < 0) {
        co_return std::nullopt;
    }
    // The running job's stop counts as the caller's: its Stop, or Pro Tools quitting under it.
    std::stop_source either;
    // Both callbacks refer to `either`, which is declared before them and so destroyed after them.
    // A callback registered on a token that is already stopped runs at once, so an earlier stop is
    // not missed.
    const std::stop_callback fromCaller(stop, [&either] { either.request_stop(); });
    const std::stop_callback fromJob(waitStop(), [&either] { either.request_stop(); });
    const std::stop_token pauses = either.get_token();
    for (int elapsed = 0;; elapsed += pollMs) {
        if (const auto application = proToolsApplication()) {
            if (sk::ax::elementAttribute(*application, sk::ax::attribute::menuBar)) {
                co_return application;
            }
        }
        co_await sleeper_.sleep(std::chrono::milliseconds(pollMs), pauses);
        // This counts the planned pauses, not the clock. With 15000 and 500 the looks fall at 0,
        // 500 and so on up to 15000, 31 in all, and the last one is still followed by a pause.
        if (elapsed + pollMs > timeoutMs) {
            co_return std::nullopt;
        }
    }
}

// The caller gets no sign whether Pro Tools settled, stayed busy or showed no menu bar. The budget
// starts after the menu-bar wait and counts the pauses, not the time that the tests themselves
// take.
QCoro::Task<void> ProToolsWindowOps::awaitQuiescence(int budgetMs, std::stop_token stop)
{
    const auto application = co_await waitForMenuBarPoll(opsMenuBarTimeoutMs, opsMenuBarPollMs, stop);
    if (!application) {
        co_return;
    }
    // If the first test is quiet, there is no pause and no second test.
    if (!proToolsIsBusy(*application, stop)) {
        co_return;
    }
    // Settled means two quiet tests in a row, half a second apart, after a busy one.
    bool quietStreak = false;
    long elapsed = 0;
    while (true) {
        co_await sleeper_.sleep(500ms, stop);
        elapsed += 500;
        // Checked before the test, so a budget of 1000 ends at the second pause with one test made
        // in the loop. Two quiet tests, and so the settled answer, need a budget above 1000.
        if (elapsed >= budgetMs) {
            automationLogger().notice("awaitQuiescence: still busy after ", pub(static_cast<long>(budgetMs)),
                                      "ms — proceeding");
            co_return;
        }
        if (proToolsIsBusy(*application, stop)) {
            quietStreak = false;
            continue;
        }
        if (quietStreak) {
            automationLogger().debug("awaitQuiescence: settled after ", pub(elapsed), "ms");
            co_return;
        }
        quietStreak = true;
    }
}

// True means that the click may go ahead, which includes the case where the front window can't be
// made out. False means that Pro Tools or its Edit window was not to be had, or that an ordinary
// window is still in front.
QCoro::Task<bool> ProToolsWindowOps::ensureEditWindowFrontmost(std::stop_token stop)
{
    const bool inFront =
        co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                      ProToolsAX::gestureActivationPollMs, stop, workspace_, sleeper_);
    if (!inFront) {
        automationLogger().error("ensureEditWindowFrontmost: Pro Tools would not come forward — sending no click");
        co_return false;
    }
    const auto application = proToolsApplication();
    if (!application) {
        co_return false;
    }
    const std::optional<std::string> frontTitle = titleOf(ProToolsAX::focusedWindow(*application));
    if (isEditTitle(frontTitle)) {
        co_return true;
    }
    const std::string wasTitle = frontTitle.value_or("unreadable");
    const auto edit = AX::axWindowTitled(*application, editWindowPrefix);
    if (!edit) {
        automationLogger().error("ensureEditWindowFrontmost: Pro Tools shows no Edit window (front window is '",
                                 pub(wasTitle), "')");
        co_return false;
    }
    // If the window refuses the raise action, it is asked to become the main window instead.
    // `raised` tells that one of the two was accepted, not that the window came forward, which is
    // why the focus is checked below.
    bool raised = sk::ax::performAction(*edit, sk::ax::action::raise);
    if (!raised) {
        raised = sk::ax::setAttributeValue(*edit, sk::ax::attribute::main, sk::ax::Value(true));
    }
    // Ten looks, each after a pause of 100 ms, give the window about a second to come forward.
    for (int check = 0; check < 10; ++check) {
        co_await sleeper_.sleep(100ms, stop);
        if (isEditTitle(titleOf(ProToolsAX::focusedWindow(*application)))) {
            automationLogger().notice("ensureEditWindowFrontmost: raised Edit window (was '", pub(wasTitle),
                                      "', raise=", pub(raised), ")");
            co_return true;
        }
    }
    const auto front = ProToolsAX::focusedWindow(*application);
    const std::optional<std::string> title = titleOf(front);
    // Giving up needs certainty: a window that can be read, with a title, and of the standard
    // kind.
    if (front && title && !title->empty() && AX::axSubrole(*front) == "AXStandardWindow") {
        automationLogger().error("ensureEditWindowFrontmost: '", pub(*title),
                                 "' is still in front of the Edit window (raise=", pub(raised),
                                 ") — the click would land on it");
        co_return false;
    }
    // A floating window or one we cannot read does not take the click for certain: better to try.
    automationLogger().notice("ensureEditWindowFrontmost: can't read which window is in front after raising Edit — "
                              "proceeding rather than skipping the click");
    co_return true;
}

// Gives back the windows that accepted the request. The caller has to pass them to
// restoreMinimisedWindows afterwards, or they stay minimised.
QCoro::Task<std::vector<sk::ax::Element>> ProToolsWindowOps::minimiseCoveringWindows(double x, double y)
{
    std::vector<sk::ax::Element> minimised;
    const auto application = proToolsApplication();
    if (!application) {
        co_return minimised;
    }
    for (const sk::ax::Element& window : AX::axWindows(*application)) {
        const std::string title = AX::axTitle(window).value_or(std::string());
        // The routing pop-ups are found in the Edit window, so minimising that one would take away
        // the control to be clicked.
        if (isEditOrMixTitle(title)) {
            continue;
        }
        const auto position = AX::axPosition(window);
        const auto size = AX::axSize(window);
        // Without a full frame there is no telling whether the window covers the point, so it is
        // left alone.
        if (!position || !size) {
            continue;
        }
        // Left and top edges belong to the window, right and bottom ones to what lies beyond.
        const bool covers =
            x >= position->x && x < position->x + size->width && y >= position->y && y < position->y + size->height;
        if (!covers) {
            continue;
        }
        if (!sk::ax::setAttributeValue(window, sk::ax::attribute::minimized, sk::ax::Value(true))) {
            automationLogger().error("routing: '", pub(title),
                                     "' covers the pop-up and would not minimise — clicks may land on it");
            // Left out of the result, since there is nothing to restore; the caller learns of it
            // through the log alone.
            continue;
        }
        minimised.push_back(window);
        automationLogger().notice("routing: minimised '", pub(title), "' — it covered the pop-up at ",
                                  pub(static_cast<long>(x)), ",", pub(static_cast<long>(y)));
    }
    co_return minimised;
}

QCoro::Task<void> ProToolsWindowOps::restoreMinimisedWindows(std::vector<sk::ax::Element> windows)
{
    // A window that refuses is passed over, and the rest are still restored.
    for (const sk::ax::Element& window : windows) {
        sk::ax::setAttributeValue(window, sk::ax::attribute::minimized, sk::ax::Value(false));
    }
    co_return;
}

// A missing menu bar or menu item returns before the flag is set, so a later call tries again.
QCoro::Task<void> ProToolsWindowOps::disableIndexView(std::stop_token stop)
{
    if (indexViewDisabledThisSession_) {
        co_return;
    }
    ProToolsAX::activateRunningProTools(workspace_);
    const auto application = co_await waitForMenuBarPoll(opsMenuBarTimeoutMs, opsMenuBarPollMs, stop);
    if (!application) {
        co_return;
    }
    const std::vector<std::string> path{"View", "Track Number"};
    const auto item = AX::axMenuItemAtPath(path, *application);
    if (!item) {
        automationLogger().error("disableIndexView: 'Track Number' menu item not found");
        co_return;
    }
    if (isMarked(*item)) {
        sk::ax::performAction(*item, sk::ax::action::press);
        invalidateRoutingPopUpCache();
    }
    // Once per run: a user who turns the numbers back on afterwards keeps them.
    indexViewDisabledThisSession_ = true;
}

// The press toggles the item, so a marked one is left alone: pressing it would hide the view.
// Unlike disableIndexView this keeps no flag, and each call looks at the menu again.
QCoro::Task<void> ProToolsWindowOps::setIOView(std::stop_token stop)
{
    const auto application = co_await waitForMenuBarPoll(opsMenuBarTimeoutMs, opsMenuBarPollMs, stop);
    if (!application) {
        co_return;
    }
    const std::vector<std::string> path{"View", "Edit Window Views", "I/O"};
    const auto item = AX::axMenuItemAtPath(path, *application);
    if (!item) {
        automationLogger().error("setIOView: 'I/O' menu item not found");
        co_return;
    }
    if (isMarked(*item)) {
        co_return;
    }
    // Read before the activation, which would change the answer that the log line below reports.
    const bool wasFrontmost = proToolsIsFrontmost();
    if (!wasFrontmost) {
        ProToolsAX::activateRunningProTools(workspace_);
    }
    const bool pressed = sk::ax::performAction(*item, sk::ax::action::press);
    // Dropped whether or not the press was accepted; at worst this costs one more search per
    // track.
    invalidateRoutingPopUpCache();
    const std::string_view how = wasFrontmost ? "already frontmost" : "activated for this";
    automationLogger().notice("setIOView: I/O view was off — pressed=", pub(pressed), " (Pro Tools was ", pub(how),
                              ")");
}

QCoro::Task<std::optional<std::string>> ProToolsWindowOps::mainCounterText()
{
    // The workspace answers on the main thread only, so Pro Tools is found here; the element
    // reads happen on the worker.
    const std::optional<sk::ax::Element> application = proToolsApplication();
    // The lambda holds a bare `this`, so the object has to outlive the queued read. The lock is
    // taken on the worker, which keeps the main thread free while Pro Tools is slow to answer.
    auto read = mainCounterWorker().run([this, application] {
        const std::lock_guard<std::mutex> lock(mainCounterMutex_);
        return readCounter(cachedMainCounter_, [&application] { return application; });
    });
    std::optional<std::string> text = co_await read;
    co_return text;
}

// The blocking counterpart of mainCounterText: it reads on the calling thread and waits for the
// lock while the worker is reading. Its look-up may ask the workspace, so it belongs on the main
// thread.
std::optional<std::string> ProToolsWindowOps::readMainCounter()
{
    const std::lock_guard<std::mutex> lock(mainCounterMutex_);
    return readCounter(cachedMainCounter_, [this] { return proToolsApplication(); });
}

// A kept element is used if it still answers; otherwise the track's groups are tried, best match
// first, and the first one with an Audio IO pop-up supplies the result.
std::optional<sk::ax::Element> ProToolsWindowOps::routingPopUp(const std::string& name, std::stop_token stop)
{
    if (const auto cached = routingPopUpCache_.find(name); cached != routingPopUpCache_.end()) {
        // Reading the role tests whether the element still exists. One that no longer answers is
        // erased, and the search below replaces it.
        if (AX::axRole(cached->second)) {
            return cached->second;
        }
        routingPopUpCache_.erase(cached);
    }
    const auto groups = trackGroup(name, stop);
    if (!groups || groups->empty()) {
        return std::nullopt;
    }
    for (const sk::ax::Element& group : *groups) {
        const std::vector<sk::ax::Element> popUps = ProToolsAX::audioIOPopUps(group, stop);
        if (popUps.empty()) {
            continue;
        }
        // Input first, output second; a lone pop-up is the only one there is to click.
        const sk::ax::Element popUp = popUps.size() >= 2 ? popUps[1] : popUps[0];
        routingPopUpCache_.insert_or_assign(name, popUp);
        return popUp;
    }
    // insert reports true only for a name not yet in the set, so repeated calls for the same track
    // log the inventory once.
    if (loggedMissingOutputPopUp_.insert(name).second) {
        automationLogger().error("routingPopUp('", pub(name),
                                 "'): the track group has no Audio IO output pop-up — skipping rather than clicking "
                                 "a control we did not identify");
        ProToolsAX::logChannelStripInventory(groups->front(), name);
    }
    return std::nullopt;
}

// True means that both keys were sent, not that the view was seen to move. False can also come
// after the first key has gone out.
QCoro::Task<bool> ProToolsWindowOps::scrollIntoView(bool reverse, std::stop_token stop)
{
    const bool inFront =
        co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                      ProToolsAX::gestureActivationPollMs, stop, workspace_, sleeper_);
    if (!inFront) {
        automationLogger().error("scrollIntoView: Pro Tools is not frontmost — not sending the scroll keys");
        co_return false;
    }
    // Control-P and Control-; (by key position), in the order the caller wants.
    std::array<sk::KeyCode, 2> keys{sk::keyCode::p, sk::keyCode::semicolon};
    if (reverse) {
        std::swap(keys[0], keys[1]);
    }
    [[maybe_unused]] const AXUIAutomator::EventSource& source = AX::hidEventSource();
    AX::pressKey(keys[0], sk::eventFlags::control);
    co_await sleeper_.sleep(60ms, stop);
    // The front may change in the pause, and the second key goes through the tap as well.
    if (!proToolsIsFrontmost()) {
        automationLogger().error("scrollIntoView: Pro Tools lost the front after the first scroll key — not sending "
                                 "the second");
        co_return false;
    }
    AX::pressKey(keys[1], sk::eventFlags::control);
    co_return true;
}

// This deletes whatever is selected, so the caller has to select the right track first. True means
// that a menu press was accepted or a key was sent, not that the track is gone.
QCoro::Task<bool> ProToolsWindowOps::deleteSelectedTrack(std::stop_token stop)
{
    const bool inFront =
        co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                      ProToolsAX::gestureActivationPollMs, stop, workspace_, sleeper_);
    if (!inFront) {
        automationLogger().error("deleteSelectedTrack: Pro Tools is not ready/frontmost");
        co_return false;
    }
    const auto application = co_await waitForMenuBarPoll(opsMenuBarTimeoutMs, opsMenuBarPollMs, stop);
    if (!application) {
        automationLogger().error("deleteSelectedTrack: Pro Tools is not ready/frontmost");
        co_return false;
    }
    // Pro Tools spells the item differently across versions and languages.
    const std::array<std::vector<std::string>, 3> paths{std::vector<std::string>{"Track", "Delete"},
                                                        std::vector<std::string>{"Track", "Delete\u2026"},
                                                        std::vector<std::string>{"Track", "Delete..."}};
    for (const std::vector<std::string>& path : paths) {
        const auto item = AX::axMenuItemAtPath(path, *application);
        // A missing item or a refused press leads on to the next spelling. The first accepted
        // press ends the search, so that one call does not delete twice.
        if (item && sk::ax::performAction(*item, sk::ax::action::press)) {
            co_return true;
        }
    }
    // Reached when no spelling worked. A process number of zero or below names no single process,
    // so no key is sent then.
    const sk::ProcessId pid = application->pid();
    if (pid <= 0) {
        co_return false;
    }
    // Straight to Pro Tools' process, so that the key cannot delete anything elsewhere.
    AX::pressKey(sk::keyCode::deleteKey, sk::eventFlags::none, pid);
    co_return true;
}

// Gives the groups that belong to the track, best match first, or nothing; a returned list has at
// least one entry.
std::optional<std::vector<sk::ax::Element>> ProToolsWindowOps::trackGroup(const std::string& name, std::stop_token stop)
{
    const auto application = proToolsApplication();
    if (!application) {
        return std::nullopt;
    }
    const auto edit = AX::axWindowTitled(*application, editWindowPrefix);
    if (!edit) {
        return std::nullopt;
    }
    // The groups whose title contains the name, each title kept as the search read it (role and
    // title in one message), so that ranking costs no further message.
    std::vector<sk::ax::Element> collected;
    std::vector<std::string> titles;
    const auto titleContainsName = [&name, &titles](const sk::ax::Element& element) {
        const AXUIAutomator::RoleAndTitle batch = AX::axAttributeBatch(element);
        if (batch.role != "AXGroup") {
            return false;
        }
        std::string title = batch.title.value_or(std::string()); // untitled counts as the empty title
        if (title.find(name) == std::string::npos) {
            return false;
        }
        // Pushed only for an element that is accepted, so titles[i] stays the title of
        // collected[i]. A rejection after this line would shift the two lists apart.
        titles.push_back(std::move(title));
        return true;
    };
    AXElementSearch::collectDescendants(12, false, collected, *edit, titleContainsName, stop);
    if (collected.empty()) {
        return std::nullopt;
    }
    // For the track 'Kick', the title 'Kick - Audio Track ' with its final space ranks 0, 'Kick'
    // ranks 1 and 'Kick - Aux' ranks 2. 'Kick 2 - Audio Track ' contains the name too but fits
    // none of these and is dropped.
    const std::string audioTrackTitle = name + " - Audio Track ";
    const std::string namePrefix = name + " - ";
    std::vector<std::pair<int, sk::ax::Element>> ranked;
    for (std::size_t i = 0; i < collected.size(); ++i) {
        const std::string& title = titles[i];
        if (title == audioTrackTitle) {
            ranked.emplace_back(0, collected[i]);
        } else if (title == name) {
            ranked.emplace_back(1, collected[i]);
        } else if (title.starts_with(namePrefix)) {
            ranked.emplace_back(2, collected[i]);
        }
        // Any other title belongs to another track whose name only contains this one.
    }
    if (ranked.empty()) {
        return std::nullopt;
    }
    // The sort is stable and compares ranks alone, so groups of equal rank keep the order in which
    // the search collected them.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<sk::ax::Element> groups;
    groups.reserve(ranked.size());
    for (const auto& entry : ranked) {
        groups.push_back(entry.second);
    }
    return groups;
}

} // namespace quenda
