/*
 * Resolves a list of files in two steps: left/right pairs are merged when the rules ask for
 * interleaved stereo, then each file is judged and downmixed or split by the rule for its verdict.
 * The file work runs in jobs on worker threads that return plain results and never receive the
 * shared State, which has no lock; the coroutine alone stores what they found. A resolve notes the
 * generation when it starts and records results only while that number still stands. After a reset
 * the records are dropped, yet the caller still gets its files.
 */
#include <Quenda2/recognition/StereoContentService.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/AudioLog.h>
#include <Quenda2/recognition/StereoContentDetector.h>
#include <Quenda2/automation/tracks/StereoPairMerger.h>
#include <Quenda2/settings/SettingsManager.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/concurrency/ThreadedJobs.h>
#include <SystemKit/errors/Describe.h>

#include <QThread>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

namespace quenda {

using sk::log::pub;

namespace {

// Below this whole-file level a channel is silent: -80 dBFS.
constexpr float silenceThreshold = 0.0001F;

// Forwards each step to the component that does it and holds no state of its own, so one object
// can be shared by all jobs of a resolve.
class RealStereoContentWork final : public StereoContentWork {
public:
    sk::FileURL merge(const sk::FileURL& left, const sk::FileURL& right, const std::string& baseName) override
    {
        return StereoPairMerger::merge(left, right, baseName, /*mono=*/false);
    }
    FakeToMono detect(const sk::FileURL& file, float threshold) override
    {
        return StereoContentDetector::detect(file, threshold);
    }
    std::optional<sk::FileURL> downmix(const sk::FileURL& file, ChannelDownmixer::Mode mode) override
    {
        return ChannelDownmixer::downmix(file, mode);
    }
    std::optional<ChannelDownmixer::SplitFiles> split(const sk::FileURL& file) override
    {
        return ChannelDownmixer::split(file);
    }
};

std::string fileName(const sk::FileURL& file)
{
    return file.path().filename().string();
}

// The failure of a child's work as the log shows it: our own errors as they are, others wrapped
// with the component's name and the file or pair they concern.
CoreError wrapped(const std::exception_ptr& failure, const std::string& prefix)
{
    // An exception_ptr cannot be inspected directly, so it is rethrown to sort it by type.
    // `failure` must not be null; both callers pass the exception they are just handling.
    try {
        std::rethrow_exception(failure);
    } catch (const CoreError& error) {
        return error;
    } catch (...) {
        return CoreError::automationFailed(prefix + sk::describe(failure));
    }
}

// What became of one source. `files` holds one file for a single or a merged pair, and left then
// right for a pair whose merge failed; `merged` is true only when a merge made the file.
struct PairResult {
    std::size_t index = 0;
    std::vector<sk::FileURL> files;
    bool merged = false;
};

// What became of one file. `verdict` and `action` may be set while `converted` is still false, as
// after a failed downmix, so only `converted` tells whether `files` holds new files.
struct ConversionResult {
    std::size_t index = 0;
    std::vector<sk::FileURL> files;
    FakeToMono verdict = FakeToMono::none;
    StereoContentAction action = StereoContentAction::noConversion;
    bool converted = false;
};

StereoContentAction actionFor(FakeToMono verdict, const StereoContentRules& rules)
{
    switch (verdict) {
    case FakeToMono::none:
        return StereoContentAction::noConversion;
    case FakeToMono::fakeStereo:
        return rules.monoContent;
    case FakeToMono::hardPannedLeft:
        return rules.hardLeft;
    case FakeToMono::hardPannedRight:
        return rules.hardRight;
    }
    // Reached only by a value that no case names; such a file is left as it is.
    return StereoContentAction::noConversion;
}

// Empty for every action that is not a downmix. That includes splitStereo, which the caller has to
// tell apart from the actions that do nothing.
std::optional<ChannelDownmixer::Mode> downmixMode(StereoContentAction action)
{
    switch (action) {
    case StereoContentAction::monoSum:
        return ChannelDownmixer::Mode::sum;
    case StereoContentAction::monoLeft:
        return ChannelDownmixer::Mode::left;
    case StereoContentAction::monoRight:
        return ChannelDownmixer::Mode::right;
    default:
        return std::nullopt;
    }
}

// One source of the pair step, on a worker thread.
PairResult pairOf(StereoContentWork& work, std::size_t index, const StereoPairMerger::ImportSource& source)
{
    if (const auto* single = std::get_if<StereoPairMerger::ImportSource::Single>(&source.value)) {
        return {index, {single->file}, false};
    }
    const auto& pair = std::get<StereoPairMerger::ImportSource::StereoPair>(source.value);
    try {
        return {index, {work.merge(pair.left, pair.right, pair.baseName)}, true};
    } catch (...) {
        const CoreError error = wrapped(std::current_exception(), "StereoPairMerger '" + pair.baseName + "': ");
        audioLogger().notice("StereoPairMerger: '", pub(pair.baseName), "' not merged (", pub(error.description()),
                             ") \u2014 loading L/R as two lanes");
        // A failed merge costs nothing but the pairing: both sides go on as separate files, and
        // the conversion step may still judge each of them.
        return {index, {pair.left, pair.right}, false};
    }
}

// One file of the conversion step, on a worker thread: judged, then converted by the rules.
ConversionResult conversionOf(StereoContentWork& work, std::size_t index, const sk::FileURL& file,
                              const StereoContentRules& rules)
{
    // Starts out holding the file itself, so every early return and every failure below passes the
    // input through unchanged.
    ConversionResult result{index, {file}};
    try {
        result.verdict = work.detect(file, silenceThreshold);
    } catch (...) {
        return result; // a file that cannot be judged passes as true stereo would
    }
    result.action = actionFor(result.verdict, rules);
    const std::optional<ChannelDownmixer::Mode> mode = downmixMode(result.action);
    if (!mode && result.action != StereoContentAction::splitStereo) {
        return result; // noConversion, and interleavedStereo, which does nothing as a verdict rule
    }
    try {
        if (mode) {
            // An empty result without an exception also keeps the input file, and nothing is
            // logged for it here.
            if (std::optional<sk::FileURL> mono = work.downmix(file, *mode)) {
                result.files = {std::move(*mono)};
                result.converted = true;
            }
        } else if (std::optional<ChannelDownmixer::SplitFiles> halves = work.split(file)) {
            result.files = {std::move(halves->left), std::move(halves->right)};
            result.converted = true;
        }
    } catch (...) {
        const CoreError error = wrapped(std::current_exception(), "ChannelDownmixer '" + fileName(file) + "': ");
        audioLogger().error("stereo-to-mono: '", pub(fileName(file)), "' (", pub(sk::coding::rawValue(result.verdict)),
                            ") not converted: ", pub(error.description()));
    }
    return result;
}

// Puts results back in source order. With sources single, pair, single, the singles 0 and 2 are
// collected first and the merged pair 1 is appended after them; sorting gives 0, 1, 2. Indexes are
// unique, so the sort need not be stable.
template <class R> void sortByIndex(std::vector<R>& results)
{
    std::sort(results.begin(), results.end(), [](const R& a, const R& b) { return a.index < b.index; });
}

} // namespace

// Held by shared pointer, because a running resolve may outlive the service. The verdict, action
// and original maps are keyed by the file a conversion produced, not by the file it was made from.
struct StereoContentService::State {
    SettingsManaging* settings = nullptr;
    std::shared_ptr<StereoContentWork> work;
    int width = 2;
    Verdicts verdicts;
    Actions actions;
    Originals originals;
    FileSet interleaved;
    std::uint64_t generation = 0;

    // Settings, work and width survive a reset. Raising the generation is what makes a resolve
    // already under way fail its comparison and leave the emptied records alone.
    void reset()
    {
        ++generation;
        verdicts.clear();
        actions.clear();
        originals.clear();
        interleaved.clear();
    }
};

std::shared_ptr<StereoContentWork> makeStereoContentWork()
{
    return std::make_shared<RealStereoContentWork>();
}

// The result is never below 2: 1 and 3 processors give 2, 5 give 2 by integer division, and 12
// give 6.
int stereoContentWidth(int activeProcessors)
{
    return activeProcessors < 4 ? 2 : activeProcessors / 2;
}

int stereoContentWidth()
{
    // Worked out on the first call and kept, so a later change in the processor count has no
    // effect.
    static const int width = stereoContentWidth(QThread::idealThreadCount());
    return width;
}

StereoContentService::StereoContentService(SettingsManaging& settings)
    : StereoContentService(settings, makeStereoContentWork(), stereoContentWidth())
{
}

StereoContentService::StereoContentService(SettingsManaging& settings, std::shared_ptr<StereoContentWork> work,
                                           int width)
    : state_(std::make_shared<State>())
{
    // Borrowed, not owned: each resolve reads the rules through this pointer as it starts, so the
    // settings must still exist then.
    state_->settings = &settings;
    state_->work = std::move(work);
    state_->width = width;
}

// A resolve still running holds the records; it finds them superseded and stores nothing more.
StereoContentService::~StereoContentService()
{
    state_->reset();
    // A resolve under way does not miss the pointer, since it copied the rules before its first
    // suspension.
    state_->settings = nullptr;
}

QCoro::Task<std::vector<sk::FileURL>> StereoContentService::resolve(std::vector<sk::FileURL> files)
{
    // Not a coroutine itself: the resolve must not hold `this`, which may go before it ends.
    return resolveWith(state_, std::move(files));
}

// Knows only files that a conversion produced or `restore` entered. A file that was judged
// fakeStereo but not converted has no record and answers none, just like an unknown file.
FakeToMono StereoContentService::verdict(const std::optional<sk::FileURL>& file) const
{
    if (!file) {
        return FakeToMono::none;
    }
    const auto found = state_->verdicts.find(*file);
    return found != state_->verdicts.end() ? found->second : FakeToMono::none;
}

StereoContentAction StereoContentService::action(const std::optional<sk::FileURL>& file) const
{
    if (!file) {
        return StereoContentAction::noConversion;
    }
    const auto found = state_->actions.find(*file);
    return found != state_->actions.end() ? found->second : StereoContentAction::noConversion;
}

// Stops no job: a resolve under way finishes its file work and returns its files, but records
// nothing from here on.
void StereoContentService::reset()
{
    state_->reset();
}

const StereoContentService::Verdicts& StereoContentService::verdicts() const
{
    return state_->verdicts;
}

const StereoContentService::Actions& StereoContentService::actions() const
{
    return state_->actions;
}

// Enters one produced file as a conversion would, replacing any earlier record of it. The
// interleaved set is not touched, so a file that came from a pair has to be added there
// separately. The entry lasts until the next reset.
void StereoContentService::restore(const sk::FileURL& produced, FakeToMono verdict, StereoContentAction action,
                                   const sk::FileURL& original)
{
    state_->verdicts[produced] = verdict;
    state_->actions[produced] = action;
    state_->originals[produced] = original;
}

const StereoContentService::Originals& StereoContentService::originals() const
{
    return state_->originals;
}

const StereoContentService::FileSet& StereoContentService::interleaved() const
{
    return state_->interleaved;
}

StereoContentService::FileSet& StereoContentService::interleaved()
{
    return state_->interleaved;
}

// Goes up by one with each reset, so an equal number before and after a wait means that none came
// between.
std::uint64_t StereoContentService::generation() const
{
    return state_->generation;
}

// Takes both arguments by value, so the coroutine's own frame keeps them alive across its waits.
// The number of files can change: a merged pair gives one for two, a split two for one.
QCoro::Task<std::vector<sk::FileURL>> StereoContentService::resolveWith(std::shared_ptr<State> state,
                                                                        std::vector<sk::FileURL> files)
{
    // These four are read before the first suspension. The rules thus stay the same for the whole
    // resolve even if the settings change meanwhile, and the settings pointer is not needed again.
    const std::uint64_t startGeneration = state->generation;
    const StereoContentRules rules = state->settings->importDefaults().stereoContent;
    const std::shared_ptr<StereoContentWork> work = state->work;
    const auto width = static_cast<std::size_t>(state->width);

    // Pairs: only a pair has file work; a single file stands for itself.
    std::vector<StereoPairMerger::ImportSource> sources;
    // Under any other rule no pairs are looked for: a left and a right file each become a source
    // of their own, and nothing is marked as interleaved.
    if (rules.splitStereoContent == StereoContentAction::interleavedStereo) {
        sources = StereoPairMerger::pairSources(files);
    } else {
        for (const sk::FileURL& file : files) {
            sources.push_back(StereoPairMerger::ImportSource::single(file));
        }
    }
    std::vector<PairResult> pairResults;
    std::vector<std::function<PairResult()>> merges;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (std::holds_alternative<StereoPairMerger::ImportSource::Single>(sources[i].value)) {
            pairResults.push_back(pairOf(*work, i, sources[i]));
        } else {
            // The job holds its own copy of the source and a share of the work object, so it
            // refers to nothing in this frame.
            merges.emplace_back([work, i, source = sources[i]] { return pairOf(*work, i, source); });
        }
    }
    if (!merges.empty()) {
        auto merging = sk::runOnThreads(std::move(merges), width, "stereo content", sk::Actor::Pacing::workInProgress);
        std::vector<PairResult> merged = co_await std::move(merging);
        std::move(merged.begin(), merged.end(), std::back_inserter(pairResults));
    }
    sortByIndex(pairResults);

    std::vector<sk::FileURL> pairedFiles;
    StereoContentService::FileSet mergedFiles;
    for (const PairResult& result : pairResults) {
        pairedFiles.insert(pairedFiles.end(), result.files.begin(), result.files.end());
        if (result.merged) {
            mergedFiles.insert(result.files.begin(), result.files.end());
        }
    }
    // A reset may have come during the merges. The merged files then stay out of the cleared set
    // but still go on to conversion and to the caller.
    if (state->generation == startGeneration) {
        state->interleaved.insert(mergedFiles.begin(), mergedFiles.end());
    }
    // With no rule that could convert anything, the files are not even read for a verdict.
    if (!rules.hasActiveRule()) {
        co_return pairedFiles;
    }

    std::vector<std::function<ConversionResult()>> conversions;
    for (std::size_t i = 0; i < pairedFiles.size(); ++i) {
        conversions.emplace_back(
            [work, i, file = pairedFiles[i], rules] { return conversionOf(*work, i, file, rules); });
    }
    auto converting =
        sk::runOnThreads(std::move(conversions), width, "stereo content", sk::Actor::Pacing::workInProgress);
    std::vector<ConversionResult> results = co_await std::move(converting);
    sortByIndex(results);

    // Counts source files, not produced ones: a split that gives two files counts once.
    const auto convertedCount = static_cast<long>(
        std::count_if(results.begin(), results.end(), [](const ConversionResult& r) { return r.converted; }));
    // Compared afresh, because the second wait is another chance for a reset.
    if (state->generation == startGeneration) {
        for (const ConversionResult& result : results) {
            if (!result.converted) {
                continue;
            }
            // The source is the file as it stood after pairing, so for a converted pair the
            // recorded original is the merged file, not its left or right side.
            const sk::FileURL& source = pairedFiles[result.index];
            const bool fromPair = mergedFiles.contains(source);
            for (const sk::FileURL& produced : result.files) {
                state->verdicts[produced] = result.verdict;
                state->actions[produced] = result.action;
                state->originals[produced] = source;
                // What is made from a merged pair still counts as coming from one. If merged M is
                // split into A and B, the set ends up with M, A and B.
                if (fromPair) {
                    state->interleaved.insert(produced);
                }
            }
            audioLogger().info("stereo-to-mono: '", pub(fileName(source)), "' (",
                               pub(sk::coding::rawValue(result.verdict)), ") \u2192 ",
                               pub(sk::coding::rawValue(result.action)), " [",
                               pub(static_cast<long>(result.files.size())), " file(s)]");
        }
    } else {
        audioLogger().info("stereo-to-mono: resolve superseded by reset \u2014 dropping ", pub(convertedCount),
                           " verdict(s)");
    }

    // Built outside the generation check on purpose of the contract above: superseded or not, the
    // caller receives converted files where there are some and the untouched ones elsewhere.
    std::vector<sk::FileURL> resolved;
    for (const ConversionResult& result : results) {
        resolved.insert(resolved.end(), result.files.begin(), result.files.end());
    }
    co_return resolved;
}

} // namespace quenda
