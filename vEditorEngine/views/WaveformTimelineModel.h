#pragma once

// What the waveform views draw of the document: the clip snapshots, rebuilt only when the clips'
// signature changes, the drag preview store, and the backend resolved once for the canvas (logged
// on "waveform-backend"). The clips list gives QML one entry per clip in snapshot order.

#include <vEditorEngine/document/Waveform.h>
#include <vEditorEngine/waveform/ClipRenderOverrideStore.h>
#include <vEditorEngine/waveform/ClipRenderSnapshot.h>
#include <vEditorEngine/waveform/WaveformTileDescriptor.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ve {

class MultiTrackEngine;

class WaveformTimelineModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY engineChanged)
    // "metal" (the scene graph's GPU renderer) or "shape"; empty until resolved.
    Q_PROPERTY(QString backend READ backend NOTIFY backendChanged)
    // Over the GPU overlay, whether the cards draw their own fill and waveform as well (from
    // "VEDITOR_WAVEFORM_DEBUG_OVERLAY" = "1", read once per process), and the opacity they draw
    // them at: 1 on the shape canvas, 0.5 over the overlay.
    Q_PROPERTY(bool debugOverlay READ debugOverlay NOTIFY backendChanged)
    Q_PROPERTY(double cardContentOpacity READ cardContentOpacity NOTIFY backendChanged)
    // {index, row, startTime, duration, color (0xRRGGBB), channels, sampleRate}
    Q_PROPERTY(QVariantList clips READ clips NOTIFY snapshotsChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY snapshotsChanged)
    Q_PROPERTY(double endTime READ endTime NOTIFY snapshotsChanged)

public:
    explicit WaveformTimelineModel(QObject* parent = nullptr);
    ~WaveformTimelineModel() override;

    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    void setTracks(const std::vector<Track>& tracks);

    // Once per canvas: the request, whether the GPU renderer can draw and the environment decide.
    Q_INVOKABLE void resolveBackend(bool gpuRendererAvailable);
    QString backend() const;
    std::optional<WaveformRenderingBackendResolved> resolvedBackend() const { return resolved_; }
    bool debugOverlay() const;
    double cardContentOpacity() const { return debugOverlay() ? 0.5 : 1.0; }
    // Tests: the flag in place of the process's.
    void setDebugOverlayFlag(bool on);

    const std::vector<ClipRenderSnapshot>& snapshots() const { return snapshots_; }
    // The leading snapshots the last change left as they were (a load's batch adds after them).
    std::size_t snapshotsKeptByLastChange() const { return snapshotsKept_; }
    ClipRenderOverrideStore& overrides() { return overrides_; }
    QVariantList clips() const;
    // The snapshot index of the clip whose id is given (-1: none), and that clip's sample rate
    // (0: none), for a view that lays its cards out by clip id.
    Q_INVOKABLE int indexOfClip(const QString& clipID) const;
    Q_INVOKABLE double sampleRateOfClip(int index) const;
    // A drag's live preview of the clip moved by (dx, dy) points; at the drag's end it waits for
    // the edit (`edited`) or is dropped.
    Q_INVOKABLE void previewClipMove(const QString& clipID, double dx, double dy);
    // An edge drag's live preview: the clip drawn from this start, length and source offset.
    Q_INVOKABLE void previewClipTrim(const QString& clipID, double startTime, double duration, double sourceStart);
    Q_INVOKABLE void endClipPreview(bool edited);
    // A card put down, on its way to its place: the clip drawn from `startTime` (the card's, which
    // may run ahead of the snapshots) shifted by (dx, dy) points until its motion ends.
    Q_INVOKABLE void previewClipReturn(const QString& clipID, double startTime, double dx, double dy);
    Q_INVOKABLE void endClipReturn(const QString& clipID);
    // A row gliding to its place after a reorder: its clips drawn `dy` points off their row.
    Q_INVOKABLE void shiftRow(int row, double dy);
    const std::vector<double>& rowShifts() const { return rowShifts_; }
    // A row fading in as its track arrives: its clips drawn at `opacity` (0: not yet).
    Q_INVOKABLE void fadeRow(int row, double opacity);
    const std::vector<double>& rowOpacities() const { return rowOpacities_; }
    int rowCount() const;
    double endTime() const;

signals:
    void engineChanged();
    void backendChanged();
    void snapshotsChanged();
    void overrideChanged();

private:
    QPointer<MultiTrackEngine> engine_;
    QMetaObject::Connection tracksConnection_;
    std::vector<ClipRenderSnapshot> snapshots_;
    std::optional<std::int64_t> lastClipsSignature_;
    // The editor's revision of the list last read, and its length: what a batch added after it
    // needs to be read alone.
    std::optional<std::int64_t> readRevision_;
    std::size_t readTracks_ = 0;
    std::unordered_map<QUuid, int, waveform::UuidHash> indexByClip_;
    std::int64_t snapshotRows_ = 0;
    std::size_t snapshotsKept_ = 0;
    double snapshotsEnd_ = 0;
    ClipRenderOverrideStore overrides_;
    // Per row, from the first; rows past the end are drawn in place and opaque.
    std::vector<double> rowShifts_;
    std::vector<double> rowOpacities_;
    std::optional<WaveformRenderingBackendResolved> resolved_;
    std::optional<bool> debugOverlayFlag_;
};

} // namespace ve
