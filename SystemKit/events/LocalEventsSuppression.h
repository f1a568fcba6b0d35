#pragma once

// The local-events suppression of the shared HID-state event source: while our synthesised
// events play, which of the user's own local events (mouse, keyboard, system-defined) still pass,
// and for how long after each of ours the rest are held back. Here the desktop receives only our
// events, so there is nothing to hold back: the setting is recorded, for tests to read, and does
// nothing else. Callable from any thread.

#include <chrono>
#include <cstdint>
#include <vector>

namespace sk {

// Which local events pass during the suppression interval, as the platform's filter bits.
using LocalEventsFilter = std::uint32_t;
namespace localEventsFilter {
inline constexpr LocalEventsFilter none = 0;
inline constexpr LocalEventsFilter mouse = 1;
inline constexpr LocalEventsFilter keyboard = 2;
inline constexpr LocalEventsFilter systemDefined = 4;
inline constexpr LocalEventsFilter all = mouse | keyboard | systemDefined;
} // namespace localEventsFilter

struct LocalEventsSuppression {
    LocalEventsFilter filter = localEventsFilter::all;
    std::chrono::milliseconds interval{250};

    bool operator==(const LocalEventsSuppression&) const = default;
};

// The platform's setting before anyone changes it: everything passes, 0.25 s.
inline constexpr LocalEventsSuppression defaultLocalEventsSuppression{};

// Sets the filter during suppression and the suppression interval.
void setLocalEventsSuppression(LocalEventsFilter filter, std::chrono::milliseconds interval);
// The setting now: the default until a set.
LocalEventsSuppression localEventsSuppression();
// Every set since the start (or the last reset), in order.
std::vector<LocalEventsSuppression> localEventsSuppressionHistory();
// Back to the default with no history, as at the start of the process (tests).
void resetLocalEventsSuppression();

} // namespace sk
