#pragma once

// The queue screen's scenes for the gallery and the tests: ProcessingPreview fills a queue held
// in memory with the jobs, statuses and questions of a named scene.

#include <Quenda2/processing/ProcessingPreviewQueue.h>

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda::processing {

class ProcessingPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "empty", "idle", "processing", "finished", "summary", "stopConfirmation", "sessionSwitch",
    // "unreadableFiles" (the idle queue paused at the first import's files), "revealNotice" (the
    // finished jobs, the first export's folder gone), or
    // a row on its own: "rowQueued", "rowRunning", "rowCompleted", "rowCompletedWithIssues",
    // "rowPartiallyApplied", "rowFailed", "rowCancelled".
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(QObject* queue READ queueObject CONSTANT)

public:
    explicit ProcessingPreview(QObject* parent = nullptr);
    ~ProcessingPreview() override;

    QString scene() const { return scene_; }
    void setScene(const QString& scene);
    ProcessingPreviewQueue& queue() const { return *queue_; }
    QObject* queueObject() const;

    // The id of the scene's job at this place, without braces; empty past the end.
    Q_INVOKABLE QString jobID(int index) const;
    // One progress update of the running job, as the queue publishes it: a little further, the
    // next step under way every few updates.
    Q_INVOKABLE void advance();

    // The scene's jobs, statuses, processing flag, summary and pending switch written into `queue`.
    static void fill(ProcessingPreviewQueue& queue, const QString& scene);

Q_SIGNALS:
    void sceneChanged();

private:
    QString scene_;
    ProcessingPreviewQueue* queue_; // a child
    int advances_ = 0;
};

} // namespace quenda::processing
