#pragma once

#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/StripSilenceParams.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Pro Tools' Strip Silence on a group of tracks sharing one set of settings. PTSL has no command
// for it, so the operation works Pro Tools' own Strip Silence window: its four sliders moved by
// their increment and decrement actions and read back, then "Strip" once per track. The clip
// list before and after tells whether anything was stripped. Main thread; built for each use.
class ProToolsStripSilence {
public:
    // One slider of the window and the value asked of it, in the units of the assumed range.
    struct SliderTarget {
        std::optional<sk::ax::Element> slider;
        double requested = 0;
        double low = 0;
        double high = 0;
        std::string name;

        // The requested value clamped into low…high; none when it is not a finite number.
        std::optional<double> clamped() const;
        // How far along low…high the clamped value lies (0…1); none when it is not a finite number.
        std::optional<double> fraction() const;
    };
    // The session's clips at one moment.
    struct ClipSnapshot {
        long count = 0;
        double seconds = 0; // sourceEnd − sourceStart over the clips with a known, positive length
        bool operator==(const ClipSnapshot&) const = default;
    };

    ProToolsStripSilence(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Sleeper& sleeper = sk::systemSleeper(),
                         sk::Workspace& workspace = sk::Workspace::shared());

    // Strips the named tracks with these settings; the warnings for the user, empty when it went
    // through or nothing was asked. Never throws.
    QCoro::Task<std::vector<std::string>> strip(std::vector<std::string> trackNames, StripSilenceParams params);
    // Closes the Strip Silence window when it is open.
    QCoro::Task<void> closeWindow();

    // Threshold, min duration, clip start and clip end, in that order, without their sliders.
    static std::vector<SliderTarget> sliderTargets(const StripSilenceParams& params);

    // --- Inner steps ---
    std::optional<sk::ax::Element> findWindow();
    QCoro::Task<std::optional<sk::ax::Element>> openWindow();
    // None when either read fails, and before Pro Tools 2025.6, whose clip list answers empty
    // without asking (a snapshot of it would say that nothing was ever stripped).
    QCoro::Task<std::optional<ClipSnapshot>> clipSnapshot();
    QCoro::Task<bool> setParameters(sk::ax::Element window, StripSilenceParams params);
    // A reading or a fraction that is not a finite number counts as no value.
    QCoro::Task<bool> setSlider(sk::ax::Element slider, std::string name, double fraction);
    QCoro::Task<bool> stripTrack(std::string trackName, sk::ax::Element window);

private:
    ptk::PTSLClient& ptsl_;
    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
};

} // namespace quenda
