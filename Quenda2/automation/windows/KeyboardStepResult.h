#pragma once

#include <string>
#include <utility>

namespace quenda {

// What one keyboard-driven step of an import or organise run reports. Refusals are returned,
// never thrown: the run records them and goes on.
struct KeyboardStepResult {
    enum class Kind {
        applied,      // the step did its work
        notApplied,   // it could not; `reason` is a short text for the user
        focusRefused, // Pro Tools was not in front, so nothing (more) was sent
    };

    Kind kind = Kind::applied;
    std::string reason{};

    static KeyboardStepResult applied() { return {}; }
    static KeyboardStepResult notApplied(std::string reason) { return {Kind::notApplied, std::move(reason)}; }
    static KeyboardStepResult focusRefused() { return {Kind::focusRefused, {}}; }

    bool operator==(const KeyboardStepResult&) const = default;
};

} // namespace quenda
