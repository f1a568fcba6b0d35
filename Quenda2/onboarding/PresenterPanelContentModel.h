#pragma once

// The presenter window's content while it plays a clip: the video card (full) or disc (mini), its
// progress outline, mute button and replay overlay, or the placeholder when the clip is missing.
// Mute, end, replay and progress outlive a change of content; a new clip name resets end and
// progress, and nothing resets mute. Main thread.

#include <Quenda2/onboarding/PresenterPanel.h>

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quenda::onboarding {

class PresenterPanelContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString videoName READ videoName NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QUrl videoUrl READ videoUrl NOTIFY changed)
    Q_PROPERTY(bool full READ full NOTIFY changed)
    Q_PROPERTY(bool showsBubble READ showsBubble NOTIFY changed)
    Q_PROPERTY(bool showsClip READ showsClip NOTIFY changed)
    Q_PROPERTY(bool showsOutline READ showsOutline NOTIFY changed)
    Q_PROPERTY(bool showsMute READ showsMute NOTIFY changed)
    Q_PROPERTY(bool showsReplayOverlay READ showsReplayOverlay NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(QString muteHelp READ muteHelp NOTIFY changed)
    Q_PROPERTY(QString muteSymbol READ muteSymbol NOTIFY changed)
    Q_PROPERTY(int replayToken READ replayToken NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY changed)
    Q_PROPERTY(double shadowRadius READ shadowRadius NOTIFY changed)
    Q_PROPERTY(double replaySymbolSize READ replaySymbolSize NOTIFY changed)
    // The progress outline inside a full card of `outlineSize` points: its track and its played part.
    Q_PROPERTY(QSizeF outlineSize READ outlineSize WRITE setOutlineSize NOTIFY changed)
    Q_PROPERTY(QString outlineTrack READ outlineTrack NOTIFY changed)
    Q_PROPERTY(QString outlineProgress READ outlineProgress NOTIFY changed)

public:
    explicit PresenterPanelContentModel(QObject* parent = nullptr);

    void setContent(const PresenterPanelContent& content);

    QString videoName() const { return content_.videoName; }
    QString label() const { return content_.label; }
    QUrl videoUrl() const { return content_.videoUrl; }
    bool full() const { return content_.style == PresenterStyle::full; }
    // Nothing at all for an empty name, or for a mini clip that is missing (the lens shows).
    bool showsBubble() const;
    bool showsClip() const { return showsBubble() && !content_.videoUrl.isEmpty(); }
    bool showsOutline() const { return full() && showsClip(); }
    bool showsMute() const { return full() && showsClip() && !ended_; }
    bool showsReplayOverlay() const { return showsClip() && ended_ && content_.showsReplay; }
    bool muted() const { return muted_; }
    QString muteHelp() const;
    QString muteSymbol() const;
    int replayToken() const { return replayToken_; }
    double progress() const { return progress_; }
    double cornerRadius() const { return full() ? 16 : 0; }
    double shadowRadius() const { return full() ? 16 : 9; }
    double replaySymbolSize() const { return full() ? 18 : 12; }
    bool ended() const { return ended_; }
    QSizeF outlineSize() const { return outlineSize_; }
    void setOutlineSize(QSizeF size);
    QString outlineTrack() const;
    QString outlineProgress() const;

    // From the video view.
    Q_INVOKABLE void clipEnded();
    Q_INVOKABLE void clipTime(double seconds);
    Q_INVOKABLE void clipProgress(double fraction);
    // A content without handlers, for the gallery: the clip's file or none.
    Q_INVOKABLE void showClip(const QString& videoName, const QString& label, const QUrl& videoUrl, bool full);
    // From the buttons.
    Q_INVOKABLE void replay();
    Q_INVOKABLE void toggleMute();

signals:
    void changed();

private:
    PresenterPanelContent content_;
    bool muted_ = false;
    bool ended_ = false;
    int replayToken_ = 0;
    double progress_ = 0;
    QSizeF outlineSize_{184, 124};
};

} // namespace quenda::onboarding
