#pragma once

// Clips for the gallery fixtures of the waveform views: tracks of made-up audio (a swelling
// stereo clip, a silent one), a drag preview of the first clip and the cold fallback switch.

#include "WaveformTimelineModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ve {

class WaveformGalleryClips : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ve::WaveformTimelineModel* timeline READ timeline CONSTANT)
    // "swelling", "silence" or "mixed" (a swelling track above a silent one).
    Q_PROPERTY(QString audio READ audio WRITE setAudio NOTIFY audioChanged)
    // A live drag preview of the first clip, moved by this many points (none at 0, 0).
    Q_PROPERTY(double dragX READ dragX WRITE setDragX NOTIFY audioChanged)
    Q_PROPERTY(double dragY READ dragY WRITE setDragY NOTIFY audioChanged)

public:
    explicit WaveformGalleryClips(QObject* parent = nullptr);

    WaveformTimelineModel* timeline() { return &timeline_; }
    QString audio() const { return audio_; }
    void setAudio(const QString& audio);
    double dragX() const { return dragX_; }
    void setDragX(double value);
    double dragY() const { return dragY_; }
    void setDragY(double value);

signals:
    void audioChanged();

private:
    void rebuild();

    WaveformTimelineModel timeline_;
    QString audio_ = QStringLiteral("swelling");
    double dragX_ = 0;
    double dragY_ = 0;
};

} // namespace ve
