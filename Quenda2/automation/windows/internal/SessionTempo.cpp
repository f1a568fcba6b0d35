/*
 * Sets a constant session tempo through the Pro Tools Tempo Operations dialog. applySessionTempo
 * rounds the request to a whole number and rejects unusable values before opening anything, then
 * finds the numeric field, clicks it, replaces its text and confirms. When the field cannot be
 * used, the dialog is dismissed with Escape; when a click or key cannot be sent, the run ends with
 * a focus refusal.
 */
#include <Quenda2/automation/windows/KeyboardSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/windows/ProToolsSessionDialogSteps.h>

#include <SystemKit/accessibility/ElementAccess.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <cmath>
#include <utility>

namespace quenda {

namespace {

using AX = AXUIAutomator;
using sk::log::pub;
using namespace std::chrono_literals;
using Element = sk::ax::Element;

constexpr int tempoFieldDepth = 6;
constexpr int tempoButtonDepth = 4;
constexpr auto tempoAfterClick = 50ms;

// The tempo rounded to whole beats per minute, halves away from zero; none when it is not a
// number or its rounding does not fit 64 bits.
std::optional<std::int64_t> wholeTempo(double bpm)
{
    const double rounded = std::round(bpm);
    // The bounds differ because 2^63 is one past the largest 64-bit integer while -2^63 is the
    // smallest one. The test must precede the cast, which is undefined for a value out of range.
    if (!std::isfinite(rounded) || rounded >= 0x1p63 || rounded < -0x1p63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(rounded);
}

} // namespace

QCoro::Task<KeyboardStepResult> KeyboardSteps::applySessionTempo(double bpm, std::stop_token stop)
{
    const std::optional<std::int64_t> whole = wholeTempo(bpm);
    if (!whole) {
        // There is no whole number to show here, so the message quotes the tempo as it was given.
        co_return KeyboardStepResult::notApplied(sk::text::formatDouble(bpm) + " BPM is not a tempo");
    }
    const std::int64_t n = *whole;
    const std::string typed = sk::text::formatInteger(n);
    // Tested after rounding: 0.4 becomes 0 and is refused, while 0.5 becomes 1 and goes on.
    if (n <= 0) {
        co_return KeyboardStepResult::notApplied(typed + " BPM is not a tempo");
    }
    const std::string tempo = typed + " BPM";

    SessionDialogSteps::DialogRoute route{
        "applySessionTempo",
        tempo,
        {"Event", "Tempo Operations", "Constant..."},
        "Event ▸ Tempo Operations ▸ Constant…",
        "Tempo Operations",
        [](const Element& application) { return findTempoWindow(application); },
    };
    const auto opened =
        co_await SessionDialogSteps::openDialog(std::move(route), windowOps_, workspace_, sleeper_, stop);
    if (!opened.dialog) {
        co_return opened.refusal;
    }
    const Element dialog = *opened.dialog;
    const auto focusLost = [&tempo] { return SessionDialogSteps::focusRefused("applySessionTempo", tempo); };
    SessionDialogSteps::DialogInput input(workspace_, sleeper_, stop);

    // Looked up before any click or key is sent, so a dialog without such a field is closed with
    // nothing typed into it.
    const auto field = AXElementSearch::findNumericTextField(tempoFieldDepth, dialog, stop);
    if (!field) {
        automationLogger().notice("applySessionTempo: tempo field not found in dialog — ", pub(tempo), " not set");
        if (!input.pressEscape()) {
            co_return focusLost();
        }
        co_return KeyboardStepResult::notApplied("the tempo field was not found in the dialog");
    }

    // Without the field's frame it cannot be clicked, and the keys would go to whichever control
    // has the focus: the start or end location, say.
    const auto position = AX::axPosition(*field);
    const auto size = AX::axSize(*field);
    if (!position || !size) {
        automationLogger().notice("applySessionTempo: tempo field has no readable position or size — ", pub(tempo),
                                  " not typed");
        if (!input.pressEscape()) {
            co_return focusLost();
        }
        co_return KeyboardStepResult::notApplied("the tempo field was not found in the dialog");
    }
    if (!input.click({position->x + size->width / 2, position->y + size->height / 2})) {
        co_return focusLost();
    }
    co_await input.pause(tempoAfterClick);

    // The order matters, and || stops at the first step that fails: if the selection cannot be
    // sent, the number is not typed after the old one, and Return is not pressed on a
    // half-finished entry.
    if (!input.selectAll() || !input.type(typed) || !input.pressReturn()) {
        co_return focusLost();
    }

    // The search result goes to confirmAndClose as it is, found or not, and the outcome of that
    // call becomes the result of the whole run.
    const auto button = AXElementSearch::findApplyButton(tempoButtonDepth, dialog, stop);
    auto confirming = SessionDialogSteps::confirmAndClose(button, input, "applySessionTempo", tempo, "session tempo");
    const KeyboardStepResult result = co_await std::move(confirming);
    co_return result;
}

} // namespace quenda
