#pragma once

#include <ProToolsSimulator/desktop/SimulatedDesktop.h>
#include <ProToolsSimulator/ui/EditWindowSwitches.h>
#include <ProToolsSimulator/ui/MenuBar.h>
#include <ProToolsSimulator/ui/ModalDialog.h>
#include <ProToolsSimulator/ui/SessionWindows.h>

#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/time/Clock.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

class ProTools;

// Where Pro Tools' windows sit on the screen. Dialogs open beside the main windows so that a
// click meant for one never lands in another.
struct InterfaceGeometry {
    WindowFrame edit{{0, 25}, {1280, 700}};
    WindowFrame mix{{0, 735}, {1280, 340}};
    sk::ax::Point dialog{1320, 200};
};

// Pro Tools' own user interface on the application element (pid, applicationId) of a tree: the
// menu bar, the Edit and Mix windows and modal dialogs, kept in step with ProTools' one state
// model (the same session, selection and clipboard PTSL sees). Menu commands run on that state
// through ProTools::runUserCommand. Safe from any thread; tree actions, writes and input may
// come from the automation's thread while PTSL commands change the state on the server's.
class ProToolsInterface final : public ApplicationInput {
public:
    ProToolsInterface(std::shared_ptr<sk::ax::TreeBackend> tree, sk::ax::Pid pid, ProTools& proTools,
                      InterfaceGeometry geometry = {});
    ~ProToolsInterface() override;
    ProToolsInterface(const ProToolsInterface&) = delete;
    ProToolsInterface& operator=(const ProToolsInterface&) = delete;

    ProTools& proTools();
    sk::ax::Pid pid() const;

    // Adds a menu item (see MenuItem); false when its path is taken or empty.
    bool addMenuItem(MenuItem item);

    // --- What the windows and dialogs built beside the interface use ---
    // The tree its elements live on, and that tree's clock.
    const std::shared_ptr<sk::ax::TreeBackend>& tree() const;
    const sk::Clock& clock() const;
    // Runs `change` once `delay` has passed on the clock: before the first message that arrives
    // after it (nothing runs on its own while nobody looks).
    void runLater(std::chrono::nanoseconds delay, std::function<void()> change);
    // Adds a window (role "AXWindow", the subrole given, AXPosition and AXSize from the frame) at
    // the front of Pro Tools' window list and focuses it; none after quit().
    std::optional<sk::ax::ElementId> addWindow(const std::string& title, const std::string& subrole, WindowFrame frame);
    // Brings one of its windows to the front of the window list and focuses it (an open dialog
    // keeps the focus); false for an element that is not one of its windows.
    bool raiseWindow(sk::ax::ElementId window);
    // Keys that reach Pro Tools while no dialog is open go to these handlers in the order they were
    // added; the first that returns true takes the key. Called with no lock held.
    using KeyHandler = std::function<bool(const sk::PostedEvent&)>;
    void addKeyHandler(KeyHandler handler);
    // Button presses on one of its windows that no open dialog takes go to these handlers in the
    // order they were added, with the window; the first that returns true takes it. No lock held.
    using MouseHandler = std::function<bool(const sk::PostedEvent&, sk::ax::ElementId window)>;
    void addMouseHandler(MouseHandler handler);
    // Scroll to Track's effect: the Edit window scrolls as little as it takes to show the named
    // track's whole header. False when no shown track has that name.
    bool scrollTrackIntoView(const std::string& name);
    // Whether the named track's whole header lies inside the Edit window's band of rows.
    bool isTrackInView(const std::string& name) const;

    // Opens a modal dialog in front (a sheet on the Edit window, or on the front window when there
    // is none) and focuses its first field. `onClose` runs once it closes, with no lock held.
    // Returns the dialog's element; absent when a sheet has no window to sit on, or after quit().
    std::optional<sk::ax::ElementId> openDialog(DialogSpec spec, DialogCallback onClose = {});
    // Closes it as Pro Tools would on its own (outcome closedByProTools); false when not open.
    bool closeDialog(sk::ax::ElementId dialog);
    std::vector<sk::ax::ElementId> openDialogs() const; // oldest first

    // The elements, for tests and for the switches below.
    std::optional<sk::ax::ElementId> menuBar() const;
    std::optional<sk::ax::ElementId> window(SessionWindows::Kind kind) const;
    std::optional<sk::ax::ElementId> headerGroup(SessionWindows::Kind kind, const std::string& trackName) const;

    // Switches for tests.
    // Reads of AXMenuBar fail (as while Pro Tools is starting or stuck), or work again.
    void setMenuBarUnreadable(bool unreadable);
    // Every answer comes this much later on the tree's clock; one beyond the caller's time-out fails.
    void setAnswerDelay(std::chrono::nanoseconds delay);
    // No answer before `instant` on the tree's clock.
    void setBusyUntil(sk::MonotonicInstant instant);
    // No answer ever (until setBusyUntil puts an end to it).
    void loseAnswers();

    // --- The Edit window ---
    // Turns a view switch of the menu bar on or off as pressing it would, marks and all (the
    // windows follow); false for a path that is no view switch.
    bool setViewSwitch(const std::vector<std::string>& path, bool on);
    void setEditWindowSwitches(const EditWindowSwitches& switches);
    EditWindowSwitches editWindowSwitches() const;
    // How the Track menu spells its delete item ("Delete" at start), or none.
    void setDeleteMenuItem(DeleteMenuItem item);
    // A window of Pro Tools in front of the others and focused, such as a floating plug-in
    // window, with a settable AXMinimized: true takes it out of the way of clicks (and of the
    // focus), false brings it back. When it is not `minimisable`, those writes fail.
    std::optional<sk::ax::ElementId> addCoveringWindow(const std::string& title, const std::string& subrole,
                                                       WindowFrame frame, bool minimisable = true);
    // Reads of the application's AXFocusedWindow fail, or work again.
    void setFocusedWindowUnreadable(bool unreadable);
    // Reads of one window's AXTitle fail, or work again; false for an unknown element.
    bool setTitleUnreadable(sk::ax::ElementId window, bool unreadable);
    // The element and what it holds go, as a window closed behind the automation's back.
    bool removeElement(sk::ax::ElementId element);
    // Pro Tools quits: its elements go, and the interface stops following the state.
    void quit();
    bool hasQuit() const;

    // ApplicationInput
    void key(const sk::PostedEvent& event) override;
    void mouse(const sk::PostedEvent& event, sk::ax::ElementId window) override;

private:
    // Held by the tree's callbacks and ProTools' observer only weakly, so that none outlives it.
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace ptsim
