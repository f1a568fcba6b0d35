/*
 * Gives each session event the fixed text that log lines show for it.
 */
#include <VeltoProToolsKit/model/ProToolsSessionEvent.h>

namespace ptk {

std::string_view caseName(ProToolsSessionEvent event)
{
    switch (event) {
    case ProToolsSessionEvent::opened:
        return "opened";
    case ProToolsSessionEvent::created:
        return "created";
    case ProToolsSessionEvent::closed:
        return "closed";
    case ProToolsSessionEvent::proToolsQuit:
        return "proToolsQuit";
    case ProToolsSessionEvent::subscribed:
        return "subscribed";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "";
}

} // namespace ptk
