/*
 * Joins a fixed English prefix, chosen by the error's kind, to the payload, which is itself left
 * unchanged.
 */
#include <Quenda2/model/CoreError.h>

namespace quenda {

std::string CoreError::description() const
{
    switch (kind_) {
    case Kind::notImplemented:
        return "Not implemented yet: " + text_;
    case Kind::invalidState:
        return "Invalid state: " + text_;
    case Kind::automationFailed:
        return "Automation failed: " + text_;
    }
    return text_;
}

} // namespace quenda
