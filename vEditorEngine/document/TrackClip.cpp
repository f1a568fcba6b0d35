/*
 * Builds, compares and edits clips as values, keeping timeline position, source position and
 * duration in step. The trims clamp to the file's extent and the minimum length, and the silence
 * edits turn detected sound regions into either new clips or a call to one of those trims. Regions
 * are in file seconds, so the silence trims compare them with the clip's source range and convert
 * the difference to a timeline position.
 */
#include <vEditorEngine/document/TrackClip.h>

#include <vEditorEngine/audio/SilenceDetector.h>
#include <vEditorEngine/internal/Hashing.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cmath>

namespace ve {

namespace {

double lengthToEndOfFile(const TrackModel& model, double sourceStart)
{
    const double rest = model.duration - sourceStart;
    return std::isnan(rest) ? 0 : std::max(0.0, rest);
}

// Seconds a silence trim keeps even where the sound inside the clip is shorter, unless the file's
// bounds leave less.
constexpr double silenceTrimMinimumLength = 0.05;

} // namespace

// The default duration reads the model parameter, which is still intact because duration is
// declared, and so initialized, before the model member that moves from it.
TrackClip::TrackClip(QUuid id, std::string name, sk::FileURL sourceURL, TrackModel model, double startTime,
                     double sourceStart, std::optional<double> duration)
    : id(id)
    , name(std::move(name))
    , startTime(startTime)
    , sourceStart(sourceStart)
    , duration(duration.value_or(lengthToEndOfFile(model, sourceStart)))
    , sourceURL(std::move(sourceURL))
    , model(std::move(model))
{
}

bool TrackClip::operator==(const TrackClip& other) const
{
    return id == other.id && sk::text::equalCanonical(name, other.name) && startTime == other.startTime
           && sourceStart == other.sourceStart && duration == other.duration && sourceURL == other.sourceURL
           && model == other.model;
}

// The name is hashed in canonical form because equality compares it that way; equal clips must
// hash alike.
std::size_t TrackClip::hash() const
{
    std::size_t seed = 0;
    internal::combine(seed, internal::hashUuid(id));
    internal::combine(seed, sk::text::hashCanonical(name));
    internal::combine(seed, internal::hashDouble(startTime));
    internal::combine(seed, internal::hashDouble(sourceStart));
    internal::combine(seed, internal::hashDouble(duration));
    internal::combine(seed, std::hash<std::string>{}(sourceURL.path().lexically_normal().native()));
    internal::combine(seed, model.hash());
    return seed;
}

TrackClip TrackClip::moved(double newStartTime) const
{
    TrackClip copy = *this;
    copy.startTime = newStartTime;
    return copy;
}

TrackClip TrackClip::trimmingStart(double t, double minimumLength) const
{
    // The file's start bounds the move last, as the file's end does in trimmingEnd: a clip whose
    // source ends sooner than the minimum length after the file's start starts at the file's start
    // rather than before it.
    const double fileStart = startTime - sourceStart;
    // With start 10, source start 2, duration 5 and minimum 0.05, the file starts at 8: t = 6
    // gives 8, and t = 20 gives 14.95.
    const double start = std::max(std::min(std::max(t, fileStart), startTime + duration - minimumLength), fileStart);
    // Negative when the clip grows to the left. Shifting the source start by it and taking it off
    // the duration keeps the end time fixed: a move from 10 to 8 turns source start 2 into 0 and
    // duration 5 into 7.
    const double delta = start - startTime;
    TrackClip copy = *this;
    copy.startTime = start;
    copy.sourceStart = sourceStart + delta;
    copy.duration = duration - delta;
    return copy;
}

// The file's end outranks the minimum length. With start 10, source start 2 and a 9-second file,
// the end cannot pass 17, so t = 20 gives duration 7.
TrackClip TrackClip::trimmingEnd(double t, double minimumLength) const
{
    // A clip whose source start lies past the file's end keeps no length rather than a negative one.
    const double end =
        std::max(std::min(std::max(t, startTime + minimumLength), startTime + model.duration - sourceStart), startTime);
    TrackClip copy = *this;
    copy.duration = end - startTime;
    return copy;
}

std::optional<std::pair<TrackClip, TrackClip>> TrackClip::split(double t) const
{
    // Strict bounds keep both halves from being empty, and the negated form also rejects a NaN
    // time.
    if (!(startTime < t && t < startTime + duration)) {
        return std::nullopt;
    }
    // Cutting a clip with start 10, source start 2 and duration 5 at 12 gives source 2 for 2
    // seconds, then source 4 for 3 seconds.
    const double left = t - startTime;
    TrackClip first(QUuid::createUuid(), name, sourceURL, model, startTime, sourceStart, left);
    TrackClip second(QUuid::createUuid(), name, sourceURL, model, t, sourceStart + left, duration - left);
    return std::make_pair(std::move(first), std::move(second));
}

// When the detector finds no region the list is empty, unlike the case without a pyramid, which
// returns the clip itself.
std::vector<TrackClip> TrackClip::soundRegionClips(std::optional<float> threshold, double minimumSilence,
                                                   double minimumSound) const
{
    if (model.pyramids.empty()) {
        return {*this};
    }
    std::vector<TrackClip> clips;
    for (const SilenceDetector::Segment& region : SilenceDetector::detectInPyramid(
             model.pyramids.front(), model.sampleRate, threshold, minimumSilence, minimumSound)) {
        clips.emplace_back(QUuid::createUuid(), name, sourceURL, model, startTime + region.start, region.start,
                           region.end - region.start);
    }
    return clips;
}

TrackClip TrackClip::trimmingLeadingSilence(std::optional<float> threshold, double minimumSilence,
                                            double minimumSound) const
{
    if (model.pyramids.empty()) {
        return *this;
    }
    const double a = sourceStart;
    const double b = sourceStart + duration;
    for (const SilenceDetector::Segment& region : SilenceDetector::detectInPyramid(
             model.pyramids.front(), model.sampleRate, threshold, minimumSilence, minimumSound)) {
        // Regions that merely touch the clip's range don't count. For source range 2 to 7 and a
        // region from 3 to 5, the lead is 1 second; a region already sounding at 2 gives 0 and no
        // trim.
        if (region.end > a && region.start < b) {
            const double lead = std::max(a, region.start) - a;
            return lead > 0 ? trimmingStart(startTime + lead, silenceTrimMinimumLength) : *this;
        }
    }
    // No sound within the clip leaves it whole rather than trimming it to nothing.
    return *this;
}

TrackClip TrackClip::trimmingTrailingSilence(std::optional<float> threshold, double minimumSilence,
                                             double minimumSound) const
{
    if (model.pyramids.empty()) {
        return *this;
    }
    const double a = sourceStart;
    const double b = sourceStart + duration;
    const std::vector<SilenceDetector::Segment> regions = SilenceDetector::detectInPyramid(
        model.pyramids.front(), model.sampleRate, threshold, minimumSilence, minimumSound);
    // Walks backwards to meet the last overlapping region first. If it ends at 5 in source range 2
    // to 7, the tail is 2 seconds and the clip's end moves back by that much.
    for (auto region = regions.rbegin(); region != regions.rend(); ++region) {
        if (region->start < b && region->end > a) {
            const double tail = b - std::min(b, region->end);
            return tail > 0 ? trimmingEnd(startTime + duration - tail, silenceTrimMinimumLength) : *this;
        }
    }
    return *this;
}

} // namespace ve
