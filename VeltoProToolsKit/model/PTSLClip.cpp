/*
 * Builds a clip from one JSON record and compares clips. fromPTSL reads each time through seconds,
 * which yields none instead of failing, so a clip may lack some of its times; sourceDuration and
 * operator== both allow for that.
 */
#include <VeltoProToolsKit/model/PTSLClip.h>

#include <VeltoProToolsKit/model/internal/PTSLRecord.h>

#include <SystemKit/text/Text.h>

namespace ptk {
namespace {

// {"position": 96000, "time_type": "TLType_Samples"} at 48000 Hz → 2.0 s. Positions in any
// other unit (ticks, time code, bars and beats) are not converted.
std::optional<double> seconds(const sk::coding::Object& entry, std::string_view key, double sampleRate)
{
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(sampleRate > 0)) {
        return std::nullopt;
    }
    const sk::coding::Object* point = internal::recordAt(entry, key);
    if (!point) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> position = internal::wholeNumberAt(*point, "position");
    const std::string* timeType = internal::textAt(*point, "time_type");
    if (!position || !timeType || timeType->find("Samples") == std::string::npos) {
        return std::nullopt;
    }
    return static_cast<double>(*position) / sampleRate;
}

} // namespace

PTSLClip PTSLClip::fromPTSL(const sk::coding::Object& entry, double sampleRate)
{
    return {internal::textOrEmptyAt(entry, "file_id"), internal::textOrEmptyAt(entry, "clip_full_name"),
            seconds(entry, "start_point", sampleRate), seconds(entry, "src_start_point", sampleRate),
            seconds(entry, "src_end_point", sampleRate)};
}

std::optional<double> PTSLClip::sourceDuration() const
{
    // Source times of 1.0 and 2.5 give 1.5; equal or reversed ends give none, so a returned
    // duration is above zero.
    if (sourceStart && sourceEnd && *sourceEnd > *sourceStart) {
        return *sourceEnd - *sourceStart;
    }
    return std::nullopt;
}

bool PTSLClip::operator==(const PTSLClip& other) const
{
    // Two absent times compare equal, an absent and a present one do not; present times must match
    // exactly, without tolerance.
    return timelineStart == other.timelineStart && sourceStart == other.sourceStart && sourceEnd == other.sourceEnd
           && sk::text::equalCanonical(fileID, other.fileID) && sk::text::equalCanonical(name, other.name);
}

} // namespace ptk
