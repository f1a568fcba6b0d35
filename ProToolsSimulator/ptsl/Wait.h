#pragma once

#include <chrono>

namespace ptsim {

// How long a test waits for something the simulator is expected to see (a call, a
// cancellation). Generous on purpose: it only bounds a hang, it never paces a test.
inline constexpr std::chrono::milliseconds defaultWaitTimeout{10'000};

} // namespace ptsim
