#pragma once

// The queue screen: the view of the job queue with its title and status line, the overall
// progress while the queue runs, the summary of the last run, one row per job (QueueJobsListModel)
// and the bottom bar with Start or Stop, the number of queued jobs and "Clear finished". It holds
// no queue data of its own: it reads the queue's published values and sends each user action to
// one of the queue's operations. Its own state is the job whose stop awaits confirmation and the
// multiple selection. What lies outside the screen (reopening a job, going back to the screen the
// queue was opened from, going home) it asks its host for through signals. Main thread only.

#include <Quenda2/processing/ProcessingLook.h>
#include <Quenda2/processing/QueueJobsListModel.h>
#include <Quenda2/queue/QueueManaging.h>
#include <Quenda2/ui/BottomNavigationBarModel.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace quenda::processing {

class ProcessingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The queue (a QueueManaging); null shows an empty queue.
    Q_PROPERTY(QObject* queue READ queueObject WRITE setQueueObject NOTIFY queueChanged)
    // Whether the host offers the way back to the screen the queue was opened from.
    Q_PROPERTY(bool backOffered READ backOffered WRITE setBackOffered NOTIFY backOfferedChanged)
    Q_PROPERTY(quenda::processing::QueueJobsListModel* jobs READ jobs CONSTANT)
    Q_PROPERTY(quenda::ui::BottomNavigationBarModel* bottomBar READ bottomBar CONSTANT)

    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY processingChanged)
    Q_PROPERTY(QString title READ title NOTIFY processingChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY progressChanged)
    Q_PROPERTY(double overallFraction READ overallFraction NOTIFY progressChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY progressChanged)
    Q_PROPERTY(bool showsSummaryBanner READ showsSummaryBanner NOTIFY summaryChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged)
    Q_PROPERTY(bool hasJobs READ hasJobs NOTIFY hasJobsChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    Q_PROPERTY(int removableSelectionCount READ removableSelectionCount NOTIFY selectionChanged)

    // The question before an import or organise job is stopped.
    Q_PROPERTY(bool isConfirmingStop READ isConfirmingStop NOTIFY stopConfirmationChanged)
    Q_PROPERTY(QString stopConfirmationTitle READ stopConfirmationTitle NOTIFY stopConfirmationChanged)
    Q_PROPERTY(QString stopConfirmationMessage READ stopConfirmationMessage CONSTANT)
    // The question before the queue makes Pro Tools switch sessions.
    Q_PROPERTY(bool showsSessionSwitchPrompt READ showsSessionSwitchPrompt NOTIFY sessionSwitchChanged)
    Q_PROPERTY(QString sessionSwitchTitle READ sessionSwitchTitle NOTIFY sessionSwitchChanged)
    Q_PROPERTY(QString sessionSwitchMessage READ sessionSwitchMessage NOTIFY sessionSwitchChanged)
    Q_PROPERTY(QString sessionSwitchOpenLabel READ sessionSwitchOpenLabel NOTIFY sessionSwitchChanged)
    // The question before an import whose files can no longer be read.
    Q_PROPERTY(bool showsUnreadableFilesPrompt READ showsUnreadableFilesPrompt NOTIFY unreadableFilesChanged)
    Q_PROPERTY(QString unreadableFilesTitle READ unreadableFilesTitle NOTIFY unreadableFilesChanged)
    Q_PROPERTY(QString unreadableFilesMessage READ unreadableFilesMessage NOTIFY unreadableFilesChanged)
    Q_PROPERTY(QString unreadableFilesImportLabel READ unreadableFilesImportLabel NOTIFY unreadableFilesChanged)
    // The notice after a reveal that could not show the job's folder, with its path to copy.
    Q_PROPERTY(bool showsRevealNotice READ showsRevealNotice NOTIFY revealNoticeChanged)
    Q_PROPERTY(QString revealNoticeTitle READ revealNoticeTitle NOTIFY revealNoticeChanged)
    Q_PROPERTY(QString revealNoticeMessage READ revealNoticeMessage NOTIFY revealNoticeChanged)
    Q_PROPERTY(QString revealNoticePath READ revealNoticePath NOTIFY revealNoticeChanged)
    Q_PROPERTY(QString revealNoticeCopyLabel READ revealNoticeCopyLabel NOTIFY revealNoticeChanged)
    Q_PROPERTY(QString revealNoticeDismissLabel READ revealNoticeDismissLabel CONSTANT)

    Q_PROPERTY(quenda::processing::ProcessingTexts texts READ texts CONSTANT)
    Q_PROPERTY(quenda::processing::ProcessingMetrics metrics READ metrics CONSTANT)

public:
    explicit ProcessingViewModel(QObject* parent = nullptr);
    ~ProcessingViewModel() override;

    QueueManaging* queue() const { return queue_; }
    void setQueue(QueueManaging* queue);
    QObject* queueObject() const { return queue_; }
    void setQueueObject(QObject* queue);
    bool backOffered() const { return backOffered_; }
    void setBackOffered(bool offered);
    QueueJobsListModel* jobs() const { return jobs_; }
    ui::BottomNavigationBarModel* bottomBar() const { return bottomBar_; }
    // What a move does before it reaches the queue (the desktop's alignment feedback where there
    // is one); none by default.
    void setMoveFeedback(std::function<void()> feedback) { moveFeedback_ = std::move(feedback); }

    bool isProcessing() const;
    QString title() const;
    QString statusLine() const;
    double overallFraction() const;
    QString percentText() const;
    bool showsSummaryBanner() const;
    QString summaryText() const;
    bool hasJobs() const;
    const std::set<QUuid>& selection() const { return selection_; }
    int selectionCount() const { return static_cast<int>(selection_.size()); }
    int removableSelectionCount() const;

    bool isConfirmingStop() const { return pendingStop_.has_value(); }
    std::optional<QUuid> pendingStopJobID() const;
    QString stopConfirmationTitle() const;
    static QString stopConfirmationMessage();
    bool showsSessionSwitchPrompt() const;
    QString sessionSwitchTitle() const;
    QString sessionSwitchMessage() const;
    QString sessionSwitchOpenLabel() const;
    bool showsUnreadableFilesPrompt() const;
    QString unreadableFilesTitle() const;
    QString unreadableFilesMessage() const;
    QString unreadableFilesImportLabel() const;
    bool showsRevealNotice() const { return revealFailure_.has_value(); }
    QString revealNoticeTitle() const;
    QString revealNoticeMessage() const;
    QString revealNoticePath() const;
    // "Copy Path", then "Copied" once the path is on the clipboard.
    QString revealNoticeCopyLabel() const;
    static QString revealNoticeDismissLabel() { return QStringLiteral("OK"); }

    static ProcessingTexts texts() { return {}; }
    static ProcessingMetrics metrics() { return {}; }

    // --- The screen's actions ---
    // The bottom bar's final action: Stop while processing, else Start.
    Q_INVOKABLE void runAction();
    // "Clear finished"; a queue left empty goes home.
    Q_INVOKABLE void clearFinished();
    // "Back to Home".
    Q_INVOKABLE void goHome();
    Q_INVOKABLE void dismissSummary();
    Q_INVOKABLE void confirmStop();
    // "Keep Running", and any other way the question is dismissed.
    Q_INVOKABLE void keepRunning();
    Q_INVOKABLE void approveSessionSwitch();
    Q_INVOKABLE void declineSessionSwitch();
    // The files question's buttons: import the rest without them; stop the import.
    Q_INVOKABLE void leaveOutUnreadableFiles();
    Q_INVOKABLE void stopForUnreadableFiles();
    Q_INVOKABLE void removeSelected();
    // The reveal notice's buttons: the folder's path onto the clipboard; OK (and Escape).
    Q_INVOKABLE void copyRevealPath();
    Q_INVOKABLE void dismissRevealNotice();

    // --- A row's actions, by the job's id (braces optional). A job no row has is ignored; so is
    // an action its row is not offering. ---
    Q_INVOKABLE void reveal(const QString& jobID) { reveal(QUuid::fromString(jobID)); }
    Q_INVOKABLE void remove(const QString& jobID) { remove(QUuid::fromString(jobID)); }
    Q_INVOKABLE void resume(const QString& jobID) { resume(QUuid::fromString(jobID)); }
    Q_INVOKABLE void requestStop(const QString& jobID) { requestStop(QUuid::fromString(jobID)); }
    Q_INVOKABLE void retryRouting(const QString& jobID) { retryRouting(QUuid::fromString(jobID)); }
    Q_INVOKABLE void moveUp(const QString& jobID) { moveUp(QUuid::fromString(jobID)); }
    Q_INVOKABLE void moveDown(const QString& jobID) { moveDown(QUuid::fromString(jobID)); }
    Q_INVOKABLE void toggleSelection(const QString& jobID) { toggleSelection(QUuid::fromString(jobID)); }
    Q_INVOKABLE void toggleExpanded(const QString& jobID) { toggleExpanded(QUuid::fromString(jobID)); }
    // A click on a row's header: with Shift or Command (Control here) it adds the job to the
    // selection or takes it out; a plain click opens or closes the row's steps.
    Q_INVOKABLE void clickHeader(const QString& jobID, bool withSelectionModifier)
    {
        clickHeader(QUuid::fromString(jobID), withSelectionModifier);
    }
    void reveal(const QUuid& id);
    void remove(const QUuid& id);
    void resume(const QUuid& id);
    // An export stops at once; an import or organise job asks first.
    void requestStop(const QUuid& id);
    void retryRouting(const QUuid& id);
    void moveUp(const QUuid& id);
    void moveDown(const QUuid& id);
    void toggleSelection(const QUuid& id);
    void toggleExpanded(const QUuid& id);
    void clickHeader(const QUuid& id, bool withSelectionModifier);

Q_SIGNALS:
    void queueChanged();
    void backOfferedChanged();
    void processingChanged();
    void progressChanged();
    void summaryChanged();
    void hasJobsChanged();
    void selectionChanged();
    void stopConfirmationChanged();
    void sessionSwitchChanged();
    void unreadableFilesChanged();
    void revealNoticeChanged();
    // To the host: reopen this job where it was left (its id without braces).
    void resumeRequested(const QString& jobID);
    // To the host: back to the screen the queue was opened from.
    void backRequested();
    // To the host: the dashboard, inside the job-list spring.
    void homeRequested();

private:
    struct PendingStop {
        QUuid id;
        bool organizes = false;
    };

    void onJobsChanged();
    void onStatusesChanged();
    void onProcessingChanged();
    void onRevealFailed(const RevealFailure& failure);
    void showRevealFailure(std::optional<RevealFailure> failure);
    void setSelection(std::set<QUuid> selection);
    void refreshSelection();
    void refreshBottomBar();
    void move(const QUuid& id, bool up);
    std::optional<std::int64_t> queueIndexOf(const QUuid& id) const;

    QPointer<QueueManaging> queue_;
    std::vector<QMetaObject::Connection> connections_;
    QueueJobsListModel* jobs_ = nullptr;                // a child
    ui::BottomNavigationBarModel* bottomBar_ = nullptr; // a child
    bool backOffered_ = false;
    bool hadJobs_ = false;
    std::set<QUuid> selection_;
    std::optional<PendingStop> pendingStop_;
    std::optional<RevealFailure> revealFailure_;
    bool revealPathCopied_ = false;
    std::function<void()> moveFeedback_;
};

} // namespace quenda::processing
