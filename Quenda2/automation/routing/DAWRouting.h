#pragma once

#include <QCoro/QCoroTask>

#include <string>
#include <vector>

namespace quenda {

// The routing service: sets the main output of a group of tracks to one output or bus.
class DAWRouting {
public:
    virtual ~DAWRouting() = default;

    // Routes every named track to `route`; the first name is the track whose pop-up is used.
    // Throws CoreError (invalidState) with a sentence for the user, or the Scroll to Track error.
    virtual QCoro::Task<void> apply(std::vector<std::string> trackNames, std::string route) = 0;
    // Whether every named track's output pop-up already shows `route` (exactly or canonically).
    virtual QCoro::Task<bool> isRouted(std::vector<std::string> trackNames, std::string route) = 0;

protected:
    DAWRouting() = default;
    DAWRouting(const DAWRouting&) = default;
    DAWRouting& operator=(const DAWRouting&) = default;
};

} // namespace quenda
