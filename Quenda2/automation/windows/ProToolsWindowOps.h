#pragma once

#include <Quenda2/automation/windows/DAWWindowOps.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {

// The one DAWWindowOps: Pro Tools driven through its menus, windows and keys. One instance for
// the life of the process, on the main thread (mainCounterText reads off it, under its own lock).
class ProToolsWindowOps final : public DAWWindowOps {
public:
    // Waits on `sleeper`, asks `workspace` which application is in front. The palette grid is laid
    // out as the palette stored in `defaults` (ProToolsPalette::storedPalette), read at each click;
    // without defaults (until an automation built over these hands over its own), or with none
    // stored, as the built-in palette.
    explicit ProToolsWindowOps(sk::Sleeper& sleeper = sk::systemSleeper(),
                               sk::Workspace& workspace = sk::Workspace::shared(),
                               const sk::UserDefaults* defaults = nullptr);
    ~ProToolsWindowOps() override;
    ProToolsWindowOps(const ProToolsWindowOps&) = delete;
    ProToolsWindowOps& operator=(const ProToolsWindowOps&) = delete;

    // DAWWindowOps
    QCoro::Task<std::optional<sk::ax::Element>> waitForMenuBarPoll(int timeoutMs, int pollMs,
                                                                   std::stop_token stop = {}) override;
    QCoro::Task<void> awaitQuiescence(int budgetMs, std::stop_token stop = {}) override;
    QCoro::Task<bool> ensureEditWindowFrontmost(std::stop_token stop = {}) override;
    QCoro::Task<std::vector<sk::ax::Element>> minimiseCoveringWindows(double x, double y) override;
    QCoro::Task<void> restoreMinimisedWindows(std::vector<sk::ax::Element> windows) override;
    QCoro::Task<void> disableIndexView(std::stop_token stop = {}) override;
    QCoro::Task<void> setIOView(std::stop_token stop = {}) override;
    QCoro::Task<std::optional<std::string>> mainCounterText() override;
    QCoro::Task<void> goToTrack(std::string name, std::stop_token stop = {}) override;
    bool dismissScrollToTrackDialog() override;
    std::optional<sk::ax::Element> routingPopUp(const std::string& name, std::stop_token stop = {}) override;
    QCoro::Task<bool> scrollIntoView(bool reverse, std::stop_token stop = {}) override;
    QCoro::Task<bool> deleteSelectedTrack(std::stop_token stop = {}) override;
    std::optional<std::vector<sk::ax::Element>> trackGroup(const std::string& name, std::stop_token stop = {}) override;
    QCoro::Task<std::optional<sk::ax::Element>> openColorPalette(std::stop_token stop = {}) override;
    QCoro::Task<bool> colorSelection(int row, int column, PaletteApplyTarget target,
                                     std::stop_token stop = {}) override;
    QCoro::Task<bool> colorSelectionNone(PaletteApplyTarget target, std::stop_token stop = {}) override;
    QCoro::Task<bool> closeColorPalette(std::stop_token stop = {}) override;

    // The Main Counter's text, from the kept field or, once it stops answering, a field found
    // afresh. Main thread (it asks the workspace for Pro Tools); mainCounterText does the same
    // reads on a worker. One call at a time holds the kept field.
    std::optional<std::string> readMainCounter();
    void invalidateRoutingPopUpCache();

    // --- Scroll to Track's inner steps ---
    std::optional<sk::ax::Element> scrollToTrackDialog();
    bool isScrollToTrackDialog(const sk::ax::Element& window);
    bool scrollToTrackDialogIsFront();
    // `stop` ends their pauses early, as it does goToTrack's own.
    QCoro::Task<void> closeKeyboardNotices(sk::ax::Element application, std::string name, std::stop_token stop = {});
    QCoro::Task<bool> confirmScrollToTrackDialog(sk::ax::Element dialog, std::string name, std::string label,
                                                 std::stop_token stop = {});

    void keepPaletteIn(const sk::UserDefaults& defaults) override { defaults_ = &defaults; }

    // --- Color Palette's inner steps ---
    QCoro::Task<bool> alignApplyToPopUp(PaletteApplyTarget target, sk::ax::Element window, std::stop_token stop = {});
    bool clickPaletteCell(const sk::ax::Element& window, int row, int column, std::stop_token stop = {});

private:
    // --- The steps of goToTrack, in order ---
    // Pro Tools activated and its menu bar answering: the application element.
    QCoro::Task<sk::ax::Element> frontAnsweringApplication(const std::string& name, std::stop_token stop);
    QCoro::Task<sk::ax::Element> openScrollToTrackDialog(const sk::ax::Element& application, const std::string& name,
                                                         std::stop_token stop);
    QCoro::Task<void> focusScrollToTrackField(const sk::ax::Element& field, std::stop_token stop);
    // Throws when Pro Tools lost the front and does not come back.
    QCoro::Task<void> keepProToolsInFrontBeforeTyping(const std::string& name, std::stop_token stop);
    // The four ways of entering the name, each followed by the dialog's confirmation; whether it
    // closed.
    QCoro::Task<bool> enterNameThroughTap(const sk::ax::Element& dialog, const sk::ax::Element& field,
                                          const std::string& name, std::stop_token stop);
    QCoro::Task<bool> enterNameToProcess(const sk::ax::Element& application, const sk::ax::Element& dialog,
                                         const std::string& name, sk::ProcessId proToolsPid, std::stop_token stop);
    QCoro::Task<bool> enterNameAsSelection(const sk::ax::Element& dialog, const sk::ax::Element& field,
                                           const std::string& name, std::stop_token stop);
    QCoro::Task<bool> enterNameAsValue(const sk::ax::Element& dialog, const sk::ax::Element& field,
                                       const std::string& name, std::stop_token stop);

    // Pro Tools' application element, looked up afresh; none when it does not run.
    std::optional<sk::ax::Element> proToolsApplication();
    // Whether the frontmost application is one of the two Pro Tools editions.
    bool proToolsIsFrontmost();

    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
    const sk::UserDefaults* defaults_ = nullptr;

    bool indexViewDisabledThisSession_ = false;
    std::mutex mainCounterMutex_; // guards cachedMainCounter_, read off the main thread
    std::optional<sk::ax::Element> cachedMainCounter_;
    std::set<std::string> loggedMissingOutputPopUp_;
    std::map<std::string, sk::ax::Element> routingPopUpCache_;
};

} // namespace quenda
