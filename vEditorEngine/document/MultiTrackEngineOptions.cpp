// Timeline options: not built yet; every operation does nothing.

#include <vEditorEngine/document/MultiTrackEngine.h>

// Placeholder bodies ignore their arguments until the operations are built.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ve {

void MultiTrackEngine::setSnapInterval(double seconds) {}

void MultiTrackEngine::setTempo(double bpm, TempoSource source) {}

void MultiTrackEngine::setUserTempo(double bpm) {}

void MultiTrackEngine::applyDetectedTempo(double bpm) {}

void MultiTrackEngine::setTimeSignature(int beats, int noteValue) {}

void MultiTrackEngine::setBeatsPerBar(int beats) {}

double MultiTrackEngine::effectiveSnapInterval() const
{
    if (gridMode_ == GridMode::musical) {
        const int ticks = gridDivision_.tickLength(Tempo::ticksPerQuarter);
        return (static_cast<double>(ticks) / Tempo::ticksPerQuarter) * (60.0 / tempo_.bpm);
    }
    return snapInterval_;
}

std::optional<TimeRange> MultiTrackEngine::loopRange() const
{
    return {};
}

void MultiTrackEngine::cancelTempoDetection() {}

} // namespace ve
