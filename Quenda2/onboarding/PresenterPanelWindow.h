#pragma once

// The presenter's window on this desktop: a frameless, translucent tool window that stays on top
// and never takes the focus (its mute and replay buttons still take clicks), ticking on its own
// frame updates with a 60 Hz timer as fallback; and the desktop it reads: the pointer, the
// available area of the screen under it, the application's activity. Main thread.

#include <Quenda2/onboarding/PresenterLensRenderer.h>
#include <Quenda2/onboarding/PresenterPanel.h>
#include <Quenda2/onboarding/PresenterPanelContentModel.h>

#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickView>
#include <QRegion>
#include <QTimer>

#include <memory>

namespace quenda::onboarding {

class OnboardingVoice;

// The part of the presenter's window that is drawn and takes clicks: the disc (or the full card's
// rounded rectangle) centred in it. The desktop draws nothing and sends no click elsewhere, so
// the window covers no more than the presenter even where windows cannot be translucent.
QRegion presenterWindowShape(QSize size, bool full, double cornerRadius);

class PresenterPanelWindow final : public QObject, public PresenterPanelSurface {
    Q_OBJECT
public:
    explicit PresenterPanelWindow(QQmlEngine* engine = nullptr);
    ~PresenterPanelWindow() override;

    void setContent(const PresenterPanelContent& content) override;
    void showLens(bool shown) override;
    void setLensTransform(const QTransform& transform) override;
    std::unique_ptr<PresenterLensRendering> makeLensRenderer() override;
    void setSize(QSizeF size) override;
    void moveTo(QPointF origin) override;
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override;
    void setOpacity(double opacity) override;
    void fadeOut(double seconds, std::function<void()> done) override;
    void startTicks(std::function<void()> tick) override;
    void stopTicks() override;
    double scale() const override;

    QQuickView* window() const { return view_.get(); }
    PresenterPanelContentModel* content() { return &content_; }

private:
    void updateShape();

    PresenterPanelContentModel content_;
    PresenterLensRenderer* lensRenderer_ = nullptr; // owned by the lens host
    std::unique_ptr<QQuickView> view_;
    QPropertyAnimation fade_;
    QTimer fallback_;
    std::function<void()> tick_;
    QMetaObject::Connection frames_;
};

class QtPresenterPanelDesktop final : public PresenterPanelDesktop {
public:
    // `voice` may be null: no narration then.
    explicit QtPresenterPanelDesktop(OnboardingVoice* voice, std::function<bool()> reduceMotion = {});
    QPointF pointer() override;
    QRectF visibleFrame(QPointF point) override;
    bool applicationActive() override;
    bool reduceMotion() override;
    double now() override;
    QUrl clip(const std::string& name) override;
    OnboardingVoiceMeter narration() override;

private:
    QPointer<OnboardingVoice> voice_;
    std::function<bool()> reduceMotion_;
};

} // namespace quenda::onboarding
