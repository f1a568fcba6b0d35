#include <Quenda2/shell/ClickAwayEndsEditing.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace quenda::shell {

ClickAwayEndsEditing* ClickAwayEndsEditing::shared()
{
    // Made on first use and never released: the filter lives as long as the application.
    static auto* instance = new ClickAwayEndsEditing();
    return instance;
}

void ClickAwayEndsEditing::install()
{
    ClickAwayEndsEditing* instance = shared();
    if (instance->installed_ || QCoreApplication::instance() == nullptr) {
        return;
    }
    QCoreApplication::instance()->installEventFilter(instance);
    instance->installed_ = true;
}

bool ClickAwayEndsEditing::isInstalled()
{
    return shared()->installed_;
}

bool ClickAwayEndsEditing::pressIsInsideField(const QPointF& point, const QSizeF& fieldSize)
{
    return point.x() >= 0 && point.y() >= 0 && point.x() < fieldSize.width() && point.y() < fieldSize.height();
}

bool ClickAwayEndsEditing::isTitledWindow(const QWindow& window)
{
    const Qt::WindowFlags flags = window.flags();
    const Qt::WindowType type = window.type();
    if (type != Qt::Window && type != Qt::Dialog) {
        return false;
    }
    return !flags.testFlag(Qt::FramelessWindowHint);
}

bool ClickAwayEndsEditing::handleLeftPress(QQuickWindow& window, const QPointF& scenePoint)
{
    if (!isTitledWindow(window)) {
        return false;
    }
    QQuickItem* field = window.activeFocusItem();
    // Single-line fields only (TextField derives from TextInput); a TextEdit keeps its focus.
    if (field == nullptr || !field->inherits("QQuickTextInput")) {
        return false;
    }
    if (pressIsInsideField(field->mapFromScene(scenePoint), field->size())) {
        return false;
    }
    field->setFocus(false);
    if (field->hasActiveFocus()) {
        // The field was the scope's only focus: give it to the window's root instead.
        window.contentItem()->forceActiveFocus(Qt::MouseFocusReason);
    }
    return true;
}

bool ClickAwayEndsEditing::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees each press before its items do; items' own deliveries are left alone.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
                handleLeftPress(*window, mouse->scenePosition());
            }
        }
    }
    return false; // never swallowed or changed
}

} // namespace quenda::shell
