/*
 * Shows the presenter in a QQuickView and answers the panel's questions about the desktop. Content
 * goes into a model that the scene binds to, and each change of the model also recomputes the
 * window's mask; the lens state and the opacity are set straight on the scene's root object. While
 * ticks run, swapped frames and a timer both call the same callback. The desktop half reads
 * screens, pointer, application state and narration afresh at each call and keeps no copies.
 */
#include <Quenda2/onboarding/PresenterPanelWindow.h>

#include <Quenda2/onboarding/OnboardingResources.h>
#include <Quenda2/onboarding/OnboardingVoice.h>

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QPainterPath>
#include <QQmlContext>
#include <QQuickItem>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace quenda::onboarding {

namespace {

// Hands the lens host's renderer to the window's lens while keeping the host its owner.
class LensRendererHandle final : public PresenterLensRendering {
public:
    explicit LensRendererHandle(PresenterLensRenderer* renderer)
        : renderer_(renderer)
    {
    }
    // The QPointer clears itself if the renderer is destroyed elsewhere first; the delete then
    // gets null and does nothing, so nothing is deleted twice.
    ~LensRendererHandle() override { delete renderer_; }
    void render(const PresenterLensFrame& frame) override
    {
        if (renderer_) {
            renderer_->render(frame);
        }
    }
    void setContentsScale(double scale) override
    {
        if (renderer_) {
            renderer_->setContentsScale(scale);
        }
    }
    void setDrawableSize(QSize pixels) override
    {
        if (renderer_) {
            renderer_->setDrawableSize(pixels);
        }
    }

private:
    QPointer<PresenterLensRenderer> renderer_;
};

} // namespace

QRegion presenterWindowShape(QSize size, bool full, double cornerRadius)
{
    if (size.isEmpty()) {
        return {};
    }
    if (!full) {
        // The largest centred circle: a window of 100 by 80 gives a side of 80 at x = 10, y = 0.
        const int side = std::min(size.width(), size.height());
        const QRect disc((size.width() - side) / 2, (size.height() - side) / 2, side, side);
        return QRegion(disc, QRegion::Ellipse);
    }
    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), cornerRadius, cornerRadius);
    return QRegion(card.toFillPolygon().toPolygon());
}

PresenterPanelWindow::PresenterPanelWindow(QQmlEngine* engine)
    : view_(engine ? std::make_unique<QQuickView>(engine, nullptr) : std::make_unique<QQuickView>())
{
    view_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    view_->setColor(Qt::transparent);
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    // Must precede setSource, which creates the root object with these properties. The scene holds
    // a bare pointer to the model; content_ is declared before view_, so it is destroyed after it.
    view_->setInitialProperties({{"content", QVariant::fromValue(&content_)}});
    view_->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Onboarding/PresenterPanelView.qml")));
    // The content fades, not the window: the window is translucent already, and not every
    // platform lets a window's own opacity change.
    fade_.setTargetObject(view_->rootObject());
    fade_.setPropertyName("opacity");
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&content_, &PresenterPanelContentModel::changed, this, &PresenterPanelWindow::updateShape);
    // Integer division gives 16 ms, slightly faster than 60 Hz.
    fallback_.setInterval(1000 / 60);
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, [this] {
        if (tick_) {
            tick_();
        }
    });
}

PresenterPanelWindow::~PresenterPanelWindow()
{
    stopTicks();
    fade_.stop();
}

void PresenterPanelWindow::setContent(const PresenterPanelContent& content)
{
    content_.setContent(content);
}

void PresenterPanelWindow::showLens(bool shown)
{
    if (QQuickItem* root = view_->rootObject()) {
        root->setProperty("showsLens", shown);
    }
}

void PresenterPanelWindow::setLensTransform(const QTransform& transform)
{
    if (QQuickItem* root = view_->rootObject()) {
        // QML has a matrix4x4 value type, so the 2D transform is widened to one before it is
        // handed over.
        root->setProperty("lensTransform", QVariant::fromValue(QMatrix4x4(transform)));
    }
}

std::unique_ptr<PresenterLensRendering> PresenterPanelWindow::makeLensRenderer()
{
    // The scene only borrows this pointer; the renderer lives as long as the returned handle.
    auto* renderer = new PresenterLensRenderer;
    lensRenderer_ = renderer;
    if (QQuickItem* root = view_->rootObject()) {
        root->setProperty("lensRenderer", QVariant::fromValue(renderer));
    }
    return std::make_unique<LensRendererHandle>(renderer);
}

void PresenterPanelWindow::setSize(QSizeF size)
{
    view_->resize(size.toSize());
    // Runs after the resize because the mask is computed from the view's current size, already
    // rounded to whole pixels.
    updateShape();
}

void PresenterPanelWindow::updateShape()
{
    view_->setMask(presenterWindowShape(view_->size(), content_.full(), content_.cornerRadius()));
}

void PresenterPanelWindow::moveTo(QPointF origin)
{
    view_->setPosition(origin.toPoint());
}

void PresenterPanelWindow::orderFront()
{
    view_->show();
}

void PresenterPanelWindow::orderOut()
{
    view_->hide();
}

bool PresenterPanelWindow::isVisible() const
{
    return view_->isVisible();
}

void PresenterPanelWindow::setOpacity(double opacity)
{
    fade_.stop(); // a present supersedes a running fade
    // Drops the finished handler of the earlier fade. Otherwise it would stay connected and its
    // callback would run again at the end of the next fade.
    fade_.disconnect(this);
    if (QQuickItem* root = view_->rootObject()) {
        root->setOpacity(opacity);
    }
}

void PresenterPanelWindow::fadeOut(double seconds, std::function<void()> done)
{
    fade_.stop();
    fade_.disconnect(this);
    fade_.setDuration(static_cast<int>(seconds * 1000));
    // Starts from the current opacity, so a fade that replaces another one halfway goes on from
    // there without a jump back to 1.
    fade_.setStartValue(view_->rootObject() ? view_->rootObject()->opacity() : 1.0);
    fade_.setEndValue(0.0);
    connect(&fade_, &QPropertyAnimation::finished, this, [done = std::move(done)] {
        if (done) {
            done();
        }
    });
    fade_.start();
}

void PresenterPanelWindow::startTicks(std::function<void()> tick)
{
    // Drops the previous frame connection first; a second start would otherwise leave two
    // connections, each calling the tick.
    stopTicks();
    tick_ = std::move(tick);
    // The window's own frames drive the ticks while it draws; the timer keeps them going when
    // nothing is drawn (a still clip, a covered window).
    frames_ = connect(view_.get(), &QQuickWindow::frameSwapped, this, [this] {
        // With the threaded render loop this signal comes from the render thread; `this` as the
        // context object queues the lambda to the window's own thread.
        if (tick_) {
            tick_();
            // Asks for the next frame, whose swap brings the next tick; the request at the end of
            // startTicks sets this chain going.
            view_->requestUpdate();
        }
    });
    // The timer runs alongside the frames, not instead of them, so ticks can come from both within
    // one frame. A tick must therefore measure elapsed time itself and not count as a fixed step.
    fallback_.start();
    view_->requestUpdate();
}

void PresenterPanelWindow::stopTicks()
{
    tick_ = {};
    // Harmless when no connection was made yet, so stopping twice, or before any start, is
    // allowed.
    disconnect(frames_);
    fallback_.stop();
}

double PresenterPanelWindow::scale() const
{
    return view_->devicePixelRatio() > 0 ? view_->devicePixelRatio() : 2.0;
}

QtPresenterPanelDesktop::QtPresenterPanelDesktop(OnboardingVoice* voice, std::function<bool()> reduceMotion)
    : voice_(voice)
    , reduceMotion_(std::move(reduceMotion))
{
}

QPointF QtPresenterPanelDesktop::pointer()
{
    // Wayland neither tells a client the pointer nor lets it place a window: the panel rests at
    // the bottom trailing corner of the screen instead.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (QScreen* primary = QGuiApplication::primaryScreen()) {
            // QRect's bottomRight is the last pixel inside: an area of 1920 by 1080 at the origin
            // gives (1919, 1079). The point thus still lies on the screen when visibleFrame looks
            // it up.
            return primary->availableGeometry().bottomRight();
        }
    }
    return QCursor::pos();
}

QRectF QtPresenterPanelDesktop::visibleFrame(QPointF point)
{
    if (QScreen* screen = QGuiApplication::screenAt(point.toPoint())) {
        return screen->availableGeometry();
    }
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        return primary->availableGeometry();
    }
    // A quarter of the largest double keeps the width, twice this value, and the far edge finite;
    // with the full maximum the width would overflow to infinity.
    const double huge = std::numeric_limits<double>::max() / 4;
    return {-huge, -huge, 2 * huge, 2 * huge};
}

bool QtPresenterPanelDesktop::applicationActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool QtPresenterPanelDesktop::reduceMotion()
{
    return reduceMotion_ && reduceMotion_();
}

double QtPresenterPanelDesktop::now()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QUrl QtPresenterPanelDesktop::clip(const std::string& name)
{
    const auto file = presenterClipFile(name);
    // The empty URL is what the content model takes for a missing clip.
    return file ? QUrl::fromLocalFile(QString::fromStdString(file->string())) : QUrl();
}

OnboardingVoiceMeter QtPresenterPanelDesktop::narration()
{
    // The QPointer turns null when the voice is destroyed, so a desktop that outlives it reports a
    // zero meter.
    if (!voice_ || !voice_->isPlaying()) {
        return {};
    }
    return voice_->meterStore().read();
}

} // namespace quenda::onboarding
