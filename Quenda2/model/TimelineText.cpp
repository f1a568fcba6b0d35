/*
 * Turns the text of a timeline counter into seconds. The text is trimmed, then takes one of two
 * paths: a plain number is a sample count and is divided by the rate, anything else has to read as
 * colon-separated fields with a decimal point. Input that neither path can read ends in no value,
 * and a last check keeps infinities out of the result.
 */
#include <Quenda2/model/TimelineText.h>

#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <cmath>
#include <string>
#include <vector>

namespace quenda {
namespace {

// The parts are views into `text` and are good only as long as its characters live. "1::2.0" gives
// "1", "" and "2.0"; an empty text gives one empty part.
std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<double> minSecs(std::string_view text)
{
    // "1:23" and "01:00:10:05" have no decimal point and are refused here.
    if (text.find_first_of("|+;") != std::string_view::npos || text.find('.') == std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<std::string_view> parts = splitKeepingEmpty(text, ':');
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    static constexpr double factors[] = {1, 60, 3600};
    double seconds = 0;
    // Runs from the last part back, so that the seconds meet factor 1: "1:02:03.250" gives 3.25 +
    // 2 * 60 + 1 * 3600 = 3723.25. The limit of three parts keeps `back` inside `factors`.
    for (std::size_t back = 0; back < parts.size(); ++back) {
        const std::optional<double> value = sk::text::parseDecimal(parts[parts.size() - 1 - back]);
        if (!value) {
            return std::nullopt;
        }
        seconds += *value * factors[back];
    }
    return seconds;
}

} // namespace

std::optional<double> secondsFromTimelineText(std::string_view text, std::optional<std::int64_t> sampleRate)
{
    const std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty() || trimmed.starts_with('-')) {
        return std::nullopt;
    }
    std::optional<double> seconds;
    if (isAllNumeric(trimmed)) {
        // A sample count means no time without a positive rate; at 48000 Hz, "96000" is 2 seconds.
        if (!sampleRate || *sampleRate <= 0) {
            return std::nullopt;
        }
        const std::optional<double> samples = sk::text::parseDecimal(trimmed);
        if (samples) {
            seconds = *samples / static_cast<double>(*sampleRate);
        }
    } else {
        seconds = minSecs(trimmed);
    }
    // A sum past the range of a double is no position on a timeline.
    if (seconds && !std::isfinite(*seconds)) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace quenda
