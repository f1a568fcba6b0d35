// After the Import calls: tracks moved onto copies of their template tracks, and track presets
// recalled onto the tracks of their category.

#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/PhaseProgress.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/tracks/ProToolsTrackPresetRecall.h>
#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/platform/ImportPhaseLog.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

namespace {

using namespace std::chrono_literals;
using sk::log::pub;

// Counts tries, not retries: 2 means a first attempt and one more.
constexpr std::int64_t recallAttempts = 2;
// Between two attempts at one preset: Pro Tools is given time to close what the failed attempt
// opened, then to finish whatever it is still busy with.
constexpr auto betweenAttempts = 800ms;
constexpr int settleBudgetMs = 3000;

// One preset and its tracks, in the order of the requests.
struct PresetGroup {
    std::string preset;
    std::vector<std::string> tracks;
};

std::vector<PresetGroup> groupedByPreset(const std::vector<ImportSteps::TrackRequest>& requests)
{
    // The order of first appearance is kept. Requests (t1, P), (t2, Q), (t3, P) give P with t1 and
    // t3, then Q with t2, so P is recalled once for both of its tracks.
    std::vector<PresetGroup> groups;
    for (const auto& [track, preset] : requests) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&preset](const PresetGroup& candidate) { return candidate.preset == preset; });
        if (group == groups.end()) {
            groups.push_back(PresetGroup{preset, {}});
            // push_back may move the vector's storage, which leaves the old iterator unusable, so
            // the new group is looked up again before its track is added.
            group = std::prev(groups.end());
        }
        group->tracks.push_back(track);
    }
    return groups;
}

void appendDismissedNotices(const std::vector<std::string>& notices, const std::string& preset,
                            std::vector<std::string>& warnings)
{
    // One warning per notice; an empty list adds none.
    for (const std::string& notice : notices) {
        warnings.push_back("Pro Tools reported \u201C" + notice + "\u201D while recalling \u2018" + preset
                           + "\u2019 \u2014 dismissed");
    }
}

} // namespace

void ImportSteps::setTemplateMatchRun(TemplateMatchRun run)
{
    // An empty function makes templateMatch use the real matcher; the two setters below fall back
    // in the same way.
    templateMatchRun_ = std::move(run);
}

void ImportSteps::setPresetRecall(PresetRecall recall)
{
    presetRecall_ = std::move(recall);
}

void ImportSteps::setAcknowledgementDismissal(AcknowledgementDismissal dismissal)
{
    acknowledgementDismissal_ = std::move(dismissal);
}

QCoro::Task<std::set<std::string>> ImportSteps::templateMatch(std::vector<TrackRequest> requests,
                                                              std::vector<ImportPhase> plan,
                                                              ImportProgressHandler progress,
                                                              std::vector<std::string>& warnings, std::stop_token stop)
{
    // Comes before the check for empty requests, so the phase is announced even when there is
    // nothing to match.
    logImportPhaseStarted(ImportPhase::matchingTemplateTracks, static_cast<std::int64_t>(requests.size()), plan,
                          progress);
    if (requests.empty()) {
        co_return std::set<std::string>{};
    }
    // Awaited before any track is touched: if it throws, the step ends here with the warnings
    // unchanged.
    co_await sessionGuard_.check("matching template tracks");

    std::vector<ProToolsTemplateTrackMatcher::Request> matcherRequests;
    std::set<std::string> templates;
    matcherRequests.reserve(requests.size());
    for (auto& [track, templateName] : requests) {
        // The name has to be copied into the set before the next line moves it away. The set
        // counts a template once, so three tracks going to two templates are logged as 3 and 2.
        templates.insert(templateName);
        matcherRequests.push_back(ProToolsTemplateTrackMatcher::Request{std::move(track), std::move(templateName)});
    }
    automationLogger().notice("templateMatch: ", pub(static_cast<std::int64_t>(matcherRequests.size())),
                              " track(s) to move onto duplicates of ", pub(static_cast<std::int64_t>(templates.size())),
                              " template track(s)");

    ProToolsTemplateTrackMatcher::Result result;
    if (templateMatchRun_) {
        // The copy stays in this coroutine's frame, so the function outlives the await even if
        // setTemplateMatchRun replaces the member meanwhile.
        const TemplateMatchRun run = templateMatchRun_;
        auto matching = run(std::move(matcherRequests), std::move(plan), std::move(progress), stop);
        result = co_await std::move(matching);
    } else {
        ProToolsTemplateTrackMatcher matcher(ptsl_, windowOps_, sleeper_, clock_, workspace_);
        auto matching = matcher.match(std::move(matcherRequests), std::move(plan), std::move(progress), stop);
        result = co_await std::move(matching);
    }
    // Awaited before the results are handed over: an exception here means the caller gets neither
    // the moved names nor the matcher's warnings.
    co_await sessionGuard_.confirmWrite("The template matching of "
                                        + JobSessionGuard::quotedNames(std::vector<std::string>(
                                            result.moved.begin(), result.moved.end())));
    warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
    // The move is spelled out because a member of a local is not moved from by itself in a
    // co_return; without it the set would be copied.
    co_return std::move(result.moved);
}

QCoro::Task<std::set<std::string>>
ImportSteps::recallTrackPresets(std::vector<TrackRequest> requests, std::optional<std::string> presetsFolder,
                                std::vector<ImportPhase> plan, ImportProgressHandler progress,
                                std::vector<std::string>& warnings, std::stop_token stop)
{
    const auto total = static_cast<std::int64_t>(requests.size());
    logImportPhaseStarted(ImportPhase::recallingTrackPresets, total, plan, progress);
    std::set<std::string> recalled;
    if (requests.empty()) {
        co_return recalled;
    }
    co_await sessionGuard_.check("recalling track presets");

    const sk::FileURL searchFolder = presetsFolder ? sk::FileURL(std::filesystem::path(*presetsFolder))
                                                   : ProToolsTrackPresetRecall::defaultSearchFolder();
    // The fallback lambda is a coroutine that reads this from its closure, so the closure has to
    // live until the task is done. Holding it in a local of this coroutine ensures that across
    // every await below.
    const PresetRecall recall =
        presetRecall_
            ? presetRecall_
            : PresetRecall(
                [this](std::string preset, std::vector<std::string> tracks, sk::FileURL folder) -> QCoro::Task<void> {
                    // A new driver is built for each attempt, so a retry carries over nothing from
                    // the driver that failed.
                    ProToolsTrackPresetRecall driver(ptsl_, windowOps_, std::move(folder), sleeper_, workspace_);
                    auto recalling = driver.recall(std::move(preset), std::move(tracks));
                    co_await std::move(recalling);
                });
    const AcknowledgementDismissal dismiss =
        acknowledgementDismissal_ ? acknowledgementDismissal_ : AcknowledgementDismissal([this] {
            const std::optional<sk::ax::Element> application =
                AXUIAutomator::axApplicationElement(ProToolsAX::proToolsBundleIdentifier(workspace_));
            return application ? ProToolsAX::dismissAcknowledgementDialogs(*application) : std::vector<std::string>{};
        });

    const std::vector<PresetGroup> groups = groupedByPreset(requests);
    automationLogger().notice("trackPreset: recalling ", pub(static_cast<std::int64_t>(groups.size())),
                              " preset(s) onto ", pub(total), " track(s)");

    // Counts the tracks of the groups started so far, failed ones included. With groups of 3 and 2
    // tracks, the first is reported at 0 of 5 with the text "3 of 5" and then at 3; the second
    // starts at 3 and ends at 5.
    std::int64_t covered = 0;
    for (const PresetGroup& group : groups) {
        const std::int64_t before = covered;
        covered += static_cast<std::int64_t>(group.tracks.size());
        reportPhaseProgress(ImportPhase::recallingTrackPresets,
                            "Recalling '" + group.preset + "' (" + std::to_string(covered) + " of "
                                + std::to_string(total) + ")\u2026",
                            before, total, plan, progress);

        bool succeeded = false;
        for (std::int64_t attempt = 1; attempt <= recallAttempts && !succeeded; ++attempt) {
            // Whatever stops an attempt, a cancellation included, makes it a failed one.
            try {
                auto recalling = recall(group.preset, group.tracks, searchFolder);
                co_await std::move(recalling);
                succeeded = true;
            } catch (...) {
                automationLogger().error("trackPreset: '", pub(group.preset), "' attempt ", pub(attempt), "/",
                                         pub(recallAttempts), " \u2192 [", pub(sk::text::joined(group.tracks, " | ")),
                                         "] failed: ", pub(sk::describe(std::current_exception())));
            }
            // Skipped after the last attempt, where the dismissal further down does the clearing.
            // These awaits stand outside the try, so an exception from them ends the whole step
            // instead of counting as a failed attempt.
            if (!succeeded && attempt < recallAttempts) {
                dismiss();
                co_await sleeper_.sleep(betweenAttempts, stop);
                co_await windowOps_.awaitQuiescence(settleBudgetMs, stop);
            }
        }

        // A group succeeds or fails as a whole, since its tracks go into a single recall call.
        // Tracks of a failed group stay out of the returned set and are named in a warning, and
        // the loop goes on with the next preset.
        if (succeeded) {
            recalled.insert(group.tracks.begin(), group.tracks.end());
        } else {
            warnings.push_back("Track preset: '" + group.preset + "' couldn't be recalled \u2014 "
                               + sk::text::joined(group.tracks, ", ") + " routed to their buses instead");
        }
        // Done after a success as well as after a failure, so that a dialog left by this preset is
        // not still up when the next one starts.
        appendDismissedNotices(dismiss(), group.preset, warnings);

        reportPhaseProgress(ImportPhase::recallingTrackPresets,
                            "Recalling track presets (" + std::to_string(covered) + " of " + std::to_string(total)
                                + ")\u2026",
                            covered, total, plan, progress);
    }
    co_return recalled;
}

} // namespace quenda
