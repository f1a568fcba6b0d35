#pragma once

// How the queue reaches whatever carries out its jobs against Pro Tools. The queue manager and
// engine hold the runner only through this, so tests can give them a stand-in. Main thread.

#include <Quenda2/model/AutomationOutcome.h>
#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobStatus.h>
#include <Quenda2/queue/QueueSessionSwitch.h>
#include <Quenda2/queue/QueueUnreadableFiles.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace quenda {

using JobProgressHandler = std::function<void(const JobProgress&)>;

class QueueJobRunning {
public:
    virtual ~QueueJobRunning() = default;

    // Runs the job to its end. Throws sk::CancellationError once `stop` is requested, a
    // QueueJobInterruption when the job was cut off from under it, otherwise the error of the
    // step that failed. `progress` is called on the main thread, possibly after this returned.
    // `leavingOut`: the files the user chose to import an import job without; they are left out
    // and named in the outcome.
    virtual QCoro::Task<QueueJobOutcome> run(QueueJob job, std::optional<QueueUnreadableFiles> leavingOut,
                                             JobProgressHandler progress, std::stop_token stop) = 0;
    // The question to ask before the job runs; none when it may run without one. Never throws.
    virtual QCoro::Task<std::optional<QueueSessionSwitch>> sessionSwitch(QueueJob job) = 0;
    // The files of an import job that can no longer be read, to ask about before it runs; none
    // when every file reads, and when none would be left to import (the job then stops on its
    // own, naming them). Never throws.
    virtual QCoro::Task<std::optional<QueueUnreadableFiles>> unreadableFiles(QueueJob job) = 0;
    // The routing pass of a finished import, run again for these assignments. Never throws.
    virtual QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment> assignments) = 0;
};

} // namespace quenda
