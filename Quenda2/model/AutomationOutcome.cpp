/*
 * Sums up an automation run in one line and folds the result of a repeated routing pass into it.
 * The summary is worked out from the counts and lists at each call, so a merged outcome describes
 * itself correctly without further steps. Texts compare by canonical equivalence throughout.
 */
#include <Quenda2/model/AutomationOutcome.h>

#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {
namespace {

// Passing both ends makes lists of different length unequal instead of reading past the shorter
// one; order matters.
bool sameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return sk::text::equalCanonical(x, y); });
}

// The noun brings its own leading space: 1 and " warning" give "1 warning", 2 gives "2 warnings".
std::string counted(std::size_t count, std::string_view noun)
{
    return std::to_string(count) + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace

bool RouteAssignment::operator==(const RouteAssignment& other) const
{
    return sk::text::equalCanonical(track, other.track) && sk::text::equalCanonical(route, other.route);
}

// One shared instance, built on the first call, so the returned reference does not dangle once the
// call ends.
const RoutingRetryResult& RoutingRetryResult::none()
{
    static const RoutingRetryResult result;
    return result;
}

std::string AutomationOutcome::summary() const
{
    std::vector<std::string> parts{std::to_string(applied) + " of " + std::to_string(requested) + " track"
                                   + (requested == 1 ? "" : "s")};
    bool notRoutedPart = false;
    // Failed assignments alone are enough to show this part, so "0 routed" can appear before "2
    // not routed".
    if (routedTrackCount > 0 || !failedRouteAssignments.empty()) {
        parts.push_back(std::to_string(routedTrackCount) + " routed");
        if (!failedRouteAssignments.empty()) {
            parts.push_back(std::to_string(failedRouteAssignments.size()) + " not routed");
            notRoutedPart = true;
        }
    }
    // Routing failures are counted only when no "not routed" part was added, so the line reports
    // routing trouble once.
    if (!notRoutedPart && !routingFailures.empty()) {
        parts.push_back(counted(routingFailures.size(), " routing failure"));
    }
    if (!skipped.empty()) {
        parts.push_back(std::to_string(skipped.size()) + " skipped");
    }
    if (!deletionFailures.empty()) {
        parts.push_back(std::to_string(deletionFailures.size()) + " not deleted");
    }
    if (!notApplied.empty()) {
        parts.push_back(counted(notApplied.size(), " setting") + " not applied");
    }
    if (!warnings.empty()) {
        parts.push_back(counted(warnings.size(), " warning"));
    }
    return joinedWithMiddleDot(parts);
}

AutomationOutcome AutomationOutcome::merging(std::vector<std::string> newRoutingFailures,
                                             std::vector<RouteAssignment> newFailedRouteAssignments) const
{
    AutomationOutcome merged = *this;
    // With 2 routed and 3 failed before, and 1 still failing, this gives 2 + 3 - 1 = 4. The new
    // list's size must be read before the list is moved below, and the casts keep the subtraction
    // signed.
    merged.routedTrackCount = routedTrackCount + static_cast<std::int64_t>(failedRouteAssignments.size())
                              - static_cast<std::int64_t>(newFailedRouteAssignments.size());
    merged.routingFailures = std::move(newRoutingFailures);
    merged.failedRouteAssignments = std::move(newFailedRouteAssignments);
    return merged;
}

bool AutomationOutcome::operator==(const AutomationOutcome& other) const
{
    return requested == other.requested && applied == other.applied && sameTexts(skipped, other.skipped)
           && sameTexts(routingFailures, other.routingFailures) && routedTrackCount == other.routedTrackCount
           && failedRouteAssignments == other.failedRouteAssignments && sameTexts(warnings, other.warnings)
           && sameTexts(notApplied, other.notApplied) && sameTexts(deletionFailures, other.deletionFailures);
}

} // namespace quenda
