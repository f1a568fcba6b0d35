/*
 * Shows a window while a bounce runs, and lets its Cancel button or Escape stop the render. One
 * state object per interface observes the bounce runner; when notified, it compares the running
 * bounce's id with the one it last showed, then builds or removes the window. Key events reach the
 * same object through a handler on the interface. The window, run id and behaviour share one
 * mutex, which is not held while a bounce is cancelled or a timer is set. A shared_ptr must own
 * the state before it starts following, because its callbacks hold weak references.
 */
#include <ProToolsSimulator/ui/BounceProgressPanel.h>

#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/PerInterface.h>

#include <SystemKit/accessibility/Names.h>

#include <atomic>
#include <mutex>

namespace ptsim {

namespace ax = sk::ax;

namespace {

const WindowFrame panelFrame{{1320, 640}, {360, 110}};

// One interface's progress panel, following its Pro Tools' bounce runner. Beneath its own lock it
// takes only the interface's and the tree's; the runner is asked to start or stop nothing under it.
class ProgressPanelState final : public std::enable_shared_from_this<ProgressPanelState> {
public:
    explicit ProgressPanelState(ProToolsInterface& ui) : ui_(ui) {}

    void follow();
    void setBehaviour(BounceProgressBehaviour behaviour)
    {
        std::lock_guard lock(mutex_);
        behaviour_ = std::move(behaviour);
    }
    std::optional<ax::ElementId> panel() const
    {
        std::lock_guard lock(mutex_);
        return panel_;
    }
    bool key(const sk::PostedEvent& event);

private:
    void sync();
    void showPanelLocked();
    void hidePanelLocked();
    void afterGap(std::uint64_t id, bool back);

    ProToolsInterface& ui_;
    mutable std::mutex mutex_;
    BounceProgressBehaviour behaviour_;
    BounceProgressBehaviour shown_; // the behaviour of the render it shows
    std::optional<std::uint64_t> runId_;
    std::optional<ax::ElementId> panel_;
    std::optional<ax::ElementId> mixText_;
};

PerInterface<ProgressPanelState>& installedProgressPanels()
{
    static PerInterface<ProgressPanelState> panels;
    return panels;
}

void ProgressPanelState::follow()
{
    BounceRunner& runner = ui_.proTools().bounces();
    // The observer needs its own id to unregister, but addObserver() returns that id only once the
    // lambda exists, so the shared token carries it in afterwards.
    auto token = std::make_shared<std::atomic<std::size_t>>(0);
    token->store(runner.addObserver([weak = weak_from_this(), token, runner = &runner] {
        const auto self = weak.lock();
        if (!self) {
            runner->removeObserver(token->load()); // the interface went before its Pro Tools
            return;
        }
        self->sync();
    }));
}

// Acts only on a change of run: a new id shows that render, no running bounce clears up after the
// last one, and a repeated notification for the same id does nothing. An empty runId_ differs from
// every id, so the first render counts as new.
void ProgressPanelState::sync()
{
    const std::optional<RunningBounce> running = ui_.proTools().bounces().running();
    std::optional<RunningBounce> gapped;
    std::chrono::nanoseconds gap{0};
    {
        std::lock_guard lock(mutex_);
        if (running && runId_ != running->id) {
            hidePanelLocked();
            runId_ = running->id;
            // Copied once per render, so that a behaviour set half way through cannot change the
            // panel that comes back after the gap.
            shown_ = behaviour_;
            if (shown_.panel != ProgressPanelShown::never) {
                showPanelLocked();
            }
            const auto mix = shown_.mixWindowText ? ui_.window(SessionWindows::Kind::mix) : std::nullopt;
            if (mix) {
                mixText_ = ui_.tree()->addChild(ui_.pid(), *mix, "AXStaticText");
                if (mixText_) {
                    ui_.tree()->setAttribute(ui_.pid(), *mixText_, ax::attribute::value, "Bouncing");
                }
            }
            if (shown_.panel == ProgressPanelShown::gapOnce) {
                gapped = running;
                gap = shown_.gap;
            }
        } else if (!running && runId_) {
            hidePanelLocked();
            if (mixText_) {
                ui_.tree()->removeElement(ui_.pid(), *mixText_);
                mixText_.reset();
            }
            runId_.reset();
        }
    }
    // With a 4 s render and a 500 ms gap, the panel goes at 2 s and returns at 2.5 s. Both timers
    // carry the run's id, since that render may be over when they fire.
    if (gapped) {
        const std::weak_ptr<ProgressPanelState> weak = weak_from_this();
        const std::uint64_t id = gapped->id;
        ui_.proTools().runAfter(gapped->length / 2, [weak, id] {
            if (const auto self = weak.lock()) {
                self->afterGap(id, false);
            }
        });
        ui_.proTools().runAfter(gapped->length / 2 + gap, [weak, id] {
            if (const auto self = weak.lock()) {
                self->afterGap(id, true);
            }
        });
    }
}

// Does nothing once its render has ended or another has replaced it: with an 800 ms render and a
// 500 ms gap, the return due at 900 ms finds no matching id.
void ProgressPanelState::afterGap(std::uint64_t id, bool back)
{
    std::lock_guard lock(mutex_);
    if (runId_ != id) {
        return;
    }
    if (back && !panel_) {
        showPanelLocked();
    } else if (!back) {
        hidePanelLocked();
    }
}

// The caller holds mutex_. If the window cannot be added, panel_ stays empty and key() lets Escape
// through. Child positions are screen coordinates, so Cancel's corner is 1320 + 250 = 1570 across
// and 640 + 70 = 710 down.
void ProgressPanelState::showPanelLocked()
{
    const auto window = ui_.addWindow(shown_.title, shown_.subrole, panelFrame);
    if (!window) {
        return;
    }
    ax::TreeBackend& tree = *ui_.tree();
    const ax::Pid pid = ui_.pid();
    const auto text = tree.addChild(pid, *window, "AXStaticText");
    if (text) {
        tree.setAttribute(pid, *text, ax::attribute::value, shown_.text);
        tree.setAttribute(pid, *text, ax::attribute::position,
                          ax::Point{panelFrame.position.x + 20, panelFrame.position.y + 30});
        tree.setAttribute(pid, *text, ax::attribute::size, ax::Size{320, 20});
    }
    const auto cancel = tree.addChild(pid, *window, "AXButton", "Cancel");
    if (cancel) {
        tree.setAttribute(pid, *cancel, ax::attribute::position,
                          ax::Point{panelFrame.position.x + 250, panelFrame.position.y + 70});
        tree.setAttribute(pid, *cancel, ax::attribute::size, ax::Size{90, 24});
        tree.setAttribute(pid, *cancel, "AXEnabled", true);
        // A refused press has no action to run at all, while an ignored one has an action that
        // does nothing.
        if (shown_.cancel != ProgressCancel::refused) {
            const bool stops = shown_.cancel == ProgressCancel::stops;
            tree.addAction(pid, *cancel, ax::action::press, [weak = weak_from_this(), stops] {
                const auto self = weak.lock();
                if (self && stops) {
                    self->ui_.proTools().bounces().cancel();
                }
            });
        }
        tree.setAttribute(pid, *window, "AXCancelButton", ax::Element(nullptr, pid, *cancel));
    }
    panel_ = *window;
}

// The caller holds mutex_. Without a panel it does nothing, so callers need not check first.
void ProgressPanelState::hidePanelLocked()
{
    if (panel_) {
        const ax::ElementId window = *panel_;
        panel_.reset();
        ui_.removeElement(window);
    }
}

// Returns true when the event is consumed. With the panel in front, Escape's release is consumed
// as well but cancels nothing.
bool ProgressPanelState::key(const sk::PostedEvent& event)
{
    {
        std::lock_guard lock(mutex_);
        if (!panel_ || event.keyCode != sk::keyCode::escape) {
            return false;
        }
        const auto focused = ui_.tree()->storedAttribute(ui_.pid(), ax::Element::applicationId, "AXFocusedWindow");
        const auto element = focused ? focused->element() : std::nullopt;
        if (!element || element->id() != *panel_) {
            return false; // Escape stops the render only while the panel is in front
        }
        if (event.type != sk::EventType::keyDown) {
            return true;
        }
    }
    // Called after the lock is released: an observer notified from inside cancel() would enter
    // sync() and lock mutex_ again, which a std::mutex does not allow on one thread.
    ui_.proTools().bounces().cancel();
    return true;
}

} // namespace

void installBounceProgressPanel(ProToolsInterface& ui)
{
    auto state = std::make_shared<ProgressPanelState>(ui);
    installedProgressPanels().set(ui, state);
    state->follow();
    ui.addKeyHandler([state](const sk::PostedEvent& event) { return state->key(event); });
}

void setBounceProgressBehaviour(ProToolsInterface& ui, BounceProgressBehaviour behaviour)
{
    if (const auto state = installedProgressPanels().find(ui)) {
        state->setBehaviour(std::move(behaviour));
    }
}

std::optional<ax::ElementId> bounceProgressPanel(const ProToolsInterface& ui)
{
    const auto state = installedProgressPanels().find(ui);
    return state ? state->panel() : std::nullopt;
}

} // namespace ptsim
