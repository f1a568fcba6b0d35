// Finding mono left/right pairs by their track names, and interleaving their source files so the
// editor shows each pair as one stereo lane. No Pro Tools needed.

#include <Quenda2/automation/tracks/ProToolsStereoCombine.h>

#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/AudioLog.h>
#include <Quenda2/automation/tracks/StereoPairMerger.h>

#include <SystemKit/concurrency/ThreadedJobs.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace quenda {

using sk::log::pub;

namespace {

using URLSet = std::set<sk::FileURL, ProToolsStereoCombine::FileURLOrder>;

// Clips of the two sides belong together when they start on the same whole millisecond. A start
// that is not a finite number of seconds, or lies beyond what a millisecond count holds, has no
// key and matches nothing.
std::optional<std::int64_t> startKey(double startTime)
{
    // Rounding absorbs tiny differences between the two sides: 1.2496 s and 1.2504 s both give
    // 1250, while 1.2506 s gives 1251.
    const double milliseconds = std::round(startTime * 1000.0); // halves away from zero
    constexpr double limit = 9.2e18;                            // inside the range of std::int64_t
    // Checked before the cast, since converting a double that does not fit the integer is
    // undefined behaviour. A NaN or infinite start stays non-finite through the multiplication, so
    // testing the product covers the input too.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(milliseconds);
}

// One left and one right source file to interleave. A pair of tracks can need several jobs; they
// all carry the pair's base, which is how the results find their way back to the pair whatever
// order they finish in.
struct MergeJob {
    std::string base;
    sk::FileURL left;
    sk::FileURL right;
};

// Outcome of one job, with either merged or failure filled in. The left file is carried along
// because it is the key under which a clip later looks up its merged file.
struct MergeResult {
    std::string base;
    sk::FileURL left;
    std::optional<sk::FileURL> merged;
    std::optional<CoreError> failure;
};

// One merge, on a worker thread; its failure is returned, not thrown.
MergeResult merge(const MergeJob& job)
{
    MergeResult result{job.base, job.left, std::nullopt, std::nullopt};
    try {
        result.merged = StereoPairMerger::merge(job.left, job.right, job.base, /*mono=*/false);
    } catch (const CoreError& error) {
        result.failure = error;
    } catch (...) {
        // Anything that is not a CoreError is wrapped in one that names the base, so runMergeJobs
        // can log every failure through description().
        result.failure = CoreError::automationFailed("StereoPairMerger '" + job.base
                                                     + "': " + sk::describe(std::current_exception()));
    }
    return result;
}

// Runs the jobs at most `concurrency` at a time; the results in the order they finished.
QCoro::Task<std::vector<MergeResult>> runMergeJobs(std::vector<MergeJob> jobs, std::size_t concurrency)
{
    std::vector<std::function<MergeResult()>> merges;
    for (MergeJob& job : jobs) {
        // Each closure owns its job, so the worker threads hold no reference into the jobs vector.
        merges.emplace_back([job = std::move(job)] { return merge(job); });
    }
    auto merging = sk::runOnThreads(std::move(merges), concurrency, "stereo merge");
    std::vector<MergeResult> finished = co_await std::move(merging);
    // Failures are logged here, after the await has delivered the results, and not in merge() on
    // the workers. The failed results are still returned, because the caller needs them to drop
    // their pairs.
    for (const MergeResult& result : finished) {
        if (result.failure) {
            audioLogger().notice("stereoCombine: '", pub(result.base), "' not interleaved (",
                                 pub(result.failure->description()), ") \u2014 the pair stays two lanes");
        }
    }
    co_return finished;
}

// Lanes by name, the first of a name winning.
sk::text::CanonicalMap<const ptk::SessionTrackImport*> lanesByName(const std::vector<ptk::SessionTrackImport>& tracks)
{
    // The map points into the caller's vector, so that vector must outlive it and must not be
    // changed or moved from while the map is in use.
    sk::text::CanonicalMap<const ptk::SessionTrackImport*> lanes;
    for (const ptk::SessionTrackImport& track : tracks) {
        lanes.try_emplace(track.name, &track);
    }
    return lanes;
}

// The merges one pair needs: each left clip with the right clip that starts on its millisecond,
// each left source file once.
std::vector<MergeJob> jobsOfPair(const StereoTrackPair& pair, const ptk::SessionTrackImport& left,
                                 const ptk::SessionTrackImport& right)
{
    std::map<std::int64_t, const ptk::SessionClipImport*> rightByStart;
    for (const ptk::SessionClipImport& clip : right.clips) {
        if (const std::optional<std::int64_t> key = startKey(clip.startTime)) {
            // When two right clips share a millisecond, try_emplace keeps the one listed first.
            rightByStart.try_emplace(*key, &clip);
        }
    }
    std::vector<MergeJob> jobs;
    URLSet matchedLefts;
    for (const ptk::SessionClipImport& clip : left.clips) {
        // Left clips at 0.0 s and 2.0 s against right clips at 0.0004 s and 3.0 s compare keys 0
        // and 2000 with 0 and 3000, which gives one job.
        const std::optional<std::int64_t> key = startKey(clip.startTime);
        const auto match = key ? rightByStart.find(*key) : rightByStart.end();
        // The order of the tests matters: a left file is recorded only once it has found a
        // partner, so a clip without one does not use up the file's turn for a later clip that
        // matches. A file used by several matching clips keeps its first partner.
        if (match == rightByStart.end() || !matchedLefts.insert(clip.fileURL).second) {
            continue;
        }
        jobs.push_back({pair.base, clip.fileURL, match->second->fileURL});
    }
    return jobs;
}

} // namespace

// Indexes the names by stem and side, joins the two sides on the stem, then names the pairs in
// track order. Names with no channel marker, or with nothing besides it, take no part.
// collapsePairs() runs this again on the same names and relies on getting the same bases.
std::vector<StereoTrackPair> ProToolsStereoCombine::detectPairs(const std::vector<std::string>& names)
{
    // The first name of a stem on each side wins; stems match letter case included.
    sk::text::CanonicalMap<std::size_t> lefts;
    sk::text::CanonicalMap<std::size_t> rights;
    std::vector<std::string> stems(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::optional<StereoPairMerger::ChannelSuffix> marker = StereoPairMerger::splitChannelSuffix(names[i]);
        if (!marker || marker->stem.empty()) {
            continue;
        }
        // Copied before the next line moves the stem into the map; the naming step below still
        // needs it by index.
        stems[i] = marker->stem;
        (marker->isRight ? rights : lefts).try_emplace(std::move(marker->stem), i);
    }

    // A pair stands where the earlier of its two names stands.
    std::vector<std::tuple<std::size_t, std::size_t, std::size_t>> candidates; // order, left, right
    for (const auto& [stem, leftIndex] : lefts) {
        if (const auto right = rights.find(stem); right != rights.end()) {
            candidates.emplace_back(std::min(leftIndex, right->second), leftIndex, right->second);
        }
    }
    // Tuples compare by their first member: a pair at positions 5 and 2 has order 2 and goes ahead
    // of one at 3 and 4. Unsorted, the pairs would follow the map's order of stems, and so would
    // the handing out of names below.
    std::sort(candidates.begin(), candidates.end());

    // All track names start out as taken, and each new base is added at once so that the next
    // pair's naming sees it.
    sk::text::CanonicalSet namesInUse(names.begin(), names.end());
    std::vector<StereoTrackPair> pairs;
    for (const auto& [order, leftIndex, rightIndex] : candidates) {
        std::string base = TrackNaming::finalTrackNames({stems[leftIndex]}, namesInUse).front();
        namesInUse.insert(base);
        // The final true is provisional, as names tell nothing about clips; collapsePairs() sets
        // hasClips from the real counts.
        pairs.push_back(StereoTrackPair{std::move(base), names[leftIndex], names[rightIndex], true});
    }
    return pairs;
}

// Turns names into pairs and pairs into jobs, runs them, then has collapsePairs() fold the pairs
// whose merges succeeded and points the folded clips at the merged files. With interleave off, no
// pairs or no matching clips, the tracks come back as they were, with no pairs and no originals.
QCoro::Task<ProToolsStereoCombine::SessionPairs>
ProToolsStereoCombine::detectPairsInSession(std::vector<ptk::SessionTrackImport> tracks, bool interleave)
{
    std::vector<StereoTrackPair> pairs;
    if (interleave) {
        std::vector<std::string> names;
        for (const ptk::SessionTrackImport& track : tracks) {
            names.push_back(track.name);
        }
        pairs = detectPairs(names);
    }
    if (pairs.empty()) {
        co_return SessionPairs{std::move(tracks), {}, {}};
    }

    // Jobs grouped by stereo name, in ascending order of the names.
    const auto lanes = lanesByName(tracks);
    std::map<std::string, std::vector<MergeJob>> jobsByBase;
    for (const StereoTrackPair& pair : pairs) {
        const auto left = lanes.find(pair.left);
        const auto right = lanes.find(pair.right);
        if (left == lanes.end() || right == lanes.end()) {
            continue;
        }
        // A pair with no clips on a shared start gets no entry here, hence none in mergedByBase,
        // and stays two lanes.
        if (std::vector<MergeJob> jobs = jobsOfPair(pair, *left->second, *right->second); !jobs.empty()) {
            jobsByBase[pair.base] = std::move(jobs);
        }
    }
    std::vector<MergeJob> jobs;
    for (auto& [base, pairJobs] : jobsByBase) {
        std::move(pairJobs.begin(), pairJobs.end(), std::back_inserter(jobs));
    }
    if (jobs.empty()) {
        co_return SessionPairs{std::move(tracks), {}, {}};
    }

    auto merging = runMergeJobs(std::move(jobs), mergeConcurrency());
    const std::vector<MergeResult> results = co_await std::move(merging);

    // One failed merge keeps its whole pair as two lanes; the files its other jobs made stay unused.
    MergedByBase mergedByBase;
    std::set<std::string> failed;
    for (const MergeResult& result : results) {
        if (result.merged) {
            mergedByBase[result.base][result.left] = *result.merged;
        } else {
            failed.insert(result.base);
        }
    }
    // Erased only after the loop, because results come in finishing order: a success arriving
    // after its pair's failure would otherwise put the base back.
    for (const std::string& base : failed) {
        mergedByBase.erase(base);
    }

    CollapsedTracks collapsed = collapsePairs(tracks, mergedByBase, interleave);
    SessionPairs session{{}, std::move(collapsed.pairs), {}};
    for (ptk::SessionTrackImport& lane : collapsed.tracks) {
        // A folded lane already bears its stereo name, so the base finds its merges. Clips whose
        // file was not merged keep the left file.
        if (const auto merged = mergedByBase.find(lane.name); merged != mergedByBase.end()) {
            for (ptk::SessionClipImport& clip : lane.clips) {
                if (const auto file = merged->second.find(clip.fileURL); file != merged->second.end()) {
                    // Recorded before the next line overwrites the clip's left file. The map leads
                    // from the merged file back to that original.
                    session.originals[file->second] = clip.fileURL;
                    clip.fileURL = file->second;
                }
            }
        }
        session.tracks.push_back(std::move(lane));
    }
    co_return session;
}

// Folds the pairs that have an entry in mergedByBase: the left track keeps its place and clips
// under the stereo name, and the right track is left out. Source files are not swapped here. The
// tracks must bear the names the merges were made from, since pairs are detected afresh and
// matched by base.
ProToolsStereoCombine::CollapsedTracks
ProToolsStereoCombine::collapsePairs(const std::vector<ptk::SessionTrackImport>& tracks,
                                     const MergedByBase& mergedByBase, bool interleave)
{
    sk::text::CanonicalMap<std::size_t> clipCounts;
    std::vector<std::string> names;
    for (const ptk::SessionTrackImport& track : tracks) {
        clipCounts.try_emplace(track.name, track.clips.size());
        names.push_back(track.name);
    }
    const auto clipCount = [&clipCounts](const std::string& name) {
        const auto found = clipCounts.find(name);
        return found != clipCounts.end() ? found->second : std::size_t{0};
    };

    std::vector<StereoTrackPair> kept;
    if (interleave) {
        for (StereoTrackPair& pair : detectPairs(names)) {
            if (mergedByBase.contains(pair.base)) {
                // Both sides count, so a pair is without clips only when neither track has one.
                pair.hasClips = clipCount(pair.left) + clipCount(pair.right) > 0;
                kept.push_back(std::move(pair));
            }
        }
    }
    if (kept.empty()) {
        return {tracks, {}};
    }

    sk::text::CanonicalMap<std::string> stereoNameOfLeft;
    sk::text::CanonicalSet rightNames;
    for (const StereoTrackPair& pair : kept) {
        stereoNameOfLeft.try_emplace(pair.left, pair.base);
        rightNames.insert(pair.right);
    }
    CollapsedTracks collapsed{{}, std::move(kept)};
    for (const ptk::SessionTrackImport& track : tracks) {
        if (rightNames.contains(track.name)) {
            continue;
        }
        ptk::SessionTrackImport lane = track;
        if (const auto stereo = stereoNameOfLeft.find(track.name); stereo != stereoNameOfLeft.end()) {
            lane.name = stereo->second;
        }
        collapsed.tracks.push_back(std::move(lane));
    }
    return collapsed;
}

// Undoes the folding for one lane name: a stereo name gives its two track names, left first, and
// any other name gives itself, so the result is never empty.
std::vector<std::string> ProToolsStereoCombine::memberNames(const std::string& name,
                                                            const std::vector<StereoTrackPair>& pairs)
{
    for (const StereoTrackPair& pair : pairs) {
        if (sk::text::equalCanonical(pair.base, name)) {
            return {pair.left, pair.right};
        }
    }
    return {name};
}

std::size_t ProToolsStereoCombine::mergeConcurrency()
{
    // Computed on the first call and kept. It is half the online processors, rounded down, but at
    // least two: 8 give 4, 5 give 2, 1 gives 2. A -1 from sysconf also takes the first branch,
    // before the cast could turn it into a huge unsigned number.
    static const std::size_t concurrency = [] {
        const long active = ::sysconf(_SC_NPROCESSORS_ONLN);
        return active < 4 ? std::size_t{2} : static_cast<std::size_t>(active) / 2;
    }();
    return concurrency;
}

} // namespace quenda
