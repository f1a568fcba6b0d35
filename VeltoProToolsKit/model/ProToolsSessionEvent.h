#pragma once

#include <string_view>

namespace ptk {

// One element of the session event stream.
enum class ProToolsSessionEvent {
    opened,
    created, // only the event subscription tells a created session from an opened one
    closed,
    proToolsQuit,
    subscribed, // the first element of every feed the client opens
};

// The case name, as log lines show an event: "opened", "proToolsQuit", ...
std::string_view caseName(ProToolsSessionEvent event);
inline std::string_view toLogText(ProToolsSessionEvent event)
{
    return caseName(event);
}

} // namespace ptk
