#pragma once

#include <vector>

namespace quenda {

struct QueueJob;

// The job queue's store ("queue.vbin", an ordered list of jobs). Its file component is bound
// where the job type lives; it shares the file handling and the persister of the other stores.
class QueueStoring {
public:
    virtual ~QueueStoring() = default;
    // Never fails: the empty list when the file is missing or unreadable.
    virtual std::vector<QueueJob> load() const = 0;
    // Never fails to its caller: a failure is logged and the previous file stays.
    virtual void save(const std::vector<QueueJob>& jobs) const = 0;
};

} // namespace quenda
