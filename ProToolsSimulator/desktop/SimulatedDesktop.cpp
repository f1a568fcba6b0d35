/*
 * Models a desktop: which applications run, which is in front, and where posted keys and mouse
 * events go. The applications stand in one list from front to back, so activating, hit testing and
 * finding the frontmost one all read or rotate that list, while the windows themselves live in an
 * accessibility tree. Delayed activations are not run by a timer; calls that depend on the order
 * first land those that have come due. One mutex guards the state, methods ending in Locked expect
 * it to be held, and an application's input is called only after it is released.
 */
#include <ProToolsSimulator/desktop/SimulatedDesktop.h>

#include <SystemKit/accessibility/Names.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace ptsim {

namespace {

// Linux never hands out a pid above pid_max, which is at most 2^22: from here on no process of
// this machine can be mistaken for a simulated application.
constexpr sk::ProcessId firstSyntheticPid = 0x40000000;

// Decides the routing in post: these types go by location to a window, and the rest go to the
// front application. The scroll wheel belongs here because it too acts on what lies under the
// pointer.
bool isMouse(sk::EventType type)
{
    switch (type) {
    case sk::EventType::leftMouseDown:
    case sk::EventType::leftMouseUp:
    case sk::EventType::rightMouseDown:
    case sk::EventType::rightMouseUp:
    case sk::EventType::mouseMoved:
    case sk::EventType::leftMouseDragged:
    case sk::EventType::rightMouseDragged:
    case sk::EventType::scrollWheel:
    case sk::EventType::otherMouseDown:
    case sk::EventType::otherMouseUp:
    case sk::EventType::otherMouseDragged:
        return true;
    default:
        return false;
    }
}

// A press on a window raises its application, as the window server does; a release or a move
// does not.
bool raisesItsApplication(sk::EventType type)
{
    return type == sk::EventType::leftMouseDown || type == sk::EventType::rightMouseDown
           || type == sk::EventType::otherMouseDown;
}

} // namespace

// Records under the desktop's lock; it is called without it, like every application's input.
// It also shows how many events reached it in a static text of its window, so that a client on
// the other side of the desktop's socket can tell too.
struct SimulatedDesktop::Bystander final : ApplicationInput {
    // Holds the tree weakly, so a bystander does not keep it alive. Inside the initialiser, the
    // tree being moved from is the parameter, not the member.
    Bystander(std::mutex& desktopMutex, std::weak_ptr<sk::ax::TreeBackend> tree)
        : mutex(desktopMutex)
        , tree(std::move(tree))
    {
    }

    void key(const sk::PostedEvent& event) override { record(event); }
    void mouse(const sk::PostedEvent& event, sk::ax::ElementId) override { record(event); }

    // Stores the event and copies what it needs under the lock, then updates the tree after
    // letting go of it.
    void record(const sk::PostedEvent& event)
    {
        std::size_t count = 0;
        sk::ProcessId owner = 0;
        sk::ax::ElementId shownIn = 0;
        {
            const std::lock_guard lock(mutex);
            received.push_back(event);
            count = received.size();
            owner = pid;
            shownIn = counter;
        }
        // A counter of 0 means addBystander has not finished or could not make the text. The event
        // is still recorded, only not shown.
        if (const auto backend = tree.lock(); backend && shownIn != 0) {
            backend->setAttribute(owner, shownIn, sk::ax::attribute::value, sk::ax::Value(static_cast<double>(count)));
        }
    }

    // Borrowed from the desktop and not recursive: calling record with it already held would lock
    // it twice on the same thread.
    std::mutex& mutex;
    std::weak_ptr<sk::ax::TreeBackend> tree;
    // Under the desktop's lock: where the count is shown, once its window is made.
    sk::ProcessId pid = 0;
    sk::ax::ElementId counter = 0;
    std::vector<sk::PostedEvent> received;
};

// Held through a unique_ptr, so a pointer to an application stays good while the list is rotated
// and ends only when the application is removed.
struct SimulatedDesktop::Application {
    sk::DesktopApplication info;
    std::shared_ptr<ApplicationInput> input;
    // The same object as `input` when the application is a bystander.
    std::shared_ptr<Bystander> bystander;
    // How activate treats this application. The delay beside it is read only for delayed
    // activation.
    Activation activation = Activation::immediate;
    std::chrono::nanoseconds delay{0};
    // A delayed activation on its way: when it lands, and the order it was asked in (ties).
    std::optional<sk::MonotonicInstant> due;
    std::uint64_t dueOrder = 0;
    // Grows with each application added. It keeps the launch order, which the list itself loses as
    // applications come to the front.
    std::uint64_t launch = 0;
    bool refusesHiding = false;
};

SimulatedDesktop::SimulatedDesktop(const sk::Clock& clock)
    : clock_(clock)
    , tree_(std::make_shared<sk::ax::TreeBackend>(clock))
    , nextPid_(firstSyntheticPid)
{
}

// Defined here because Application is complete only in this file, and destroying a unique_ptr
// needs the complete type.
SimulatedDesktop::~SimulatedDesktop() = default;

// Adds an application behind the ones already there, so it is frontmost at first only when no
// other is visible. Without a pid it gets a synthetic one.
sk::ProcessId SimulatedDesktop::addApplication(std::string bundleIdentifier, std::string name,
                                               std::shared_ptr<ApplicationInput> input,
                                               std::optional<sk::ProcessId> pid)
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    if (pid) {
        // A pid given again is a new launch of whatever held it.
        std::erase_if(applications_, [&](const auto& application) { return application->info.pid == *pid; });
    } else {
        // Callers may have claimed numbers in the synthetic range themselves: if 0x40000000 is
        // taken, the next application gets 0x40000001. The counter then moves on, so a removed
        // application's number is not handed out again from here.
        while (isTakenLocked(nextPid_)) {
            ++nextPid_;
        }
        pid = nextPid_++;
    }
    auto application = std::make_unique<Application>();
    // The name is copied here because the tree takes the original by move further down.
    application->info = sk::DesktopApplication{*pid, std::move(bundleIdentifier), name, false};
    application->input = std::move(input);
    application->launch = nextLaunch_++;
    applications_.push_back(std::move(application));
    tree_->addApplication(*pid, std::move(name));
    return *pid;
}

void SimulatedDesktop::removeApplication(sk::ProcessId pid)
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    // The tree is touched only when the list really held the pid, so an unknown pid changes
    // nothing.
    if (std::erase_if(applications_, [&](const auto& application) { return application->info.pid == pid; }) > 0) {
        tree_->removeApplication(pid);
    }
}

// Does not settle: a due activation changes order and visibility, not which applications exist.
bool SimulatedDesktop::hasApplication(sk::ProcessId pid) const
{
    const std::lock_guard lock(mutex_);
    return isTakenLocked(pid);
}

void SimulatedDesktop::setActivation(sk::ProcessId pid, Activation activation, std::chrono::nanoseconds delay)
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    if (auto* application = findLocked(pid)) {
        // Applies to the next request. An activation already on its way keeps the instant it was
        // given. A negative delay counts as zero.
        application->activation = activation;
        application->delay = std::max(delay, std::chrono::nanoseconds::zero());
    }
}

// Acts at once whatever the application's activation setting, and is not noted among the requests,
// which hold what was asked through activate and hide.
void SimulatedDesktop::bringToFront(sk::ProcessId pid)
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    if (auto* application = findLocked(pid)) {
        bringToFrontLocked(*application);
    }
}

void SimulatedDesktop::refuseHiding(sk::ProcessId pid)
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    if (auto* application = findLocked(pid)) {
        // Lasts for this launch; adding the pid again starts a fresh record that can be hidden.
        application->refusesHiding = true;
    }
}

// Arms a single change of focus: after the given number of key events has reached one application,
// another comes to the front. A new call replaces the one before, and a count of 0 brings the
// other forward immediately.
void SimulatedDesktop::stealFocusAfterKeys(sk::ProcessId from, std::size_t keyEvents, sk::ProcessId to)
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    focusSteal_.reset();
    if (keyEvents > 0) {
        focusSteal_ = FocusSteal{from, keyEvents, to};
    } else if (auto* application = findLocked(to)) {
        bringToFrontLocked(*application);
    }
}

sk::ProcessId SimulatedDesktop::addBystander(std::string bundleIdentifier, std::string name, sk::ax::Point position,
                                             sk::ax::Size size)
{
    auto bystander = std::make_shared<Bystander>(mutex_, tree_);
    // Copied before name is moved into addApplication, since the window needs it as its title.
    const auto title = name;
    std::optional<sk::ax::ElementId> counter;
    // Called without the lock because addApplication takes it itself. That is why the rest is
    // filled in under a second lock further down.
    const auto pid = addApplication(std::move(bundleIdentifier), std::move(name), bystander);
    // Without a window the bystander still gets keys, but untargeted mouse events cannot hit it.
    if (const auto window =
            tree_->addChild(pid, sk::ax::Element::applicationId, std::string(sk::ax::role::window), title)) {
        tree_->setAttribute(pid, *window, sk::ax::attribute::position, sk::ax::Value(position));
        tree_->setAttribute(pid, *window, sk::ax::attribute::size, sk::ax::Value(size));
        counter = tree_->addChild(pid, *window, "AXStaticText", "Events received");
        if (counter) {
            tree_->setAttribute(pid, *counter, sk::ax::attribute::value, sk::ax::Value(0.0));
        }
    }
    {
        const std::lock_guard lock(mutex_);
        // Looked up again because the application may have been removed while the lock was free.
        if (auto* application = findLocked(pid)) {
            application->bystander = bystander;
        }
        // Set under the lock because record reads both there, possibly from another thread.
        bystander->pid = pid;
        bystander->counter = counter.value_or(0);
    }
    return pid;
}

// Returns a copy, so the caller can read it while more events arrive. An unknown pid and an
// application that is no bystander both give an empty list.
std::vector<sk::PostedEvent> SimulatedDesktop::receivedBy(sk::ProcessId bystander) const
{
    const std::lock_guard lock(mutex_);
    const auto* application = findLocked(bystander);
    if (application == nullptr || !application->bystander) {
        return {};
    }
    return application->bystander->received;
}

std::vector<std::pair<sk::ProcessId, std::string>> SimulatedDesktop::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<sk::DesktopApplication> SimulatedDesktop::applications()
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    std::vector<const Application*> byLaunch;
    byLaunch.reserve(applications_.size());
    for (const auto& application : applications_) {
        byLaunch.push_back(application.get());
    }
    // Sorts a separate list of pointers; sorting applications_ itself would destroy the
    // front-to-back order.
    std::sort(byLaunch.begin(), byLaunch.end(), [](const auto* a, const auto* b) { return a->launch < b->launch; });
    std::vector<sk::DesktopApplication> result;
    result.reserve(byLaunch.size());
    for (const auto* application : byLaunch) {
        result.push_back(application->info);
    }
    return result;
}

std::optional<sk::ProcessId> SimulatedDesktop::frontmostApplication()
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    // Hidden applications keep their place in the list, so the first visible one is in front. With
    // none visible there is no frontmost application.
    for (const auto& application : applications_) {
        if (!application->info.hidden) {
            return application->info.pid;
        }
    }
    return std::nullopt;
}

// True means the application exists and was asked, not that it came forward: a refused or delayed
// activation returns true as well.
bool SimulatedDesktop::activate(sk::ProcessId pid)
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    // Noted before the lookup, so requests for unknown pids and refused ones are on record too.
    requests_.emplace_back(pid, "activate");
    auto* application = findLocked(pid);
    if (application == nullptr) {
        return false;
    }
    switch (application->activation) {
    case Activation::immediate:
        bringToFrontLocked(*application);
        break;
    case Activation::delayed:
        // A request while one is on its way does not put it off: the application is already coming.
        if (!application->due) {
            // Saturated, so a huge delay stays in the far future instead of wrapping round into
            // the past. A delay of zero still waits for the next call that settles.
            application->due = sk::addingSaturated(clock_.monotonicNow(), application->delay);
            application->dueOrder = nextRequest_++;
        }
        break;
    case Activation::refused:
        break;
    }
    return true;
}

// Leaves the list order alone: hiding the front application makes the next visible one frontmost.
// An unknown pid and one that refuses both give false.
bool SimulatedDesktop::hide(sk::ProcessId pid)
{
    const std::lock_guard lock(mutex_);
    settleLocked();
    requests_.emplace_back(pid, "hide");
    auto* application = findLocked(pid);
    if (application == nullptr || application->refusesHiding) {
        return false;
    }
    // Hiding is the later request: an activation still on its way no longer lands.
    application->info.hidden = true;
    application->due.reset();
    return true;
}

void SimulatedDesktop::post(const sk::PostedEvent& event, const sk::EventTarget& target)
{
    if (event.type == sk::EventType::null) {
        return;
    }
    const bool mouse = isMouse(event.type);
    // A shared copy keeps the input alive after the lock is released, even if the application is
    // removed before the event is delivered.
    std::shared_ptr<ApplicationInput> input;
    std::optional<sk::ax::ElementId> window;
    {
        const std::lock_guard lock(mutex_);
        settleLocked();
        sk::ProcessId reached = 0;
        if (target.pid) {
            // Straight to the process, in front or not, and without raising it.
            const auto* application = findLocked(*target.pid);
            if (application == nullptr) {
                return;
            }
            if (mouse) {
                // Only the target's own windows are tested, so another application's window lying
                // over the point does not block the event.
                window = windowUnderLocked(application->info.pid, event.location);
                if (!window) {
                    return;
                }
            }
            input = application->input;
            reached = application->info.pid;
        } else if (!mouse) {
            // Keys go to the first visible application even if it has no input; they are then
            // dropped, not passed to the one behind.
            const auto front = std::find_if(applications_.begin(), applications_.end(),
                                            [](const auto& application) { return !application->info.hidden; });
            if (front == applications_.end()) {
                return;
            }
            input = (*front)->input;
            reached = (*front)->info.pid;
        } else {
            Application* hit = nullptr;
            for (const auto& application : applications_) {
                if (application->info.hidden) {
                    continue;
                }
                // The list runs from front to back, so the first application with a window at the
                // point covers those behind it.
                window = windowUnderLocked(application->info.pid, event.location);
                if (window) {
                    hit = application.get();
                    break;
                }
            }
            if (hit == nullptr) {
                return;
            }
            if (raisesItsApplication(event.type)) {
                // Done after the loop has ended, since it rotates the list the loop walks through.
                bringToFrontLocked(*hit);
            }
            input = hit->input;
        }
        // Counts only what isKey accepts, and only when there is an input to receive it.
        if (event.isKey() && input) {
            countKeyLocked(reached);
        }
    }
    // Without the lock: the application may change its tree or ask the desktop for something.
    if (!input) {
        return;
    }
    if (mouse) {
        // The window is set here: each mouse path above returns early when it finds none.
        input->mouse(event, *window);
    } else {
        input->key(event);
    }
}

void SimulatedDesktop::countKeyLocked(sk::ProcessId reached)
{
    // The event is already on its way to `reached`: whoever comes forward now gets the next one.
    if (!focusSteal_ || focusSteal_->from != reached || --focusSteal_->keysLeft > 0) {
        return;
    }
    // Copied out because the reset destroys the record. If that application is gone by now, the
    // steal is used up without effect.
    const sk::ProcessId to = focusSteal_->to;
    focusSteal_.reset();
    if (auto* application = findLocked(to)) {
        bringToFrontLocked(*application);
    }
}

void SimulatedDesktop::settleLocked()
{
    // Every call settles first, so activations land in the order their instants fall, as they
    // would have had the desktop been watching the clock.
    const auto now = clock_.monotonicNow();
    while (true) {
        Application* next = nullptr;
        for (const auto& application : applications_) {
            if (!application->due || *application->due > now) {
                continue;
            }
            // Picks the earliest instant, and the earlier request on a tie. With A due at 5 ms, B
            // at 3 ms and the clock at 10 ms, B lands first and A second, so A ends in front.
            if (next == nullptr
                || std::tie(*application->due, application->dueOrder) < std::tie(*next->due, next->dueOrder)) {
                next = application.get();
            }
        }
        if (next == nullptr) {
            return;
        }
        // Clears the due instant as well, which is what brings the loop to its end.
        bringToFrontLocked(*next);
    }
}

// Returns null for an unknown pid. The pointer may be used only while the lock is held, as removal
// destroys the application.
SimulatedDesktop::Application* SimulatedDesktop::findLocked(sk::ProcessId pid) const
{
    const auto found = std::find_if(applications_.begin(), applications_.end(),
                                    [pid](const auto& application) { return application->info.pid == pid; });
    return found == applications_.end() ? nullptr : found->get();
}

// The one place where an application comes forward. It also unhides it and cancels a pending
// activation, which has nothing left to do. The application must be in the list.
void SimulatedDesktop::bringToFrontLocked(Application& application)
{
    application.info.hidden = false;
    application.due.reset();
    const auto found = std::find_if(applications_.begin(), applications_.end(),
                                    [&](const auto& candidate) { return candidate.get() == &application; });
    // Moves one element to the start and keeps the others in order: from A, B, C, bringing C
    // forward gives C, A, B.
    std::rotate(applications_.begin(), found, std::next(found));
}

bool SimulatedDesktop::isTakenLocked(sk::ProcessId pid) const
{
    return findLocked(pid) != nullptr;
}

std::optional<sk::ax::ElementId> SimulatedDesktop::windowUnderLocked(sk::ProcessId pid, sk::ScreenPoint point) const
{
    // Read as stored: a hit test is the window server's business, not a message to the application,
    // so neither its slowness nor a failing attribute stands in the way.
    namespace attribute = sk::ax::attribute;
    const auto windows = tree_->storedAttribute(pid, sk::ax::Element::applicationId, attribute::windows);
    const auto elements = windows ? windows->elementList() : std::nullopt;
    if (!elements) {
        return std::nullopt;
    }
    // The first window that contains the point wins, so the order of the stored list decides
    // between overlapping windows.
    for (const auto& window : *elements) {
        // Only a stored true skips the window; one without the attribute is tested as usual.
        if (tree_->storedAttribute(pid, window.id(), attribute::minimized) == sk::ax::Value(true)) {
            continue;
        }
        const auto position = tree_->storedAttribute(pid, window.id(), attribute::position);
        const auto size = tree_->storedAttribute(pid, window.id(), attribute::size);
        // A window whose position or size is missing or of another kind has no known area and
        // cannot be hit.
        if (!position || !size || !position->point() || !size->size()) {
            continue;
        }
        const sk::ax::Point origin = position->point().value_or(sk::ax::Point{});
        const sk::ax::Size extent = size->size().value_or(sk::ax::Size{});
        // The left and top edges belong to the window, the right and bottom ones do not: at x 100
        // with width 50 it covers 100 up to but not including 150. Windows placed side by side
        // therefore share no point, and an empty one is never hit.
        if (point.x >= origin.x && point.x < origin.x + extent.width && point.y >= origin.y
            && point.y < origin.y + extent.height) {
            return window.id();
        }
    }
    return std::nullopt;
}

} // namespace ptsim
