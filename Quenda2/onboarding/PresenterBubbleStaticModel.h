#pragma once

// The presenter's clip in a small circle where the floating panel is not shown (the prompt
// card): it plays with sound, offers mute while playing and replay once ended, and shows a
// placeholder when the clip is missing. A bubble shown anew starts unmuted, not ended. Main thread.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::onboarding {

class PresenterBubbleStaticModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString videoName READ videoName WRITE setVideoName NOTIFY changed)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(QUrl videoUrl READ videoUrl NOTIFY changed)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool ended READ ended NOTIFY changed)
    Q_PROPERTY(int replayToken READ replayToken NOTIFY changed)
    Q_PROPERTY(bool showsMute READ showsMute NOTIFY changed)
    Q_PROPERTY(QString muteSymbol READ muteSymbol NOTIFY changed)
    Q_PROPERTY(QString muteHelp READ muteHelp NOTIFY changed)
    Q_PROPERTY(QString muteAccessibleName READ muteAccessibleName NOTIFY changed)
    Q_PROPERTY(double muteSymbolSize READ muteSymbolSize NOTIFY changed)

public:
    using ClipLocator = std::function<QUrl(const QString& name)>;
    explicit PresenterBubbleStaticModel(QObject* parent = nullptr);

    // The clip files: "<name>.mp4", else "<name>.mov", among the installed clips unless set.
    void setClipLocator(ClipLocator locate);

    QString videoName() const { return videoName_; }
    void setVideoName(const QString& name);
    double size() const { return size_; }
    void setSize(double size);
    QUrl videoUrl() const;
    bool hasVideo() const { return !videoUrl().isEmpty(); }
    bool muted() const { return muted_; }
    bool ended() const { return ended_; }
    int replayToken() const { return replayToken_; }
    bool showsMute() const { return hasVideo() && !ended_; }
    QString muteSymbol() const;
    QString muteHelp() const;
    QString muteAccessibleName() const;
    double muteSymbolSize() const;

    Q_INVOKABLE void clipEnded();
    Q_INVOKABLE void replay();
    Q_INVOKABLE void toggleMute();

signals:
    void changed();

private:
    ClipLocator locate_;
    QString videoName_;
    double size_ = 62;
    bool muted_ = false;
    bool ended_ = false;
    int replayToken_ = 0;
};

} // namespace quenda::onboarding
