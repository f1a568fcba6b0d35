#include <Quenda2/ui/ToolTipDismissal.h>

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace quenda::ui {

namespace {

// The engine whose items fill the window: the window's own when QML made it, else its items'.
QQmlEngine* engineOf(QQuickWindow& window)
{
    if (QQmlEngine* engine = qmlEngine(&window)) {
        return engine;
    }
    for (QQuickItem* item : window.contentItem()->childItems()) {
        if (QQmlEngine* engine = qmlEngine(item)) {
            return engine;
        }
    }
    return nullptr;
}

bool isPress(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

} // namespace

ToolTipDismissal* ToolTipDismissal::shared()
{
    // Made on first use and never released: the filter lives as long as the application.
    static auto* instance = new ToolTipDismissal();
    return instance;
}

void ToolTipDismissal::install()
{
    ToolTipDismissal* instance = shared();
    if (instance->installed_ || QCoreApplication::instance() == nullptr) {
        return;
    }
    QCoreApplication::instance()->installEventFilter(instance);
    instance->installed_ = true;
}

bool ToolTipDismissal::isInstalled()
{
    return shared()->installed_;
}

int ToolTipDismissal::hideToolTips(QQuickWindow& window)
{
    QQmlEngine* engine = engineOf(window);
    if (engine == nullptr) {
        return 0;
    }
    // The attached tooltips of an engine share one tooltip, which the engine owns; it stands
    // over whichever control showed it last.
    int hidden = 0;
    for (QObject* child : engine->children()) {
        if (!child->inherits("QQuickToolTip")) {
            continue;
        }
        auto* control = child->property("parent").value<QQuickItem*>();
        if (control == nullptr || control->window() != &window) {
            continue;
        }
        // Hiding also stops a delay still running, so the tooltip does not come up after the press.
        const bool shown = child->property("visible").toBool();
        child->setProperty("visible", false);
        if (shown) {
            ++hidden;
        }
    }
    return hidden;
}

bool ToolTipDismissal::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees each press before its items do; items' own deliveries are left alone.
    if (isPress(*event) && watched->isWindowType()) {
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
            hideToolTips(*window);
        }
    }
    return false; // never swallowed or changed
}

} // namespace quenda::ui
