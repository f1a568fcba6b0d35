/*
 * Works out which solo and mute changes a preview or a restore needs, and where on the timeline a
 * print has clips. An isolation plan is built by comparing wanted and current track states, so it
 * holds differences only, and is then turned into an ordered list of commands. The clip map counts
 * clips per time bucket, scales the counts to 0 to 1, and can be resampled over a window with the
 * same number of buckets. Unusable input to either map function yields the shared empty map.
 */
#include <Quenda2/model/PrintPreview.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cmath>

namespace quenda {
namespace {

using ptk::TrackIsolationState;
using sk::text::CanonicalSet;

bool sameLists(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return sk::text::equalCanonical(x, y); });
}

template <class Predicate>
std::vector<std::string> namesWhere(const std::vector<TrackIsolationState>& tracks, Predicate predicate)
{
    std::vector<std::string> names;
    for (const TrackIsolationState& track : tracks) {
        if (predicate(track)) {
            names.push_back(track.name);
        }
    }
    return names;
}

// floor(x) as an index within [low, high]; NaN is `low`, so no conversion is ever undefined.
std::int64_t clampedFloor(double x, std::int64_t low, std::int64_t high)
{
    // Written as a negation because comparisons with NaN are false, which sends NaN into this
    // branch.
    if (!(x > static_cast<double>(low))) {
        return low;
    }
    // Has to precede the cast below: converting a double too large for the integer type is
    // undefined. Infinity also ends here. Within [0, 9], 3.7 gives 3 and 12.0 gives 9.
    if (x >= static_cast<double>(high)) {
        return high;
    }
    return std::max(low, static_cast<std::int64_t>(std::floor(x)));
}

} // namespace

bool PreviewIsolationWrite::operator==(const PreviewIsolationWrite& other) const
{
    return control == other.control && enabled == other.enabled && sameLists(names, other.names);
}

bool PreviewIsolationPlan::operator==(const PreviewIsolationPlan& other) const
{
    return sameLists(soloOn, other.soloOn) && sameLists(soloOff, other.soloOff) && sameLists(muteOn, other.muteOn)
           && sameLists(muteOff, other.muteOff);
}

PreviewIsolationPlan PreviewIsolationPlan::build(const std::vector<std::string>& printTrackNames, bool solo,
                                                 const std::vector<TrackIsolationState>& current)
{
    const std::vector<std::string> allNames = namesWhere(current, [](const auto&) { return true; });
    const CanonicalSet sessionNames(allNames.begin(), allNames.end());
    std::vector<std::string> targets;
    for (const std::string& name : printTrackNames) {
        // Names the session does not have are dropped, so the plan asks for no change to a missing
        // track. The rest keep the print's order.
        if (sessionNames.contains(name)) {
            targets.push_back(name);
        }
    }
    const CanonicalSet targetSet(targets.begin(), targets.end());
    const std::vector<std::string> soloed = namesWhere(current, [](const auto& t) { return t.isSoloed; });
    const std::vector<std::string> muted = namesWhere(current, [](const auto& t) { return t.isMuted; });
    const CanonicalSet soloedSet(soloed.begin(), soloed.end());
    const CanonicalSet mutedSet(muted.begin(), muted.end());

    PreviewIsolationPlan plan;
    // With print tracks A and B while B and C are soloed, soloOn becomes A and soloOff becomes C.
    // B is already right and appears in neither list.
    if (solo) {
        std::copy_if(targets.begin(), targets.end(), std::back_inserter(plan.soloOn),
                     [&](const std::string& name) { return !soloedSet.contains(name); });
        std::copy_if(soloed.begin(), soloed.end(), std::back_inserter(plan.soloOff),
                     [&](const std::string& name) { return !targetSet.contains(name); });
    } else {
        // Every solo goes, even on the print's own tracks, since a remaining solo would silence
        // the rest of the mix. Tracks muted beforehand stay muted, as muteOff is left empty.
        plan.soloOff = soloed;
        std::copy_if(targets.begin(), targets.end(), std::back_inserter(plan.muteOn),
                     [&](const std::string& name) { return !mutedSet.contains(name); });
    }
    return plan;
}

PreviewIsolationPlan PreviewIsolationPlan::buildForBounce(const std::vector<TrackIsolationState>& saved,
                                                          const std::vector<TrackIsolationState>& current)
{
    CanonicalSet savedSoloed;
    CanonicalSet savedMuted;
    // States are looked up by name, so among saved tracks sharing a name, one soloed or muted
    // track sets that state for all of them.
    for (const TrackIsolationState& track : saved) {
        if (track.isSoloed) {
            savedSoloed.insert(track.name);
        }
        if (track.isMuted) {
            savedMuted.insert(track.name);
        }
    }
    PreviewIsolationPlan plan;
    // Walking the current tracks is what leaves out those that are gone. A track added since the
    // save is in neither set, so its solo or mute is switched off.
    for (const TrackIsolationState& track : current) {
        const bool wasSoloed = savedSoloed.contains(track.name);
        const bool wasMuted = savedMuted.contains(track.name);
        if (!track.isSoloed && wasSoloed) {
            plan.soloOn.push_back(track.name);
        }
        if (track.isSoloed && !wasSoloed) {
            plan.soloOff.push_back(track.name);
        }
        if (!track.isMuted && wasMuted) {
            plan.muteOn.push_back(track.name);
        }
        if (track.isMuted && !wasMuted) {
            plan.muteOff.push_back(track.name);
        }
    }
    return plan;
}

std::vector<PreviewIsolationWrite> PreviewIsolationPlan::writes() const
{
    using Control = PreviewIsolationWrite::Control;
    std::vector<PreviewIsolationWrite> result;
    const auto add = [&](Control control, const std::vector<std::string>& names, bool enabled) {
        if (!names.empty()) {
            result.push_back({control, names, enabled});
        }
    };
    // In a plan from either builder, no name is in both the on and the off list of the same
    // control, so these commands do not undo one another.
    add(Control::solo, soloOff, false);
    add(Control::solo, soloOn, true);
    add(Control::mute, muteOff, false);
    add(Control::mute, muteOn, true);
    return result;
}

const PrintClipMap& PrintClipMap::empty()
{
    // Built on first use and kept for the rest of the program, so the returned reference stays
    // valid.
    static const PrintClipMap map;
    return map;
}

PrintClipMap PrintClipMap::build(const std::vector<ptk::SessionTrackImport>& tracks, std::int64_t bucketCount)
{
    struct Span {
        double start;
        double end;
    };
    std::vector<Span> clips;
    for (const ptk::SessionTrackImport& track : tracks) {
        for (const ptk::SessionClipImport& clip : track.clips) {
            // A clip without a duration counts as having zero length; it still marks buckets,
            // thanks to the minimum width applied below.
            const double end = clip.startTime + clip.duration.value_or(0.0);
            // One infinite or NaN value would spoil the overall length, and with it the width of
            // every bucket.
            if (std::isfinite(clip.startTime) && std::isfinite(end)) {
                clips.push_back({clip.startTime, end});
            }
        }
    }
    if (bucketCount <= 0 || clips.empty()) {
        return empty();
    }
    // Starts from a real clip end rather than 0, so clips that all end at or before zero leave a
    // length that the next check rejects.
    double duration = clips.front().end;
    for (const Span& clip : clips) {
        duration = std::max(duration, clip.end);
    }
    if (!(duration > 0)) {
        return empty();
    }
    const double width = duration / static_cast<double>(bucketCount);
    const std::int64_t last = bucketCount - 1;
    std::vector<std::int64_t> counters(static_cast<std::size_t>(bucketCount), 0);
    for (const Span& clip : clips) {
        // The buckets begin at time 0, so the part of a clip before that is cut off.
        const double start = clip.start < 0 ? 0.0 : clip.start;
        const std::int64_t first = clampedFloor(start / width, 0, last);
        // Treats a clip as at least one bucket wide. With a length of 10 in 5 buckets, the width
        // is 2: a clip from 3 to 7 marks buckets 1 to 3, and one of zero length at 3 marks 1 and
        // 2. An end at 10 would give index 5 and is held to 4.
        const std::int64_t final = clampedFloor(std::max(clip.end, start + width) / width, first, last);
        for (std::int64_t bucket = first; bucket <= final; ++bucket) {
            ++counters[static_cast<std::size_t>(bucket)];
        }
    }
    const std::int64_t busiest = *std::max_element(counters.begin(), counters.end());
    if (busiest < 1) {
        return empty();
    }
    PrintClipMap map;
    map.duration = duration;
    map.activity.reserve(counters.size());
    for (std::int64_t counter : counters) {
        // Counts of 1, 2 and 4 become 0.25, 0.5 and 1. The check above rules out division by zero.
        map.activity.push_back(static_cast<float>(static_cast<double>(counter) / static_cast<double>(busiest)));
    }
    return map;
}

PrintClipMap PrintClipMap::activityBuckets(double windowStart, double windowEnd) const
{
    const double a = windowStart;
    const double b = windowEnd;
    // The negated comparison also rejects a NaN duration.
    if (!std::isfinite(a) || !std::isfinite(b) || !(a < b) || !(duration > 0) || activity.empty()) {
        return empty();
    }
    const auto n = static_cast<std::int64_t>(activity.size());
    const double sourceWidth = duration / static_cast<double>(n);
    PrintClipMap window;
    // Holds the window's length only; bucket positions in the result count from windowStart, not
    // from the start of the session.
    window.duration = b - a;
    window.isMeasured = isMeasured;
    window.activity.reserve(activity.size());
    for (std::int64_t f = 0; f < n; ++f) {
        // Both edges are computed from the bucket number, not by adding up a step. Rounding errors
        // do not accumulate, and one bucket's end equals the next one's start.
        const double h = a + static_cast<double>(f) * (b - a) / static_cast<double>(n);
        const double r = a + static_cast<double>(f + 1) * (b - a) / static_cast<double>(n);
        float value = 0;
        if (r > 0 && h < duration) {
            // Computed as reals first: only a non-empty range inside [0, n - 1] becomes indices.
            const double low = std::max(0.0, std::floor(h / sourceWidth));
            // Rounding up and subtracting one leaves out a source bucket that is merely touched at
            // its start. With source buckets 2 wide, a range from 3 to 4 reads bucket 1 alone,
            // while 3 to 5 reads 1 and 2.
            const double high = std::min(static_cast<double>(n - 1), std::ceil(r / sourceWidth) - 1);
            // Rounding near the end of the map can put low past the last bucket; the value then
            // stays 0.
            if (low <= high) {
                for (auto source = static_cast<std::int64_t>(low); source <= static_cast<std::int64_t>(high);
                     ++source) {
                    // Takes the maximum rather than a mean, so a short busy spot keeps its height
                    // when one window bucket covers many source buckets.
                    value = std::max(value, activity[static_cast<std::size_t>(source)]);
                }
            }
        }
        window.activity.push_back(value);
    }
    return window;
}

} // namespace quenda
