#include <Quenda2/automation/tracks/TrackNaming.h>

#include <Quenda2/automation/tracks/UniqueTrackName.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace quenda {

namespace {

// Names collide when their lower-cased forms are canonically equal: Kick and kick do, Kick and
// "Kick " do not.
std::string collisionKey(std::string_view name)
{
    return sk::text::nfc(sk::text::lowercased(name));
}

std::vector<std::string> collisionFreeNames(const std::vector<std::string>& desired, sk::text::CanonicalSet taken)
{
    std::unordered_map<std::string, std::size_t> wanted;
    for (const std::string& name : desired) {
        ++wanted[collisionKey(name)];
    }

    // A free name stays when it cannot be mistaken for a sibling: it ends in a numeral or is
    // wanted once. The others are numbered afterwards, so a kept name is never taken from them.
    std::vector<std::optional<std::string>> kept(desired.size());
    for (std::size_t i = 0; i < desired.size(); ++i) {
        std::string key = collisionKey(desired[i]);
        if (!taken.contains(key) && (endsInNumeral(desired[i]) || wanted[key] == 1)) {
            kept[i] = desired[i];
            taken.insert(std::move(key));
        }
    }

    std::vector<std::string> result;
    result.reserve(desired.size());
    for (std::size_t i = 0; i < desired.size(); ++i) {
        if (kept[i]) {
            result.push_back(*kept[i]);
            continue;
        }
        std::string assigned = uniqueTrackName(desired[i], taken);
        taken.insert(collisionKey(assigned));
        result.push_back(std::move(assigned));
    }
    return result;
}

template <class Names> sk::text::CanonicalSet takenKeys(const Names& names)
{
    sk::text::CanonicalSet taken;
    for (const std::string& name : names) {
        taken.insert(collisionKey(name));
    }
    return taken;
}

} // namespace

std::vector<std::string> TrackNaming::finalTrackNames(const std::vector<std::string>& desired,
                                                      const sk::text::CanonicalSet& namesInUse)
{
    return collisionFreeNames(desired, takenKeys(namesInUse));
}

std::vector<std::string> TrackNaming::proposedTrackNames(const std::vector<std::string>& desired,
                                                         const std::vector<std::string>& existing)
{
    return collisionFreeNames(desired, takenKeys(existing));
}

} // namespace quenda
