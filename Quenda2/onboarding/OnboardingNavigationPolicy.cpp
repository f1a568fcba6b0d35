/*
 * Searches the ordered step list: from the start for a pane's first step, and outwards from a step
 * for the unbroken run sharing its clip, whose tuned segments are then summed.
 */
#include <Quenda2/onboarding/OnboardingNavigationPolicy.h>

namespace quenda::onboarding::OnboardingNavigationPolicy {

namespace {

// Only the first match in the list counts. With matches at 2 and 5, current 4 gives 2, while
// current 2 gives none.
template <class Field>
std::optional<std::size_t> firstMatching(const std::vector<OnboardingStep>& steps, std::size_t current, Field matches)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (matches(steps[i])) {
            if (i < current) {
                return i;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> firstStepIndex(const std::vector<OnboardingStep>& steps, ImportPane pane,
                                          std::size_t current)
{
    return firstMatching(steps, current, [pane](const OnboardingStep& s) { return s.importSubScreen == pane; });
}

std::optional<std::size_t> firstStepIndex(const std::vector<OnboardingStep>& steps, ExportPane pane,
                                          std::size_t current)
{
    return firstMatching(steps, current, [pane](const OnboardingStep& s) { return s.exportSubScreen == pane; });
}

std::optional<double> narrationOffset(std::size_t index, const std::vector<OnboardingStep>& steps)
{
    if (index >= steps.size() || !steps[index].audioName) {
        return std::nullopt;
    }
    const std::string& clip = *steps[index].audioName;
    // The run stops at a silent step or another clip, so the same clip used again later counts as
    // a separate run.
    std::size_t first = index;
    while (first > 0 && steps[first - 1].audioName == clip) {
        --first;
    }
    std::size_t end = index + 1;
    while (end < steps.size() && steps[end].audioName == clip) {
        ++end;
    }
    const auto& segments = OnboardingTuning::narrationSegments();
    // One tuned step anywhere in the run is enough. The offset sums the steps before index,
    // untuned ones adding 0: segments of 4 and 3 seconds put the third step at 7 and the first at
    // 0.
    for (std::size_t i = first; i < end; ++i) {
        if (segments.contains(steps[i].id)) {
            double offset = 0;
            for (std::size_t k = first; k < index; ++k) {
                if (const auto found = segments.find(steps[k].id); found != segments.end()) {
                    offset += found->second;
                }
            }
            return offset;
        }
    }
    return std::nullopt;
}

} // namespace quenda::onboarding::OnboardingNavigationPolicy
