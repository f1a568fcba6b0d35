#pragma once

// One audio file for a waveform view: decoded off the main thread into a model with its pyramids,
// and played through a single-file player. When loads overlap, the one asked for last wins: an
// older load that finishes later publishes nothing, and `isLoading` stays true until the latest
// has finished. Main thread only.

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/audio/AudioPlaying.h>
#include <vEditorEngine/document/BackgroundWork.h>
#include <vEditorEngine/document/TrackModel.h>

#include <SystemKit/files/FileURL.h>

#include <QCoro/QCoroTask>
#include <QObject>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

namespace ve {

class WaveformEngine : public QObject {
    Q_OBJECT

public:
    // Without a runner, one low-priority thread.
    WaveformEngine(std::shared_ptr<const AudioFileLoading> loader, std::shared_ptr<AudioPlaying> player,
                   std::int64_t baseBinSize, std::shared_ptr<BackgroundRunner> runner = {});

    const std::optional<TrackModel>& track() const { return track_; }
    bool isLoading() const { return isLoading_; }
    std::exception_ptr loadError() const { return loadError_; } // null: none
    bool isPlaying() const { return isPlaying_; }

    // Never throws: a failure lands in loadError.
    QCoro::Task<void> load(sk::FileURL url);
    void play();
    void pause();
    void stop();
    void seek(std::int64_t frame);
    std::int64_t position() const;

signals:
    void trackChanged();
    void isLoadingChanged();
    void loadErrorChanged();
    void isPlayingChanged();

private:
    void setIsLoading(bool value);
    void setLoadError(std::exception_ptr error);
    void readPlaying();

    std::optional<TrackModel> track_;
    bool isLoading_ = false;
    std::exception_ptr loadError_;
    bool isPlaying_ = false;
    std::shared_ptr<const AudioFileLoading> loader_;
    std::shared_ptr<AudioPlaying> player_;
    std::int64_t baseBinSize_;
    std::shared_ptr<BackgroundRunner> runner_;
    std::uint64_t latestLoad_ = 0;
};

} // namespace ve
