// Timeline options: the snap step, the tempo and its source, the time signature with the grid it
// bounds, the loop range, and the forgetting of the detected tempo. None of them is document
// content, so none records an undo step.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <algorithm>

namespace ve {

void MultiTrackEngine::setSnapInterval(double seconds)
{
    // Written so that NaN fails the test and becomes 0 too.
    assignSnapInterval(seconds >= 0 ? seconds : 0);
}

void MultiTrackEngine::setTempo(double bpm, TempoSource source)
{
    setTempo(Tempo(bpm, tempo_.signature));
    setTempoSource(source);
}

void MultiTrackEngine::setUserTempo(double bpm)
{
    setTempo(bpm, TempoSource::user);
}

void MultiTrackEngine::applyDetectedTempo(double bpm)
{
    setTempo(bpm, TempoSource::detected);
}

void MultiTrackEngine::setTimeSignature(int beats, int noteValue)
{
    // A beat with no length has no meaning: such a call leaves tempo, grid and detection alone.
    if (noteValue == 0) {
        return;
    }
    const TimeSignature signature = TimeSignature::unnormalized(beats, noteValue);
    setTempo(Tempo(tempo_.bpm, signature));
    // A grid step longer than one beat of the new meter is shortened to one beat.
    if (signature.ticksPerBeat() < gridDivision_.tickLength(Tempo::ticksPerQuarter)) {
        setGridDivision(GridDivision::note(noteValue));
    }
    scheduleAutoTempoDetection();
}

void MultiTrackEngine::setBeatsPerBar(int beats)
{
    setTimeSignature(std::max(beats, 1), 4);
}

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
    if (!isLooping_) {
        return std::nullopt;
    }
    return selection_;
}

void MultiTrackEngine::cancelTempoDetection()
{
    if (tempoDetectionTask_) {
        tempoDetectionTask_.cancel();
    }
    tempoDetectionTask_ = {};
    heldTempoPass_ = 0;
    setTempoSource(TempoSource::none);
    setTempoEstimate(std::nullopt);
    setIsDetectingTempo(false);
}

} // namespace ve
