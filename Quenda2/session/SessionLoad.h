#pragma once

// Where a session load the user asked for stands, and why it failed.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace quenda {

struct SessionLoadFailure {
    enum class Kind { generic, aafUnsupported };

    Kind kind = Kind::generic;
    std::string message;                             // the sentence shown to the user
    std::optional<std::filesystem::path> sessionURL; // the session file whose load failed

    // Only a generic failure that names its session can be tried again.
    bool canRetry() const { return kind == Kind::generic && sessionURL.has_value(); }
    bool operator==(const SessionLoadFailure&) const = default;
};

struct LoadPhase {
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Opening {
        bool operator==(const Opening&) const = default;
    };
    struct Failed {
        SessionLoadFailure failure;
        bool operator==(const Failed&) const = default;
    };

    std::variant<Idle, Opening, Failed> value{Idle{}};

    static LoadPhase idle() { return {Idle{}}; }
    static LoadPhase opening() { return {Opening{}}; }
    static LoadPhase failed(SessionLoadFailure failure) { return {Failed{std::move(failure)}}; }

    bool isIdle() const { return std::holds_alternative<Idle>(value); }
    bool isOpening() const { return std::holds_alternative<Opening>(value); }
    const SessionLoadFailure* failure() const
    {
        const Failed* failed = std::get_if<Failed>(&value);
        return failed ? &failed->failure : nullptr;
    }

    bool operator==(const LoadPhase&) const = default;
};

// "idle", "opening", "failed(<message>)".
std::string describe(const LoadPhase& phase);

} // namespace quenda
