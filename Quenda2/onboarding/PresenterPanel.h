#pragma once

// The floating presenter: a small window that rides beside the pointer on a damped spring,
// playing the step's clip, or showing the lens for narration-only steps, and that hides while the
// application is not active. The window and the desktop are reached through two small
// interfaces, so that the controller's rules run without either. Main thread.

#include <Quenda2/onboarding/OnboardingHubWalkthrough.h>
#include <Quenda2/onboarding/OnboardingPresenting.h>
#include <Quenda2/onboarding/OnboardingVoiceMeter.h>
#include <Quenda2/onboarding/PresenterBubblePhysics.h>
#include <Quenda2/onboarding/PresenterFrameGate.h>
#include <Quenda2/onboarding/PresenterLensHost.h>

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quenda::onboarding {

// What the panel reads of the desktop; screen coordinates with the second axis down.
class PresenterPanelDesktop {
public:
    virtual ~PresenterPanelDesktop() = default;
    virtual QPointF pointer() = 0;
    // The available area of the screen under the point; the primary screen's when none holds
    // it; unbounded without screens.
    virtual QRectF visibleFrame(QPointF point) = 0;
    virtual bool applicationActive() = 0;
    virtual bool reduceMotion() = 0;
    virtual double now() = 0; // seconds
    // The clip file of a presenter clip name: "<name>.mp4", else "<name>.mov"; empty when none.
    virtual QUrl clip(const std::string& name) = 0;
    // The narration meter while a narration clip plays; zero otherwise.
    virtual OnboardingVoiceMeter narration() = 0;
};

// What the panel shows while it plays a clip (or its placeholder).
struct PresenterPanelContent {
    QString videoName;
    QString label;
    QUrl videoUrl;
    PresenterStyle style = PresenterStyle::full;
    bool showsReplay = true;
    std::function<void()> onEnded;
    std::function<void(double)> onTime;
};

// The panel's window.
class PresenterPanelSurface {
public:
    virtual ~PresenterPanelSurface() = default;
    virtual void setContent(const PresenterPanelContent& content) = 0;
    // The lens in place of the content, with the transform of its view.
    virtual void showLens(bool shown) = 0;
    virtual void setLensTransform(const QTransform& transform) = 0;
    virtual std::unique_ptr<PresenterLensRendering> makeLensRenderer() = 0;
    virtual void setSize(QSizeF size) = 0;
    virtual void moveTo(QPointF origin) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
    virtual void setOpacity(double opacity) = 0;
    // Fades the opacity to 0 over the seconds, then calls `done`; a later setOpacity supersedes it.
    virtual void fadeOut(double seconds, std::function<void()> done) = 0;
    // Frame ticks, from any thread, until stopped.
    virtual void startTicks(std::function<void()> tick) = 0;
    virtual void stopTicks() = 0;
    virtual double scale() const = 0;
};

struct PresenterPanelGeometry {
    QSizeF size;
    double gap; // between the pointer and the window
    static PresenterPanelGeometry of(PresenterStyle style);
};

PresenterSpring presenterSpring(PresenterStyle style, bool reduceMotion);

// The window's origin beside the pointer: right of it and below it, above it when there is no
// room below, kept inside the frame (its far edges win when the frame is smaller than the window).
QPointF presenterTargetOrigin(QPointF pointer, QRectF frame, PresenterStyle style);

class PresenterPanel final : public OnboardingPresenting, public OnboardingHubPresenting {
public:
    using SurfaceFactory = std::function<std::unique_ptr<PresenterPanelSurface>()>;
    PresenterPanel(std::shared_ptr<PresenterPanelDesktop> desktop, SurfaceFactory makeSurface);
    ~PresenterPanel() override;

    void present(const std::string& videoName, const std::string& label, PresenterStyle style,
                 std::function<void()> clipEnded) override;
    // With a handler of the playback time, as the hub's walkthrough needs.
    void present(const std::string& videoName, const std::string& label, PresenterStyle style,
                 std::function<void()> clipEnded, std::function<void(double)> onTime);
    void presentClip(const std::string& videoName, const std::string& label, PresenterStyle style,
                     std::function<void()> onEnded, std::function<void(double)> onTime) override
    {
        present(videoName, label, style, std::move(onEnded), std::move(onTime));
    }
    void hide(double fadeSeconds) override { dismiss(fadeSeconds); }
    void dismiss(double fadeSeconds) override;
    // While held (a question the user must answer is up in the window) a present waits unseen,
    // its clip not started, and comes when the hold ends; a dismiss meanwhile drops it.
    void setHeld(bool held);
    bool isHeld() const { return held_; }
    // The application became active or stopped being so.
    void syncVisibility();
    // One frame: moves the window one spring step toward the pointer's target.
    void advanceFrame();

    bool isPresented() const { return presented_; }
    bool showsLens() const { return showsLens_; }
    PresenterStyle style() const { return style_; }
    const PresenterBubblePhysics& physics() const { return physics_; }
    const PresenterMotion& motion() const { return motion_; }
    PresenterPanelSurface* surface() const { return surface_.get(); }
    const PresenterLensHost* lensHost() const { return lensHost_.get(); }
    bool ticking() const { return ticking_; }

private:
    void makePanel();
    void startTicking();
    void stopTicking();
    void hideNow();
    PresenterPanelContent emptyContent() const;

    std::shared_ptr<PresenterPanelDesktop> desktop_;
    SurfaceFactory makeSurface_;
    std::unique_ptr<PresenterPanelSurface> surface_;
    std::unique_ptr<QObject> activationObserver_;
    std::unique_ptr<PresenterLensHost> lensHost_;
    std::shared_ptr<PresenterFrameGate> frameGate_ = PresenterFrameGate::create();
    std::shared_ptr<PresenterPanel*> self_; // the ticks' and queued calls' weak way back
    bool showsLens_ = false;
    bool presented_ = false;
    bool ticking_ = false;
    bool held_ = false;
    std::function<void()> heldPresent_;
    unsigned hideGeneration_ = 0;
    std::function<PresenterPanelContent(bool)> rebuildContent_;
    PresenterMotion motion_;
    PresenterBubblePhysics physics_;
    std::optional<double> lastStep_;
    PresenterStyle style_ = PresenterStyle::mini;
};

} // namespace quenda::onboarding
