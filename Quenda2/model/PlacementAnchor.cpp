/*
 * Turns a track list into anchors and finds the one that a requested name means. The lookup first
 * tries the names as given and falls back to case-folded keys, where it refuses to guess between
 * candidates. Equality and hash both treat names by canonical equivalence, which hash containers
 * depend on.
 */
#include <Quenda2/model/PlacementAnchor.h>

#include <Quenda2/model/TextRules.h>
#include <Quenda2/model/internal/Hashing.h>

#include <SystemKit/text/Text.h>

namespace quenda {

namespace {
std::string matchKey(std::string_view name)
{
    return sk::text::lowercased(canonicalName(name));
}
} // namespace

bool PlacementAnchor::operator==(const PlacementAnchor& other) const
{
    return sk::text::equalCanonical(name, other.name) && kind == other.kind && position == other.position;
}

std::vector<PlacementAnchor> PlacementAnchor::anchors(const std::vector<ptk::Track>& tracks)
{
    std::vector<PlacementAnchor> result;
    result.reserve(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!tracks[i].name.empty()) {
            // The index counts skipped tracks: for the names "A", "", "B" the second anchor has
            // position 2, not 1.
            result.push_back({tracks[i].name, tracks[i].type, static_cast<std::int64_t>(i)});
        }
    }
    return result;
}

std::optional<PlacementAnchor> PlacementAnchor::resolve(std::string_view requested,
                                                        const std::vector<PlacementAnchor>& anchors)
{
    for (const PlacementAnchor& anchor : anchors) {
        // With several tracks of this very name, the first in list order wins; ambiguity counts
        // only in the fallback below.
        if (sk::text::equalCanonical(anchor.name, requested)) {
            return anchor;
        }
    }
    const std::string wanted = matchKey(requested);
    // An empty key would otherwise match an anchor whose own key is empty.
    if (wanted.empty()) {
        return std::nullopt;
    }
    const PlacementAnchor* found = nullptr;
    for (const PlacementAnchor& anchor : anchors) {
        if (!sk::text::equalCanonical(matchKey(anchor.name), wanted)) {
            continue;
        }
        // A second match ends the search: "drums" finds nothing when both "Drums" and "DRUMS"
        // exist.
        if (found) {
            return std::nullopt;
        }
        found = &anchor;
    }
    return found ? std::optional(*found) : std::nullopt;
}

} // namespace quenda

std::size_t std::hash<quenda::PlacementAnchor>::operator()(const quenda::PlacementAnchor& anchor) const
{
    std::size_t seed = 0;
    quenda::internal::combineHash(seed, sk::text::hashCanonical(anchor.name));
    quenda::internal::combineHash(seed, std::size_t(anchor.kind));
    quenda::internal::combineHash(seed, std::hash<std::int64_t>()(anchor.position));
    return seed;
}
