/*
 * Wraps one set of window operations behind the same interface, so that a derived class can
 * replace single steps and leave the others as they are. Each method passes its arguments on and
 * returns the wrapped object's answer, or its task, as it comes; the only state is the reference
 * to that object. Calls the wrapped object makes to its own methods stay inside it and do not
 * reach an override made here.
 */
#pragma once

// Window operations that hand every call to other window operations: a test derives from it and
// overrides only the steps it scripts.

#include <Quenda2/automation/windows/DAWWindowOps.h>

#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

class ForwardingWindowOps : public DAWWindowOps {
public:
    // Stores a reference and takes no ownership, so the wrapped operations must outlive this
    // object.
    explicit ForwardingWindowOps(DAWWindowOps& ops) : ops_(ops) {}

    QCoro::Task<std::optional<sk::ax::Element>> waitForMenuBarPoll(int t, int p, std::stop_token s) override
    {
        // The method is no coroutine itself: it returns the inner task without awaiting it, so the
        // caller awaits the wrapped operation directly.
        return ops_.waitForMenuBarPoll(t, p, s);
    }
    QCoro::Task<void> awaitQuiescence(int b, std::stop_token s) override { return ops_.awaitQuiescence(b, s); }
    QCoro::Task<bool> ensureEditWindowFrontmost(std::stop_token s) override
    {
        return ops_.ensureEditWindowFrontmost(s);
    }
    QCoro::Task<std::vector<sk::ax::Element>> minimiseCoveringWindows(double x, double y) override
    {
        return ops_.minimiseCoveringWindows(x, y);
    }
    QCoro::Task<void> restoreMinimisedWindows(std::vector<sk::ax::Element> w) override
    {
        return ops_.restoreMinimisedWindows(std::move(w));
    }
    QCoro::Task<void> disableIndexView(std::stop_token s) override { return ops_.disableIndexView(s); }
    QCoro::Task<void> setIOView(std::stop_token s) override { return ops_.setIOView(s); }
    QCoro::Task<std::optional<std::string>> mainCounterText() override { return ops_.mainCounterText(); }
    QCoro::Task<void> goToTrack(std::string n, std::stop_token s) override { return ops_.goToTrack(std::move(n), s); }
    bool dismissScrollToTrackDialog() override { return ops_.dismissScrollToTrackDialog(); }
    std::optional<sk::ax::Element> routingPopUp(const std::string& n, std::stop_token s) override
    {
        return ops_.routingPopUp(n, s);
    }
    QCoro::Task<bool> scrollIntoView(bool r, std::stop_token s) override { return ops_.scrollIntoView(r, s); }
    QCoro::Task<bool> deleteSelectedTrack(std::stop_token s) override { return ops_.deleteSelectedTrack(s); }
    std::optional<std::vector<sk::ax::Element>> trackGroup(const std::string& n, std::stop_token s) override
    {
        return ops_.trackGroup(n, s);
    }
    QCoro::Task<std::optional<sk::ax::Element>> openColorPalette(std::stop_token s) override
    {
        return ops_.openColorPalette(s);
    }
    QCoro::Task<bool> colorSelection(int r, int c, PaletteApplyTarget t, std::stop_token s) override
    {
        return ops_.colorSelection(r, c, t, s);
    }
    QCoro::Task<bool> colorSelectionNone(PaletteApplyTarget t, std::stop_token s) override
    {
        return ops_.colorSelectionNone(t, s);
    }
    QCoro::Task<bool> closeColorPalette(std::stop_token s) override { return ops_.closeColorPalette(s); }
    void keepPaletteIn(const sk::UserDefaults& defaults) override { ops_.keepPaletteIn(defaults); }

protected:
    // Protected so that an override can still run the wrapped step before or after its scripted
    // part.
    DAWWindowOps& ops_;
};

} // namespace quenda::test
