#pragma once

// The lens's renderer on the scene graph: it holds the uniform block of the two passes (the
// aurora drawn into a half-float layer, the glass sampling it) for the QML lens, and the
// drawable's size and scale the host gives it. The scene graph's own frames stand for the frame
// slots. Main thread.

#include <Quenda2/onboarding/PresenterLensHost.h>
#include <Quenda2/onboarding/PresenterLensUniforms.h>

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quenda::onboarding {

class PresenterLensRenderer : public QObject, public PresenterLensRendering {
    Q_OBJECT
    QML_ELEMENT
    // The block's 21 vectors in its order: frame, levels, aurora, optics, glass, rim, metrics,
    // shape, containment, then colour, shape and motion of shells 0 to 3.
    Q_PROPERTY(QVariantList uniforms READ uniforms NOTIFY uniformsChanged)
    Q_PROPERTY(int frames READ frames NOTIFY uniformsChanged)
    Q_PROPERTY(QSize drawableSize READ drawableSize NOTIFY drawableChanged)
    Q_PROPERTY(qreal contentsScale READ contentsScale NOTIFY drawableChanged)

public:
    explicit PresenterLensRenderer(QObject* parent = nullptr);

    void render(const PresenterLensFrame& frame) override;
    void setContentsScale(double scale) override;
    void setDrawableSize(QSize pixels) override;

    // A frame of the given levels and flow at rest, for the gallery and the drawing tests.
    Q_INVOKABLE void renderStill(qreal low, qreal lowMid, qreal highMid, qreal high, qreal flow);
    // The drawable a lens host would give it, for the same.
    Q_INVOKABLE void setDrawable(int width, int height, qreal scale);

    QVariantList uniforms() const;
    const LensUniforms& block() const { return block_; }
    int frames() const { return frames_; }
    QSize drawableSize() const { return drawableSize_; }
    qreal contentsScale() const { return contentsScale_; }

signals:
    void uniformsChanged();
    void drawableChanged();

private:
    LensUniforms block_;
    int frames_ = 0;
    QSize drawableSize_;
    qreal contentsScale_ = 2;
};

} // namespace quenda::onboarding
