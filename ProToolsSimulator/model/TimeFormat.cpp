/*
 * Converts positions between sample counts and the text of each time scale. formatTime writes a
 * position and parseTime reads one back in a given scale, while parseTimeOfAnyType picks the scale
 * from the separators in the text. The parsers cut the text into trimmed fields, check each one
 * and return nothing if a field does not fit. Neither direction sees a session: bars and ticks
 * rest on the fixed 4/4 and 120 beats a minute below, and time code on 30 frames a second.
 */
#include <ProToolsSimulator/model/TimeFormat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace ptsim {

namespace {

constexpr int framesPerSecond = 30;
constexpr int ticksPerSecond = 1920; // 960 a beat at 120 beats a minute
constexpr int ticksPerBeat = 960;
constexpr int beatsPerBar = 4;
constexpr int filmFramesPerSecond = 24;
constexpr int framesPerFoot = 16;

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Returns at least one part, and keeps empty ones: "1:" gives "1" and "". The number parsers
// refuse an empty part, so a dangling separator makes the time invalid. The parts are views into
// `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// from_chars takes no leading plus, so it is removed first. The test on `end` refuses trailing
// characters, as in "12a", and a number too large for long long comes back as an error.
std::optional<long long> wholeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// from_chars also reads "inf" and "nan", which the isfinite test turns away before they reach any
// arithmetic.
std::optional<double> decimal(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

long long fromSeconds(double seconds, int sampleRate)
{
    return std::llround(seconds * sampleRate);
}

std::optional<long long> parseMinSecs(std::string_view text, int sampleRate)
{
    const auto parts = split(text, ':');
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    double seconds = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto value = decimal(parts[i]);
        if (!value || *value < 0) {
            return std::nullopt;
        }
        // Each field moves the earlier ones up by a factor of 60, so two and three fields need no
        // separate cases: "1:02:03.5" goes 1, 62, 3723.5. Fields are not held below 60, so "0:90"
        // is 90 seconds.
        seconds = seconds * 60 + *value;
    }
    return fromSeconds(seconds, sampleRate);
}

std::optional<long long> parseTimeCode(std::string_view text, int sampleRate)
{
    auto parts = split(text, ':');
    if (parts.size() == 3 && parts[2].find(';') != std::string_view::npos) {
        // drop-frame form "hh:mm:ss;ff"
        const auto last = parts[2];
        // `last` is its own copy of the view, so it stays whole when parts[2] is narrowed and
        // remains usable if push_back reallocates the list.
        parts[2] = last.substr(0, last.find(';'));
        parts.push_back(last.substr(last.find(';') + 1));
    }
    if (parts.size() != 4) {
        return std::nullopt;
    }
    long long total = 0;
    const long long scale[4] = {3600, 60, 1, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto value = wholeNumber(parts[i]);
        if (!value || *value < 0) {
            return std::nullopt;
        }
        total += *value * scale[i];
    }
    const auto frames = wholeNumber(parts[3]);
    if (!frames || *frames < 0 || *frames >= framesPerSecond) {
        return std::nullopt;
    }
    // Multiplying before dividing keeps the fraction until the end. At 48000, "01:00:00:15" is
    // 172800000 + 15 * 48000 / 30 = 172824000.
    return total * sampleRate + *frames * sampleRate / framesPerSecond;
}

std::optional<long long> parseBarsBeats(std::string_view text, int sampleRate)
{
    const auto parts = split(text, '|');
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    const auto bar = wholeNumber(parts[0]);
    const auto beat = wholeNumber(parts[1]);
    const auto tick = parts.size() == 3 ? wholeNumber(parts[2]) : std::optional<long long>(0);
    if (!bar || !beat || !tick || *bar < 1 || *beat < 1 || *beat > beatsPerBar || *tick < 0 || *tick >= ticksPerBeat) {
        return std::nullopt;
    }
    // Bars and beats count from 1 and ticks from 0, so "1|1" is sample 0. "2|3|480" is (4 + 2) *
    // 960 + 480 = 6240 ticks, or 156000 samples at 48000.
    const long long ticks = ((*bar - 1) * beatsPerBar + (*beat - 1)) * ticksPerBeat + *tick;
    return ticks * sampleRate / ticksPerSecond;
}

std::optional<long long> parseFeetFrames(std::string_view text, int sampleRate)
{
    const auto parts = split(text, '+');
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const auto feet = wholeNumber(parts[0]);
    const auto frames = decimal(parts[1]);
    if (!feet || !frames || *feet < 0 || *frames < 0) {
        return std::nullopt;
    }
    // The frames may have a fraction and may exceed 15. "2+08" is 40 frames, 1.667 seconds at 24 a
    // second, which rounds to 80000 samples at 48000.
    const double totalFrames = static_cast<double>(*feet * framesPerFoot) + *frames;
    return fromSeconds(totalFrames / filmFramesPerSecond, sampleRate);
}

} // namespace

std::string formatTime(long long samples, TimeType type, int sampleRate)
{
    // A negative position is shown as 0, and a rate below 1 counts as 1 so that the divisions
    // below never divide by zero.
    samples = std::max(0LL, samples);
    const long long rate = std::max(1, sampleRate);
    char text[64];
    switch (type) {
    case TimeType::samples:
        return std::to_string(samples);
    case TimeType::ticks:
        return std::to_string(samples * ticksPerSecond / rate);
    case TimeType::frames:
        return std::to_string(samples * framesPerSecond / rate);
    case TimeType::seconds:
        std::snprintf(text, sizeof text, "%.6f", static_cast<double>(samples) / rate);
        return text;
    case TimeType::minSecs: {
        // Rounded to whole milliseconds before it is split, so that a carry reaches the minutes:
        // 2879981 samples at 48000, 59.9996 seconds, give "1:00.000" and not "0:60.000".
        const long long millis = (samples * 1000 + rate / 2) / rate;
        const long long hours = millis / 3'600'000;
        const long long minutes = (millis / 60'000) % 60;
        const double seconds = static_cast<double>(millis % 60'000) / 1000.0;
        if (hours > 0) {
            std::snprintf(text, sizeof text, "%lld:%02lld:%06.3f", hours, minutes, seconds);
        } else {
            std::snprintf(text, sizeof text, "%lld:%06.3f", millis / 60'000, seconds);
        }
        return text;
    }
    case TimeType::timeCode: {
        const long long wholeSeconds = samples / rate;
        // Only the samples past the last whole second are scaled, and a started frame is not
        // counted: 47999 samples at 48000 are still frame 29.
        const long long frames = (samples % rate) * framesPerSecond / rate;
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld", wholeSeconds / 3600, (wholeSeconds / 60) % 60,
                      wholeSeconds % 60, frames);
        return text;
    }
    case TimeType::barsBeats: {
        const long long ticks = samples * ticksPerSecond / rate;
        const long long beats = ticks / ticksPerBeat;
        // The reverse of parseBarsBeats: 156000 samples at 48000 are 6240 ticks, six beats and 480
        // ticks, hence "2|3|480".
        std::snprintf(text, sizeof text, "%lld|%lld|%03lld", beats / beatsPerBar + 1, beats % beatsPerBar + 1,
                      ticks % ticksPerBeat);
        return text;
    }
    case TimeType::feetFrames: {
        const long long frames = samples * filmFramesPerSecond / rate;
        std::snprintf(text, sizeof text, "%lld+%02lld", frames / framesPerFoot, frames % framesPerFoot);
        return text;
    }
    }
    // Reached only by a value that matches none of the cases, since each of them returns.
    return std::to_string(samples);
}

std::optional<long long> parseTime(std::string_view text, TimeType type, int sampleRate)
{
    text = trim(text);
    const long long rate = std::max(1, sampleRate);
    switch (type) {
    case TimeType::samples: {
        const auto value = wholeNumber(text);
        return value && *value >= 0 ? value : std::nullopt;
    }
    case TimeType::ticks: {
        const auto value = wholeNumber(text);
        // Cuts off the fraction of a sample, unlike the scales that go through fromSeconds and
        // round.
        return value && *value >= 0 ? std::optional<long long>(*value * rate / ticksPerSecond) : std::nullopt;
    }
    case TimeType::frames: {
        const auto value = wholeNumber(text);
        return value && *value >= 0 ? std::optional<long long>(*value * rate / framesPerSecond) : std::nullopt;
    }
    case TimeType::seconds: {
        const auto value = decimal(text);
        return value && *value >= 0 ? std::optional<long long>(fromSeconds(*value, sampleRate)) : std::nullopt;
    }
    case TimeType::minSecs:
        return parseMinSecs(text, sampleRate);
    case TimeType::timeCode:
        return parseTimeCode(text, sampleRate);
    case TimeType::barsBeats:
        return parseBarsBeats(text, sampleRate);
    case TimeType::feetFrames:
        return parseFeetFrames(text, sampleRate);
    }
    return std::nullopt;
}

// The order of the tests matters, since a later one relies on the earlier separators being absent.
// A whole number without separators is read as samples, so ticks and plain frame counts can be
// entered only through parseTime.
std::optional<long long> parseTimeOfAnyType(std::string_view text, int sampleRate)
{
    text = trim(text);
    if (text.find('|') != std::string_view::npos) {
        return parseBarsBeats(text, sampleRate);
    }
    // A leading plus is a sign and not the feet separator: "+480" goes on to be read as 480
    // samples, "2+08" as feet and frames.
    if (text.find('+') != std::string_view::npos && text.front() != '+') {
        return parseFeetFrames(text, sampleRate);
    }
    const auto colons = std::count(text.begin(), text.end(), ':');
    // Three colons or a semicolon mean time code; one or two colons are left to minutes and
    // seconds, so "1:30" is 90 seconds.
    if (colons == 3 || text.find(';') != std::string_view::npos) {
        return parseTimeCode(text, sampleRate);
    }
    if (colons > 0) {
        return parseMinSecs(text, sampleRate);
    }
    // The point alone separates seconds from samples: at 48000, "2.0" is sample 96000 and "2" is
    // sample 2.
    if (text.find('.') != std::string_view::npos) {
        return parseTime(text, TimeType::seconds, sampleRate);
    }
    return parseTime(text, TimeType::samples, sampleRate);
}

} // namespace ptsim
