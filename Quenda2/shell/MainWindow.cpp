/*
 * Holds the record of the current main window in one shared object that the static calls all
 * reach. Adopting a window puts an event filter on it; when that filter sees the close event, the
 * record is cleared and a tour still showing is finished. After that, the next window offered can
 * be adopted. The window is held through QPointer, so one destroyed without a close event reads as
 * null as well.
 */
#include <Quenda2/shell/MainWindow.h>

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace quenda::shell {

MainWindow& MainWindow::state()
{
    static auto* instance = new MainWindow(); // process-wide, like the windows it watches
    return *instance;
}

QWindow* MainWindow::current()
{
    return state().current_;
}

bool MainWindow::adopt(QWindow* window)
{
    if (window == nullptr) {
        return false;
    }
    MainWindow& self = state();
    // Offering the registered window again is no rejection: it passes this test, its filter is
    // renewed and the answer is true.
    if (self.current_ != nullptr && self.current_ != window) {
        // A second main window: gone from the screen at once, closed one turn later.
        window->setOpacity(0);
        window->hide();
        // The window may be destroyed before the next turn, so the delayed call holds a pointer
        // that then becomes null.
        QPointer<QWindow> second(window);
        QTimer::singleShot(0, &self, [second] {
            if (second != nullptr) {
                second->close();
            }
            if (QWindow* main = MainWindow::current()) {
                main->raise();
                main->requestActivate();
            }
        });
        return false;
    }
    self.current_ = window;
    self.watch(window);
    return true;
}

void MainWindow::watch(QWindow* window)
{
    if (watched_ != nullptr) {
        watched_->removeEventFilter(this);
        watched_ = nullptr;
    }
    window->installEventFilter(this);
    watched_ = window;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == watched_) {
        handleWillClose(static_cast<QWindow*>(watched));
    }
    // False lets the event go on to the window, so watching never blocks the close.
    return false;
}

void MainWindow::handleWillClose(QWindow* window)
{
    if (current_ != window) {
        return;
    }
    // Cleared before the tour hooks run, so that code they call already finds no main window.
    current_ = nullptr;
    if (watched_ != nullptr) {
        watched_->removeEventFilter(this);
        watched_ = nullptr;
    }
    if (tour_.isOnScreen && tour_.isOnScreen() && tour_.finishTour) {
        tour_.finishTour();
    }
}

void MainWindow::showWindow(QWindow* window)
{
    // Only the minimised bit is taken away, so a maximised window comes back maximised.
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

void MainWindow::bringToFront(const std::function<void()>& openMainWindow)
{
    if (QWindow* main = current()) {
        showWindow(main);
        return;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName().startsWith(sceneIdentifier)) {
            showWindow(window);
            return;
        }
    }
    if (openMainWindow) {
        openMainWindow();
    }
}

void MainWindow::setTourHooks(TourHooks hooks)
{
    state().tour_ = std::move(hooks);
}

void MainWindow::reset()
{
    MainWindow& self = state();
    if (self.watched_ != nullptr) {
        self.watched_->removeEventFilter(&self);
    }
    self.watched_ = nullptr;
    self.current_ = nullptr;
    self.tour_ = {};
}

} // namespace quenda::shell
