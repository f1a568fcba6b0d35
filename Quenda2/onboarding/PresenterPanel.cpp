/*
 * Moves a small window after the pointer and shows a clip in it, or the lens when a mini
 * presentation names a clip that has no file. `present` fills the surface and `syncVisibility`
 * decides whether it is shown and ticking, from being presented, not held and in an active
 * application. Ticks pass through the frame gate to `advanceFrame`, which steps the spring,
 * updates the shared motion and the lens, and moves the window. `hideGeneration_` voids delayed
 * hides and clip ends that a later `present` or `dismiss` has overtaken.
 */
#include <Quenda2/onboarding/PresenterPanel.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenda::onboarding {

PresenterPanelGeometry PresenterPanelGeometry::of(PresenterStyle style)
{
    return style == PresenterStyle::full ? PresenterPanelGeometry{{184, 124}, 14} : PresenterPanelGeometry{{124, 76}, 2};
}

PresenterSpring presenterSpring(PresenterStyle style, bool reduceMotion)
{
    // With `snaps` set, the step lands on the target before it reads the other values.
    if (reduceMotion) {
        return {260, 1.0, 0, 1.0 / 30, true};
    }
    return style == PresenterStyle::full ? PresenterSpring{900, 0.95, 1.5, 1.0 / 30, false}
                                         : PresenterSpring{300, 0.88, 4.0, 1.0 / 30, false};
}

QPointF presenterTargetOrigin(QPointF pointer, QRectF frame, PresenterStyle style)
{
    const auto g = PresenterPanelGeometry::of(style);
    const double w = g.size.width();
    const double h = g.size.height();
    double x = pointer.x() + g.gap;
    // Below the pointer unless the window would pass the frame's bottom; then above it.
    double y = pointer.y() + g.gap;
    // In a frame ending at 800, a full panel for a pointer at 700 would span 714 to 838, so it
    // moves above and starts at 700 - 14 - 124 = 562.
    if (y + h > frame.bottom()) {
        y = pointer.y() - g.gap - h;
    }
    x = std::max(x, frame.left());
    y = std::max(y, frame.top());
    // The far edges are applied last, so in a frame smaller than the window the right and bottom
    // edges win and the window sticks out at the left or top.
    x = std::min(x, frame.right() - w);
    y = std::min(y, frame.bottom() - h);
    return {x, y};
}

// `self_` is a shared box around the raw pointer. Delayed callbacks hold it weakly and find it
// gone once the panel is destroyed; locking it does not keep the panel itself alive.
PresenterPanel::PresenterPanel(std::shared_ptr<PresenterPanelDesktop> desktop, SurfaceFactory makeSurface)
    : desktop_(std::move(desktop))
    , makeSurface_(std::move(makeSurface))
    , self_(std::make_shared<PresenterPanel*>(this))
{
}

PresenterPanel::~PresenterPanel()
{
    stopTicking();
}

PresenterPanelContent PresenterPanel::emptyContent() const
{
    return {{}, {}, {}, PresenterStyle::full, true, [] {}, {}};
}

void PresenterPanel::makePanel()
{
    // The factory must return a surface, as it is used at once without a check.
    surface_ = makeSurface_();
    surface_->setSize(PresenterPanelGeometry::of(style_).size);
    surface_->setContent(emptyContent());
    // Leaving the application hides the panel; coming back snaps it to the pointer.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The observer is the connection's context, so destroying it ends the connection, whose
        // lambda holds a bare `this`.
        activationObserver_ = std::make_unique<QObject>();
        QObject::connect(app, &QGuiApplication::applicationStateChanged, activationObserver_.get(),
                         [this](Qt::ApplicationState) { syncVisibility(); });
    }
}

void PresenterPanel::present(const std::string& videoName, const std::string& label, PresenterStyle style,
                             std::function<void()> clipEnded)
{
    present(videoName, label, style, std::move(clipEnded), {});
}

void PresenterPanel::present(const std::string& videoName, const std::string& label, PresenterStyle style,
                             std::function<void()> clipEnded, std::function<void(double)> onTime)
{
    // While held, the request is stored whole and nothing else changes. A second one replaces the
    // first, so the latest is shown on release.
    if (held_) {
        heldPresent_ = [this, videoName, label, style, clipEnded = std::move(clipEnded), onTime = std::move(onTime)] {
            present(videoName, label, style, clipEnded, onTime);
        };
        return;
    }
    if (!surface_) {
        makePanel();
    }
    presented_ = true;
    // Set before `syncVisibility`, which picks the window's target and spring by this style.
    style_ = style;
    const QUrl url = videoName.empty() ? QUrl() : desktop_->clip(videoName);
    showsLens_ = style == PresenterStyle::mini && url.isEmpty() && !videoName.empty();
    // The host is made at the first need and kept, so later presentations reuse its renderer.
    if (showsLens_ && !lensHost_) {
        lensHost_ = std::make_unique<PresenterLensHost>(surface_->makeLensRenderer());
    }
    surface_->showLens(showsLens_);
    const PresenterPanelContent content{QString::fromStdString(videoName), QString::fromStdString(label), url, style,
                                        true, clipEnded, onTime};
    // The content is kept in the closure so that `dismiss` can show the same clip again with the
    // replay button switched off.
    rebuildContent_ = [content](bool showsReplay) {
        auto rebuilt = content;
        rebuilt.showsReplay = showsReplay;
        return rebuilt;
    };
    surface_->setContent(content);
    const auto size = PresenterPanelGeometry::of(style).size;
    surface_->setSize(size);
    // An existing host is laid out even if the lens is not shown this time, so its size follows
    // the panel's.
    if (lensHost_) {
        lensHost_->layout(size, surface_->scale());
    }
    ++hideGeneration_; // voids the final hide of a fade in progress
    // A fade cut short may have left the surface partly transparent.
    surface_->setOpacity(1);
    syncVisibility();
    if (url.isEmpty()) {
        // Nothing to play: the clip's end comes on the next turn, unless a later present or a
        // dismiss came first.
        std::weak_ptr<PresenterPanel*> self = self_;
        // Read after the increment above, so it names this presentation; any later `present` that
        // goes through, or a `dismiss`, makes it differ.
        const unsigned mine = hideGeneration_;
        QTimer::singleShot(0, QCoreApplication::instance(), [self, mine, clipEnded = std::move(clipEnded)] {
            const auto panel = self.lock();
            if (panel && (*panel)->hideGeneration_ == mine && clipEnded) {
                clipEnded();
            }
        });
    }
}

void PresenterPanel::setHeld(bool held)
{
    if (held == held_) {
        return;
    }
    held_ = held;
    // `held_` is already false here, so the stored call goes straight through `present`, which
    // syncs the visibility itself. The member is emptied before the call because a moved-from
    // function has no specified content.
    if (!held_ && heldPresent_) {
        const auto waiting = std::move(heldPresent_);
        heldPresent_ = nullptr;
        waiting();
        return;
    }
    syncVisibility();
}

void PresenterPanel::dismiss(double fadeSeconds)
{
    // A waiting request is dropped too, or releasing the hold would bring the panel back after its
    // dismissal.
    heldPresent_ = nullptr;
    presented_ = false;
    stopTicking();
    // The new number voids the pending clip end and any earlier fade's hide, and marks the fade
    // started below.
    const unsigned generation = ++hideGeneration_;
    if (fadeSeconds > 0 && surface_ && surface_->isVisible()) {
        if (rebuildContent_) {
            surface_->setContent(rebuildContent_(false)); // the same clip, without the replay button
        }
        std::weak_ptr<PresenterPanel*> self = self_;
        surface_->fadeOut(fadeSeconds, [self, generation] {
            const auto panel = self.lock();
            // A `present` during the fade has raised the number, so the finished fade leaves the
            // new content showing.
            if (panel && (*panel)->hideGeneration_ == generation) {
                (*panel)->hideNow();
            }
        });
        return;
    }
    hideNow();
}

void PresenterPanel::hideNow()
{
    if (!surface_) {
        return;
    }
    surface_->orderOut();
    // Reset once the window is out, ready for the next showing.
    surface_->setOpacity(1);
    surface_->setContent(emptyContent()); // stops the clip
}

void PresenterPanel::syncVisibility()
{
    if (!surface_) {
        return;
    }
    if (presented_ && !held_ && desktop_->applicationActive()) {
        advanceFrame();
        surface_->orderFront();
        startTicking();
    } else {
        stopTicking();
        surface_->orderOut();
    }
}

void PresenterPanel::stopTicking()
{
    // Stopping the source is not enough, as a frame may already be queued for the main thread; the
    // gate voids it.
    frameGate_->invalidate();
    // `ticking_` pairs each stop with a start, so repeated calls reach the surface once.
    if (surface_ && ticking_) {
        surface_->stopTicks();
    }
    ticking_ = false;
    // Forgetting the last time keeps a pause from counting as one long frame.
    lastStep_.reset();
}

void PresenterPanel::startTicking()
{
    // Ends any earlier run first, so a repeated sync does not leave two tick sources going. It
    // also clears `ticking_`, which is why that is set further down.
    stopTicking();
    const QPointF p = desktop_->pointer();
    const QPointF target = presenterTargetOrigin(p, desktop_->visibleFrame(p), style_);
    // Starting on the target at rest keeps the window from flying in from where it was last shown.
    // The spring then settles a little lower, by its lift.
    physics_.position = {target.x(), target.y()};
    physics_.velocity = {};
    std::weak_ptr<PresenterFrameGate> gate = frameGate_;
    std::weak_ptr<PresenterPanel*> self = self_;
    ticking_ = true;
    // Ticks may come on any thread, so this callback touches just the gate; the panel is looked up
    // inside the scheduled work, on the main thread.
    surface_->startTicks([gate, self] {
        if (const auto g = gate.lock()) {
            g->schedule([self] {
                if (const auto panel = self.lock()) {
                    (*panel)->advanceFrame();
                }
            });
        }
    });
}

void PresenterPanel::advanceFrame()
{
    if (!presented_ || !surface_) {
        return;
    }
    const QPointF p = desktop_->pointer();
    const QRectF frame = desktop_->visibleFrame(p);
    const double now = desktop_->now();
    // The first frame after a start has no earlier time and counts as a sixtieth of a second.
    const double dt = lastStep_ ? now - *lastStep_ : 1.0 / 60;
    lastStep_ = now;
    const bool reduce = desktop_->reduceMotion();
    const QPointF target = presenterTargetOrigin(p, frame, style_);
    // The spring shortens a long `dt` to its longest step and ignores one that is not positive,
    // whereas `motion_.update` below receives it as measured.
    physics_.step({target.x(), target.y()}, dt, presenterSpring(style_, reduce));
    motion_.velocity = {physics_.velocity.x, physics_.velocity.y};
    motion_.acceleration = {physics_.acceleration.x, physics_.acceleration.y};
    // Without the lens a blank meter is passed, so the narration is not queried.
    const OnboardingVoiceMeter meter = showsLens_ ? desktop_->narration() : OnboardingVoiceMeter{};
    motion_.update(meter, std::hypot(physics_.velocity.x, physics_.velocity.y), dt);
    if (showsLens_ && lensHost_) {
        // The bob swings 2 points either way every 2.6 seconds: at 0.65 seconds the sine is 1 and
        // the bob 2. It follows the clock rather than a frame count, so dropped ticks do not slow
        // it.
        const double bob = reduce ? 0.0 : 2.0 * std::sin(2.0 * std::numbers::pi * now / 2.6);
        // The surface is given a transform just when it differs from the last one.
        if (lensHost_->update(motion_, reduce, bob).transformSet) {
            surface_->setLensTransform(lensHost_->itemTransform());
        }
    }
    surface_->moveTo({physics_.position.x, physics_.position.y});
}

} // namespace quenda::onboarding
