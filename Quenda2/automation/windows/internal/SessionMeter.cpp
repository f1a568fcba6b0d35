/*
 * Sets a session's meter by driving the Pro Tools Change Meter dialog with synthetic clicks and
 * keys. applySessionMeter opens the dialog, has typeIntoMeterField fill one field at a time, then
 * reads the numerator and denominator back before it confirms. A mismatch earns one more round of
 * typing; a second mismatch closes the dialog with Escape, leaving the meter unapplied. A false
 * from an input step means the keys could not be sent, and it travels up as a focus refusal. The
 * one piece of state shared between runs is the flag that limits the listing of the dialog's
 * controls to once.
 */
#include <Quenda2/automation/windows/KeyboardSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/windows/ProToolsSessionDialogSteps.h>

#include <SystemKit/accessibility/ElementAccess.h>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using AX = AXUIAutomator;
using sk::log::pub;
using namespace std::chrono_literals;
using Element = sk::ax::Element;

// Whether this process has described a Change Meter dialog's controls yet: once is enough to
// see what Pro Tools calls them.
std::atomic<bool> changeMeterControlsLogged{false};

// Search limits handed to AXElementSearch: the first for finding fields and listing controls, the
// second for finding the confirming button.
constexpr int fieldDepth = 6;
constexpr int buttonDepth = 4;
// These pauses set the pace of the run. One field costs 250 + 100 + 150 + 600 = 1100 ms, so a
// first round of three fields after the settling pause takes about 3.8 s, and a second round of
// two adds 2.2 s.
constexpr auto settlePause = 500ms;
constexpr auto afterClick = 250ms;
constexpr auto meterAfterSelectAll = 100ms;
constexpr auto meterAfterTyping = 150ms;
constexpr auto afterReturn = 600ms;
// A near-left click lands inside the field, left of any number already in it.
constexpr double nearLeftInset = 5;

// Searches the dialog anew on each call, so a reading taken after typing does not depend on an
// element found earlier.
std::optional<Element> meterField(const Element& dialog, std::string_view identifier, const std::stop_token& stop)
{
    return AXElementSearch::findElementWithIdentifier(fieldDepth, dialog, identifier, stop);
}

// The field's text as it reads now; "?" when the field or its text is missing.
std::string fieldText(const Element& dialog, std::string_view identifier, const std::stop_token& stop)
{
    const auto field = meterField(dialog, identifier, stop);
    return field ? AX::axStringValue(*field).value_or("?") : std::string("?");
}

// Both fields found, both with text, and each reads as typed once blanks and tabs are trimmed.
bool fieldsRead(const Element& dialog, const std::string& numerator, const std::string& denominator,
                const std::stop_token& stop)
{
    // A missing field or unreadable text counts as a mismatch, never as a match. The comparison is
    // on text, not on value: "04" does not equal "4".
    const auto reads = [&](std::string_view identifier, const std::string& expected) {
        const auto field = meterField(dialog, identifier, stop);
        const auto text = field ? AX::axStringValue(*field) : std::nullopt;
        return text && sk::text::trimmingWhitespace(*text) == expected;
    };
    return reads("nmnu", numerator) && reads("nmde", denominator);
}

} // namespace

// Clears the once-only flag, so the next Change Meter dialog has its controls listed again.
void KeyboardSteps::resetChangeMeterControlsLogged()
{
    changeMeterControlsLogged = false;
}

void KeyboardSteps::logChangeMeterControls(const Element& dialog, std::stop_token stop)
{
    // exchange sets the flag and returns its old value in one atomic step, so two callers cannot
    // both see false and both write the list.
    if (changeMeterControlsLogged.exchange(true)) {
        return;
    }
    std::vector<Element> controls;
    AXElementSearch::collectEditableControls(fieldDepth, true, controls, dialog, stop);
    std::vector<std::string> descriptions;
    descriptions.reserve(controls.size());
    for (std::size_t index = 0; index < controls.size(); ++index) {
        descriptions.push_back(describeElement(static_cast<std::int64_t>(index), controls[index]));
    }
    automationLogger().notice("applySessionMeter: ", pub(static_cast<long>(controls.size())),
                              " control(s) in the Change Meter dialog: [", pub(sk::text::joined(descriptions, " | ")),
                              "]");
}

// Returns false only when a click or key could not be sent, which tells the caller to stop typing.
// A field that is missing, or has no readable position or size, is logged and still returns true;
// for the numerator and denominator, fieldsRead then catches the gap. Text and identifier are
// taken by value so that they live in the coroutine's frame across its pauses.
QCoro::Task<bool> KeyboardSteps::typeIntoMeterField(std::string text, std::string identifier, bool nearLeftClick,
                                                    Element dialog, std::stop_token stop)
{
    const auto field = meterField(dialog, identifier, stop);
    const auto position = field ? AX::axPosition(*field) : std::nullopt;
    const auto size = field ? AX::axSize(*field) : std::nullopt;
    if (!position || !size) {
        automationLogger().notice("applySessionMeter: field '", pub(identifier), "' not found — '", pub(text),
                                  "' not typed");
        co_return true;
    }

    SessionDialogSteps::DialogInput input(workspace_, sleeper_, stop);
    // The inset is capped at a third of the width so that the click stays inside a narrow field: a
    // width of 60 gives 5, a width of 12 gives 4.
    const double offset = nearLeftClick ? std::min(size->width / 3, nearLeftInset) : size->width / 2;
    if (!input.click({position->x + offset, position->y + size->height / 2})) {
        co_return false;
    }
    co_await input.pause(afterClick);
    // Selecting everything first makes the typed text replace the old number instead of being
    // added to it.
    if (!input.selectAll()) {
        co_return false;
    }
    co_await input.pause(meterAfterSelectAll);
    if (!input.type(text)) {
        co_return false;
    }
    co_await input.pause(meterAfterTyping);
    if (!input.pressReturn()) {
        co_return false;
    }
    co_await input.pause(afterReturn);
    // This reading serves the log alone. A different value here does not change the result, since
    // applySessionMeter judges the fields once all of them have been entered.
    automationLogger().notice("applySessionMeter: typed '", pub(text), "' into '", pub(identifier),
                              "' — field now reads '", pub(AX::axStringValue(*field).value_or("?")), "'");
    co_return true;
}

QCoro::Task<KeyboardStepResult> KeyboardSteps::applySessionMeter(std::int64_t beats, std::int64_t noteValue,
                                                                 std::stop_token stop)
{
    const std::string numerator = sk::text::formatInteger(beats);
    const std::string denominator = sk::text::formatInteger(noteValue);
    const std::string meter = numerator + "/" + denominator;
    // Refused before any dialog is opened, so 0/4 leaves Pro Tools untouched. Only the sign is
    // tested here; whether the dialog takes a positive pair shows when its fields are read back.
    if (beats <= 0 || noteValue <= 0) {
        co_return KeyboardStepResult::notApplied(meter + " is not a time signature");
    }

    SessionDialogSteps::DialogRoute route{
        "applySessionMeter",
        meter,
        {"Event", "Time Operations", "Change Meter..."},
        "Event ▸ Time Operations ▸ Change Meter…",
        "Change Meter",
        [](const Element& application) { return findMeterWindow(application); },
    };
    const auto opened =
        co_await SessionDialogSteps::openDialog(std::move(route), windowOps_, workspace_, sleeper_, stop);
    // Without a dialog there is nothing to close, so the refusal from openDialog is passed on
    // unchanged.
    if (!opened.dialog) {
        co_return opened.refusal;
    }
    const Element dialog = *opened.dialog;
    const auto focusLost = [&meter] { return SessionDialogSteps::focusRefused("applySessionMeter", meter); };

    logChangeMeterControls(dialog, stop);
    SessionDialogSteps::DialogInput input(workspace_, sleeper_, stop);
    co_await input.pause(settlePause);

    // One entry after another; false once Pro Tools lost the front (nothing more was sent). The
    // start bar is clicked at its centre, the meter fields near their left edge.
    using Entry = std::pair<std::string, std::string>;
    // The closure holds this, dialog and stop for the coroutine it starts, so it must outlive that
    // coroutine; being a named local that is awaited in place, it does. The entries come by value,
    // each as identifier and text.
    const auto enterAll = [this, &dialog, &stop](std::vector<Entry> entries) -> QCoro::Task<bool> {
        for (const Entry& entry : entries) {
            const bool sent =
                co_await typeIntoMeterField(entry.second, entry.first, entry.first != "stbr", dialog, stop);
            if (!sent) {
                co_return false;
            }
        }
        co_return true;
    };
    const std::vector<Entry> firstEntry{Entry("stbr", "1"), Entry("nmde", denominator), Entry("nmnu", numerator)};
    // The second round leaves the start bar alone, because fieldsRead compares just the numerator
    // and denominator.
    const std::vector<Entry> secondEntry{Entry("nmde", denominator), Entry("nmnu", numerator)};
    const bool entered = co_await enterAll(firstEntry);
    if (!entered) {
        co_return focusLost();
    }

    // Checked after the whole round, because entering one field may alter another that read
    // correctly when it was typed.
    if (!fieldsRead(dialog, numerator, denominator, stop)) {
        automationLogger().notice("applySessionMeter: meter fields changed under us — entering them again");
        const bool enteredAgain = co_await enterAll(secondEntry);
        if (!enteredAgain) {
            co_return focusLost();
        }
        // Applying fields that still read otherwise would set a meter nobody asked for.
        if (!fieldsRead(dialog, numerator, denominator, stop)) {
            automationLogger().notice("applySessionMeter: meter fields still read numerator='",
                                      pub(fieldText(dialog, "nmnu", stop)), "' denominator='",
                                      pub(fieldText(dialog, "nmde", stop)), "' — closing the dialog without Apply, ",
                                      pub(meter), " not set");
            // If Escape cannot be sent either, the lost focus is reported instead of the untaken
            // meter, as the dialog may still be open.
            if (!input.pressEscape()) {
                co_return focusLost();
            }
            co_return KeyboardStepResult::notApplied(meter + " was not taken by the Change Meter dialog");
        }
    }

    // The fields are read afresh here, so the log shows what the dialog holds just before it is
    // confirmed.
    automationLogger().notice("applySessionMeter: about to apply — numerator='", pub(fieldText(dialog, "nmnu", stop)),
                              "' denominator='", pub(fieldText(dialog, "nmde", stop)), "' startBar='",
                              pub(fieldText(dialog, "stbr", stop)), "' extent='", pub(fieldText(dialog, "actp", stop)),
                              "'");

    const auto button = AXElementSearch::findApplyOrOKButton(buttonDepth, dialog, stop);
    auto confirming = SessionDialogSteps::confirmAndClose(button, input, "applySessionMeter", meter, "session meter");
    const KeyboardStepResult result = co_await std::move(confirming);
    co_return result;
}

} // namespace quenda
