#pragma once

// What every launch prepares before the first window and starts after it. On the Mac this stops
// quitting from keeping windows, shortens the tooltip delay, deletes the saved window state and
// forces the dark appearance. Here Qt keeps no window state between runs (nothing to forbid or
// delete) and the theme is always dark, so only the tooltip delay is a real value: 100 ms, read
// by the tooltips. After launch the click-away filter is installed, and the one that hides a
// tooltip when its window is pressed. Main thread only.

#include <Quenda2/ui/Theme.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quenda::shell {

class AppDelegate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int toolTipDelay READ toolTipDelay CONSTANT)

public:
    static AppDelegate* shared();
    static AppDelegate* create(QQmlEngine*, QJSEngine*);

    // The delay before a tooltip first shows, in milliseconds: the theme's, which every tooltip uses.
    int toolTipDelay() const { return ui::Theme::toolTipDelay(); }

    // Before the first window: nothing to do here beyond recording that it ran (see above).
    Q_INVOKABLE void applicationWillFinishLaunching();
    // After launch: installs the click-away and tooltip filters (once, however often it is called).
    Q_INVOKABLE void applicationDidFinishLaunching();

    bool didPrepareLaunch() const { return preparedLaunch_; }

private:
    AppDelegate() = default;
    bool preparedLaunch_ = false;
};

} // namespace quenda::shell
