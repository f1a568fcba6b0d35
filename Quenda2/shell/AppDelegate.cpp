/*
 * Hands C++ code and the QML engine the same lazily built launch object, whose two hooks run
 * around the showing of the first window.
 */
#include <Quenda2/shell/AppDelegate.h>
#include <Quenda2/shell/ClickAwayEndsEditing.h>
#include <Quenda2/ui/ToolTipDismissal.h>

#include <QQmlEngine>

namespace quenda::shell {

AppDelegate* AppDelegate::shared()
{
    static auto* delegate = new AppDelegate(); // one for the process
    return delegate;
}

AppDelegate* AppDelegate::create(QQmlEngine*, QJSEngine*)
{
    AppDelegate* delegate = shared();
    // Without this the engine could take ownership of the parentless object and delete it, leaving
    // shared() with a dangling pointer.
    QQmlEngine::setObjectOwnership(delegate, QQmlEngine::CppOwnership);
    return delegate;
}

void AppDelegate::applicationWillFinishLaunching()
{
    preparedLaunch_ = true;
}

void AppDelegate::applicationDidFinishLaunching()
{
    ClickAwayEndsEditing::install();
    ui::ToolTipDismissal::install();
}

} // namespace quenda::shell
