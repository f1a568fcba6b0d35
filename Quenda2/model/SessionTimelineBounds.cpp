/*
 * Finds a session's start and end from a text report, and orders time strings of one format. The
 * start must come from its labelled report line; the end comes from its own line or, failing that,
 * from the latest clip end in the tracks. Separately, a time string is classed by its separators
 * and then turned into a number, and two such numbers are compared only when their classes match.
 * Nothing is kept between calls.
 */
#include <Quenda2/model/SessionTimelineBounds.h>

#include <Quenda2/model/TextRules.h>
#include <Quenda2/model/internal/Scalars.h>

#include <SystemKit/text/Text.h>

#include <QChar>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace quenda {
namespace {

std::string messageOf(SessionTimelineBoundsError::Case which)
{
    switch (which) {
    case SessionTimelineBoundsError::Case::noSessionStart:
        return "Couldn\u2019t read this session\u2019s start from Pro Tools.";
    case SessionTimelineBoundsError::Case::noSessionEnd:
        return "This session has nothing on the timeline, so it has no end to render up to.";
    }
    return {};
}

// Upper-cased, letters and digits only: "Session Start Timecode" → "SESSIONSTARTTIMECODE".
std::u32string normalisedLabel(std::string_view label)
{
    std::u32string kept;
    for (char32_t c : internal::scalars(sk::text::uppercased(label))) {
        if (QChar::isLetterOrNumber(c)) {
            kept += c;
        }
    }
    return kept;
}

// Gives the trimmed value of the first line whose whole label matches. An empty value there ends
// the search with nullopt, even if a later line carries the same label.
std::optional<std::string> reportField(std::string_view report, std::string_view label)
{
    const std::u32string wanted = normalisedLabel(label);
    std::size_t start = 0;
    while (start <= report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string_view::npos) {
            end = report.size();
        }
        const std::string_view line = report.substr(start, end - start);
        start = end + 1;
        // Only the first colon splits label from value, so a value such as "01:00:00:00" keeps its
        // own colons.
        const std::size_t colon = line.find(':');
        if (line.empty() || colon == std::string_view::npos) {
            continue;
        }
        if (normalisedLabel(line.substr(0, colon)) == wanted) {
            std::string value = sk::text::trimmingWhitespace(line.substr(colon + 1));
            return value.empty() ? std::nullopt : std::optional(std::move(value));
        }
    }
    return std::nullopt;
}

// "m:ss.mmm" from seconds rounded to whole milliseconds (halves away from zero), negatives as 0.
// Milliseconds beyond the 64-bit range are held at its top instead of overflowing.
std::string minutesAndSeconds(double seconds)
{
    const double rounded = std::round(std::max(0.0, seconds) * 1000.0);
    constexpr double beyond = 9223372036854775808.0; // 2^63
    // The bound is tested before the cast because converting a double outside the 64-bit range is
    // undefined. 2^63 is exact as a double, while the largest int64 is not.
    const std::int64_t ms =
        !(rounded < beyond) ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(rounded);
    char text[64];
    // Minutes are not carried into hours: 83.4567 s becomes 83457 ms and gives "1:23.457", and
    // 3600 s gives "60:00.000".
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms % 60000 / 1000), static_cast<long long>(ms % 1000));
    return text;
}

} // namespace

SessionTimelineBoundsError::SessionTimelineBoundsError(Case which) : UserFacingError(messageOf(which)), case_(which) {}

SessionTimelineBounds SessionTimelineBounds::parse(std::string_view report,
                                                   const std::vector<ptk::SessionTrackImport>& tracks)
{
    // Looked up first, so a report with neither line throws noSessionStart.
    std::optional<std::string> start = reportField(report, "SESSION START TIMECODE");
    if (!start) {
        throw SessionTimelineBoundsError(SessionTimelineBoundsError::Case::noSessionStart);
    }
    if (std::optional<std::string> end = reportField(report, "SESSION END TIMECODE")) {
        return {std::move(*start), std::move(*end)};
    }
    // A clip whose times are not finite numbers cannot mark the end of anything.
    std::optional<double> lastEnd;
    for (const ptk::SessionTrackImport& track : tracks) {
        for (const ptk::SessionClipImport& clip : track.clips) {
            // A clip without a duration counts as ending where it starts.
            const double end = clip.startTime + clip.duration.value_or(0.0);
            if (std::isfinite(end)) {
                lastEnd = lastEnd ? std::max(*lastEnd, end) : end;
            }
        }
    }
    if (!lastEnd || !(*lastEnd > 0)) {
        throw SessionTimelineBoundsError(SessionTimelineBoundsError::Case::noSessionEnd);
    }
    // The start keeps the report's own text while this end is in minutes and seconds, so the two
    // can differ in kind; endsBeforeStart then answers false.
    return {std::move(*start), minutesAndSeconds(*lastEnd)};
}

TimeStringOrder::Kind TimeStringOrder::detect(std::string_view text)
{
    const std::string trimmed = sk::text::trimmingWhitespace(text);
    if (trimmed.empty()) {
        return Kind::unrecognised;
    }
    if (trimmed.find('|') != std::string::npos) {
        return Kind::barsBeats;
    }
    // Separators are counted before the dot is looked for, so "01:00:00:00.50" is classed as time
    // code and not as minutes and seconds.
    const auto separators = std::count_if(trimmed.begin(), trimmed.end(), [](char c) { return c == ':' || c == ';'; });
    if (separators >= 2) {
        return Kind::timeCode;
    }
    if (trimmed.find('.') != std::string::npos || separators == 1) {
        return Kind::minSecs;
    }
    return isAllNumeric(trimmed) ? Kind::samples : Kind::unrecognised;
}

std::optional<std::pair<TimeStringOrder::Kind, double>> TimeStringOrder::parse(std::string_view text)
{
    const std::string trimmed = sk::text::trimmingWhitespace(text);
    const Kind kind = detect(trimmed);
    switch (kind) {
    case Kind::timeCode: {
        const std::vector<std::string_view> pieces = sk::text::nonEmptyPieces(trimmed, ":;");
        // detect is content with two separators, but a key needs four fields: "1:02:03" is
        // timeCode there and gives nullopt here.
        if (pieces.size() != 4) {
            return std::nullopt;
        }
        double values[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const std::optional<double> value =
                isAllNumeric(pieces[i]) ? sk::text::parseDecimal(pieces[i]) : std::nullopt;
            if (!value) {
                return std::nullopt;
            }
            values[i] = *value;
        }
        // An ordering key, not a duration: the factor 1000 keeps frame numbers below 1000 from
        // outweighing a second. "01:00:00:12" gives 3600 * 1000 + 12 = 3600012.
        return std::pair{kind, ((values[0] * 60 + values[1]) * 60 + values[2]) * 1000 + values[3]};
    }
    case Kind::minSecs: {
        const std::vector<std::string_view> pieces = sk::text::nonEmptyPieces(trimmed, ":");
        if (pieces.empty() || pieces.size() > 2) {
            return std::nullopt;
        }
        double key = 0;
        for (std::string_view piece : pieces) {
            const std::optional<double> value = sk::text::parseDecimal(piece);
            if (!value) {
                return std::nullopt;
            }
            // The minutes are optional: "1:23.5" gives 1 * 60 + 23.5 = 83.5, the same key as
            // "83.5".
            key = key * 60 + *value;
        }
        return std::pair{kind, key};
    }
    case Kind::samples: {
        const std::optional<double> value = sk::text::parseDecimal(trimmed);
        return value ? std::optional(std::pair{kind, *value}) : std::nullopt;
    }
    // detect tells bars and beats apart, but they get no key and so are never ordered.
    case Kind::barsBeats:
    case Kind::unrecognised:
        break;
    }
    return std::nullopt;
}

bool TimeStringOrder::endsBeforeStart(std::string_view start, std::string_view end)
{
    const auto from = parse(start);
    const auto to = parse(end);
    return from && to && from->first == to->first && from->second > to->second;
}

} // namespace quenda
