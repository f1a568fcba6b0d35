/*
 * Turns each tick's motion into two separate results: a frame for the renderer and a transform for
 * the bubble. `layout` must come first to give the lens its rectangle, from which `syncDrawable`
 * derives the pixel size. `update` may skip the drawing while the bubble is idle but works out the
 * transform on every tick, and reports which of the two happened. Without a renderer the transform
 * and the idle count go on as usual.
 */
#include <Quenda2/onboarding/PresenterLensHost.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenda::onboarding {

namespace {

constexpr double idleSpeed = 4;       // points per second
constexpr double silentBand = 0.004;
constexpr int idleRenderEvery = 8;
constexpr double lensShare = 0.61;    // of the host's height

double length(PresenterMotion::Vector v)
{
    return std::hypot(v.dx, v.dy);
}

QTransform rotation(double radians)
{
    QTransform t;
    t.rotateRadians(radians);
    return t;
}

} // namespace

QPointF lensKeyDirection(PresenterMotion::Vector velocity)
{
    // The clamps keep the first coordinate within -0.95 to -0.05 and the second within -1.27 to
    // -0.47, so the light keeps its side however fast the bubble moves. A `dx` of 180 gives -0.5 -
    // 0.2 = -0.7.
    const auto x = static_cast<float>(-0.5 - std::clamp(velocity.dx / 900.0, -0.45, 0.45));
    const auto y = static_cast<float>(-0.87 - std::clamp(velocity.dy / 900.0, -0.4, 0.4));
    return {x, y};
}

double lensShadowStrength(bool darkAppearance)
{
    return darkAppearance ? 0.11 : 0.0;
}

PresenterBubbleDeformation bubbleDeformation(bool reduceMotion, PresenterMotion::Vector velocity,
                                             PresenterMotion::Vector acceleration)
{
    const double speed = length(velocity);
    // Written as a negation so that a speed that is not a number also gives the undeformed shape.
    if (reduceMotion || !(speed > 1)) {
        return {};
    }
    // Speed adds up to 0.045 and acceleration up to 0.022, capped together at 0.058. At speed 650
    // without acceleration, `f` is 0.045, so the stretch is 1.045 and the squash 0.973.
    const double f = std::min(0.058, 0.045 * std::sqrt(std::min(1.0, speed / 650.0))
                                         + 0.022 * std::sqrt(std::min(1.0, length(acceleration) / 5000.0)));
    return {std::atan2(velocity.dy, velocity.dx), 1.0 + f, 1.0 - 0.6 * f};
}

PresenterLensHost::PresenterLensHost(std::unique_ptr<PresenterLensRendering> renderer)
    : renderer_(std::move(renderer))
{
}

void PresenterLensHost::layout(QSizeF size, double scale)
{
    const double side = lensShare * size.height();
    lensRect_ = QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    syncDrawable(scale);
}

double PresenterLensHost::syncDrawable(double scale)
{
    // A scale of 0 or below counts as 2.
    scale_ = scale > 0 ? scale : 2.0;
    if (!renderer_) {
        return scale_;
    }
    const QSize pixels(static_cast<int>(std::lround(lensRect_.width() * scale_)),
                       static_cast<int>(std::lround(lensRect_.height() * scale_)));
    // An empty lens sends nothing and leaves the remembered values alone, so the first real size
    // still reaches the renderer. `contentsScale_` starts at 0, which no valid scale equals, so
    // the first scale is sent too.
    if (pixels.width() > 0 && pixels.height() > 0) {
        if (contentsScale_ != scale_) {
            contentsScale_ = scale_;
            renderer_->setContentsScale(scale_);
        }
        if (drawableSize_ != pixels) {
            drawableSize_ = pixels;
            renderer_->setDrawableSize(pixels);
        }
    }
    return scale_;
}

PresenterLensHost::Tick PresenterLensHost::update(const PresenterMotion& motion, bool reduceMotion, double bob)
{
    Tick tick;
    const auto& b = motion.bands;
    const bool lively = length(motion.velocity) > idleSpeed || std::max({b.low, b.lowMid, b.highMid, b.high}) > silentBand;
    if (lively) {
        idleFrames_ = 0;
        tick.rendered = true;
    } else {
        ++idleFrames_;
        // After the last lively tick seven quiet ones pass undrawn and the eighth draws.
        tick.rendered = idleFrames_ % idleRenderEvery == 0;
    }
    if (tick.rendered) {
        const double scale = syncDrawable(scale_);
        if (renderer_) {
            renderer_->render({b, motion.flow, lensKeyDirection(motion.velocity),
                               lensShadowStrength(darkAppearance_), scale});
        }
    }

    const auto d = bubbleDeformation(reduceMotion, motion.velocity, motion.acceleration);
    // The lean reaches its limit of 3.5 degrees at 1575 points per second.
    const double leanDegrees = reduceMotion ? 0.0 : std::clamp(motion.velocity.dx / 450.0, -3.5, 3.5);
    const double lean = leanDegrees * std::numbers::pi / 180.0;
    // The stretch stands between a turn by the angle and its inverse, so it acts along an axis at
    // minus that angle. The angle was measured with the second axis down and this matrix has it
    // up, so that axis is the direction of travel. The bob comes last and is not stretched.
    QTransform stretch;
    stretch.scale(d.stretch, d.squash);
    QTransform bobbing;
    bobbing.translate(0, bob);
    // Row vectors: p * M, so the rightmost factor acts last.
    const QTransform m = rotation(lean) * rotation(d.angle) * stretch * rotation(-d.angle) * bobbing;
    if (m != lastTransform_) {
        lastTransform_ = m;
        tick.transformSet = true;
    }
    return tick;
}

QTransform PresenterLensHost::itemTransform() const
{
    // Conjugating by the flip of the second axis carries the layer's transform into an item's
    // coordinates; the layer acts about its centre.
    const QTransform flip = QTransform::fromScale(1, -1);
    // The centre is taken from the lens's own top left corner, since the item's coordinates start
    // there.
    const QPointF c = lensRect_.center() - lensRect_.topLeft();
    return QTransform::fromTranslate(-c.x(), -c.y()) * flip * lastTransform_ * flip
        * QTransform::fromTranslate(c.x(), c.y());
}

} // namespace quenda::onboarding
