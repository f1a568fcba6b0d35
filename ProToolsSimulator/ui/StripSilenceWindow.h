#pragma once

#include <ProToolsSimulator/ui/MenuBar.h>
#include <ProToolsSimulator/ui/SessionWindows.h>

#include <SystemKit/accessibility/TreeBackend.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

class ProTools;
class ProToolsInterface;
struct ProToolsState;
struct SessionEvent;

// Pro Tools' Strip Silence window, opened and closed by Edit ▸ "Strip Silence". Four sliders top
// to bottom: threshold (−96…0 dB), minimum duration, clip start pad and clip end pad (0…4000 ms),
// each with AXMinValue, AXMaxValue, AXValue, AXValueDescription and a fixed step that AXIncrement
// and AXDecrement move it by. "Strip" splits the selected clips where their audio stays below the
// threshold for at least the minimum duration, keeping the pads around the sound; a clip wholly
// below it goes. The settings stay with the window object between openings, as Pro Tools keeps
// them. Safe from any thread.
class StripSilenceWindow final : public std::enable_shared_from_this<StripSilenceWindow> {
public:
    enum Slider : std::size_t { threshold = 0, minDuration = 1, startPad = 2, endPad = 3 };

    struct Settings {
        double thresholdDB = -48;
        double minDurationMs = 250;
        double startPadMs = 50;
        double endPadMs = 50;
        bool operator==(const Settings&) const = default;
    };

    struct Options {
        sk::ax::Point position{700, 260};
        // The end pad's slider is left out below 4 (an older layout).
        std::size_t sliderCount = 4;
        // This slider takes its actions and does not move.
        std::optional<Slider> stuck;
        // 6 dB and 250 ms a step instead of 0.1 dB and 1 ms.
        bool coarseStep = false;
        Settings initial{};
    };

    StripSilenceWindow();
    explicit StripSilenceWindow(Options options);
    StripSilenceWindow(const StripSilenceWindow&) = delete;
    StripSilenceWindow& operator=(const StripSilenceWindow&) = delete;

    // Edit ▸ "Strip Silence", toggling this window; it keeps the window alive.
    static MenuItem menuItem(std::shared_ptr<StripSilenceWindow> window);
    void toggle(ProToolsInterface& ui);

    // Strips the selected clips of the state's session with these settings (what "Strip" does).
    // Clips whose audio file cannot be read are left as they are.
    static std::vector<SessionEvent> strip(ProToolsState& state, const Settings& settings);

    // The elements while the window is open.
    std::optional<sk::ax::ElementId> window() const;
    std::vector<sk::ax::ElementId> sliders() const; // top to bottom
    std::optional<sk::ax::ElementId> stripButton() const;

    // What the sliders are at; what the actions count.
    Settings settings() const;
    std::size_t actions() const;
    std::size_t strips() const;

private:
    struct Open {
        std::shared_ptr<sk::ax::TreeBackend> tree;
        sk::ax::Pid pid = 0;
        sk::ax::ElementId window = 0;
        std::vector<sk::ax::ElementId> sliders;
        std::optional<sk::ax::ElementId> strip;
    };

    void openLocked(ProToolsInterface& ui);
    void move(Slider slider, int direction);
    void showLocked(Slider slider);
    void pressStrip();
    double valueLocked(Slider slider) const;
    Settings settingsLocked() const;

    const Options options_;
    mutable std::mutex mutex_;
    ProTools* proTools_ = nullptr;
    std::optional<Open> open_;
    std::vector<long> positions_; // each slider's position in steps from its minimum
    std::size_t actions_ = 0;
    std::size_t strips_ = 0;
};

} // namespace ptsim
