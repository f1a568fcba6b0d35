#include <Quenda2/shell/SettingsWindowController.h>

#include <NotificationWebEngine.h>

#include <Quenda2/shell/WindowPlacement.h>

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>

namespace quenda::shell {

SettingsWindowController::SettingsWindowController(QObject* parent) : QObject(parent) {}

SettingsWindowController::~SettingsWindowController()
{
    delete window_.data();
}

void SettingsWindowController::setWindowComponent(QQmlComponent* component)
{
    if (component != component_) {
        component_ = component;
        emit windowComponentChanged();
    }
}

void SettingsWindowController::setWindowSource(const QUrl& source)
{
    if (source != source_) {
        source_ = source;
        emit windowSourceChanged();
    }
}

void SettingsWindowController::open()
{
    if (window_ == nullptr) {
        // The window's hosted forms show in the web engine, which takes the notification pages'
        // scheme only before its first object: it starts before the window is made.
        startNotificationWebEngine();
        if (component_ == nullptr && !source_.isEmpty() && qmlEngine(this) != nullptr) {
            auto* component = new QQmlComponent(qmlEngine(this), source_, QQmlComponent::PreferSynchronous, this);
            if (component->isError()) {
                qWarning("The settings window could not be loaded: %s", qPrintable(component->errorString()));
                delete component;
                return;
            }
            setWindowComponent(component);
        }
        if (component_ == nullptr) {
            qWarning("The settings window has no component to make it from.");
            return;
        }
        QQmlContext* context = qmlContext(this);
        QObject* made = component_->create(context != nullptr ? context : component_->creationContext());
        auto* window = qobject_cast<QWindow*>(made);
        if (window == nullptr) {
            qWarning("The settings window's component made no window: %s", qPrintable(component_->errorString()));
            delete made;
            return;
        }
        window->setObjectName(identifier);
        window->setTitle(title);
        // Where the last run left it, on the screen; centred on the screen the first time. Kept
        // as it closes, or as the program quits with it open.
        windowPlacement::placeWindow(*window, windowPlacement::settingsWindowFrameKey);
        connect(window, &QWindow::visibleChanged, this, [window](bool visible) {
            if (!visible) {
                windowPlacement::keepWindow(*window, windowPlacement::settingsWindowFrameKey);
            }
        });
        if (QCoreApplication::instance() != nullptr) {
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window, [window] {
                if (window->isVisible()) {
                    windowPlacement::keepWindow(*window, windowPlacement::settingsWindowFrameKey);
                }
            });
        }
        window_ = window;
        emit windowChanged();
    }
    window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->requestActivate();
}

} // namespace quenda::shell
