#pragma once

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/Value.h>

#include <chrono>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace sk::ax {

// Why a call did not give its answer. The element API folds all of them to "absent"; the
// backend keeps them apart so that its fakes and its transport can say which one happened.
enum class Status {
    success,
    failure,              // the application answered with an unspecified error
    illegalArgument,      // e.g. a value of the wrong kind written, or an attribute not settable
    invalidElement,       // the element (or its application) is gone
    attributeUnsupported, // the element has no such attribute
    actionUnsupported,    // the element has no such action
    cannotComplete,       // no answer within the time-out
    apiDisabled,          // the process is not trusted
    noValue,              // the attribute exists but holds nothing
};

std::ostream& operator<<(std::ostream& out, Status status);

template <typename T> struct Answer {
    Status status = Status::success;
    T value{};

    bool ok() const { return status == Status::success; }
};

// One place an element API call goes: the real accessibility service, another process across
// a socket, or a tree in memory. Every call is synchronous, may come from any thread, and gets
// the time-out that bounds it (the element's own or the system-wide one).
class Backend {
public:
    virtual ~Backend() = default;

    virtual Answer<Value> read(const Element& element, std::string_view attribute,
                               std::chrono::nanoseconds timeout) = 0;
    // One message for several attributes. Each slot answers for itself (an attribute the
    // element lacks fails its slot only); the whole call fails when the element does.
    virtual Answer<std::vector<Answer<Value>>>
    readMany(const Element& element, const std::vector<std::string>& attributes, std::chrono::nanoseconds timeout) = 0;
    virtual Answer<std::vector<std::string>> attributeNames(const Element& element,
                                                            std::chrono::nanoseconds timeout) = 0;
    virtual Answer<bool> isSettable(const Element& element, std::string_view attribute,
                                    std::chrono::nanoseconds timeout) = 0;
    virtual Answer<std::vector<std::string>> actionNames(const Element& element, std::chrono::nanoseconds timeout) = 0;
    virtual Status write(const Element& element, std::string_view attribute, const Value& value,
                         std::chrono::nanoseconds timeout) = 0;
    virtual Status perform(const Element& element, std::string_view action, std::chrono::nanoseconds timeout) = 0;
    // Whether this process may use the service at all.
    virtual bool isTrusted() const = 0;
};

} // namespace sk::ax
