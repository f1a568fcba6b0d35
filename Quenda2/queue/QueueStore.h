#pragma once

#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/session/QueueStoring.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace quenda {

// "queue.vbin": the ordered list of jobs, written whole as a binary property list. One job
// that cannot be read makes the whole file unreadable: the queue then starts empty and the file
// is moved aside, nothing is repaired job by job.
class QueueStore final : public QueueStoring {
public:
    // Without a location, the default one.
    explicit QueueStore(std::optional<std::filesystem::path> fileURL = std::nullopt);

    // "<stores folder>/queue.vbin"
    static std::filesystem::path defaultFileURL();

    std::vector<QueueJob> load() const override;
    void save(const std::vector<QueueJob>& jobs) const override;

    std::filesystem::path fileURL;
};

} // namespace quenda
