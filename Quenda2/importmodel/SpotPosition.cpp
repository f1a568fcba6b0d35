/*
 * Reads a typed position in either written form, converts it to seconds and writes it back in the
 * form asked for. Text goes through a parser that yields whole-number fields, then through seconds
 * as the common measure, then through a formatter. Parsers refuse text of the wrong shape but pull
 * most oversized numbers back into range. Conversions between text and seconds depend on a usable
 * tempo, which is checked before any division by its values.
 */
#include <Quenda2/importmodel/SpotPosition.h>

#include <SystemKit/text/Text.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace quenda {

std::string_view rawValue(SpotPositionFormat format)
{
    return format == SpotPositionFormat::minSecs ? "Min:Secs" : "Bars|Beats";
}

// Compares with the texts rawValue gives, so the two stay in step. The match is exact, including
// case, and a format is found only if it is listed in allSpotPositionFormats.
std::optional<SpotPositionFormat> spotPositionFormatFromRaw(std::string_view raw)
{
    for (const SpotPositionFormat format : allSpotPositionFormats) {
        if (rawValue(format) == raw) {
            return format;
        }
    }
    return std::nullopt;
}

namespace SpotPosition {
namespace {

// Pieces between every separator, empty ones kept, each trimmed of blanks and tabs.
std::vector<std::string> trimmedPieces(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // At the last piece end is npos, and the huge count that results is cut by substr to what
        // remains.
        pieces.push_back(sk::text::trimmingWhitespace(text.substr(start, end - start)));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// Clamps at 64 bits before narrowing, so a bar of 5000000000 becomes 9999 rather than a wrapped
// int.
template <class T> T clamped(std::int64_t value, T low, T high)
{
    return static_cast<T>(std::clamp<std::int64_t>(value, low, high));
}

} // namespace

std::optional<std::int64_t> parseWholeNumber(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a 7 still fits and gives the largest value, while an 8 is refused.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// Rounds to whole milliseconds before splitting, so 59.9996 becomes 60000 and reads 1:00.000,
// never 0:60.000. Only the minutes are capped: 1000 minutes and 5 seconds gives 999:05.000.
MinSecs minutesSecondsMillis(double seconds)
{
    // NaN needs its own test because std::max would hand it on, and converting it to an integer
    // below is undefined.
    const double clampedSeconds = std::isnan(seconds) ? 0.0 : std::max(seconds, 0.0);
    // Held within the 64-bit range: a huge time still shows 999 minutes.
    const double millis = std::min(std::round(clampedSeconds * 1000.0), 9.0e18);
    const auto total = static_cast<std::int64_t>(millis);
    return {static_cast<int>(std::min<std::int64_t>(total / 60000, 999)), static_cast<int>((total % 60000) / 1000),
            static_cast<int>(total % 1000)};
}

// Needs a "|" to count as this form, which leaves a lone number to the other parser. Blanks around
// pieces are allowed, so "3 | 2" reads as bar 3, beat 2, tick 0.
std::optional<BarsBeats> parseBarsBeats(std::string_view text, int beatsPerBar)
{
    const std::string trimmed = sk::text::trimmingWhitespace(text);
    if (trimmed.find('|') == std::string::npos) {
        return std::nullopt;
    }
    const std::vector<std::string> pieces = trimmedPieces(trimmed, '|');
    if (pieces.size() != 2 && pieces.size() != 3) {
        return std::nullopt;
    }
    const auto bar = parseWholeNumber(pieces[0]);
    const auto beat = parseWholeNumber(pieces[1]);
    // Bars and beats count from 1, so a zero is refused, whereas values that are too large are
    // clamped below.
    if (!bar || *bar < 1 || !beat || *beat < 1) {
        return std::nullopt;
    }
    std::int64_t tick = 0;
    if (pieces.size() == 3) {
        const auto read = parseWholeNumber(pieces[2]);
        if (!read) {
            return std::nullopt;
        }
        tick = *read;
    }
    // In a bar of 4, "3|9|500" becomes bar 3, beat 4, tick 479. The inner max keeps the upper
    // bound from falling below 1, as std::clamp requires.
    return BarsBeats{clamped<int>(*bar, 1, 9999), clamped<int>(*beat, 1, std::max(beatsPerBar, 1)),
                     clamped<int>(tick, 0, ticksPerBeat - 1)};
}

std::optional<MinSecs> parseMinSecs(std::string_view text)
{
    const std::string trimmed = sk::text::trimmingWhitespace(text);
    if (trimmed.empty() || trimmed.find_first_of("|;") != std::string::npos) {
        return std::nullopt;
    }
    const std::vector<std::string> pieces = trimmedPieces(trimmed, ':');
    if (pieces.size() > 2) {
        return std::nullopt;
    }
    // Without a colon the whole text is the seconds part and the minutes are 0. With one, the
    // minutes must be written: ":30" is refused.
    const std::string minutesPiece = pieces.size() == 2 ? pieces[0] : std::string("0");
    const std::string& rest = pieces.back();
    const auto minutes = parseWholeNumber(minutesPiece);
    if (!minutes) {
        return std::nullopt;
    }
    // These parts are not trimmed again, so a blank beside the point, as in "2 .5", makes the text
    // unreadable.
    std::vector<std::string> parts;
    {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = rest.find('.', start);
            parts.push_back(rest.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
    if (parts.size() > 2) {
        return std::nullopt;
    }
    const auto seconds = parseWholeNumber(parts[0]);
    if (!seconds) {
        return std::nullopt;
    }
    std::int64_t milliseconds = 0;
    if (parts.size() == 2) {
        const QString fraction = QString::fromStdString(parts[1]);
        for (const QChar c : fraction) {
            if (!c.isNumber()) {
                return std::nullopt;
            }
        }
        // The first three places, no rounding: ".5" is 500 ms, ".1239" 123 ms.
        const QString places = (fraction + QStringLiteral("000")).left(3);
        bool ok = false;
        const int read = places.toInt(&ok);
        milliseconds = ok ? read : 0;
    }
    return MinSecs{clamped<int>(*minutes, 0, 999), clamped<int>(*seconds, 0, 59),
                   clamped<int>(milliseconds, 0, 999)};
}

bool isUsableTempo(const ve::Tempo& tempo)
{
    return std::isfinite(tempo.bpm) && tempo.bpm > 0 && tempo.signature.beats >= 1 && tempo.signature.noteValue >= 1
           && tempo.signature.noteValue <= 1920;
}

// A text holding "|" that fails as bars and beats gives none, because the second parser refuses
// that character too.
std::optional<double> positionSeconds(std::string_view text, const ve::Tempo& tempo)
{
    if (!isUsableTempo(tempo)) {
        return std::nullopt;
    }
    if (const auto bars = parseBarsBeats(text, tempo.signature.beats)) {
        // Bar and beat lose their 1 to become elapsed beats: in 4/4, "3|2|240" is 8 + 1 + 0.5 =
        // 9.5 beats.
        const double beats = static_cast<double>(bars->bar - 1) * tempo.signature.beats + (bars->beat - 1)
                             + static_cast<double>(bars->tick) / ticksPerBeat;
        // The tempo counts quarter notes, and 4 / noteValue scales them to the signature's beat.
        // At 120 a beat lasts 0.5 s in 4/4 and 0.25 s in 6/8, so 9.5 beats in 4/4 are 4.75 s.
        return beats * (60.0 / tempo.bpm) * (4.0 / tempo.signature.noteValue);
    }
    if (const auto time = parseMinSecs(text)) {
        return time->minutes * 60.0 + time->seconds + time->milliseconds / 1000.0;
    }
    return std::nullopt;
}

std::string formatted(const MinSecs& value)
{
    // Large enough for three ints of any value with their separators.
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d.%03d", value.minutes, value.seconds, value.milliseconds);
    return text;
}

std::string formatted(const BarsBeats& value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d|%d|%03d", value.bar, value.beat, value.tick);
    return text;
}

// At 120 in 4/4, "2|1" is 2 seconds and comes back as "0:02.000". A text already in the target
// form takes the same path, which pads and clamps it.
std::string normalisedPosition(std::string_view text, SpotPositionFormat target, const ve::Tempo& tempo)
{
    const std::string trimmed = sk::text::trimmingWhitespace(text);
    if (trimmed.empty()) {
        return {};
    }
    if (!isUsableTempo(tempo)) {
        return std::string(text);
    }
    const double seconds = positionSeconds(trimmed, tempo).value_or(0.0);
    if (target == SpotPositionFormat::minSecs) {
        return formatted(minutesSecondsMillis(seconds));
    }
    const ve::Tempo::Position p = tempo.position(seconds);
    // Holds the converted fields to the ranges parseBarsBeats enforces, so the text written here
    // can be read back unchanged by it.
    return formatted(BarsBeats{std::clamp(p.bar, 1, 9999), std::clamp(p.beat, 1, std::max(tempo.signature.beats, 1)),
                               std::clamp(p.tick, 0, ticksPerBeat - 1)});
}

} // namespace SpotPosition
} // namespace quenda
