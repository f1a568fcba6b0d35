#pragma once

#include <SystemKit/coding/EnumCoding.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quenda {

// One track to be assigned to an output or bus, by name.
struct RouteAssignment {
    std::string track;
    std::string route;

    bool operator==(const RouteAssignment& other) const;
};

// What running the routing pass again left over; `none()` when it has nothing to report.
struct RoutingRetryResult {
    std::vector<std::string> routingFailures{};
    std::vector<RouteAssignment> failedRouteAssignments{};

    static const RoutingRetryResult& none();
    bool operator==(const RoutingRetryResult&) const = default;
};

// What an import or organise run reports when it finishes.
struct AutomationOutcome {
    std::int64_t requested = 0;
    std::int64_t applied = 0;
    std::vector<std::string> skipped{};
    std::vector<std::string> routingFailures{};
    std::int64_t routedTrackCount = 0;
    std::vector<RouteAssignment> failedRouteAssignments{}; // kept to re-run the routing for them
    std::vector<std::string> warnings{};
    std::vector<std::string> notApplied{};       // settings that failed to apply
    std::vector<std::string> deletionFailures{}; // tracks that failed to be deleted

    // "3 of 4 tracks · 2 routed · 1 not routed · 1 skipped · …" for the job's row.
    std::string summary() const;

    // The outcome after the routing pass was re-run for the failed assignments: the new
    // failures replace the old, and the assignments that now succeeded count as routed.
    AutomationOutcome merging(std::vector<std::string> newRoutingFailures,
                              std::vector<RouteAssignment> newFailedRouteAssignments) const;

    bool operator==(const AutomationOutcome& other) const;
};

// What a two-channel file really holds.
enum class FakeToMono { none, fakeStereo, hardPannedLeft, hardPannedRight };
// The side a track made from one channel of such a file is panned to.
enum class TrackPan { hardLeft, hardRight };

} // namespace quenda

template <> struct sk::coding::EnumCases<quenda::FakeToMono> {
    static constexpr std::string_view typeName = "FakeToMono";
    static constexpr std::array cases{
        std::pair{quenda::FakeToMono::none, std::string_view("none")},
        std::pair{quenda::FakeToMono::fakeStereo, std::string_view("fakeStereo")},
        std::pair{quenda::FakeToMono::hardPannedLeft, std::string_view("hardPannedLeft")},
        std::pair{quenda::FakeToMono::hardPannedRight, std::string_view("hardPannedRight")},
    };
};

template <> struct sk::coding::EnumCases<quenda::TrackPan> {
    static constexpr std::string_view typeName = "TrackPan";
    static constexpr std::array cases{
        std::pair{quenda::TrackPan::hardLeft, std::string_view("hardLeft")},
        std::pair{quenda::TrackPan::hardRight, std::string_view("hardRight")},
    };
};
