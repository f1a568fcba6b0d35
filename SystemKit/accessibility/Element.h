#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

namespace sk::ax {

class Backend;

using Pid = std::int32_t;
using ElementId = std::uint64_t;

// A handle on one user-interface element of one application, as the backend names it. A small
// value: it holds nothing of the element's state, so every read goes to the application afresh.
// Two handles are equal when they name the same element of the same application on the same
// backend, however each was obtained.
class Element {
public:
    // Within each application, the application element itself.
    static constexpr ElementId applicationId = 0;

    Element(std::shared_ptr<Backend> backend, Pid pid, ElementId id);

    // The application element of `pid` on the installed backend. Whether the application runs
    // and answers is not checked: a handle on one that does not gives reads that fail.
    static Element application(Pid pid);

    const std::shared_ptr<Backend>& backend() const { return backend_; }
    Pid pid() const { return pid_; }
    ElementId id() const { return id_; }
    // The application element of the same application.
    Element applicationElement() const { return Element(backend_, pid_, applicationId); }

    // A time-out of this handle's own (copies taken afterwards keep it), overriding the
    // system-wide one for every call made through it. Zero goes back to the system-wide one;
    // a negative time-out is refused (false).
    bool setMessagingTimeout(std::chrono::nanoseconds timeout);
    std::optional<std::chrono::nanoseconds> messagingTimeout() const { return timeout_; }
    // What bounds the next call through this handle.
    std::chrono::nanoseconds effectiveTimeout() const;

    friend bool operator==(const Element& a, const Element& b)
    {
        return a.backend_ == b.backend_ && a.pid_ == b.pid_ && a.id_ == b.id_;
    }

private:
    std::shared_ptr<Backend> backend_;
    Pid pid_;
    ElementId id_;
    std::optional<std::chrono::nanoseconds> timeout_;
};

// Readable in test failures and logs: "element 12 of 4242".
std::ostream& operator<<(std::ostream& out, const Element& element);

} // namespace sk::ax

template <> struct std::hash<sk::ax::Element> {
    std::size_t operator()(const sk::ax::Element& element) const noexcept;
};
