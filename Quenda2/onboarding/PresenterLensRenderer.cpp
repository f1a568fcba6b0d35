/*
 * Keeps the latest uniform block and hands it to QML as a flat list of vectors. `setDrawableSize`
 * must give a size before `render` has any effect; each accepted frame then replaces the block,
 * counts up `frames_` and signals. `renderStill` and `setDrawable` go through the same calls as a
 * live host.
 */
#include <Quenda2/onboarding/PresenterLensRenderer.h>

#include <QVector4D>

namespace quenda::onboarding {

// The block is filled at once, so `uniforms` has the constants and presets to give before the
// first frame.
PresenterLensRenderer::PresenterLensRenderer(QObject* parent)
    : QObject(parent)
    , block_(presenterLensUniforms({}, {}, 0, lensKeyDirection({}), 0, 2))
{
}

void PresenterLensRenderer::render(const PresenterLensFrame& frame)
{
    // Without pixels the old block stays, and neither the count nor the signal moves.
    if (drawableSize_.width() <= 0 || drawableSize_.height() <= 0) {
        return;
    }
    block_ = presenterLensUniforms(drawableSize_, frame.bands, frame.flow, frame.keyDirection, frame.shadowStrength,
                                   frame.scale);
    ++frames_;
    emit uniformsChanged();
}

void PresenterLensRenderer::setContentsScale(double scale)
{
    contentsScale_ = scale;
    emit drawableChanged();
}

void PresenterLensRenderer::setDrawableSize(QSize pixels)
{
    drawableSize_ = pixels;
    emit drawableChanged();
}

void PresenterLensRenderer::renderStill(qreal low, qreal lowMid, qreal highMid, qreal high, qreal flow)
{
    render({{low, lowMid, highMid, high}, flow, lensKeyDirection({}), lensShadowStrength(true), contentsScale_});
}

void PresenterLensRenderer::setDrawable(int width, int height, qreal scale)
{
    setContentsScale(scale);
    setDrawableSize({width, height});
}

QVariantList PresenterLensRenderer::uniforms() const
{
    QVariantList out;
    // Nine single vectors and three for each of four bands make 21. The shader side reads them by
    // position, so the order below must stay that of the block.
    out.reserve(21);
    const auto add = [&out](const LensVector& v) { out.append(QVector4D(v.x, v.y, v.z, v.w)); };
    for (const LensVector* v : {&block_.frame, &block_.levels, &block_.aurora, &block_.optics, &block_.glass,
                                &block_.rim, &block_.metrics, &block_.shape, &block_.containment}) {
        add(*v);
    }
    for (const auto& band : block_.bands) {
        add(band.colour);
        add(band.shape);
        add(band.motion);
    }
    return out;
}

} // namespace quenda::onboarding
