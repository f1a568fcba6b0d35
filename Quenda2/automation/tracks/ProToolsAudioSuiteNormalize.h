#pragma once

#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/ImportEnums.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// Brings tracks to one level with Pro Tools' own AudioSuite Normalize: PTSL selects each track
// and its clips, the plug-in's window is set and its Render pressed once per track. Never throws:
// every problem is a short sentence in the returned list, and what rendered before a failure
// stays. Main thread; keeps nothing between calls.
class ProToolsAudioSuiteNormalize {
public:
    ProToolsAudioSuiteNormalize(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps,
                                sk::Sleeper& sleeper = sk::systemSleeper(), const sk::Clock& clock = sk::systemClock(),
                                sk::Workspace& workspace = sk::Workspace::shared());

    // The messages for the user, in the order they arose; empty when every track rendered. A stop
    // ends the run between tracks.
    QCoro::Task<std::vector<std::string>> normalize(std::vector<std::string> trackNames, NormalizeMode mode,
                                                    NormalizeInputMode inputMode, float level,
                                                    std::stop_token stop = {});

    // --- Steps, public for tests ---
    // Clips named with "-Norm_"; none when the session's clips cannot be read.
    QCoro::Task<std::optional<long>> renderedClipCount();
    std::optional<sk::ax::Element> findNormalizeWindow(const sk::ax::Element& application);
    QCoro::Task<std::optional<sk::ax::Element>> openNormalizeWindow(sk::ax::Element application);
    QCoro::Task<bool> applySettings(sk::ax::Element window, sk::ax::Element application, NormalizeMode mode,
                                    NormalizeInputMode inputMode, double level, std::stop_token stop = {});
    QCoro::Task<bool> selectPopUpEntry(std::string text, std::string identifier, sk::ax::Element window,
                                       sk::ax::Element application, std::stop_token stop = {});
    QCoro::Task<bool> setRMSPeak(NormalizeMode mode, sk::ax::Element window, std::stop_token stop = {});
    QCoro::Task<bool> setLevel(sk::ax::Element window, sk::ax::Element application, double level,
                               std::stop_token stop = {});
    QCoro::Task<bool> renderTrack(std::string name, sk::ax::Element window, sk::ax::Element application,
                                  std::stop_token stop = {});
    QCoro::Task<bool> waitForRender(sk::ax::Element application, std::vector<sk::ax::Element> windowsBefore);
    QCoro::Task<void> closeNormalizeWindow(sk::ax::Element window, sk::ax::Element application);
    static std::vector<sk::ax::Element> windowsOpenedSince(const sk::ax::Element& application,
                                                           const std::vector<sk::ax::Element>& windowsBefore);
    // True when the window still holds the level, measure and input mode the run set.
    static bool settingsHold(const sk::ax::Element& window, NormalizeMode mode, NormalizeInputMode inputMode,
                             double level, std::stop_token stop = {});

    // --- Pure pieces ---
    // "-3.0 dB" gives -3; a text holding "INF" minus infinity; anything else that is not a
    // number in full, or no text, gives none.
    static std::optional<double> parseDecibels(const std::optional<std::string>& text);
    // The first message of a request above 0 dBFS.
    static std::string capMessage(float requestedLevel);
    // "Level not normalized on n of m track(s)".
    static std::string tallyMessage(long missing, long targets);
    static std::string_view popUpText(NormalizeInputMode inputMode); // "mono mode", "multi-input mode"
    static std::string_view measureText(NormalizeMode mode);         // "RMS", "Peak"
    // The text typed into the level entry: "%.1f".
    static std::string typedLevel(double level);

    static constexpr std::string_view windowTitle = "Audio Suite: Normalize";
    static constexpr double plugInViewWidth = 453;
    static constexpr double plugInViewHeight = 80;

private:
    // Escape or Return for Pro Tools: to its process when known, else the HID tap while it is in front.
    bool pressKeyForProTools(int keyCode, std::string_view what);
    bool proToolsInFront();
    std::optional<sk::ProcessId> proToolsPid();
    QCoro::Task<bool> activate(std::stop_token stop);

    ptk::PTSLClient& ptsl_;
    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    const sk::Clock& clock_;
    sk::Workspace& workspace_;
};

} // namespace quenda
