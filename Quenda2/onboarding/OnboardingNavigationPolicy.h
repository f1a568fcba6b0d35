#pragma once

// Where the tour goes back to when the user returns to an earlier pane, and where a narration
// clip that several steps share starts when the tour goes back.

#include <Quenda2/onboarding/OnboardingStep.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace quenda::onboarding::OnboardingNavigationPolicy {

// The first step of the block living on `pane`, when it lies before `current`.
std::optional<std::size_t> firstStepIndex(const std::vector<OnboardingStep>& steps, ImportPane pane,
                                          std::size_t current);
std::optional<std::size_t> firstStepIndex(const std::vector<OnboardingStep>& steps, ExportPane pane,
                                          std::size_t current);

// Seconds into the clip step `index` shares with its neighbours at which the step's part starts;
// none for a silent step or a run without tuned segments.
std::optional<double> narrationOffset(std::size_t index, const std::vector<OnboardingStep>& steps);

} // namespace quenda::onboarding::OnboardingNavigationPolicy
