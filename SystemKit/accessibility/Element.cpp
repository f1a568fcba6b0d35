#include <SystemKit/accessibility/Element.h>

#include <SystemKit/accessibility/SystemWide.h>

#include <ostream>
#include <utility>

namespace sk::ax {

Element::Element(std::shared_ptr<Backend> backend, Pid pid, ElementId id)
    : backend_(std::move(backend))
    , pid_(pid)
    , id_(id)
{
}

Element Element::application(Pid pid)
{
    return Element(installedBackend(), pid, applicationId);
}

bool Element::setMessagingTimeout(std::chrono::nanoseconds timeout)
{
    if (timeout < std::chrono::nanoseconds::zero()) {
        return false;
    }
    if (timeout == std::chrono::nanoseconds::zero()) {
        timeout_.reset();
    } else {
        timeout_ = timeout;
    }
    return true;
}

std::chrono::nanoseconds Element::effectiveTimeout() const
{
    return timeout_ ? *timeout_ : systemWideMessagingTimeout();
}

std::ostream& operator<<(std::ostream& out, const Element& element)
{
    return out << "element " << element.id() << " of " << element.pid();
}

} // namespace sk::ax

std::size_t std::hash<sk::ax::Element>::operator()(const sk::ax::Element& element) const noexcept
{
    std::size_t seed = std::hash<const void*>{}(element.backend().get());
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<sk::ax::Pid>{}(element.pid()));
    mix(std::hash<sk::ax::ElementId>{}(element.id()));
    return seed;
}
