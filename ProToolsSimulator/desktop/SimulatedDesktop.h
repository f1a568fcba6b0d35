#pragma once

#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/workspace/Desktop.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

// What an application on the simulated desktop does with the input that reaches it. Called with
// no desktop lock held, on the thread that posted the event; it may change the tree.
class ApplicationInput {
public:
    virtual ~ApplicationInput() = default;
    // A key event for this application (its focused element decides what it does).
    virtual void key(const sk::PostedEvent& event) = 0;
    // A mouse event inside `window`, one of this application's window elements.
    virtual void mouse(const sk::PostedEvent& event, sk::ax::ElementId window) = 0;
};

// Input for an application whose handler can only be made once it is on the desktop (Pro Tools'
// interface is built on its application element): set `target` before anything is posted.
struct ForwardedInput final : ApplicationInput {
    std::shared_ptr<ApplicationInput> target;

    void key(const sk::PostedEvent& event) override
    {
        if (target) {
            target->key(event);
        }
    }
    void mouse(const sk::PostedEvent& event, sk::ax::ElementId window) override
    {
        if (target) {
            target->mouse(event, window);
        }
    }
};

// How an application answers a request to come to the front.
enum class Activation {
    immediate, // in front at once
    delayed,   // in front once the delay has passed on the desktop's clock
    refused,   // the request is taken, and nothing happens
};

// The simulated desktop: the applications on it, their windows as accessibility trees, which one
// is in front, and where posted events go. It is the desktop the program's workspace sees and the
// accessibility backend and event sink its automation uses, in-process in tests and across the
// simulator's socket otherwise. Safe from any thread.
//
// Applications are stacked by how recently they came to the front. An application's windows are
// the "AXWindow" children of its application element, front to back in child order, each with
// "AXPosition" and "AXSize"; a click goes to the first window under the point, in the front
// application first and then down the stack, hidden applications skipped. Keys sent through the
// HID event tap go to the front application; keys sent to a pid go to that application whether it
// is in front or not. A button press on a window through the tap raises its application, as the
// window server does. Delays are judged on the clock, never waited for: delayed activations land
// in the order their instants fall, a repeated request does not put off one on its way, and a hide
// drops it.
class SimulatedDesktop final : public sk::DesktopBackend, public sk::EventSink {
public:
    explicit SimulatedDesktop(const sk::Clock& clock = sk::systemClock());
    ~SimulatedDesktop() override;
    SimulatedDesktop(const SimulatedDesktop&) = delete;
    SimulatedDesktop& operator=(const SimulatedDesktop&) = delete;

    // Every application's element tree, served as the accessibility backend.
    const std::shared_ptr<sk::ax::TreeBackend>& tree() const { return tree_; }
    const sk::Clock& clock() const { return clock_; }

    // Adds an application with its application element (titled `name`), behind the others and not
    // hidden. With no pid given the desktop picks one that no process of this machine can have.
    // An application without input drops what reaches it (our own application, seen as a client).
    sk::ProcessId addApplication(std::string bundleIdentifier, std::string name,
                                 std::shared_ptr<ApplicationInput> input = {},
                                 std::optional<sk::ProcessId> pid = std::nullopt);
    // The application quits: its elements go (handles on them name gone elements) and it leaves
    // the stack. Unknown pids are ignored.
    void removeApplication(sk::ProcessId pid);
    bool hasApplication(sk::ProcessId pid) const;

    void setActivation(sk::ProcessId pid, Activation activation,
                       std::chrono::nanoseconds delay = std::chrono::nanoseconds::zero());
    // As the user clicking an application, or the companion stealing the focus: in front at once,
    // whatever its activation setting, and unhidden.
    void bringToFront(sk::ProcessId pid);
    // From now on the application's hide requests are recorded and refused: it stays shown and
    // hide() answers false, as an application that vetoes being hidden does.
    void refuseHiding(sk::ProcessId pid);

    // Focus stolen: once `keyEvents` key events (key-downs and key-ups alike, through the HID
    // event tap or sent to its pid) have reached `from` from now on, `to` comes to the front at
    // once, as another application taking the focus does, so that later keys sent through the tap
    // reach `to`. It happens once; a later call replaces one still waiting; 0 brings `to` forward now.
    void stealFocusAfterKeys(sk::ProcessId from, std::size_t keyEvents, sk::ProcessId to);

    // A bystander: an application with one window at `frame` (position and size) that records
    // every key and click reaching it.
    sk::ProcessId addBystander(std::string bundleIdentifier, std::string name, sk::ax::Point position,
                               sk::ax::Size size);
    // What reached the bystander, in order; empty for other pids.
    std::vector<sk::PostedEvent> receivedBy(sk::ProcessId bystander) const;

    // Every activate() and hide() request, in order, for tests: (pid, "activate" or "hide").
    std::vector<std::pair<sk::ProcessId, std::string>> requests() const;

    // DesktopBackend
    std::vector<sk::DesktopApplication> applications() override;
    std::optional<sk::ProcessId> frontmostApplication() override;
    bool activate(sk::ProcessId pid) override;
    bool hide(sk::ProcessId pid) override;

    // EventSink
    void post(const sk::PostedEvent& event, const sk::EventTarget& target) override;

private:
    struct Application;
    struct Bystander;

    // Applies activations whose delay has passed; under mutex_.
    void settleLocked();
    // Counts a key event reaching the application for the focus steal waiting on it.
    void countKeyLocked(sk::ProcessId reached);
    // The rest run under mutex_ too.
    Application* findLocked(sk::ProcessId pid) const;
    void bringToFrontLocked(Application& application);
    bool isTakenLocked(sk::ProcessId pid) const;
    // The first of the application's windows under the point, front to back.
    std::optional<sk::ax::ElementId> windowUnderLocked(sk::ProcessId pid, sk::ScreenPoint point) const;

    const sk::Clock& clock_;
    std::shared_ptr<sk::ax::TreeBackend> tree_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Application>> applications_; // front to back
    std::vector<std::pair<sk::ProcessId, std::string>> requests_;
    struct FocusSteal {
        sk::ProcessId from = 0;
        std::size_t keysLeft = 0;
        sk::ProcessId to = 0;
    };
    std::optional<FocusSteal> focusSteal_;
    sk::ProcessId nextPid_;
    std::uint64_t nextLaunch_ = 0;
    std::uint64_t nextRequest_ = 0;
};

} // namespace ptsim
