#pragma once

#include <Quenda2/queue/QueueJob.h>

#include <functional>
#include <string>

namespace quenda {

// Where the export screens hand a finished export job: each closure takes the payload, the
// job's title and its subtitle. `runNow` starts the job at once; `runAll` (optional) starts it
// together with the rest of the queue; `enqueue` (optional) only adds it. Called on the main
// thread, synchronously.
struct ExportCommitSink {
    using Handler = std::function<void(ExportJobPayload payload, std::string title, std::string subtitle)>;

    Handler runNow{};
    Handler runAll{};
    Handler enqueue{};
};

} // namespace quenda
