#include <Quenda2/onboarding/PresenterVideoPlayer.h>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoSink>

#include <algorithm>
#include <cmath>

namespace quenda::onboarding {

PresenterVideoPlayer::PresenterVideoPlayer(QObject* parent)
    : QObject(parent)
{
    reports_.setInterval(reportInterval);
    connect(&reports_, &QTimer::timeout, this, &PresenterVideoPlayer::reportTime);
}

PresenterVideoPlayer::~PresenterVideoPlayer()
{
    dismantle();
}

void PresenterVideoPlayer::setSource(const QUrl& source)
{
    if (source == source_) {
        return;
    }
    source_ = source;
    emit sourceChanged();
    if (active_) {
        load();
    }
}

void PresenterVideoPlayer::setMuted(bool muted)
{
    if (muted == muted_) {
        return;
    }
    muted_ = muted;
    if (audio_) {
        audio_->setMuted(muted_);
    }
    emit mutedChanged();
}

void PresenterVideoPlayer::setRestartToken(int token)
{
    if (token == restartToken_) {
        return;
    }
    restartToken_ = token;
    emit restartTokenChanged();
    if (player_) {
        // The same player from the start: the clip is not loaded again.
        ++playing_;
        endReported_ = false;
        player_->setPosition(0);
        player_->play();
        reports_.start();
    }
}

void PresenterVideoPlayer::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    emit activeChanged();
    if (!active_) {
        dismantle();
    } else if (!player_ && !source_.isEmpty()) {
        load();
    }
}

void PresenterVideoPlayer::setVideoSink(QVideoSink* sink)
{
    if (sink == sink_) {
        return;
    }
    sink_ = sink;
    if (player_) {
        player_->setVideoSink(sink_);
    }
    emit videoSinkChanged();
}

bool PresenterVideoPlayer::playing() const
{
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

void PresenterVideoPlayer::load()
{
    dismantle();
    if (source_.isEmpty()) {
        return;
    }
    ++playing_;
    endReported_ = false;
    player_ = std::make_unique<QMediaPlayer>();
    audio_ = std::make_unique<QAudioOutput>();
    audio_->setMuted(muted_);
    player_->setAudioOutput(audio_.get());
    if (sink_) {
        player_->setVideoSink(sink_);
    }
    connect(player_.get(), &QMediaPlayer::playbackStateChanged, this, &PresenterVideoPlayer::playingChanged);
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) {
            finish();
        }
    });
    connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
        // A clip that cannot be played ends here; otherwise its owner would wait for it forever.
        if (error == QMediaPlayer::ResourceError || error == QMediaPlayer::FormatError) {
            finish();
        }
    });
    player_->setSource(source_);
    player_->play();
    reports_.start();
    emit playingChanged();
}

void PresenterVideoPlayer::dismantle()
{
    reports_.stop();
    if (!player_) {
        return;
    }
    ++playing_;
    player_->disconnect(this);
    player_->stop();
    player_.reset();
    audio_.reset();
    emit playingChanged();
}

void PresenterVideoPlayer::reportTime()
{
    if (!player_ || player_->playbackState() != QMediaPlayer::PlayingState) {
        return;
    }
    const double seconds = static_cast<double>(player_->position()) / 1000.0;
    emit time(seconds);
    const double duration = static_cast<double>(player_->duration()) / 1000.0;
    if (std::isfinite(duration) && duration > 0) {
        emit progress(std::clamp(seconds / duration, 0.0, 1.0));
    }
}

void PresenterVideoPlayer::finish()
{
    reports_.stop();
    if (endReported_) {
        return;
    }
    endReported_ = true;
    // On the next turn, since the owner may drop this player from its end handler; an end that a
    // restart or a new clip overtook meanwhile is not told.
    QMetaObject::invokeMethod(
        this,
        [this, mine = playing_] {
            if (mine == playing_) {
                emit ended();
            }
        },
        Qt::QueuedConnection);
}

} // namespace quenda::onboarding
