#pragma once

// The process's one main window. The first window offered becomes it: registered, and watched
// for closing. Any further window of the main scene is hidden at once, closed one turn later,
// and the registered window is brought forward instead. `bringToFront` brings the main window
// back from anywhere, opening a new one when it is gone. Main thread only.
//
// Qt keeps no window state between runs and saves no frames, so the adopted window needs no
// opt-out of either, and the program keeps none of its own for it: each start opens the main
// window in the middle of its screen (WindowSizingModel). Only the Settings window's frame is kept.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <functional>

namespace quenda::shell {

class MainWindow final : public QObject {
    Q_OBJECT

public:
    // What closing the main window asks of the guided tour (the onboarding model is not here yet:
    // without hooks nothing is asked).
    struct TourHooks {
        std::function<bool()> isOnScreen;
        std::function<void()> finishTour;
    };

    // Windows of the main scene carry this identifier (as their objectName) or begin with it.
    static inline const QString sceneIdentifier = QStringLiteral("main");

    static QWindow* current();
    // Registers the window (true), or rejects a second one (false: hidden, then closed).
    static bool adopt(QWindow* window);
    // Activates the application and shows the main window; without one, the first window whose
    // identifier begins with "main"; without that, `openMainWindow`.
    static void bringToFront(const std::function<void()>& openMainWindow);
    static void setTourHooks(TourHooks hooks);
    // Forgets the registration (tests).
    static void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow() = default;
    static MainWindow& state();
    static void showWindow(QWindow* window);
    void handleWillClose(QWindow* window);
    void watch(QWindow* window);

    QPointer<QWindow> current_;
    QPointer<QWindow> watched_; // the one window the close watch is on
    TourHooks tour_;
};

} // namespace quenda::shell
