/*
 * Turns a job and its status into the words, icon, colour and step lines that its row shows. The
 * functions keep no state: they read the case held by the status and, where the answer depends on
 * the result, the outcome inside a completed one. rowStatusKind names that case, and rowStatusLook
 * builds the badge and icon from it, leaving the colour as a tint that rowIconColor resolves
 * against the theme. RowExpansion is the one stateful part and has to be told of status changes as
 * they arrive.
 */
#include <Quenda2/processing/QueueJobRowRules.h>

#include <Quenda2/queue/QueueJobPlan.h>
#include <Quenda2/ui/Theme.h>

#include <SystemKit/text/Text.h>

namespace quenda::processing {

namespace {

using RowBadgeRole = ui::StatusBadgeView::Role;

// Gives a pointer into the status itself, so it is valid only while that status lives unchanged.
// It is null for a job that is not completed and for a completed one with another kind of outcome.
const AutomationOutcome* rowImportOutcome(const QueueJobStatus& status)
{
    const auto* completed = status.as<QueueJobStatus::Completed>();
    return completed ? std::get_if<AutomationOutcome>(&completed->outcome.value) : nullptr;
}

} // namespace

RowStatusKind rowStatusKind(const QueueJobStatus& status)
{
    // The cast relies on RowStatusKind listing its values in the order of the status variant's
    // alternatives: index 2 has to be Completed on both sides. A case added or moved in one must
    // be added or moved in the other.
    return static_cast<RowStatusKind>(status.value.index());
}

QColor rowIconColor(RowIconTint tint)
{
    switch (tint) {
    case RowIconTint::tertiary:
        return ui::Theme::textTertiary();
    case RowIconTint::accent:
        return ui::Theme::ember();
    case RowIconTint::green:
        return ui::Theme::systemGreen();
    case RowIconTint::yellow:
        return ui::Theme::systemYellow();
    case RowIconTint::red:
        return ui::Theme::systemRed();
    case RowIconTint::secondary:
        return ui::Theme::textSecondary();
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new tint is left without a colour.
    return ui::Theme::textTertiary();
}

bool isPartiallyApplied(const QueueJobOutcome& outcome)
{
    const auto* automation = std::get_if<AutomationOutcome>(&outcome.value);
    return automation && outcome.isClean() && !automation->notApplied.empty();
}

RowStatusLook rowStatusLook(const QueueJobStatus& status)
{
    switch (rowStatusKind(status)) {
    case RowStatusKind::queued:
        return {"Queued", RowBadgeRole::neutral, "circle.dashed", RowIconTint::tertiary, false};
    case RowStatusKind::running:
        return {"Rendering\u2026", RowBadgeRole::running, "circle.fill", RowIconTint::accent, true};
    case RowStatusKind::completed: {
        const QueueJobOutcome& outcome = status.as<QueueJobStatus::Completed>()->outcome;
        // Asked before isClean because a partially applied outcome also counts as clean. With the
        // two tests swapped around the final return, an import with two settings in notApplied
        // would read as plain "Completed".
        if (isPartiallyApplied(outcome)) {
            return {"Partially applied", RowBadgeRole::warning, "exclamationmark.triangle.fill", RowIconTint::yellow,
                    false};
        }
        if (!outcome.isClean()) {
            return {"Completed with issues", RowBadgeRole::warning, "exclamationmark.triangle.fill",
                    RowIconTint::yellow, false};
        }
        return {"Completed", RowBadgeRole::success, "checkmark.circle.fill", RowIconTint::green, false};
    }
    case RowStatusKind::failed:
        return {"Failed", RowBadgeRole::failure, "exclamationmark.triangle.fill", RowIconTint::red, false};
    case RowStatusKind::cancelled:
        return {"Cancelled", RowBadgeRole::neutral, "slash.circle", RowIconTint::secondary, false};
    }
    return {};
}

std::optional<std::string> rowReopenedLabel(const QueueJobStatus& status)
{
    const auto* failed = status.as<QueueJobStatus::Failed>();
    if (failed == nullptr || !failed->reopened) {
        return std::nullopt;
    }
    return "Reopened";
}

std::string_view rowKindLabel(const QueueJob& job)
{
    if (const ImportJobPayload* payload = job.kind.importPayload()) {
        return payload->isOrganize ? "ORGANIZE" : "IMPORT";
    }
    return "EXPORT";
}

std::optional<std::string> rowOutcomeSummary(const QueueJobStatus& status)
{
    const auto* completed = status.as<QueueJobStatus::Completed>();
    if (!completed) {
        return std::nullopt;
    }
    // The visitor is generic, so each type the outcome variant can hold needs a summary() that
    // returns the same type.
    return std::visit([](const auto& outcome) { return outcome.summary(); }, completed->outcome.value);
}

bool rowCanReveal(const QueueJob& job, const QueueJobStatus& status)
{
    return status.is<QueueJobStatus::Completed>() && outputFolder(job).has_value();
}

// Counts from the outcome's own list, so a completed import with no failed assignments gives 0
// just as a queued or failed job does.
std::int64_t failedRouteAssignmentCount(const QueueJobStatus& status)
{
    const AutomationOutcome* outcome = rowImportOutcome(status);
    return outcome ? static_cast<std::int64_t>(outcome->failedRouteAssignments.size()) : 0;
}

std::string retryRoutingHelp(std::int64_t count)
{
    // Only a count of exactly 1 takes the singular: 1 gives "1 track", 3 gives "3 tracks".
    return "Re-runs only the routing of the " + sk::text::formatInteger(count) + " track" + (count == 1 ? "" : "s")
           + " whose bus assignment failed. Nothing is re-imported.";
}

std::string runningPhase(const JobProgress& progress)
{
    return progress.detail.empty() ? std::string("Working\u2026") : progress.detail;
}

std::string disclosureLabel(bool isExpanded, bool showsPlan)
{
    return std::string(isExpanded ? "Collapse " : "Expand ") + (showsPlan ? "plan" : "steps");
}

std::string removeSelectedTitle(std::int64_t count)
{
    return "Remove " + sk::text::formatInteger(count) + " Selected from Queue";
}

// The status's own items replace the plan entirely; the two are never merged. With three planned
// steps and a status without items, the three come back with showsPlan true. Once the status
// carries one item, that item alone comes back with showsPlan false. If both are empty, showsPlan
// is false too.
RowSteps rowSteps(const QueueJobStatus& status, const std::vector<QueueJobItem>& plan)
{
    std::vector<QueueJobItem> own = status.items();
    if (!own.empty()) {
        return {std::move(own), false};
    }
    return {plan, !plan.empty()};
}

ui::OperationPhaseRow::State phaseState(QueueJobItem::State state)
{
    using Phase = ui::OperationPhaseRow::State;
    switch (state) {
    case QueueJobItem::State::pending:
        return Phase::pending;
    case QueueJobItem::State::running:
        return Phase::running;
    case QueueJobItem::State::done:
        return Phase::done;
    case QueueJobItem::State::failed:
        return Phase::failed;
    case QueueJobItem::State::warning:
        return Phase::warning;
    }
    return Phase::pending;
}

// Opening is limited by didAutoExpand_, because progress updates keep arriving while a job runs:
// without it, steps the user had closed would spring open at the next update. The flag outlasts
// completion, failure and cancelling, and only a queued status clears it. A queued status leaves
// isExpanded_ alone, so open steps stay open.
bool RowExpansion::noteStatus(const QueueJobStatus& status, bool hasSteps)
{
    if (status.is<QueueJobStatus::Queued>()) {
        didAutoExpand_ = false;
        return false;
    }
    if (status.is<QueueJobStatus::Running>() && hasSteps && !isExpanded_ && !didAutoExpand_) {
        didAutoExpand_ = true;
        isExpanded_ = true;
        return true;
    }
    return false;
}

void RowExpansion::toggle(bool hasSteps)
{
    if (hasSteps) {
        isExpanded_ = !isExpanded_;
    }
}

} // namespace quenda::processing
