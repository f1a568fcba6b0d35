#include <vEditorEngine/document/TrackClip.h>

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

} // namespace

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

} // namespace ve
