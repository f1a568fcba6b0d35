#pragma once

// The error that ends a running job cut off from under it rather than failing on its own: Pro
// Tools quit or hung, the connection to it was lost, the session open in Pro Tools changed, or the open of
// the job's session was cancelled by someone other than the user's Stop. The queue marks the job failed
// with its text and pauses instead of going on with the next job. `message()` (and `what()`) tells the user what
// happened, that the queue is paused and what to do; the partial outcome is not part of it.

#include <Quenda2/queue/QueueJobStatus.h>

#include <SystemKit/errors/UserFacingError.h>

#include <optional>
#include <string>

namespace quenda {

class QueueJobInterruption : public sk::UserFacingError {
public:
    enum class Case {
        proToolsQuit,
        sessionChanged,
        connectionLost,
        sessionOpenInterrupted,
        proToolsHung,
        proToolsHungRestoring
    };

    // `partial`: what the job had done, when it is known (an export whose bounces failed as Pro
    // Tools went away).
    static QueueJobInterruption proToolsQuit(std::optional<QueueJobOutcome> partial = std::nullopt);
    // Pro Tools still runs but no longer answers its scripting service.
    static QueueJobInterruption connectionLost(std::optional<QueueJobOutcome> partial = std::nullopt);
    // The user stopped the job while Pro Tools did not respond; `print`: the print it was bouncing.
    static QueueJobInterruption proToolsHung(std::string print);
    // The same, while the export put the session's solos and mutes back after its prints.
    static QueueJobInterruption proToolsHungRestoring();
    // `session`: the job's session, whose open another caller cancelled or superseded.
    static QueueJobInterruption sessionOpenInterrupted(std::string session);
    // `from`: the session the job expected; `to`: the one found instead, none when no session is open.
    static QueueJobInterruption sessionChanged(std::string from, std::optional<std::string> to,
                                               std::optional<QueueJobOutcome> partial = std::nullopt);

    Case kind() const { return kind_; }
    // The job's session; the print for proToolsHung; empty for the other Pro Tools cases.
    const std::string& from() const { return from_; }
    const std::optional<std::string>& to() const { return to_; } // none but for sessionChanged
    const std::optional<QueueJobOutcome>& partial() const { return partial_; }
    // What happened alone, for a queue with no job left to go on with: Start would do nothing.
    std::string messageWithNothingWaiting() const;

private:
    QueueJobInterruption(Case kind, std::string from, std::optional<std::string> to,
                         std::optional<QueueJobOutcome> partial);

    Case kind_;
    std::string from_;
    std::optional<std::string> to_;
    std::optional<QueueJobOutcome> partial_;
};

} // namespace quenda
