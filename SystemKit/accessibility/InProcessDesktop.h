#pragma once

#include <SystemKit/accessibility/Backend.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/workspace/Desktop.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sk {

// A desktop served in this process, for tests: its element trees, event sink and window server
// reached as the program reaches a desktop across a process, but on a thread of its own (the
// served application's thread). Every call runs there, one at a time in arrival order, while the
// caller waits. The served objects judge time-outs themselves (on their own clock); the hop adds
// no limit of its own. Elements handed out are made on this object, so two reads of one element
// give equal handles. Held in a shared pointer.
class InProcessDesktop final : public ax::Backend,
                               public EventSink,
                               public DesktopBackend,
                               public std::enable_shared_from_this<InProcessDesktop> {
public:
    // Null sink or desktop: events are dropped and the desktop is empty.
    InProcessDesktop(std::shared_ptr<ax::Backend> backend, std::shared_ptr<EventSink> events,
                     std::shared_ptr<DesktopBackend> desktop);
    ~InProcessDesktop() override;
    InProcessDesktop(const InProcessDesktop&) = delete;
    InProcessDesktop& operator=(const InProcessDesktop&) = delete;

    // Runs `job` on the serving thread and returns when it has run (at once, when called there).
    void runOnServingThread(const std::function<void()>& job);

    // ax::Backend
    ax::Answer<ax::Value> read(const ax::Element& element, std::string_view attribute,
                               std::chrono::nanoseconds timeout) override;
    ax::Answer<std::vector<ax::Answer<ax::Value>>> readMany(const ax::Element& element,
                                                            const std::vector<std::string>& attributes,
                                                            std::chrono::nanoseconds timeout) override;
    ax::Answer<std::vector<std::string>> attributeNames(const ax::Element& element,
                                                        std::chrono::nanoseconds timeout) override;
    ax::Answer<bool> isSettable(const ax::Element& element, std::string_view attribute,
                                std::chrono::nanoseconds timeout) override;
    ax::Answer<std::vector<std::string>> actionNames(const ax::Element& element,
                                                     std::chrono::nanoseconds timeout) override;
    ax::Status write(const ax::Element& element, std::string_view attribute, const ax::Value& value,
                     std::chrono::nanoseconds timeout) override;
    ax::Status perform(const ax::Element& element, std::string_view action, std::chrono::nanoseconds timeout) override;
    bool isTrusted() const override;

    // EventSink
    void post(const PostedEvent& event, const EventTarget& target) override;

    // DesktopBackend
    std::vector<DesktopApplication> applications() override;
    std::optional<ProcessId> frontmostApplication() override;
    bool activate(ProcessId pid) override;
    bool hide(ProcessId pid) override;

private:
    struct Worker;
    template <typename Job> void run(Job&& job) const;
    // The element as the served backend names it.
    ax::Element served(const ax::Element& element) const;

    std::shared_ptr<ax::Backend> backend_;
    std::shared_ptr<EventSink> events_;
    std::shared_ptr<DesktopBackend> desktop_;
    std::unique_ptr<Worker> worker_;
};

} // namespace sk
