#pragma once
// The two written forms of a spot position and the pure text operations behind the spot entry:
// "%d:%02d.%03d" (minutes, seconds, milliseconds) and "%d|%d|%03d" (bar, beat, tick at 480 ticks
// to the beat), read, converted to seconds at the editor's tempo and rewritten in either form.
#include <vEditorEngine/document/Tempo.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quenda {

enum class SpotPositionFormat { minSecs, barsBeats };
inline constexpr std::array allSpotPositionFormats{SpotPositionFormat::minSecs, SpotPositionFormat::barsBeats};
// "Min:Secs", "Bars|Beats": also the format menu's items.
std::string_view rawValue(SpotPositionFormat format);
std::optional<SpotPositionFormat> spotPositionFormatFromRaw(std::string_view raw);

namespace SpotPosition {

struct MinSecs {
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    bool operator==(const MinSecs&) const = default;
};

struct BarsBeats {
    int bar = 1;
    int beat = 1;
    int tick = 0;
    bool operator==(const BarsBeats&) const = default;
};

inline constexpr int ticksPerBeat = 480;

// A whole number in ASCII digits only; none for an empty text, any other character or a value
// beyond the 64-bit range.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

// Negative seconds count as 0; minutes stop at 999.
MinSecs minutesSecondsMillis(double seconds);
// "2|1|000", "3|9" (beat capped to the bar), bar capped at 9999, tick held in 0…479.
std::optional<BarsBeats> parseBarsBeats(std::string_view text, int beatsPerBar);
// "1:02.500", "1:2.5", "75" (a lone number is seconds, held at 59), ".5" as 500 ms.
std::optional<MinSecs> parseMinSecs(std::string_view text);
// Whether conversions at this tempo mean anything: a positive, finite tempo, at least one beat to
// the bar and a note value of 1 to 1920. The editor never holds another, but a resumed or
// hand-made tempo could.
bool isUsableTempo(const ve::Tempo& tempo);
// Bars|Beats is tried first; none for a text in neither form, or a tempo that is not usable.
std::optional<double> positionSeconds(std::string_view text, const ve::Tempo& tempo);
// The canonical text of the target form; empty for an empty text; an unreadable text converts
// as 0 seconds. At a tempo that is not usable the text comes back as typed.
std::string normalisedPosition(std::string_view text, SpotPositionFormat target, const ve::Tempo& tempo);
std::string formatted(const MinSecs& value);
std::string formatted(const BarsBeats& value);

} // namespace SpotPosition
} // namespace quenda
