#include <Quenda2/onboarding/OnboardingPresenting.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>

namespace quenda::onboarding {

void ClipLessPresenterPanel::present(const std::string&, const std::string&, PresenterStyle,
                                     std::function<void()> clipEnded)
{
    const int mine = ++*generation_;
    std::weak_ptr<int> generation = generation_;
    QTimer::singleShot(0, QCoreApplication::instance(), [generation, mine, clipEnded = std::move(clipEnded)] {
        const auto current = generation.lock();
        if (current && *current == mine && clipEnded) {
            clipEnded();
        }
    });
}

void ClipLessPresenterPanel::hide(double)
{
    ++*generation_;
}

namespace {

// Whether a key delivered to `window` reaches the main window itself: no modal window is open and
// no pop-up of the window (a menu, a dialog of Qt Quick Controls) holds its keyboard focus. The
// focus item may be the web engine's, whose classes carry no type information: the
// undefined-behaviour checker's type check is off here as in the filter.
__attribute__((no_sanitize("vptr"))) bool reachesMainWindowAlone(QWindow* window, QWindow* mainWindow)
{
    if (mainWindow == nullptr || window != mainWindow || QGuiApplication::modalWindow() != nullptr) {
        return false;
    }
    const auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    for (QQuickItem* item = quickWindow != nullptr ? quickWindow->activeFocusItem() : nullptr; item != nullptr;
         item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem")) {
            return false;
        }
    }
    return true;
}

class EventMonitor final : public QObject {
public:
    EventMonitor(std::function<bool()> escape, std::function<void()> pressed, std::function<QWindow*()> mainWindow)
        : escape_(std::move(escape))
        , pressed_(std::move(pressed))
        , mainWindow_(std::move(mainWindow))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventMonitor() override
    {
        if (QCoreApplication::instance()) {
            QCoreApplication::instance()->removeEventFilter(this);
        }
    }

protected:
    // The application's filter sees every object's events, the web engine's too, whose classes are
    // built without type information: the undefined-behaviour checker cannot tell their dynamic
    // type and would stop on the first one, so its type check is off here (the filter only asks
    // QObject's own non-virtual isWindowType of each before it treats one as a window).
    __attribute__((no_sanitize("vptr"))) bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The application object sees each event once per receiver on its way up; only windows'
        // own deliveries count, so a key is not offered twice.
        if (!watched->isWindowType()) {
            return false;
        }
        if (escape_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape
                && reachesMainWindowAlone(static_cast<QWindow*>(watched), mainWindow_ ? mainWindow_() : nullptr)) {
                return escape_();
            }
        }
        if (pressed_ && event->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                pressed_();
            }
        }
        return false;
    }

private:
    std::function<bool()> escape_;
    std::function<void()> pressed_;
    std::function<QWindow*()> mainWindow_;
};

} // namespace

ApplicationEventMonitors::ApplicationEventMonitors(std::function<QWindow*()> mainWindow)
    : mainWindow_(std::move(mainWindow))
{
}

std::shared_ptr<void> ApplicationEventMonitors::addEscapeMonitor(std::function<bool()> escape)
{
    return std::make_shared<EventMonitor>(std::move(escape), nullptr, mainWindow_);
}

std::shared_ptr<void> ApplicationEventMonitors::addClickMonitor(std::function<void()> pressed)
{
    return std::make_shared<EventMonitor>(nullptr, std::move(pressed), nullptr);
}

} // namespace quenda::onboarding
