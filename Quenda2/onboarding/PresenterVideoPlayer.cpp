#include <Quenda2/onboarding/PresenterVideoPlayer.h>

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cmath>

namespace quenda::onboarding {

namespace {

// The thread the clips' frames arrive on. The media library's renderer waits for the thread of
// the sink it draws into, up to a second, whenever a clip opens or a frame comes; a player that
// drew into the view's own sink would make those waits wait for the main thread, which is itself
// waiting on the pipeline whenever a clip is stopped, restarted or dropped, so each of those froze
// the program for up to a second. Here the frames come to a sink of this thread, which does
// nothing else and answers at once, and go on to the view from there.
class FrameThread {
public:
    FrameThread()
    {
        thread_.setObjectName(QStringLiteral("quenda2.clip-frames"));
        context_.moveToThread(&thread_);
        thread_.start();
    }
    ~FrameThread()
    {
        thread_.quit();
        thread_.wait();
    }
    // A sink made on this thread (its renderer follows the sink's thread); deleteLater it.
    QVideoSink* makeSink()
    {
        QVideoSink* sink = nullptr;
        QMetaObject::invokeMethod(&context_, [&sink] { sink = new QVideoSink; }, Qt::BlockingQueuedConnection);
        return sink;
    }

private:
    QThread thread_;
    QObject context_;
};

FrameThread& frameThread()
{
    static FrameThread thread;
    return thread;
}

} // namespace

void PresenterVideoPlayer::FramesDeleter::operator()(QVideoSink* frames) const
{
    frames->deleteLater();
}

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
        // A new player, not the same one sent back to the start: the media library tells a clip's
        // end from its own threads and the main thread hears of it a turn later, so an end heard
        // after a restart may be the end of the pass the restart overtook, and would stop the clip
        // that had just started over. A new player hears nothing of the old one's pass. The
        // picture shown stays until the new player's first one replaces it.
        load(Picture::kept);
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
    emit videoSinkChanged();
}

bool PresenterVideoPlayer::playing() const
{
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

void PresenterVideoPlayer::load(Picture picture)
{
    dismantle(picture);
    if (source_.isEmpty()) {
        return;
    }
    ++playing_;
    endReported_ = false;
    player_ = std::make_unique<QMediaPlayer>();
    audio_ = std::make_unique<QAudioOutput>();
    audio_->setMuted(muted_);
    player_->setAudioOutput(audio_.get());
    frames_.reset(frameThread().makeSink());
    player_->setVideoSink(frames_.get());
    ++clip_;
    // Queued, from the frame thread; a frame of a clip this player has dropped since is not shown.
    connect(frames_.get(), &QVideoSink::videoFrameChanged, this, [this, mine = clip_](const QVideoFrame& frame) {
        if (mine == clip_ && sink_) {
            sink_->setVideoFrame(frame);
        }
    });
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

void PresenterVideoPlayer::dismantle(Picture picture)
{
    reports_.stop();
    if (!player_) {
        return;
    }
    ++playing_;
    ++clip_;
    player_->disconnect(this);
    frames_->disconnect(this);
    // No stop first: the player's end takes its pipeline down anyway, and a stop would only seek
    // it back to the start on the way.
    player_.reset();
    audio_.reset();
    frames_.reset();
    if (sink_ && picture == Picture::cleared) {
        sink_->setVideoFrame(QVideoFrame());
    }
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
