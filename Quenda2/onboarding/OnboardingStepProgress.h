#pragma once

// What the user has done on the current tour step (clip watched, required interactions, clicks),
// and the frames of the editor's named controls for the overlay. Two objects so that a view that
// follows one is not redrawn for the other. Main thread.

#include <QObject>
#include <QRectF>
#include <QString>

#include <map>

namespace quenda::onboarding {

class OnboardingStepProgress : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool videoDone READ videoDone NOTIFY snapshotChanged)
    Q_PROPERTY(int interactions READ interactions NOTIFY snapshotChanged)
    Q_PROPERTY(int clicks READ clicks NOTIFY snapshotChanged)
    Q_PROPERTY(int interactionLimit READ interactionLimit NOTIFY snapshotChanged)

public:
    struct Snapshot {
        bool videoDone = false;
        int interactions = 0;
        int clicks = 0;
        int interactionLimit = 1;
        bool operator==(const Snapshot&) const = default;
    };

    using QObject::QObject;

    const Snapshot& snapshot() const { return snapshot_; }
    // Replaces the snapshot (publishing every assignment).
    void setSnapshot(const Snapshot& snapshot);

    // A fresh step asking for `limit` interactions (at least 1); publishes nothing when the
    // snapshot already is that fresh one.
    void reset(long long limit);
    void recordInteraction();
    void recordClick();
    void markVideoDone();

    bool videoDone() const { return snapshot_.videoDone; }
    int interactions() const { return snapshot_.interactions; }
    int clicks() const { return snapshot_.clicks; }
    int interactionLimit() const { return snapshot_.interactionLimit; }

signals:
    void snapshotChanged();

private:
    Snapshot snapshot_;
};

// Whether the editor's two frame maps differ in their names or by more than `tolerance` points in
// any coordinate of a shared name.
bool namedFramesDiffer(const std::map<QString, QRectF>& stored, const std::map<QString, QRectF>& next,
                       double tolerance = 0.25);

class OnboardingGeometryState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::map<QString, QRectF>& editorControlFrames() const { return editorControlFrames_; }
    // Replaces the map only when namedFramesDiffer says it changed, so jitter does not republish.
    void setEditorControlFrames(std::map<QString, QRectF> frames);

signals:
    void editorControlFramesChanged();

private:
    std::map<QString, QRectF> editorControlFrames_;
};

} // namespace quenda::onboarding
