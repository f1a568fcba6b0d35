#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/windows/KeyboardStepResult.h>
#include <Quenda2/model/MultiTrackImportData.h>
#include <Quenda2/model/SessionMeter.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/text/Text.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {

// The keyboard-driven steps of a run behind their focus gate, the session meter and tempo through
// Pro Tools' dialogs, and the search for those dialogs' windows.
class KeyboardSteps : public AutomationPart {
public:
    explicit KeyboardSteps(const AutomationServices& services) : AutomationPart(services) {}
    using Element = sk::ax::Element;

    // --- Session meter and tempo, through Pro Tools' dialogs ---
    QCoro::Task<KeyboardStepResult> applySessionMeter(std::int64_t beats, std::int64_t noteValue,
                                                      std::stop_token stop = {});
    QCoro::Task<KeyboardStepResult> applySessionTempo(double bpm, std::stop_token stop = {});
    // One value into one control of the Change Meter dialog: click, select all, type, Return.
    // False when Pro Tools lost the front before a click or a burst of keys: nothing more was sent.
    QCoro::Task<bool> typeIntoMeterField(std::string text, std::string identifier, bool nearLeftClick, Element dialog,
                                         std::stop_token stop = {});
    // The dialog's controls, logged for the first dialog of the process only.
    static void logChangeMeterControls(const Element& dialog, std::stop_token stop = {});
    // Makes the next dialog's controls logged again (tests).
    static void resetChangeMeterControlsLogged();

    // --- Pro Tools window search and element description ---
    static std::optional<Element> findMeterWindow(const Element& application);
    static std::optional<Element> findTempoWindow(const Element& application);
    // "#2 role='AXTextField' title='' desc='' id='' value='4' pos=812,340 size=40x22".
    static std::string describeElement(std::int64_t index, const Element& element);
    // Whole parts of both, joined by the separator.
    static std::string formatCoordinatePair(double first, double second, char separator);

    // --- Keyboard-driven finishing steps ---
    // A run's record of the keyboard-driven steps that did not do their work. Once Pro Tools has
    // refused the focus, no later keyboard-driven step of the run is attempted.
    struct KeyboardStepState {
        std::vector<std::string> notApplied{};
        bool focusRefused = false;
        bool operator==(const KeyboardStepState&) const = default;
    };
    // The keys a step may press, by their virtual key codes.
    enum class SteppingKey : std::uint16_t {
        upArrow = 126,
        downArrow = 125,
        rightArrow = 124,
        returnKey = 36,
        keypadEnter = 76,
        escape = 53,
        tab = 48,
        a = 0,
        period = 47,
        w = 13,
        deleteKey = 51,
    };
    // Control and Option held: Pro Tools' shortcut for one track height taller or shorter.
    static constexpr std::uint64_t trackHeightModifiers = 0x40000 | 0x80000;
    using KeyboardStep = std::function<QCoro::Task<KeyboardStepResult>()>;

    // Runs the step unless an earlier one was refused the focus, and records in `state` what it
    // did not do. `state` lives as long as the run.
    QCoro::Task<void> keyboardStepGate(std::string label, KeyboardStepState& state, KeyboardStep step);
    QCoro::Task<KeyboardStepResult> applyTrackHeightStep(TrackHeight height, sk::text::CanonicalSet names,
                                                         std::stop_token stop = {});
    // The named tracks selected, then stepped down to Pro Tools' smallest height and up from there.
    QCoro::Task<KeyboardStepResult> applyTrackHeight(TrackHeight height, std::vector<std::string> names,
                                                     std::stop_token stop = {});
    // Each press to the HID tap while Pro Tools is in front, 20 ms apart; how many went down. Pro
    // Tools not in front before a press: that press and the rest are not sent. Pro Tools losing the
    // front between a key's down and its up: the up goes to Pro Tools' own process, the rest are
    // not sent.
    QCoro::Task<std::int64_t> sendKeyRepeatedly(SteppingKey key, std::int64_t count, std::uint64_t modifiers,
                                                std::stop_token stop = {});
    // AudioSuite Normalize over the tracks at the job's ceiling; nothing without a ceiling or tracks.
    QCoro::Task<std::vector<std::string>> normalizeLevels(std::vector<std::string> tracks, MultiTrackImportData data,
                                                          std::stop_token stop = {});
    QCoro::Task<KeyboardStepResult> applySessionMeterStep(std::int64_t beats, std::int64_t noteValue,
                                                          std::stop_token stop = {});
    QCoro::Task<KeyboardStepResult> applySessionTempoStep(double bpm, std::stop_token stop = {});
};

} // namespace quenda
