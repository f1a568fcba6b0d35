#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QWindow>

namespace quenda::ui {

// A fix of the window an item is placed in: put the item anywhere in the window (it draws
// nothing). The fix runs from the event loop once the item is in a window, so that the window is
// complete by then; an item not in a window does nothing, and the fix runs again each time the
// item lands in a window (a recreated window is corrected again).
class WindowFix : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit WindowFix(QQuickItem* parent = nullptr);

signals:
    // The fix has been applied to this window.
    void applied(QWindow* window);

protected:
    virtual void apply(QWindow* window) = 0;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void schedule();
};

// Keeps the window out of any restoring of windows at the next launch. Qt restores no window on
// its own; the mark is what our own window memory (and a session manager's restart) must honour:
// WindowFixes::isRestorable(window) is false once the fix has run.
class WindowRestorationDisabler : public WindowFix {
    Q_OBJECT
    QML_ELEMENT

public:
    using WindowFix::WindowFix;

protected:
    void apply(QWindow* window) override;
};

// Asks for no separator line under the title bar. The title bar of a Qt window on Linux is the
// window manager's and draws no such line, so there is nothing to correct; the item keeps the
// screens that place it alike on every platform.
class TitlebarSeparatorRemover : public WindowFix {
    Q_OBJECT
    QML_ELEMENT

public:
    using WindowFix::WindowFix;

protected:
    void apply(QWindow*) override {}
};

namespace WindowFixes {
// False for a window a WindowRestorationDisabler has marked.
bool isRestorable(const QWindow* window);
} // namespace WindowFixes

} // namespace quenda::ui
