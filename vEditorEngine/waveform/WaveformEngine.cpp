/*
 * Loads an audio file through a background runner, keeps the resulting track and passes transport
 * calls on to the player. A load publishes its result only while it is still the latest one. The
 * playing flag is read back from the player after each transport call rather than assumed.
 */
#include <vEditorEngine/waveform/WaveformEngine.h>

#include <QPointer>

namespace ve {

WaveformEngine::WaveformEngine(std::shared_ptr<const AudioFileLoading> loader, std::shared_ptr<AudioPlaying> player,
                               std::int64_t baseBinSize, std::shared_ptr<BackgroundRunner> runner)
    : loader_(std::move(loader)), player_(std::move(player)), baseBinSize_(baseBinSize), runner_(std::move(runner))
{
    if (!runner_) {
        runner_ = makeThreadedRunner("waveform decode", 1);
    }
}

void WaveformEngine::setIsLoading(bool value)
{
    isLoading_ = value;
    emit isLoadingChanged();
}

void WaveformEngine::setLoadError(std::exception_ptr error)
{
    loadError_ = std::move(error);
    emit loadErrorChanged();
}

void WaveformEngine::readPlaying()
{
    isPlaying_ = player_->isPlaying();
    emit isPlayingChanged();
}

QCoro::Task<void> WaveformEngine::load(sk::FileURL url)
{
    // Each call takes a new number, so an earlier load finds its own out of date: with 1 and 2
    // under way, 1 returns without touching the state.
    const std::uint64_t serial = ++latestLoad_;
    setIsLoading(true);
    setLoadError(nullptr);
    struct Slot {
        std::optional<TrackModel> model;
        std::exception_ptr failure;
    };
    // The work may outlive the engine, so it shares ownership of the slot and the loader and does
    // not capture `this`.
    const auto slot = std::make_shared<Slot>();
    const std::shared_ptr<const AudioFileLoading> loader = loader_;
    const std::shared_ptr<BackgroundRunner> runner = runner_;
    const std::int64_t binSize = baseBinSize_;
    QPointer<WaveformEngine> self(this);
    // Named before it is awaited: GCC 12 mishandles temporaries inside a co_await expression.
    auto running = runner->run([slot, loader, url, binSize] {
        try {
            slot->model = loader->load(url, binSize);
        } catch (...) {
            slot->failure = std::current_exception();
        }
    });
    co_await running;
    // The loading flag stays set on this path: the later load is the one to clear it.
    if (!self || serial != latestLoad_) {
        co_return; // superseded by a later load, or the engine is gone
    }
    if (slot->model) {
        track_ = std::move(*slot->model);
        emit trackChanged();
        // When the player throws, the new track stays and only the error is set.
        try {
            player_->load(url);
        } catch (...) {
            setLoadError(std::current_exception());
        }
    } else {
        // A failed decode leaves the earlier track in place.
        setLoadError(slot->failure);
    }
    setIsLoading(false);
}

void WaveformEngine::play()
{
    player_->play();
    readPlaying();
}

void WaveformEngine::pause()
{
    player_->pause();
    readPlaying();
}

void WaveformEngine::stop()
{
    player_->stop();
    readPlaying();
}

void WaveformEngine::seek(std::int64_t frame)
{
    player_->seek(frame);
    readPlaying();
}

std::int64_t WaveformEngine::position() const
{
    return player_->position();
}

} // namespace ve
