#pragma once

#include <Quenda2/model/AutomationOutcome.h>
#include <Quenda2/model/ExportProgress.h>

#include <QUuid>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quenda {

// One line of a job's step list.
struct QueueJobItem {
    // failed: did not happen or went wrong; warning: happened, or was passed over, with something
    // the user should look at.
    enum class State { pending, running, done, failed, warning };

    QUuid id = QUuid::createUuid();
    std::string name{};
    State state = State::pending;
    std::optional<std::string> detail{}; // a second text, such as the error of a failed bounce

    // All four fields; texts by canonical equivalence.
    bool operator==(const QueueJobItem& other) const;
};

// How far a running job has got.
struct JobProgress {
    double fraction = 0;  // 0 to 1
    std::string detail{}; // what the job does now, one line
    std::vector<QueueJobItem> items{};
    // What the job waits on has gone unanswered far longer than it takes: Pro Tools hangs.
    bool proToolsNotResponding = false;
    // The job's own work is behind it: it is putting the session's solos and mutes back.
    bool restoringIsolation = false;

    // A fraction that is not a number equals nothing.
    bool operator==(const JobProgress& other) const;
};

// What a job that ran produced: an ExportOutcome for an export job, an AutomationOutcome for
// an import or organise job.
struct QueueJobOutcome {
    std::variant<ExportOutcome, AutomationOutcome> value{ExportOutcome{}};

    static QueueJobOutcome export_(ExportOutcome outcome) { return {std::move(outcome)}; }
    static QueueJobOutcome importJob(AutomationOutcome outcome) { return {std::move(outcome)}; }

    // The lines the job's row shows for it. Every call makes fresh ids.
    std::vector<QueueJobItem> items() const;
    // Finished without problems; warnings and settings not applied do not count against it.
    bool isClean() const;

    bool operator==(const QueueJobOutcome& other) const = default;
};

// Where a job stands. Kept in memory only.
struct QueueJobStatus {
    struct Queued {
        bool operator==(const Queued&) const = default;
    };
    struct Running {
        JobProgress progress;
        bool operator==(const Running&) const = default;
    };
    struct Completed {
        QueueJobOutcome outcome;
        bool operator==(const Completed&) const = default;
    };
    struct Failed {
        std::string message;                      // shown to the user
        std::optional<QueueJobOutcome> partial{}; // what was done before it stopped, when known
        // The user has reopened the job in its screen; it stays listed for what its record says.
        bool reopened = false;
        bool operator==(const Failed& other) const;
    };
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };

    std::variant<Queued, Running, Completed, Failed, Cancelled> value{Queued{}};

    static QueueJobStatus queued() { return {Queued{}}; }
    static QueueJobStatus running(JobProgress progress) { return {Running{std::move(progress)}}; }
    static QueueJobStatus completed(QueueJobOutcome outcome) { return {Completed{std::move(outcome)}}; }
    static QueueJobStatus failed(std::string message, std::optional<QueueJobOutcome> partial = std::nullopt)
    {
        return {Failed{std::move(message), std::move(partial)}};
    }
    static QueueJobStatus cancelled() { return {Cancelled{}}; }

    template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
    // Null for the other cases.
    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    // The lines of the job's row for this status; empty when the status has none of its own
    // (the row then shows the job's plan).
    std::vector<QueueJobItem> items() const;

    bool operator==(const QueueJobStatus& other) const = default;
};

} // namespace quenda
