#pragma once

#include <SystemKit/accessibility/Backend.h>
#include <SystemKit/time/Clock.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sk::ax {

// Applications held in memory as trees of elements, answering the element API the way a
// running application would: for tests, and for a simulated application serving its window
// tree. Safe from any thread (one lock); action callbacks run after it is released, so they
// may change the tree.
//
// A node answers "AXRole", "AXTitle", "AXChildren" and "AXParent" from its place in the tree,
// an application node also "AXWindows" and "AXMenuBar" from its children, and everything else
// from its attributes. Elements stored in attribute values may be made on any backend (or on
// none); they come back made on the caller's.
//
// Slowness is judged on the clock given, never waited for: an application busy until an
// instant answers then, and an answer delay adds to that; an answer that would come later
// than the call's time-out fails as timed out.
//
// Held in a shared pointer, so that it can hand out handles on its own elements.
class TreeBackend final : public Backend, public std::enable_shared_from_this<TreeBackend> {
public:
    using ActionCallback = std::function<void()>;
    // Takes a write in place of storing it (an application whose value means more than itself,
    // such as a text field's selection); its status is the write's.
    using WriteCallback = std::function<Status(const Value&)>;

    explicit TreeBackend(const Clock& clock = systemClock());
    ~TreeBackend() override;

    const Clock& clock() const { return clock_; }

    // Building. An application replaces any of the same pid. The others return false (or no
    // id) when the application or element is unknown.
    void addApplication(Pid pid, std::string title);
    void removeApplication(Pid pid);
    std::optional<ElementId> addChild(Pid pid, ElementId parent, std::string role, std::string title = {});
    // Removes the element with its subtree (the application element: the whole application);
    // handles on them now name gone elements.
    bool removeElement(Pid pid, ElementId id);
    // Stores a value; absent removes the attribute. "AXRole" and "AXTitle" go to the node's own.
    bool setAttribute(Pid pid, ElementId id, std::string_view attribute, Value value);
    bool setSettable(Pid pid, ElementId id, std::string_view attribute, bool settable = true);
    bool addAction(Pid pid, ElementId id, std::string_view action, ActionCallback callback = {});
    // The element no longer lists the action, and performing it fails as unsupported.
    bool removeAction(Pid pid, ElementId id, std::string_view action);
    // Writes of a settable attribute go to the callback, run like actions after the lock is released.
    bool setWriteCallback(Pid pid, ElementId id, std::string_view attribute, WriteCallback callback);
    // Moves an element to `index` among its parent's children (the end when beyond it): a window
    // coming to the front of the application's window list, for one.
    bool moveChild(Pid pid, ElementId id, std::size_t index);

    // What the application does on its own at `instant` on the clock (a dialog that opens late, a
    // progress window that closes): run, with no lock held, before the first message that arrives
    // at or after it, in the order the instants fall. Dropped with the application.
    void scheduleChange(Pid pid, MonotonicInstant instant, ActionCallback change);
    // Runs the changes whose instant has come, as a message would (tests reading stored values).
    void runDueChanges();
    // What the application does when one attribute of an element is read (a table that fills as
    // it is read): runs with no lock held before each read of it is answered, so it may change the
    // tree. Replaces an earlier hook; an empty one removes it. Dropped with the element.
    bool setReadHook(Pid pid, ElementId id, std::string_view attribute, ActionCallback hook);

    // Reading back what the program did, without the switches below getting in the way; also
    // "AXChildren" and, of an application element, "AXWindows" (elements on no backend).
    std::optional<Value> storedAttribute(Pid pid, ElementId id, std::string_view attribute) const;
    // A handle on one of this backend's elements.
    Element element(Pid pid, ElementId id);

    // Switches. An unreadable attribute fails its reads with `status` (its name is still listed).
    bool setUnreadable(Pid pid, ElementId id, std::string_view attribute, Status status = Status::failure);
    // Unknown applications are left alone.
    void setBusyUntil(Pid pid, MonotonicInstant instant);
    // Added to every answer of the application, or of one element (the larger of the two counts).
    void setAnswerDelay(Pid pid, std::chrono::nanoseconds delay);
    bool setAnswerDelay(Pid pid, ElementId id, std::chrono::nanoseconds delay);
    void setTrusted(bool trusted);
    // Makes answer delays take time as well as being judged: each answer's delay (the time-out,
    // for one that comes too late) is handed to `spend`, a virtual clock's spend() in tests. Called
    // under the tree's lock, from the asking thread: it must not reach the tree. Empty: judged only.
    using TimeSpender = std::function<void(std::chrono::nanoseconds)>;
    void setTimeSpender(TimeSpender spend);

    // Messages received so far, answered or not.
    std::size_t messageCount() const;

    Answer<Value> read(const Element& element, std::string_view attribute, std::chrono::nanoseconds timeout) override;
    Answer<std::vector<Answer<Value>>> readMany(const Element& element, const std::vector<std::string>& attributes,
                                                std::chrono::nanoseconds timeout) override;
    Answer<std::vector<std::string>> attributeNames(const Element& element, std::chrono::nanoseconds timeout) override;
    Answer<bool> isSettable(const Element& element, std::string_view attribute,
                            std::chrono::nanoseconds timeout) override;
    Answer<std::vector<std::string>> actionNames(const Element& element, std::chrono::nanoseconds timeout) override;
    Status write(const Element& element, std::string_view attribute, const Value& value,
                 std::chrono::nanoseconds timeout) override;
    Status perform(const Element& element, std::string_view action, std::chrono::nanoseconds timeout) override;
    bool isTrusted() const override;

private:
    struct Node {
        ElementId id = 0;
        std::optional<ElementId> parent;
        std::string role;
        std::string title;
        std::vector<ElementId> children;
        std::map<std::string, Value, std::less<>> attributes;
        std::map<std::string, Status, std::less<>> unreadable;
        std::set<std::string, std::less<>> settable;
        std::map<std::string, ActionCallback, std::less<>> actions;
        std::map<std::string, WriteCallback, std::less<>> writeCallbacks;
        std::map<std::string, ActionCallback, std::less<>> readHooks;
        std::chrono::nanoseconds answerDelay{0};
    };
    struct Application {
        std::map<ElementId, Node> nodes;
        MonotonicInstant busyUntil{};
        std::chrono::nanoseconds answerDelay{0};
    };

    Node* findNode(Pid pid, ElementId id);
    const Node* findNode(Pid pid, ElementId id) const;
    // Counts the message and finds the node it is for, failing as the application would.
    Status reach(const Element& element, std::chrono::nanoseconds timeout, Node*& node);
    Answer<Value> readLocked(const Element& caller, const Node& node, std::string_view attribute) const;
    void removeSubtree(Application& application, ElementId id);
    // Runs the element's hooks for the attributes about to be read, with no lock held.
    void runReadHooks(const Element& element, const std::vector<std::string_view>& attributes);

    const Clock& clock_;
    mutable std::mutex mutex_;
    struct Scheduled {
        Pid pid;
        ActionCallback change;
    };
    std::multimap<MonotonicInstant, Scheduled> scheduled_; // equal instants in the order scheduled
    std::map<Pid, Application> applications_;
    ElementId nextId_ = 1;
    bool trusted_ = true;
    TimeSpender spend_;
    std::size_t messageCount_ = 0;
};

} // namespace sk::ax
