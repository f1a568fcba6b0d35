#pragma once

// What one job's row of the queue screen shows, worked out from the job and its status alone:
// the status words, badge and icon, the kind label, the steps (the status's own, else the job's
// plan), the outcome line and the texts of its controls; and the row's open/closed state with
// its one automatic opening per run. Pure, apart from the fresh item ids the queue's helpers make.

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>
#include <Quenda2/ui/OperationPhaseRow.h>
#include <Quenda2/ui/StatusBadge.h>

#include <QColor>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::processing {

// Which kind of status a row shows; the order of QueueJobStatus's cases.
enum class RowStatusKind { queued, running, completed, failed, cancelled };

RowStatusKind rowStatusKind(const QueueJobStatus& status);

// The colours the status icon takes.
enum class RowIconTint { tertiary, accent, green, yellow, red, secondary };

QColor rowIconColor(RowIconTint tint);

// The status as the badge and the icon show it.
struct RowStatusLook {
    std::string text;
    ui::StatusBadgeView::Role badgeRole = ui::StatusBadgeView::Role::neutral;
    std::string_view symbol;
    RowIconTint tint = RowIconTint::tertiary;
    bool smallIcon = false; // the running dot is drawn at the caption size

    bool operator==(const RowStatusLook&) const = default;
};

RowStatusLook rowStatusLook(const QueueJobStatus& status);

// "Reopened" beside the status of a failed job the user has reopened in its screen; none otherwise.
std::optional<std::string> rowReopenedLabel(const QueueJobStatus& status);

// "EXPORT", "ORGANIZE" or "IMPORT".
std::string_view rowKindLabel(const QueueJob& job);

// A completed import whose only problems are settings that were not applied.
bool isPartiallyApplied(const QueueJobOutcome& outcome);

// The completed job's outcome line; none for every other status.
std::optional<std::string> rowOutcomeSummary(const QueueJobStatus& status);

// A completed job with an export output folder to show.
bool rowCanReveal(const QueueJob& job, const QueueJobStatus& status);

// How many route assignments a completed import failed; 0 for everything else, which offers no
// "Retry routing".
std::int64_t failedRouteAssignmentCount(const QueueJobStatus& status);

// "Re-runs only the routing of the <n> track(s) whose bus assignment failed. Nothing is re-imported."
std::string retryRoutingHelp(std::int64_t count);

// The running job's phase: its progress detail, "Working…" while that is empty.
std::string runningPhase(const JobProgress& progress);

inline constexpr std::string_view runningElaboration =
    "Pro Tools is doing this step. Long renders and large sessions genuinely take this long \u2014 the step below "
    "moves when it finishes.";

// The disclosure button's spoken label: "Expand plan", "Collapse steps", ...
std::string disclosureLabel(bool isExpanded, bool showsPlan);

// "Remove <count> Selected from Queue".
std::string removeSelectedTitle(std::int64_t count);

// The lines under the row's header: the status's own when it has any, else the job's plan.
struct RowSteps {
    std::vector<QueueJobItem> items;
    bool showsPlan = false;

    bool hasSteps() const { return !items.empty(); }
};

// `plan` is the job's planSteps, worked out once per job by the caller.
RowSteps rowSteps(const QueueJobStatus& status, const std::vector<QueueJobItem>& plan);

// The phase row state of the same name as an item's state.
ui::OperationPhaseRow::State phaseState(QueueJobItem::State state);

// Whether the row's steps are open, and whether it has already opened them itself in the current
// run. Lives as long as the job keeps its row.
class RowExpansion {
public:
    bool isExpanded() const { return isExpanded_; }
    bool didAutoExpand() const { return didAutoExpand_; }

    // A new status arrived (every progress update is one). A queued job may open itself again on
    // its next run; a running job with steps opens once. True when this opened the steps.
    bool noteStatus(const QueueJobStatus& status, bool hasSteps);
    // The header click and the disclosure button: only a row with steps opens or closes.
    void toggle(bool hasSteps);

private:
    bool isExpanded_ = false;
    bool didAutoExpand_ = false;
};

} // namespace quenda::processing
