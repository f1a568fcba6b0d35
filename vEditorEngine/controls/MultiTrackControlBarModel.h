#pragma once

// The editor's control bar over the document engine: transport, loop, markers, clip deletion, the
// LCD's unit badge, snap, grid, tempo, time signature and tempo detection. It keeps no document
// state: every value is read from the engine, every published change of the engine re-reads them
// all (`changed`), and every action calls the engine. Enable rules that depend on the playhead
// time are as of that last change.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace ve {

class MultiTrackEngine;
struct TempoEstimate;

class MultiTrackControlBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY engineChanged)
    Q_PROPERTY(double seekInterval READ seekInterval WRITE setSeekInterval NOTIFY changed)
    Q_PROPERTY(bool enableMarkers READ enableMarkers WRITE setEnableMarkers NOTIFY changed)
    Q_PROPERTY(bool showsZoomSliders READ showsZoomSliders WRITE setShowsZoomSliders NOTIFY changed)
    Q_PROPERTY(bool hasAccessory READ hasAccessory WRITE setHasAccessory NOTIFY changed)
    Q_PROPERTY(double barWidth READ barWidth WRITE reportBarWidth NOTIFY changed)
    Q_PROPERTY(bool isCompact READ isCompact NOTIFY changed)
    // The system's reduce-motion setting, from the host: hover fills then change at once.
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)

    // Transport.
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(bool stopEnabled READ stopEnabled NOTIFY changed)
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY changed)
    Q_PROPERTY(QString backTooltip READ backTooltip NOTIFY changed)
    Q_PROPERTY(QString playPauseSymbol READ playPauseSymbol NOTIFY changed)
    Q_PROPERTY(QString playPauseTooltip READ playPauseTooltip NOTIFY changed)
    Q_PROPERTY(bool forwardEnabled READ forwardEnabled NOTIFY changed)
    Q_PROPERTY(QString forwardTooltip READ forwardTooltip NOTIFY changed)
    Q_PROPERTY(bool loopEnabled READ loopEnabled NOTIFY changed)
    Q_PROPERTY(bool isLooping READ isLooping NOTIFY changed)
    Q_PROPERTY(QString loopTooltip READ loopTooltip NOTIFY changed)

    // Markers and the accessory's clip deletion.
    Q_PROPERTY(bool previousMarkerEnabled READ previousMarkerEnabled NOTIFY changed)
    Q_PROPERTY(bool nextMarkerEnabled READ nextMarkerEnabled NOTIFY changed)
    Q_PROPERTY(bool deleteMarkerEnabled READ deleteMarkerEnabled NOTIFY changed)
    Q_PROPERTY(bool showsDeleteClip READ showsDeleteClip NOTIFY changed)

    // The LCD's unit badge.
    Q_PROPERTY(bool isMusical READ isMusical NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(QString badgeAccessibilityValue READ badgeAccessibilityValue NOTIFY changed)

    // Snap and grid.
    Q_PROPERTY(bool isSnapOn READ isSnapOn NOTIFY changed)
    Q_PROPERTY(bool snapEnabled READ snapEnabled NOTIFY changed)
    Q_PROPERTY(QString gridValue READ gridValue NOTIFY changed)
    Q_PROPERTY(QString gridLabel READ gridLabel NOTIFY changed)
    // [{title, checked}], the seconds grid or the musical divisions by the grid mode.
    Q_PROPERTY(QVariantList gridRows READ gridRows NOTIFY changed)
    Q_PROPERTY(double gridMenuWidth READ gridMenuWidth NOTIFY changed)

    // Tempo, signature, detection.
    Q_PROPERTY(QString tempoText READ tempoText NOTIFY changed)
    Q_PROPERTY(QString tempoAccessibilityValue READ tempoAccessibilityValue NOTIFY changed)
    Q_PROPERTY(bool showsBpmLabel READ showsBpmLabel NOTIFY changed)
    Q_PROPERTY(QString signatureLabel READ signatureLabel NOTIFY changed)
    Q_PROPERTY(QVariantList signatureRows READ signatureRows NOTIFY changed)
    Q_PROPERTY(bool isDetectingTempo READ isDetectingTempo NOTIFY changed)
    Q_PROPERTY(bool detectEnabled READ detectEnabled NOTIFY changed)
    Q_PROPERTY(QString detectTooltip READ detectTooltip NOTIFY changed)

public:
    static constexpr double compactWidth = 760;

    explicit MultiTrackControlBarModel(QObject* parent = nullptr);
    ~MultiTrackControlBarModel() override;

    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    void setEngine(MultiTrackEngine* engine);

    double seekInterval() const { return seekInterval_; }
    // Not finite gives 10 seconds, negative gives 0.
    void setSeekInterval(double seconds);
    static double cleanSeekInterval(double seconds);
    bool enableMarkers() const { return enableMarkers_; }
    void setEnableMarkers(bool enabled);
    bool showsZoomSliders() const { return showsZoomSliders_; }
    void setShowsZoomSliders(bool shows);
    bool hasAccessory() const { return hasAccessory_; }
    void setHasAccessory(bool has);
    double barWidth() const { return barWidth_; }
    // Widths of 0 or less leave the last one.
    void reportBarWidth(double width);
    bool isCompact() const;
    static bool isCompactWidth(double width);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    bool isPlaying() const;
    bool stopEnabled() const;
    bool backEnabled() const;
    QString backTooltip() const;
    QString playPauseSymbol() const;
    QString playPauseTooltip() const;
    bool forwardEnabled() const;
    QString forwardTooltip() const;
    bool loopEnabled() const;
    bool isLooping() const;
    QString loopTooltip() const;

    bool previousMarkerEnabled() const;
    bool nextMarkerEnabled() const;
    bool deleteMarkerEnabled() const;
    bool showsDeleteClip() const;

    bool isMusical() const;
    QString badgeText() const;
    QString badgeAccessibilityValue() const;

    bool isSnapOn() const;
    bool snapEnabled() const;
    QString gridValue() const;
    QString gridLabel() const { return QStringLiteral("Grid ") + gridValue(); }
    QVariantList gridRows() const;
    double gridMenuWidth() const { return isCompact() ? 62 : 88; }

    QString tempoText() const;
    QString tempoAccessibilityValue() const;
    bool showsBpmLabel() const { return !isCompact(); }
    QString signatureLabel() const;
    QVariantList signatureRows() const;
    bool isDetectingTempo() const;
    bool detectEnabled() const;
    QString detectTooltip() const;
    static QString detectTooltip(const TempoEstimate* estimate);

    // The playhead time, a non-finite one read as 0.
    double playheadTime() const;

    Q_INVOKABLE void stop();
    Q_INVOKABLE void seekBack();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void seekForward();
    Q_INVOKABLE void toggleLoop();
    Q_INVOKABLE void addMarker();
    Q_INVOKABLE void previousMarker();
    Q_INVOKABLE void nextMarker();
    Q_INVOKABLE void deleteNearestMarker();
    Q_INVOKABLE void deleteClip();
    Q_INVOKABLE void setMusical(bool musical);
    Q_INVOKABLE void toggleSnap();
    Q_INVOKABLE void chooseGridRow(int row);
    // False, changing nothing, for text that is not a tempo from 1 to 999.
    Q_INVOKABLE bool commitTempo(const QString& text);
    Q_INVOKABLE void chooseSignature(int row);
    Q_INVOKABLE void detectTempo();

signals:
    void engineChanged();
    void changed();

private:
    void seekBy(double delta);

    QPointer<MultiTrackEngine> engine_;
    std::vector<QMetaObject::Connection> engineConnections_;
    double seekInterval_ = 10;
    bool enableMarkers_ = false;
    bool showsZoomSliders_ = false;
    bool hasAccessory_ = false;
    double barWidth_ = 0;
    bool reduceMotion_ = false;
};

} // namespace ve
