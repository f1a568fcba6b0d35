/*
 * Drives a real MultiTrackEngine with a silent player and a loader that refuses every file, so a
 * view can be shown in a chosen state. Property setters pass values to the engine and then emit
 * the one shared stateChanged signal, even for an unchanged value. Position is read back from the
 * player, while playing, musical and detecting are read from the engine. Tracks are built in
 * memory and replaced as a whole whenever the count is set.
 */
#include <vEditorEngine/controls/EditorControlsPreview.h>

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/audio/MultiTrackPlaying.h>
#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

namespace ve {

// Stands at its position; play and pause flip the flag and nothing sounds.
class EditorPreviewPlayer final : public MultiTrackPlaying {
public:
    bool isPlaying() const override { return playing; }
    double currentTime() const override { return time; }
    void setTracks(const std::vector<Track>&) override {}
    void setGains(const TrackGains&) override {}
    void play() override { playing = true; }
    void pause() override { playing = false; }
    // Unlike pause, which keeps the position, stop also rewinds to 0.
    void stop() override
    {
        playing = false;
        time = 0;
    }
    void seek(double seconds) override { time = seconds; }
    void setOutputDevice(const std::optional<std::string>&) override {}

    bool playing = false;
    double time = 0;
};

namespace {

// Opens nothing: the fixtures' tracks are made in memory.
class EditorPreviewLoader final : public AudioFileLoading {
public:
    TrackModel load(const sk::FileURL&, std::int64_t) const override
    {
        throw AudioFileLoadingError(AudioFileLoadingError::Case::couldNotOpen, 2);
    }
};

// The figures depend on each other: 3000 peaks times 10 give the model's 30000, and 30000 over
// 1000 gives the clip's 30. Change them together. The minimums mirror the peaks, so the waveform
// is an even band from -0.25 to 0.25.
Track previewTrack(int index)
{
    const std::string name = "Track " + std::to_string(index + 1);
    const std::vector<float> peaks(3000, 0.25F);
    std::vector<float> mins;
    for (const float p : peaks) {
        mins.push_back(-p);
    }
    TrackModel model(1000, 30000, 1, {PeakPyramid(mins, peaks, {}, 10)});
    TrackClip clip(QUuid::createUuid(), name, sk::FileURL("/audio/preview.wav"), std::move(model), 0, 0, 30);
    return Track(QUuid::createUuid(), name, {std::move(clip)}, 0, TrackCategory{});
}

} // namespace

// player_ is declared before engine_ and so is built first, which the engine's constructor call
// relies on. Both then share the one player, and the concrete pointer kept here lets position()
// read its time.
EditorControlsPreview::EditorControlsPreview(QObject* parent)
    : QObject(parent)
    , player_(std::make_shared<EditorPreviewPlayer>())
    , engine_(std::make_unique<MultiTrackEngine>(std::make_shared<EditorPreviewLoader>(), player_, 256, 1))
{
    engine_->setIsAutoTempoDetectionEnabled(false);
}

// Defined here because the header only forward-declares MultiTrackEngine, and unique_ptr needs the
// complete type to delete it.
EditorControlsPreview::~EditorControlsPreview() = default;

QObject* EditorControlsPreview::engineObject() const
{
    return engine_.get();
}

// Each call makes new random ids, so a clipId fetched earlier no longer matches a track. A count
// of zero or less leaves the list empty.
void EditorControlsPreview::setTrackCount(int count)
{
    trackCount_ = count;
    TrackList tracks;
    for (int i = 0; i < count; ++i) {
        tracks.push_back(previewTrack(i));
    }
    engine_->setTracks(std::move(tracks));
    emit stateChanged();
}

double EditorControlsPreview::position() const
{
    // The time comes straight from the player, so it shows a seek only once the engine has passed
    // it on.
    return player_->time;
}

void EditorControlsPreview::setPosition(double seconds)
{
    engine_->seek(seconds);
    emit stateChanged();
}

bool EditorControlsPreview::playing() const
{
    return engine_->isPlaying();
}

void EditorControlsPreview::setPlaying(bool playing)
{
    playing ? engine_->play() : engine_->pause();
    emit stateChanged();
}

bool EditorControlsPreview::musical() const
{
    return engine_->gridMode() == MultiTrackEngine::GridMode::musical;
}

void EditorControlsPreview::setMusical(bool musical)
{
    engine_->setGridMode(musical ? MultiTrackEngine::GridMode::musical : MultiTrackEngine::GridMode::seconds);
    emit stateChanged();
}

bool EditorControlsPreview::detecting() const
{
    return engine_->isDetectingTempo();
}

void EditorControlsPreview::setDetecting(bool detecting)
{
    engine_->setIsDetectingTempo(detecting);
    emit stateChanged();
}

// Zero or a negative value clears the estimate. The track count is read at this moment and not
// updated later, so set trackCount first.
void EditorControlsPreview::setEstimateBpm(double bpm)
{
    estimateBpm_ = bpm;
    engine_->setTempoEstimate(bpm > 0 ? OptionalTempoEstimate(TempoEstimate(bpm, 0.72, trackCount_))
                                      : OptionalTempoEstimate());
    emit stateChanged();
}

void EditorControlsPreview::setSelectionStart(double seconds)
{
    selectionStart_ = seconds;
    applySelection();
}

void EditorControlsPreview::setSelectionEnd(double seconds)
{
    selectionEnd_ = seconds;
    applySelection();
}

// The two ends arrive one at a time, so a range exists only while the end lies after the start.
// Setting start to 5 while end is still 0 clears the selection; setting end to 12 then selects 5
// to 12.
void EditorControlsPreview::applySelection()
{
    engine_->setSelection(selectionEnd_ > selectionStart_ ? OptionalTimeRange(TimeRange{selectionStart_, selectionEnd_})
                                                          : OptionalTimeRange());
    emit stateChanged();
}

QString EditorControlsPreview::clipId(int track) const
{
    const TrackList& tracks = engine_->tracks();
    const auto index = static_cast<std::size_t>(track);
    // The sign is tested on the int, since a negative track turns into a huge index in the cast. A
    // track without clips also yields an empty string.
    if (track < 0 || index >= tracks.size() || tracks[index].clips.empty()) {
        return {};
    }
    return tracks[index].clips.front().id.toString(QUuid::WithoutBraces);
}

void EditorControlsPreview::addMarker(double seconds, const QString& name)
{
    // The list is copied, extended and set back whole, so existing markers stay. stateChanged is
    // not emitted, as no property here exposes markers.
    MarkerList markers = engine_->markers();
    markers.push_back({QUuid::createUuid(), seconds, name.toStdString()});
    engine_->setMarkers(std::move(markers));
}

} // namespace ve
