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
        focusRefused, // Pro Tools was not in front, so nothing (more) was sent; `reason`, when
                      // given, says what the keys sent before left behind
    };

    Kind kind = Kind::applied;
    std::string reason{};

    static KeyboardStepResult applied() { return {}; }
    static KeyboardStepResult notApplied(std::string reason) { return {Kind::notApplied, std::move(reason)}; }
    static KeyboardStepResult focusRefused() { return {Kind::focusRefused, {}}; }
    // Pro Tools lost the front part way: `left` says, as the outcome shows it, what was left.
    static KeyboardStepResult focusLostPartWay(std::string left) { return {Kind::focusRefused, std::move(left)}; }

    bool operator==(const KeyboardStepResult&) const = default;
};

} // namespace quenda
