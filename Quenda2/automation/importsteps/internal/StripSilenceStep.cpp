/*
 * Runs Pro Tools' Strip Silence with one pass per distinct tuning, and works out which tuning a
 * track gets from its instrument's category. stripSilenceTunings turns tracks and category
 * settings into the kind of entries stripSilence takes; stripSilence groups them and awaits the
 * passes one after another, joining the texts they return. A pass goes to the function stored by
 * setStripPass or, when there is none, to a Strip Silence window driver. That function is copied
 * before the first pass, so replacing it midway affects later calls, not the running one.
 */
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/tracks/ProToolsStripSilence.h>
#include <Quenda2/model/CategoryEntries.h>

#include <SystemKit/concurrency/MainThread.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace quenda {
namespace {

using sk::log::pub;

struct TuningGroup {
    StripSilenceParams tuning;
    std::vector<std::string> trackNames;
};

// Equal tunings share one pass of the Strip Silence window. StripSilenceParams compares its
// values numerically (the threshold in single precision), so a NaN value matches nothing and
// its entry gets a pass of its own.
std::vector<TuningGroup> groupedByTuning(const std::vector<ImportSteps::StripSilenceEntry>& entries)
{
    // Groups stand in the order their tunings first appear, and tracks in entry order within them.
    // Tracks t1, t2, t3 with tunings A, B, A give A with t1 and t3, then B with t2.
    std::vector<TuningGroup> groups;
    for (const ImportSteps::StripSilenceEntry& entry : entries) {
        const auto group =
            std::find_if(groups.begin(), groups.end(), [&](const TuningGroup& g) { return g.tuning == entry.tuning; });
        if (group == groups.end()) {
            groups.push_back({entry.tuning, {entry.trackName}});
        } else {
            group->trackNames.push_back(entry.trackName);
        }
    }
    return groups;
}

} // namespace

QCoro::Task<std::vector<std::string>> ImportSteps::stripSilence(std::vector<StripSilenceEntry> entries)
{
    co_await sk::resumeOnMain();
    std::vector<std::string> texts;
    if (entries.empty()) {
        co_return texts;
    }
    const std::vector<TuningGroup> groups = groupedByTuning(entries);
    if (groups.size() >= 2) {
        automationLogger().notice("strip silence: ", pub(std::int64_t(groups.size())), " distinct tuning(s) across ",
                                  pub(std::int64_t(entries.size())), " track(s) \u2014 one Pro Tools pass each");
    }
    // One window driver serves every pass of this call.
    const StripPass pass = stripPass_;
    // Filled exactly when no pass was injected, which is what makes window-> valid in the loop
    // below.
    std::optional<ProToolsStripSilence> window;
    if (!pass) {
        window.emplace(ptsl_, windowOps_, sleeper_, workspace_);
    }
    for (const TuningGroup& group : groups) {
        automationLogger().notice("strip silence: ", pub(std::int64_t(group.trackNames.size())),
                                  " track(s) at threshold ", pub(sk::text::formatFixed(group.tuning.thresholdDBFS)),
                                  "dB / ", pub(sk::text::formatFixed(group.tuning.minDurationSeconds)), "s");
        std::vector<std::string> groupTexts;
        if (pass) {
            groupTexts = co_await pass(group.trackNames, group.tuning);
        } else {
            groupTexts = co_await window->strip(group.trackNames, group.tuning);
        }
        // The texts follow the order of the groups, which can differ from the order of the
        // entries.
        texts.insert(texts.end(), std::make_move_iterator(groupTexts.begin()),
                     std::make_move_iterator(groupTexts.end()));
    }
    co_return texts;
}

std::vector<ImportSteps::StripSilenceEntry>
ImportSteps::stripSilenceTunings(const std::vector<std::pair<Instrument, std::string>>& tracks,
                                 const sk::text::CanonicalMap<StripSilenceParams>& settings)
{
    // Of two category names that reduce to one key, the first in plain character order wins.
    std::map<std::string, StripSilenceParams> byKey;
    for (auto& [key, tuning] : normalizedCategoryEntries(settings)) {
        // try_emplace leaves a key that is already there untouched; an overwriting insert would
        // let the last name win instead.
        byKey.try_emplace(std::move(key), tuning);
    }
    std::vector<StripSilenceEntry> entries;
    for (const auto& [instrument, trackName] : tracks) {
        // A track whose instrument type has no setting gets no entry, so the result can be shorter
        // than tracks.
        if (const auto tuning = byKey.find(normalizedVocabularyWord(instrument.type)); tuning != byKey.end()) {
            entries.push_back({trackName, tuning->second});
        }
    }
    return entries;
}

void ImportSteps::setStripPass(StripPass pass)
{
    // An empty pass brings the window driver back.
    stripPass_ = std::move(pass);
}

} // namespace quenda
