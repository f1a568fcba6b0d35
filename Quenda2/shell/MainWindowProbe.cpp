/*
 * Completion and a change of scene both queue a check, which offers the item's current window to
 * MainWindow and reports an adoption.
 */
#include <Quenda2/shell/MainWindow.h>
#include <Quenda2/shell/MainWindowProbe.h>

namespace quenda::shell {

MainWindowProbe::MainWindowProbe(QQuickItem* parent) : QQuickItem(parent) {}

void MainWindowProbe::componentComplete()
{
    QQuickItem::componentComplete();
    scheduleCheck();
}

void MainWindowProbe::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        scheduleCheck();
    }
}

void MainWindowProbe::scheduleCheck()
{
    QMetaObject::invokeMethod(this, &MainWindowProbe::check, Qt::QueuedConnection);
}

void MainWindowProbe::check()
{
    QQuickWindow* window = this->window();
    if (window == nullptr || window == processedWindow_) {
        return;
    }
    // Recorded before the offer, so the second of two queued checks stops above, whether the
    // window was adopted or rejected.
    processedWindow_ = window;
    if (MainWindow::adopt(window)) {
        emit adopted(window);
    }
}

} // namespace quenda::shell
