#pragma once

// Where the engine's blocking work runs: decodes and tempo analyses leave the main thread through
// a runner, and tests hand in one whose jobs they hold and release in any order.

#include <vEditorEngine/audio/TempoDetector.h>
#include <vEditorEngine/document/Tempo.h>
#include <vEditorEngine/document/Track.h>

#include <SystemKit/concurrency/Actor.h>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace ve {

class BackgroundRunner {
public:
    virtual ~BackgroundRunner() = default;
    // Main thread. Runs `job` away from the caller's turn; the caller resumes on the main thread in
    // a later turn, once the job has returned. The job catches its own errors.
    virtual QCoro::Task<void> run(std::function<void()> job) = 0;
};

// `width` low-priority threads named "<name> 1" …; a job waits for the first free one.
std::shared_ptr<BackgroundRunner> makeThreadedRunner(std::string name, int width,
                                                     sk::Actor::Pacing pacing = sk::Actor::Pacing::untracked);

// What one tempo pass analyses, copied on the main thread when the pass starts.
struct TempoAnalysisInput {
    std::vector<Track> tracks;
    double duration = 0;            // the latest clip end
    std::int64_t analysedLanes = 0; // tracks with at least one clip
    TimeSignature signature;
};

// The estimate of a document's tempo; none when there is nothing to find or `stop` was requested.
using TempoAnalysis = std::function<std::optional<TempoEstimate>(const TempoAnalysisInput&, std::stop_token)>;

// The onset curve at 100 frames per second, searched over 60 … 200 BPM in the captured meter.
std::optional<TempoEstimate> analyseTempo(const TempoAnalysisInput& input, std::stop_token stop);

} // namespace ve
