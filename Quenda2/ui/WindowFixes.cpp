/*
 * Runs a window fix each time its item enters a window, in the order itemChange(), schedule(), a
 * queued call, apply(), then applied(). The restoration fix leaves its mark as a dynamic property
 * on the window, which isRestorable() reads back.
 */
#include "WindowFixes.h"

#include <QMetaObject>
#include <QQuickWindow>

namespace quenda::ui {

namespace {

constexpr const char* windowFixesRestorableProperty = "quendaRestorable";

} // namespace

WindowFix::WindowFix(QQuickItem* parent) : QQuickItem(parent)
{
    setVisible(false);
}

void WindowFix::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window != nullptr) {
        schedule();
    }
}

void WindowFix::schedule()
{
    // The window is looked up when the call runs, not when it is queued, so an item moved in
    // between fixes the window it is in by then.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<WindowFix>(this)] {
            if (self == nullptr) {
                return;
            }
            QWindow* window = self->window();
            if (window == nullptr) {
                return; // not in a window any more: the next placement tries again
            }
            self->apply(window);
            emit self->applied(window);
        },
        Qt::QueuedConnection);
}

void WindowRestorationDisabler::apply(QWindow* window)
{
    window->setProperty(windowFixesRestorableProperty, false);
}

bool WindowFixes::isRestorable(const QWindow* window)
{
    const QVariant value = window->property(windowFixesRestorableProperty);
    // A window without the property gives an invalid QVariant and counts as restorable.
    return !value.isValid() || value.toBool();
}

} // namespace quenda::ui
