/*
 * Turns a typed position into seconds, choosing by its shape between a sample count and
 * colon-separated minutes and seconds; whatever fits neither shape gives no value.
 */
#include <Quenda2/preview/PreviewTimeField.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quenda {

std::optional<double> parseSignedTimeField(std::string_view text, std::optional<std::int64_t> sampleRate)
{
    const std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(text);
    // Emptiness is tested first because front() needs a character and all_of below would accept an
    // empty text as digits.
    if (trimmed.empty() || trimmed.front() == '-') {
        return std::nullopt;
    }
    if (std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (!sampleRate || *sampleRate <= 0) {
            return std::nullopt;
        }
        const std::optional<double> samples = sk::text::parseDouble(trimmed);
        if (!samples) {
            return std::nullopt;
        }
        // For example "96000" at 48000 gives 2.0 seconds.
        return *samples / static_cast<double>(*sampleRate);
    }
    // A clock text needs its decimal point, so "1:23" is refused here while "1:23.0" passes.
    if (trimmed.find_first_of("|+;") != std::string::npos || trimmed.find('.') == std::string::npos) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t colon = trimmed.find(':', from);
        parts.push_back(trimmed.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos) {
            break;
        }
        from = colon + 1;
    }
    if (parts.size() != 2 && parts.size() != 3) {
        return std::nullopt;
    }
    const std::optional<double> seconds = sk::text::parseDouble(parts.back());
    if (!seconds) {
        return std::nullopt;
    }
    double total = *seconds;
    double scale = 60;
    // Walks from the part before the seconds to the front: "1:02:03.5" gives 3.5 + 2 * 60 + 1 *
    // 3600 = 3723.5.
    for (std::size_t i = parts.size() - 1; i-- > 0;) {
        const std::optional<double> value = sk::text::parseDouble(parts[i]);
        if (!value) {
            return std::nullopt;
        }
        total += *value * scale;
        scale = 3600;
    }
    return total;
}

} // namespace quenda
