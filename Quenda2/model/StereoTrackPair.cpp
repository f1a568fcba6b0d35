/*
 * Compares, hashes and codes a pair of track names with their merged name and a clip flag.
 * Equality, hash, encode and decode each cover the same four fields, so a new field has to be
 * added to all of them.
 */
#include <Quenda2/model/StereoTrackPair.h>

#include <Quenda2/model/internal/Hashing.h>

#include <SystemKit/text/Text.h>

namespace quenda {

bool StereoTrackPair::operator==(const StereoTrackPair& other) const
{
    using sk::text::equalCanonical;
    // The sides count: a pair with different left and right names does not equal the same pair
    // swapped.
    return equalCanonical(base, other.base) && equalCanonical(left, other.left) && equalCanonical(right, other.right)
           && hasClips == other.hasClips;
}

} // namespace quenda

std::size_t std::hash<quenda::StereoTrackPair>::operator()(const quenda::StereoTrackPair& pair) const
{
    using sk::text::hashCanonical;
    std::size_t seed = 0;
    // hashCanonical goes with equalCanonical: names that differ only in composed or decomposed
    // accents are equal and so must hash alike.
    for (std::size_t part :
         {hashCanonical(pair.base), hashCanonical(pair.left), hashCanonical(pair.right), std::size_t(pair.hasClips)}) {
        quenda::internal::combineHash(seed, part);
    }
    return seed;
}

namespace sk::coding {

Value Codec<quenda::StereoTrackPair>::encode(const quenda::StereoTrackPair& pair)
{
    return ObjectEncoder()
        .set("base", pair.base)
        .set("left", pair.left)
        .set("right", pair.right)
        .set("hasClips", pair.hasClips)
        .finish();
}

quenda::StereoTrackPair Codec<quenda::StereoTrackPair>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {
        .base = o.valueOr<std::string>("base", {}),
        .left = o.valueOr<std::string>("left", {}),
        .right = o.valueOr<std::string>("right", {}),
        .hasClips = o.valueOr("hasClips", true),
    };
}

} // namespace sk::coding
