#pragma once

// Plays one presenter clip once into a video sink: follows its mute, restarts from the beginning
// when its restart token changes, reports the playback time and played fraction four times a
// second, and says once when the clip has ended. A clip that cannot be played (damaged file,
// missing codec) counts as ended, so that whatever waits for its end goes on. Main thread.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace quenda::onboarding {

class PresenterVideoPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(int restartToken READ restartToken WRITE setRestartToken NOTIFY restartTokenChanged)
    // False while the view is out of any window: the player is dropped, and made again from the
    // beginning when the view returns.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)

public:
    explicit PresenterVideoPlayer(QObject* parent = nullptr);
    ~PresenterVideoPlayer() override;

    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    bool muted() const { return muted_; }
    void setMuted(bool muted);
    int restartToken() const { return restartToken_; }
    void setRestartToken(int token);
    bool active() const { return active_; }
    void setActive(bool active);
    QVideoSink* videoSink() const { return sink_; }
    void setVideoSink(QVideoSink* sink);
    bool playing() const;
    // The interval of the time reports, milliseconds.
    static constexpr int reportInterval = 250;

signals:
    void sourceChanged();
    void mutedChanged();
    void restartTokenChanged();
    void activeChanged();
    void videoSinkChanged();
    void playingChanged();
    void ended();
    void time(double seconds);
    void progress(double fraction);

private:
    // What the view's output shows once a player is dropped: nothing, or its last picture.
    enum class Picture { cleared, kept };
    void load(Picture picture = Picture::cleared);
    void dismantle(Picture picture = Picture::cleared);
    void reportTime();
    void finish();

    QUrl source_;
    bool muted_ = false;
    int restartToken_ = 0;
    bool active_ = true;
    QPointer<QVideoSink> sink_;
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    // The player draws into a sink of a thread of its own, whose frames go on to `sink_`.
    struct FramesDeleter {
        void operator()(QVideoSink* frames) const;
    };
    std::unique_ptr<QVideoSink, FramesDeleter> frames_;
    QTimer reports_;
    bool endReported_ = false;
    unsigned playing_ = 0; // one more for each load, restart and teardown
    unsigned clip_ = 0;    // one more for each load and teardown
};

} // namespace quenda::onboarding
