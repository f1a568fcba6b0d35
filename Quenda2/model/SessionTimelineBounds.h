#pragma once

#include <VeltoProToolsKit/model/SessionImport.h>

#include <SystemKit/errors/UserFacingError.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

class SessionTimelineBoundsError : public sk::UserFacingError {
public:
    enum class Case { noSessionStart, noSessionEnd };

    explicit SessionTimelineBoundsError(Case which);
    Case which() const { return case_; }
    bool operator==(const SessionTimelineBoundsError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

// Where the open session starts and ends, as Pro Tools time strings.
struct SessionTimelineBounds {
    std::string start;
    std::string end;

    // From the session-information text report: its "SESSION START TIMECODE" and "SESSION END
    // TIMECODE" lines (labels matched by their letters and digits, case-blind). Without an end
    // line, the last clip end of the arrangement, written "m:ss.mmm".
    static SessionTimelineBounds parse(std::string_view report, const std::vector<ptk::SessionTrackImport>& tracks);

    bool operator==(const SessionTimelineBounds&) const = default;
};

// The format a Pro Tools time string is written in, and a number that orders times of one
// format (keys of different formats are never compared).
struct TimeStringOrder {
    enum class Kind { timeCode, minSecs, samples, barsBeats, unrecognised };

    static Kind detect(std::string_view text);
    static std::optional<std::pair<Kind, double>> parse(std::string_view text);

    // True only when both parse to the same kind and the start's key is above the end's.
    static bool endsBeforeStart(std::string_view start, std::string_view end);
};

} // namespace quenda
