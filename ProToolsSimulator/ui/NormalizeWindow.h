#pragma once

#include <ProToolsSimulator/ui/MenuBar.h>
#include <ProToolsSimulator/ui/SessionWindows.h>

#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/events/EventPosting.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

class ProTools;
class ProToolsInterface;

// Pro Tools' AudioSuite Normalize window, "Audio Suite: Normalize", opened by AudioSuite ▸ Other ▸
// Normalize. It holds the pop-ups "nmin" (input mode), "src " (selection) and "file" (output
// files), each of which opens a menu window of AXMenuItems when pressed (the pop-up answers
// nothing until that menu closes); the "rpla" Use In Playlist toggle; the "RMS/Peak Control" and
// "dB Control" sliders; the plug-in view "pivw", where a click on the level entry (398 right of
// and 40 below the view's corner on the measured 453 × 80 layout) lets typed text and Return set
// the level; and "Render". A render shows a progress window for a set time and then gives every
// clip on the selected tracks a new audio file scaled to the level (peak or RMS) and a clip
// "<clip>-Norm_NN" in its place (the old clip stays in the clip list). The options model the
// variants the automation must cope with. Safe from any thread.
class NormalizeWindow final : public std::enable_shared_from_this<NormalizeWindow> {
public:
    struct Options {
        sk::ax::Point position{300, 200};
        sk::ax::Size viewSize{453, 80};
        // What the controls read when the window first opens.
        std::string inputMode = "mono mode";
        std::string source = "clip by clip";
        std::string file = "create continuous file";
        bool useInPlaylist = false;
        bool rms = false;
        double level = -3.0;
        // A menu entry left out of its pop-up's menu (e.g. "entire selection").
        std::optional<std::string> missingEntry;
        // After this many renders the level moves by 1 dB, as a user touching the window.
        std::optional<int> levelDriftsAfterRenders;
        std::chrono::nanoseconds renderTime = std::chrono::seconds(2);
        bool renderNeverEnds = false;
        bool showsProgress = true;
        bool rendersNothing = false;
    };

    static constexpr const char* title = "Audio Suite: Normalize";
    static constexpr const char* progressTitle = "AudioSuite Processing";

    NormalizeWindow();
    explicit NormalizeWindow(Options options);
    NormalizeWindow(const NormalizeWindow&) = delete;
    NormalizeWindow& operator=(const NormalizeWindow&) = delete;

    // AudioSuite ▸ Other ▸ Normalize, opening this window (or raising it); it keeps the window alive.
    static MenuItem menuItem(std::shared_ptr<NormalizeWindow> normalize);
    void open(ProToolsInterface& ui);

    // The elements while the window is open.
    std::optional<sk::ax::ElementId> window() const;
    std::optional<sk::ax::ElementId> popUp(const std::string& identifier) const;
    std::optional<sk::ax::ElementId> menuWindow() const;
    std::optional<sk::ax::ElementId> levelSlider() const;
    std::optional<sk::ax::ElementId> measureSlider() const;
    std::optional<sk::ax::ElementId> toggle() const;
    std::optional<sk::ax::ElementId> plugInView() const;
    std::optional<sk::ax::ElementId> renderButton() const;
    std::optional<sk::ax::ElementId> progressWindow() const;

    // What the controls hold.
    std::string popUpValue(const std::string& identifier) const;
    double level() const;
    bool rms() const;
    bool useInPlaylist() const;
    bool levelEntryFocused() const;
    // Renders finished, and the presses of Render.
    int renders() const;
    int renderPresses() const;

    // "-3.0 dB", "-INF dB".
    static std::string levelText(double level);
    // Peak (largest magnitude) or RMS of the samples, in dBFS; minus infinity for silence.
    static double peakDBFS(const std::vector<float>& samples);
    static double rmsDBFS(const std::vector<float>& samples);

private:
    struct PopUp {
        std::string identifier;
        std::vector<std::string> entries;
        std::string value;
        sk::ax::ElementId element = 0;
    };
    struct Open {
        std::shared_ptr<sk::ax::TreeBackend> tree;
        sk::ax::Pid pid = 0;
        ProToolsInterface* ui = nullptr;
        sk::ax::ElementId window = 0;
        sk::ax::ElementId levelSlider = 0;
        sk::ax::ElementId measureSlider = 0;
        sk::ax::ElementId toggle = 0;
        sk::ax::ElementId view = 0;
        sk::ax::ElementId render = 0;
        std::optional<sk::ax::ElementId> menu;
        std::optional<std::size_t> menuOf; // which pop-up
        std::optional<sk::ax::ElementId> progress;
    };

    void openLocked(ProToolsInterface& ui);
    bool isOpenLocked() const;
    void showLocked();
    void pressPopUp(std::size_t index);
    void choose(std::size_t index, std::string entry);
    // Forgets the open menu; closeMenu then takes its window away, outside the lock.
    std::optional<sk::ax::ElementId> takeMenuLocked();
    static void closeMenu(ProToolsInterface* ui, std::optional<sk::ax::ElementId> menu,
                          std::optional<sk::ax::ElementId> window);
    void pressRender();
    void finishRender();
    bool key(const sk::PostedEvent& event);
    bool mouse(const sk::PostedEvent& event, sk::ax::ElementId window);

    const Options options_;
    mutable std::mutex mutex_;
    const ProToolsInterface* handlersAddedTo_ = nullptr;
    std::optional<Open> open_;
    std::vector<PopUp> popUps_;
    bool useInPlaylist_;
    bool rms_;
    double level_;
    bool entryFocused_ = false;
    std::string entryText_;
    int renders_ = 0;
    int renderPresses_ = 0;
};

} // namespace ptsim
