#include <SystemKit/accessibility/Backend.h>

#include <ostream>

namespace sk::ax {

std::ostream& operator<<(std::ostream& out, Status status)
{
    switch (status) {
    case Status::success:
        return out << "success";
    case Status::failure:
        return out << "failure";
    case Status::illegalArgument:
        return out << "illegal argument";
    case Status::invalidElement:
        return out << "invalid element";
    case Status::attributeUnsupported:
        return out << "attribute unsupported";
    case Status::actionUnsupported:
        return out << "action unsupported";
    case Status::cannotComplete:
        return out << "cannot complete";
    case Status::apiDisabled:
        return out << "not trusted";
    case Status::noValue:
        return out << "no value";
    }
    return out << "status " << static_cast<int>(status);
}

} // namespace sk::ax
