/*
 * Drives Pro Tools' menus and dialogs through accessibility to duplicate a track and to change the
 * channel width of the copies. duplicateTrack selects the source, brings Pro Tools to the front
 * and presses the menu item, then sets the count and the options before it confirms the dialog.
 * widthPlan sorts the copies by the width they need, and convertWidth takes one such list at a
 * time, answers the confirmations and reads the track list back to see what changed. Both menu
 * commands work on the current track selection, so selecting has to come before the menu press.
 * Failed steps in duplicateTrack throw, while convertWidth logs them and returns an empty set.
 */
#include <Quenda2/automation/templates/ProToolsTemplateTrackMatcher.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>
#include <Quenda2/model/CoreError.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/errors/Describe.h>

#include <QLocale>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <map>

// Pro Tools copies a track and changes its channel width only through its own menus, so these
// operations drive its English interface: Track ▸ Duplicate… with its "Duplicate Tracks" dialog,
// and Track ▸ Change Track Width with the confirmations it asks. Keys go to Pro Tools' process;
// the one burst that can only go through the HID tap (typing the count) waits for Pro Tools to
// be in front.
namespace quenda {

namespace {

using namespace std::chrono_literals;
using AX = AXUIAutomator;
using sk::log::pub;

constexpr int matcherMenuBarTimeoutMs = 15000;
constexpr int matcherMenuBarPollMs = 500;
// 50 pauses of 100 ms give the dialog about 5 s to appear, and the same again to close after OK.
constexpr int dialogLookPauses = 50;
constexpr std::chrono::milliseconds dialogLookPause{100};
constexpr std::chrono::milliseconds afterReturn{200};
constexpr auto afterFocusing = 100ms;
constexpr auto afterSelectAll = 50ms;
constexpr auto matcherAfterTyping = 150ms;
constexpr int settleAfterDuplicateMs = 60000;
constexpr int widthConfirmationBudgetMs = 20000;
constexpr int settleAfterWidthMs = 30000;
constexpr int trackReadAttempts = 8;
constexpr int trackReadDelayMs = 750;
// The same 250 ms as answererPauseMs below, which counts it against the budget: the two have to
// change together.
constexpr std::chrono::milliseconds answererPause{250};
constexpr int answererPauseMs = 250;
// Passes in a row without a press that end answerConfirmations. With nothing to answer it returns
// after two pauses, 500 ms.
constexpr int quietPassesToStop = 2;
constexpr int searchDepth = 6;
constexpr int staticTextDepth = 5;

constexpr const char* dialogTitle = "Duplicate Tracks";
constexpr const char* cancelButtonAttribute = "AXCancelButton";

// Both spellings of the menu item, the single ellipsis character and three dots, tried in this
// order.
const std::vector<std::vector<std::string>>& duplicatePaths()
{
    static const std::vector<std::vector<std::string>> paths{{"Track", "Duplicate\u2026"}, {"Track", "Duplicate..."}};
    return paths;
}

// Titles have to match the dialog's check boxes exactly; one the dialog doesn't have is logged and
// passed over by tickDuplicateOptions.
const std::vector<std::string>& optionTitles()
{
    static const std::vector<std::string> titles{"Active Playlist",
                                                 "Alternate Playlists",
                                                 "Automation",
                                                 "Inserts",
                                                 "Sends",
                                                 "Markers",
                                                 "Group assignments",
                                                 "Insert after last selected track"};
    return titles;
}

// The result tells only how the accessibility action went. Whether a dialog opened or closed has
// to be looked up separately, as duplicateTrack does.
bool pressControl(const sk::ax::Element& element)
{
    return sk::ax::performAction(element, sk::ax::action::press);
}

// Looks the window up anew at each call, so an empty result after OK is how duplicateTrack learns
// that the dialog has closed.
std::optional<sk::ax::Element> dialogIn(const sk::ax::Element& application)
{
    return AX::axWindowTitled(application, dialogTitle);
}

// A bare key (no modifiers) for Pro Tools alone: to its process, whatever is in front.
void postKeyToProTools(sk::KeyCode key, const sk::ax::Element& application)
{
    AX::pressKey(key, sk::eventFlags::none, static_cast<sk::ProcessId>(application.pid()));
}

// Keys through the HID tap reach whichever application is in front: only while that is Pro Tools.
bool proToolsInFront(sk::Workspace& workspace, const sk::ax::Element& application)
{
    // With no frontmost application known the answer is no, and nothing is typed.
    const std::optional<sk::RunningApplication> front = workspace.frontmostApplication();
    return front && front->pid == static_cast<qint64>(application.pid());
}

// By y, then x; an element whose position cannot be read counts as at (0, 0).
std::vector<sk::ax::Element> inScreenOrder(std::vector<sk::ax::Element> elements)
{
    // Positions are read once, before the sort, so the comparison makes no accessibility calls and
    // its keys can't change halfway. Of fields at y 40, x 200 and y 80, x 50 the first one leads,
    // because y is compared before x. Elements at the same position keep the order they came in.
    std::vector<std::pair<std::pair<double, double>, sk::ax::Element>> placed;
    placed.reserve(elements.size());
    for (sk::ax::Element& element : elements) {
        const std::optional<sk::ax::Point> at = AX::axPosition(element);
        placed.emplace_back(at ? std::make_pair(at->y, at->x) : std::make_pair(0.0, 0.0), std::move(element));
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<sk::ax::Element> sorted;
    sorted.reserve(placed.size());
    for (auto& [at, element] : placed) {
        sorted.push_back(std::move(element));
    }
    return sorted;
}

bool containsIgnoringCase(const std::string& text, const std::string& part)
{
    // Both sides are lowercased by the same default locale, so "channel width" is found in "Change
    // Channel Width?". An empty part is found in any text.
    const QLocale locale;
    return locale.toLower(QString::fromStdString(text)).contains(locale.toLower(QString::fromStdString(part)));
}

// The window's title and the values of its static texts, each after a space.
std::string windowText(const sk::ax::Element& window, const std::string& title)
{
    std::vector<sk::ax::Element> texts;
    AXElementSearch::collectStaticTexts(staticTextDepth, true, texts, window);
    // The pieces are joined by spaces, so a phrase split over two texts, "channel" and "width", is
    // still found as "channel width". Texts without a readable value add nothing.
    std::string text = title;
    for (const sk::ax::Element& element : texts) {
        if (const std::optional<std::string> value = AX::axStringValue(element)) {
            text += " " + *value;
        }
    }
    return text;
}

} // namespace

// The parameters are taken by value because the coroutine suspends: a reference to a caller's
// temporary could dangle by the time it resumes.
QCoro::Task<void> ProToolsTemplateTrackMatcher::duplicateTrack(std::string name, std::int64_t count)
{
    // Replacing the selection leaves this track alone selected; with others still selected the
    // menu command would copy them too.
    co_await ptsl_.selectTracksByName(std::vector<std::string>(1, name), ptk::PTSLSelectionMode::replace);
    if (!co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                       ProToolsAX::gestureActivationPollMs, {}, workspace_, sleeper_)) {
        throw CoreError::automationFailed("Pro Tools did not come to the front");
    }
    const std::optional<sk::ax::Element> application =
        co_await windowOps_.waitForMenuBarPoll(matcherMenuBarTimeoutMs, matcherMenuBarPollMs);
    if (!application) {
        throw CoreError::automationFailed("Pro Tools is not responsive (no menu bar)");
    }
    // Comes before the menu press, since an open modal dialog can keep the menu command from
    // working.
    ProToolsAX::dismissUnexpectedModal(*application, {dialogTitle}, sleeper_, workspace_);

    bool opened = false;
    for (const std::vector<std::string>& path : duplicatePaths()) {
        // A spelling that isn't in the menu, or whose press fails, leads on to the next one; the
        // first successful press ends the loop.
        const std::optional<sk::ax::Element> item = AX::axMenuItemAtPath(path, *application);
        if (item && pressControl(*item)) {
            opened = true;
            break;
        }
    }
    if (!opened) {
        throw CoreError::automationFailed("Track \u25B8 Duplicate\u2026 not found in the menu bar");
    }

    // The first look comes without a pause, so a dialog that is already there costs no waiting.
    std::optional<sk::ax::Element> dialog = dialogIn(*application);
    for (int pauses = 0; !dialog && pauses < dialogLookPauses; ++pauses) {
        co_await pause(dialogLookPause);
        dialog = dialogIn(*application);
    }
    if (!dialog) {
        throw CoreError::automationFailed("the Duplicate Tracks dialog never appeared");
    }

    // The failure is held until the dialog has been cancelled and then rethrown unchanged, so the
    // caller still gets the reason given by setDuplicateCount.
    std::exception_ptr countFailure;
    try {
        setDuplicateCount(count, *dialog, *application);
    } catch (...) {
        countFailure = std::current_exception();
    }
    if (countFailure) {
        cancelDuplicateDialog(dialog);
        std::rethrow_exception(countFailure);
    }
    // Reached only once the count is confirmed. A box that can't be ticked is logged and doesn't
    // stop the duplication.
    tickDuplicateOptions(*dialog);

    // When OK can't be found or pressed, Return is sent in its place, which normally triggers a
    // dialog's default button. One look 200 ms later decides: a dialog that is still open is
    // cancelled and reported.
    const std::optional<sk::ax::Element> ok = ProToolsAX::preferredButton(*dialog, {"OK"});
    if (!ok || !pressControl(*ok)) {
        postKeyToProTools(sk::keyCode::returnKey, *application);
        co_await pause(afterReturn);
        if (dialogIn(*application)) {
            cancelDuplicateDialog(dialog);
            throw CoreError::automationFailed("the Duplicate Tracks dialog's OK button was not found");
        }
        co_return;
    }

    bool open = dialogIn(*application).has_value();
    for (int pauses = 0; open && pauses < dialogLookPauses; ++pauses) {
        co_await pause(dialogLookPause);
        open = dialogIn(*application).has_value();
    }
    if (open) {
        // Looked up again instead of using the earlier element: if the dialog has closed since the
        // last look, the result is empty and the cancelling does nothing.
        cancelDuplicateDialog(dialogIn(*application));
        throw CoreError::automationFailed("the Duplicate Tracks dialog did not close");
    }
    // A closed dialog doesn't yet mean finished copies, so Pro Tools gets time to settle before
    // the caller goes on.
    co_await windowOps_.awaitQuiescence(settleAfterDuplicateMs);
}

// Tries two ways: writing the field's value directly, then focusing it and typing. Either one
// counts only when the field reads back as the wanted text. On failure it throws and leaves the
// dialog open, and duplicateTrack does the cancelling.
void ProToolsTemplateTrackMatcher::setDuplicateCount(std::int64_t count, const sk::ax::Element& dialog,
                                                     const sk::ax::Element& application)
{
    std::vector<sk::ax::Element> fields;
    AXElementSearch::collectTextFields(searchDepth, true, fields, dialog);
    if (fields.empty()) {
        ProToolsAX::logInventory(dialog, "Duplicate Tracks dialog", 4, 60);
        throw CoreError::automationFailed("the Duplicate Tracks dialog has no number field");
    }
    // The topmost field is taken as the count, and the leftmost of those on one line. front() is
    // valid because the empty case has thrown above.
    const sk::ax::Element field = inScreenOrder(std::move(fields)).front();
    const std::string wanted = std::to_string(count);
    // A write can be accepted without the field taking it, hence the read-back. For a count of 3
    // only the text "3" passes; "03" goes on to the typing below.
    if (sk::ax::setAttributeValue(field, sk::ax::attribute::value, wanted) && AX::axStringValue(field) == wanted) {
        return;
    }

    // The result of focusing isn't looked at, because the read-back at the end decides. Command-A
    // then selects the old content so that typing replaces it: without it, typing 3 into a field
    // holding 1 could leave 13 or 31.
    sk::ax::setAttributeValue(field, sk::ax::attribute::focused, true);
    sleeper_.pause(afterFocusing);
    AX::pressKey(sk::keyCode::a, sk::eventFlags::command, static_cast<sk::ProcessId>(application.pid()));
    sleeper_.pause(afterSelectAll);
    // Typed characters travel only through the HID tap: withheld unless Pro Tools is in front.
    if (proToolsInFront(workspace_, application)) {
        AX::typeUnicodeText(wanted);
    } else {
        automationLogger().error("templateMatch: Pro Tools is not in front — the Duplicate Tracks count was not typed");
    }
    sleeper_.pause(matcherAfterTyping);
    // Also reached when the typing was withheld, so that case ends in the exception below, with
    // the text the field really holds, unless the field already reads as wanted.
    const std::optional<std::string> read = AX::axStringValue(field);
    if (read == wanted) {
        return;
    }
    throw CoreError::automationFailed("the Duplicate Tracks count field reads '" + read.value_or("?")
                                      + "' after asking for " + wanted);
}

// Turns listed options on and leaves check boxes outside the list as they are. Missing boxes and
// failed presses are logged, and the loop goes on to the next title.
void ProToolsTemplateTrackMatcher::tickDuplicateOptions(const sk::ax::Element& dialog)
{
    std::vector<sk::ax::Element> boxes;
    AXElementSearch::collectCheckBoxes(searchDepth, false, boxes, dialog);
    std::map<std::string, sk::ax::Element> byTitle;
    for (const sk::ax::Element& box : boxes) {
        if (const std::optional<std::string> title = AX::axTitle(box)) {
            byTitle.emplace(*title, box); // the first found keeps a shared title
        }
    }
    for (const std::string& title : optionTitles()) {
        const auto found = byTitle.find(title);
        if (found == byTitle.end()) {
            automationLogger().debug("templateMatch: Duplicate dialog has no '", pub(title),
                                     "' checkbox \u2014 skipped");
            continue;
        }
        // A check box reads 0 when clear, 1 when ticked and 2 when mixed. A press toggles, so
        // pressing one that is already ticked would turn the option off.
        const std::optional<double> value = AX::axNumericValue(found->second);
        if (value && *value != 0) {
            continue; // ticked, or mixed
        }
        if (!pressControl(found->second)) {
            automationLogger().error("templateMatch: couldn't tick '", pub(title), "' in the Duplicate dialog");
        }
    }
}

// Tries the Cancel button by title, then the dialog's own cancel button attribute, then the Escape
// key, moving on only when a step finds no button or its press fails. An empty dialog means there
// is nothing to cancel. It doesn't wait to see the dialog close.
void ProToolsTemplateTrackMatcher::cancelDuplicateDialog(const std::optional<sk::ax::Element>& dialog)
{
    if (!dialog) {
        return;
    }
    automationLogger().notice("templateMatch: cancelling the Duplicate dialog after a failure");
    if (const std::optional<sk::ax::Element> cancel = ProToolsAX::preferredButton(*dialog, {"Cancel"});
        cancel && pressControl(*cancel)) {
        return;
    }
    // This attribute leads to the button whatever its title is.
    if (const std::optional<sk::ax::Element> cancel = sk::ax::elementAttribute(*dialog, cancelButtonAttribute);
        cancel && pressControl(*cancel)) {
        return;
    }
    postKeyToProTools(sk::keyCode::escape, dialog->applicationElement());
}

// A copy starts with the template's width, so it needs converting only where the imported track's
// width differs. With a stereo template, the copy for a mono import goes into toMono and the copy
// for a stereo import into no list.
ProToolsTemplateTrackMatcher::WidthPlan ProToolsTemplateTrackMatcher::widthPlan(const std::vector<Pair>& pairs,
                                                                                ptk::TrackFormat templateFormat)
{
    WidthPlan plan;
    for (const auto& [imported, copy] : pairs) {
        switch (imported.format) {
        case ptk::TrackFormat::mono:
            if (templateFormat != ptk::TrackFormat::mono) {
                plan.toMono.push_back(copy.name);
            }
            break;
        case ptk::TrackFormat::stereo:
            if (templateFormat != ptk::TrackFormat::stereo) {
                plan.toStereo.push_back(copy.name);
            }
            break;
        default:
            // Holds the imported track's name, whereas toMono and toStereo hold names of copies;
            // the lists can't be mixed.
            plan.unknownWidth.push_back(imported.name);
            break;
        }
    }
    return plan;
}

// Returns the names seen with the wanted format afterwards, so a name that is absent wasn't
// confirmed as converted. A failed selection, activation or menu press gives an empty set.
QCoro::Task<std::set<std::string>> ProToolsTemplateTrackMatcher::convertWidth(std::vector<std::string> names,
                                                                              ptk::TrackFormat format)
{
    // Anything but mono picks the Stereo item, while the check at the end compares with the format
    // as given. Callers therefore have to pass mono or stereo: another format would convert to
    // stereo and report no stereo track.
    const std::string submenu = format == ptk::TrackFormat::mono ? "Mono" : "Stereo";
    automationLogger().notice("templateMatch: converting ", pub(static_cast<long>(names.size())), " duplicate(s) to ",
                              pub(submenu));
    std::exception_ptr selectFailure;
    try {
        co_await ptsl_.selectTracksByName(names, ptk::PTSLSelectionMode::replace);
    } catch (...) {
        selectFailure = std::current_exception();
    }
    if (selectFailure) {
        automationLogger().error("templateMatch: couldn't select the duplicates to convert: ",
                                 pub(sk::describe(selectFailure)));
        co_return {};
    }
    if (!co_await ProToolsAX::activate(ProToolsAX::gestureActivationAttempts, ProToolsAX::gestureActivationWaitMs,
                                       ProToolsAX::gestureActivationPollMs, {}, workspace_, sleeper_)) {
        automationLogger().error("templateMatch: Pro Tools not in front \u2014 width conversion skipped");
        co_return {};
    }
    const std::optional<sk::ax::Element> application =
        co_await windowOps_.waitForMenuBarPoll(matcherMenuBarTimeoutMs, matcherMenuBarPollMs);
    if (!application) {
        automationLogger().error("templateMatch: Pro Tools not in front \u2014 width conversion skipped");
        co_return {};
    }
    ProToolsAX::dismissUnexpectedModal(*application, {}, sleeper_, workspace_);
    const std::optional<sk::ax::Element> item =
        AX::axMenuItemAtPath({"Track", "Change Track Width", submenu}, *application);
    if (!item || !pressControl(*item)) {
        automationLogger().error("templateMatch: Track \u25B8 Change Track Width \u25B8 ", pub(submenu), " not found");
        co_return {};
    }
    // The number is only logged; the track list read below decides what is reported as converted.
    const std::int64_t answered =
        co_await answerConfirmations("channel width", *application, widthConfirmationBudgetMs);
    automationLogger().notice("templateMatch: answered ", pub(answered), " width confirmation(s)");
    co_await windowOps_.awaitQuiescence(settleAfterWidthMs);

    const std::optional<std::vector<ptk::Track>> tracks = co_await readTrackList(trackReadAttempts, trackReadDelayMs);
    std::set<std::string> converted;
    // Without a list nothing can be confirmed, so the set stays empty even if the conversion went
    // through.
    if (!tracks) {
        co_return converted;
    }
    for (const ptk::Track& track : *tracks) {
        // Both tests are needed: other tracks of the session may have this format too, and a
        // selected copy may have kept its old one.
        if (track.format == format && std::find(names.begin(), names.end(), track.name) != names.end()) {
            converted.insert(track.name);
        }
    }
    co_return converted;
}

// Presses OK, or else Yes, in windows whose text holds the phrase, and returns the number of
// presses. A window still open at the next pass is pressed and counted again. The budget counts
// the pauses alone, not the time spent reading windows: 20000 ms allow at most 80 passes of 250
// ms.
QCoro::Task<std::int64_t> ProToolsTemplateTrackMatcher::answerConfirmations(std::string phrase,
                                                                            sk::ax::Element application, int budgetMs)
{
    std::int64_t answered = 0;
    if (budgetMs < 1) {
        co_return answered;
    }
    int elapsedMs = 0;
    int quietPasses = 0;
    while (true) {
        bool pressed = false;
        // The windows are listed anew at each pass, so a confirmation that opens after another was
        // answered is found as well.
        for (const sk::ax::Element& window : AX::axWindows(application)) {
            const std::string title = AX::axTitle(window).value_or("");
            // Skipped before their texts are read, so a track name or label holding the phrase
            // can't lead to a press there.
            if (title.find("Edit:") != std::string::npos || title.find("Mix:") != std::string::npos) {
                continue; // Pro Tools' main windows
            }
            if (!containsIgnoringCase(windowText(window, title), phrase)) {
                continue;
            }
            std::optional<sk::ax::Element> button = ProToolsAX::preferredButton(window, {"OK"});
            if (!button) {
                button = ProToolsAX::preferredButton(window, {"Yes"});
            }
            if (button && pressControl(*button)) {
                ++answered;
                pressed = true;
            }
        }
        // A press starts the quiet count over, which keeps the loop going through a chain of
        // confirmations. One press in the first pass and none in the next two ends it after 750
        // ms.
        quietPasses = pressed ? 0 : quietPasses + 1;
        co_await pause(answererPause);
        elapsedMs += answererPauseMs;
        if (elapsedMs >= budgetMs || quietPasses >= quietPassesToStop) {
            co_return answered;
        }
    }
}

} // namespace quenda
