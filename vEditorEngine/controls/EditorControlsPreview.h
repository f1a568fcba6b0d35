#pragma once

// A document engine for the gallery fixtures of the editor's controls: tracks of silence, a
// player that stands still at a chosen position, and the states the fixtures show (playing,
// bars and beats, a range, a detection under way, an estimate).

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace ve {

class MultiTrackEngine;
class EditorPreviewPlayer;

class EditorControlsPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engineObject CONSTANT)
    Q_PROPERTY(int trackCount READ trackCount WRITE setTrackCount NOTIFY stateChanged)
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY stateChanged)
    Q_PROPERTY(bool musical READ musical WRITE setMusical NOTIFY stateChanged)
    Q_PROPERTY(bool detecting READ detecting WRITE setDetecting NOTIFY stateChanged)
    Q_PROPERTY(double estimateBpm READ estimateBpm WRITE setEstimateBpm NOTIFY stateChanged)
    Q_PROPERTY(double selectionStart READ selectionStart WRITE setSelectionStart NOTIFY stateChanged)
    Q_PROPERTY(double selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY stateChanged)

public:
    explicit EditorControlsPreview(QObject* parent = nullptr);
    ~EditorControlsPreview() override;

    QObject* engineObject() const;
    MultiTrackEngine& engine() const { return *engine_; }

    int trackCount() const { return trackCount_; }
    void setTrackCount(int count);
    double position() const;
    void setPosition(double seconds);
    bool playing() const;
    void setPlaying(bool playing);
    bool musical() const;
    void setMusical(bool musical);
    bool detecting() const;
    void setDetecting(bool detecting);
    double estimateBpm() const { return estimateBpm_; }
    void setEstimateBpm(double bpm);
    double selectionStart() const { return selectionStart_; }
    void setSelectionStart(double seconds);
    double selectionEnd() const { return selectionEnd_; }
    void setSelectionEnd(double seconds);
    // The first clip of the track at this index (empty: none), for a fixture that drags it.
    Q_INVOKABLE QString clipId(int track) const;
    // A named marker at a time, for a fixture that shows the ruler's markers.
    Q_INVOKABLE void addMarker(double seconds, const QString& name);

signals:
    void stateChanged();

private:
    void applySelection();

    std::shared_ptr<EditorPreviewPlayer> player_;
    std::unique_ptr<MultiTrackEngine> engine_;
    int trackCount_ = 0;
    double estimateBpm_ = 0;
    double selectionStart_ = 0;
    double selectionEnd_ = 0;
};

} // namespace ve
