#pragma once

// What the lens bubble does on each display tick while the presenter shows it: turns the shared
// motion into a lens frame (throttled to one tick in eight while the bubble rests in silence) and
// into the bubble's body language, a squash and stretch along its travel, a lean with its
// horizontal speed and a bob. The drawing itself belongs to a renderer, which may be absent.

#include <Quenda2/onboarding/OnboardingVoiceMeter.h>

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>

#include <memory>

namespace quenda::onboarding {

struct PresenterLensFrame {
    PresenterMotion::AuroraBands bands;
    double flow = 0;
    QPointF keyDirection;
    double shadowStrength = 0;
    double scale = 2; // pixels per point
};

class PresenterLensRendering {
public:
    virtual ~PresenterLensRendering() = default;
    virtual void render(const PresenterLensFrame& frame) = 0;
    // The drawable's pixels per point and size, set only when they change.
    virtual void setContentsScale(double scale) = 0;
    virtual void setDrawableSize(QSize pixels) = 0;
};

struct PresenterBubbleDeformation {
    double angle = 0; // radians, in the panel's coordinates (second axis down)
    double stretch = 1;
    double squash = 1;
};

// The key light's direction for a velocity, swung by movement from its resting (-0.5, -0.87).
QPointF lensKeyDirection(PresenterMotion::Vector velocity);
// The rim shadow: 0.11 on a dark appearance, none on a light one.
double lensShadowStrength(bool darkAppearance);
PresenterBubbleDeformation bubbleDeformation(bool reduceMotion, PresenterMotion::Vector velocity,
                                             PresenterMotion::Vector acceleration);

class PresenterLensHost {
public:
    explicit PresenterLensHost(std::unique_ptr<PresenterLensRendering> renderer);

    // Lays the host out at `size` points: the lens is the centred square of 0.61 of its height.
    void layout(QSizeF size, double scale);
    QRectF lensRect() const { return lensRect_; }
    // Keeps the renderer's scale and drawable size in step with the lens; returns the scale.
    double syncDrawable(double scale);

    struct Tick {
        bool rendered = false;
        bool transformSet = false;
    };
    // One display tick; `bob` in points (0 when motion is reduced).
    Tick update(const PresenterMotion& motion, bool reduceMotion, double bob);

    void setDarkAppearance(bool dark) { darkAppearance_ = dark; }
    void setScale(double scale) { scale_ = scale; }
    int idleFrames() const { return idleFrames_; }
    // In the layer convention: second axis up, a point p becomes p * M.
    const QTransform& lastTransform() const { return lastTransform_; }
    // The same transform for an item whose second axis points down, about the lens's centre.
    QTransform itemTransform() const;
    bool hasRenderer() const { return renderer_ != nullptr; }

private:
    std::unique_ptr<PresenterLensRendering> renderer_;
    int idleFrames_ = 0;
    QTransform lastTransform_;
    QRectF lensRect_;
    double scale_ = 2;
    double contentsScale_ = 0;
    QSize drawableSize_;
    bool darkAppearance_ = true;
};

} // namespace quenda::onboarding
