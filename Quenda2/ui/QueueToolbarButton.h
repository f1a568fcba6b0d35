#pragma once

// The queue button of the toolbar: "Queue" with a live badge (a spinner while the queue runs, the
// failed count, or the waiting count) and the ember accent while there is work or the queue is
// being viewed. Everything it shows is derived from the queue on each change.

#include <Quenda2/queue/QueueManaging.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace quenda::ui {

// The counts the button shows, from the queue's jobs and statuses.
struct QueueButtonCounts {
    // Jobs whose status is queued or running, or that have no status yet.
    std::int64_t waiting = 0;
    // Failed statuses of jobs still in the queue; a removed job's leftover status is not counted,
    // so the badge cannot report a failure the queue no longer shows.
    std::int64_t failed = 0;

    static QueueButtonCounts of(const std::vector<QueueJob>& jobs, const std::map<QUuid, QueueJobStatus>& statuses);
    bool operator==(const QueueButtonCounts&) const = default;
};

class QueueToolbarButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::QueueManaging* queue READ queue WRITE setQueue NOTIFY queueChanged)
    Q_PROPERTY(bool isViewingQueue READ isViewingQueue WRITE setIsViewingQueue NOTIFY isViewingQueueChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY stateChanged)
    Q_PROPERTY(int failedCount READ failedCount NOTIFY stateChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY stateChanged)
    Q_PROPERTY(bool hasActivity READ hasActivity NOTIFY stateChanged)
    Q_PROPERTY(bool isHighlighted READ isHighlighted NOTIFY stateChanged)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY stateChanged)
    Q_PROPERTY(bool showsFailedCount READ showsFailedCount NOTIFY stateChanged)
    Q_PROPERTY(bool showsWaitingCount READ showsWaitingCount NOTIFY stateChanged)
    Q_PROPERTY(QString failedText READ failedText NOTIFY stateChanged)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY stateChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY stateChanged)
    Q_PROPERTY(QColor labelColor READ labelColor NOTIFY stateChanged)
    Q_PROPERTY(QColor failedColor READ failedColor CONSTANT)
    // Milliseconds of the ease-out of the badge appearing or going, and of the highlight's colour.
    Q_PROPERTY(int activityAnimationDuration READ activityAnimationDuration CONSTANT)
    Q_PROPERTY(int highlightAnimationDuration READ highlightAnimationDuration CONSTANT)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double spinnerFrame READ spinnerFrame CONSTANT)
    Q_PROPERTY(double spinnerScale READ spinnerScale CONSTANT)

public:
    explicit QueueToolbarButtonModel(QObject* parent = nullptr);

    QueueManaging* queue() const { return queue_; }
    void setQueue(QueueManaging* queue);
    bool isViewingQueue() const { return isViewingQueue_; }
    void setIsViewingQueue(bool viewing);

    QString title() const { return QStringLiteral("Queue"); }
    QString toolTip() const { return QStringLiteral("Show Queue"); }

    int waitingCount() const { return static_cast<int>(counts_.waiting); }
    int failedCount() const { return static_cast<int>(counts_.failed); }
    bool isProcessing() const;
    // Whether the badge shows at all.
    bool hasActivity() const;
    // Whether the label takes the ember accent.
    bool isHighlighted() const;
    // The badge is the first that applies: spinner, failed count, waiting count.
    bool showsSpinner() const;
    bool showsFailedCount() const;
    bool showsWaitingCount() const;
    QString failedText() const;
    QString waitingText() const;
    QString accessibilityLabel() const;
    // The ember accent while highlighted, else the primary label colour.
    QColor labelColor() const;
    // The failed count and its warning symbol.
    static QColor failedColor();
    static int activityAnimationDuration() { return 250; }
    static int highlightAnimationDuration() { return 200; }
    static double spacing() { return 5; }
    static double spinnerFrame() { return 14; }
    static double spinnerScale() { return 0.7; }

    // The button's click.
    Q_INVOKABLE void trigger();

Q_SIGNALS:
    void queueChanged();
    void isViewingQueueChanged();
    void stateChanged();
    void triggered();

private:
    void recount();

    QPointer<QueueManaging> queue_;
    bool isViewingQueue_ = false;
    QueueButtonCounts counts_;
};

} // namespace quenda::ui
