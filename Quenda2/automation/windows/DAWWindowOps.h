#pragma once

#include <SystemKit/accessibility/Element.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {

// What a click on the Color Palette colours.
enum class PaletteApplyTarget {
    tracks,          // whole tracks: the "Apply to" pop-up must read "Tracks"
    clipsInTracks,   // the clips in them: it must read "Clips in Tracks"
    importSelection, // whatever it reads: the pop-up is left alone
};
// "Tracks", "Clips in Tracks", "import-selection".
std::string_view logName(PaletteApplyTarget target);

// The operations on Pro Tools' own windows that the automation's services use. Main thread
// unless an operation says otherwise. Nothing here throws except goToTrack; a stop requested on
// `stop` ends a pause early and stops the searches descending, and the operation goes on.
//
// The job that runs binds its stop to the operations for its length (WindowWaitStop): a stop
// requested on it ends the menu-bar wait as the caller's own does, so that a job whose Pro Tools
// quit waits for no window of it.
class DAWWindowOps {
public:
    virtual ~DAWWindowOps() = default;

    // Binds `stop` to every wait from now on and answers the stop bound before, so that bindings
    // nest and restore (WindowWaitStop does both).
    virtual std::stop_token exchangeWaitStop(std::stop_token stop) { return std::exchange(waitStop_, std::move(stop)); }
    // The stop bound now; a default token when none is.
    std::stop_token waitStop() const { return waitStop_; }

    // --- Waits and guards ---
    // Pro Tools' application element once it shows a menu bar: checks at 0, poll, 2 × poll, ...
    // up to and including the time-out; none for a negative time-out.
    virtual QCoro::Task<std::optional<sk::ax::Element>> waitForMenuBarPoll(int timeoutMs, int pollMs,
                                                                           std::stop_token stop = {}) = 0;
    // Waits while a window other than Edit and Mix shows a progress indicator, within the budget.
    virtual QCoro::Task<void> awaitQuiescence(int budgetMs, std::stop_token stop = {}) = 0;
    // True when a click may go to the Edit window.
    virtual QCoro::Task<bool> ensureEditWindowFrontmost(std::stop_token stop = {}) = 0;
    virtual QCoro::Task<std::vector<sk::ax::Element>> minimiseCoveringWindows(double x, double y) = 0;
    virtual QCoro::Task<void> restoreMinimisedWindows(std::vector<sk::ax::Element> windows) = 0;

    // --- Edit window views ---
    virtual QCoro::Task<void> disableIndexView(std::stop_token stop = {}) = 0;
    virtual QCoro::Task<void> setIOView(std::stop_token stop = {}) = 0;
    // Off the main thread: the Main Counter's text.
    virtual QCoro::Task<std::optional<std::string>> mainCounterText() = 0;

    // --- Tracks ---
    // Throws CoreError unless the Scroll to Track dialog was confirmed and closed.
    virtual QCoro::Task<void> goToTrack(std::string name, std::stop_token stop = {}) = 0;
    virtual bool dismissScrollToTrackDialog() = 0;
    virtual std::optional<sk::ax::Element> routingPopUp(const std::string& name, std::stop_token stop = {}) = 0;
    virtual QCoro::Task<bool> scrollIntoView(bool reverse, std::stop_token stop = {}) = 0;
    virtual QCoro::Task<bool> deleteSelectedTrack(std::stop_token stop = {}) = 0;
    // Best match first; none (not an empty list) when nothing matches.
    virtual std::optional<std::vector<sk::ax::Element>> trackGroup(const std::string& name,
                                                                   std::stop_token stop = {}) = 0;

    // --- Color Palette ---
    virtual QCoro::Task<std::optional<sk::ax::Element>> openColorPalette(std::stop_token stop = {}) = 0;
    // Row and column from 1.
    virtual QCoro::Task<bool> colorSelection(int row, int column, PaletteApplyTarget target,
                                             std::stop_token stop = {}) = 0;
    virtual QCoro::Task<bool> colorSelectionNone(PaletteApplyTarget target, std::stop_token stop = {}) = 0;
    virtual QCoro::Task<bool> closeColorPalette(std::stop_token stop = {}) = 0;
    // The defaults the host palette is kept in, which a cell's place in the window follows. The
    // automation hands over its own when it is built; they outlive these operations.
    virtual void keepPaletteIn(const sk::UserDefaults& defaults) { static_cast<void>(defaults); }

protected:
    DAWWindowOps() = default;
    DAWWindowOps(const DAWWindowOps&) = default;
    DAWWindowOps& operator=(const DAWWindowOps&) = default;

private:
    std::stop_token waitStop_;
};

// Binds a job's stop to the window operations while it lives:
//
//   const WindowWaitStop scope(windowOps, stop);
//   co_await windowOps.waitForMenuBarPoll(15000, 500); // a stop requested on `stop` ends it
//
// Scopes nest when they end in the reverse order they began, as they do within one job.
class WindowWaitStop {
public:
    WindowWaitStop(DAWWindowOps& operations, std::stop_token stop)
        : operations_(operations)
        , previous_(operations.exchangeWaitStop(std::move(stop)))
    {
    }
    ~WindowWaitStop() { operations_.exchangeWaitStop(std::move(previous_)); }
    WindowWaitStop(const WindowWaitStop&) = delete;
    WindowWaitStop& operator=(const WindowWaitStop&) = delete;

private:
    DAWWindowOps& operations_;
    std::stop_token previous_;
};

} // namespace quenda
