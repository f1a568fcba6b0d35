#pragma once

// The question put to the user when the next job would make Pro Tools save and close a session
// the user has open, and the two file rules that decide when it is needed.

#include <Quenda2/model/SessionFileIdentity.h>

#include <QUuid>

#include <filesystem>
#include <optional>
#include <string>

namespace quenda {

struct QueueSessionSwitch {
    QUuid jobID{};
    std::string verb{};    // "exports", "organizes", "imports into" or "creates"
    std::string closing{}; // the session open in Pro Tools, which it will save and close
    std::string opening{}; // the session the job needs

    // The next job <verb> “<opening>”. Pro Tools will save and close “<closing>” to open it.
    std::string prompt() const;

    // Whether the user must be asked before the job takes over Pro Tools: only when another
    // session than the job's is open and it is not the one the queue opened last.
    static bool requiresPrompt(const std::optional<std::filesystem::path>& target,
                               const std::optional<std::filesystem::path>& open,
                               const std::optional<std::filesystem::path>& lastOpenedByQueue);

    // Whether the job made its session the open one: it is open now and was not open before.
    static bool openedByQueue(const std::filesystem::path& target, const std::optional<std::filesystem::path>& before,
                              const std::optional<std::filesystem::path>& now);

    bool operator==(const QueueSessionSwitch& other) const = default;
};

} // namespace quenda
