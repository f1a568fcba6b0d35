/*
 * Defines equality, hashing and construction for tracks and their categories. Names go through
 * canonical comparison and canonical hashing together, so equal values also hash equally; a field
 * added to one side needs the same care on the other.
 */
#include <vEditorEngine/document/Track.h>

#include <vEditorEngine/internal/Hashing.h>

#include <SystemKit/text/Text.h>

namespace ve {

bool TrackCategory::operator==(const TrackCategory& other) const
{
    return color == other.color && sk::text::equalCanonical(name, other.name);
}

std::size_t TrackCategory::hash() const
{
    std::size_t seed = 0;
    internal::combine(seed, sk::text::hashCanonical(name));
    internal::combine(seed, std::hash<std::uint32_t>{}(color));
    return seed;
}

// The name member is declared before sourceName and so is initialised first: it copies the
// parameter before the next initialiser may move from it. Swapping the declarations would break
// that.
Track::Track(QUuid id, std::string name, std::vector<TrackClip> clips, std::int64_t index, TrackCategory category,
             std::optional<std::string> sourceName)
    : id(id)
    , name(name)
    , sourceName(sourceName.value_or(std::move(name)))
    , index(index)
    , clips(std::move(clips))
    , category(std::move(category))
{
}

bool Track::operator==(const Track& other) const
{
    return id == other.id && sk::text::equalCanonical(name, other.name)
           && sk::text::equalCanonical(sourceName, other.sourceName) && index == other.index && clips == other.clips
           && category == other.category;
}

std::size_t Track::hash() const
{
    std::size_t seed = 0;
    internal::combine(seed, internal::hashUuid(id));
    internal::combine(seed, sk::text::hashCanonical(name));
    internal::combine(seed, sk::text::hashCanonical(sourceName));
    internal::combine(seed, std::hash<std::int64_t>{}(index));
    // Mixing in the count makes the list's length part of the hash, ahead of the clips in their
    // order.
    internal::combine(seed, clips.size());
    for (const TrackClip& clip : clips) {
        internal::combine(seed, clip.hash());
    }
    internal::combine(seed, category.hash());
    return seed;
}

} // namespace ve
