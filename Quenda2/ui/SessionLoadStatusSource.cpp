/*
 * Gives the session load status view its values from one of two sources behind a common interface.
 * The first passes reads and operations on to the two managers, held weakly, and merges their
 * signals into a single changed(), so a listener reads everything again whichever value moved. The
 * second keeps the values in its own fields, where setters and operations change them and the
 * operations are logged. A retry takes two calls in either: retryLastOpen() hands back a path, and
 * the caller passes it to openSession().
 */
#include "SessionLoadStatusSource.h"

#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/session/SessionManager.h>

#include <utility>

namespace quenda::ui {

ManagersSessionLoadStatusSource::ManagersSessionLoadStatusSource(SessionManager* sessionManager,
                                                                 RecognitionManager* recognitionManager,
                                                                 QObject* parent)
    : SessionLoadStatusSource(parent)
    , sessionManager_(sessionManager)
    , recognitionManager_(recognitionManager)
{
    // Either manager may be null: its connections are skipped and its getters give their idle
    // answers, such as a batch of 0 of 0.
    if (sessionManager) {
        connect(sessionManager, &SessionManager::loadPhaseChanged, this, &SessionLoadStatusSource::changed);
        // Qt clears QPointers before it emits destroyed, so a listener that reads loadPhase()
        // during this signal already gets idle.
        connect(sessionManager, &QObject::destroyed, this, &SessionLoadStatusSource::changed);
    }
    if (recognitionManager) {
        connect(recognitionManager, &RecognitionManager::inProgressChanged, this, &SessionLoadStatusSource::changed);
        connect(recognitionManager, &RecognitionManager::batchCompletedChanged, this,
                &SessionLoadStatusSource::changed);
        connect(recognitionManager, &RecognitionManager::batchTotalChanged, this, &SessionLoadStatusSource::changed);
        connect(recognitionManager, &QObject::destroyed, this, &SessionLoadStatusSource::changed);
    }
}

LoadPhase ManagersSessionLoadStatusSource::loadPhase() const
{
    return sessionManager_ ? sessionManager_->loadPhase() : LoadPhase::idle();
}

bool ManagersSessionLoadStatusSource::hasOpenInFlight() const
{
    return sessionManager_ && sessionManager_->openInFlight().has_value();
}

bool ManagersSessionLoadStatusSource::recognitionInProgress() const
{
    return recognitionManager_ && !recognitionManager_->inProgress().empty();
}

std::int64_t ManagersSessionLoadStatusSource::batchCompleted() const
{
    return recognitionManager_ ? recognitionManager_->batchCompleted() : 0;
}

std::int64_t ManagersSessionLoadStatusSource::batchTotal() const
{
    return recognitionManager_ ? recognitionManager_->batchTotal() : 0;
}

bool ManagersSessionLoadStatusSource::cancelLoad()
{
    // False means either that the manager is gone or that it declined; the caller can't tell
    // which.
    return sessionManager_ && sessionManager_->cancelLoad();
}

void ManagersSessionLoadStatusSource::dismissLoadFailure()
{
    if (sessionManager_) {
        sessionManager_->dismissLoadFailure();
    }
}

std::optional<std::filesystem::path> ManagersSessionLoadStatusSource::retryLastOpen()
{
    return sessionManager_ ? sessionManager_->retryLastOpen() : std::nullopt;
}

// The path is taken by value so that it lives in the coroutine's own frame. No member is touched
// after the co_await, so a long open doesn't read this source again.
QCoro::Task<void> ManagersSessionLoadStatusSource::openSession(std::filesystem::path url)
{
    const QPointer<SessionManager> manager = sessionManager_;
    // With the manager gone the task finishes at once, without an exception.
    if (!manager) {
        co_return;
    }
    co_await manager->openSession(std::move(url));
}

} // namespace quenda::ui

namespace quenda::ui {

SessionLoadStatusPreviewSource::SessionLoadStatusPreviewSource(QObject* parent) : SessionLoadStatusSource(parent) {}

// Emits only on a real change: setting a batch count of 3 over 3 stays silent. Both arguments must
// deduce the same T, which is why the int callers widen to std::int64_t first.
template <class T> void SessionLoadStatusPreviewSource::assign(T& field, T value)
{
    if (field != value) {
        field = std::move(value);
        Q_EMIT changed();
    }
}

void SessionLoadStatusPreviewSource::setPhaseValue(int phase)
{
    // An int that names no phase falls back to Idle, so 7 written from QML reads back as 0.
    assign(phase_, phase == Opening || phase == Failed ? phase : static_cast<int>(Idle));
}

void SessionLoadStatusPreviewSource::setAafFailure(bool aaf)
{
    assign(aafFailure_, aaf);
}

void SessionLoadStatusPreviewSource::setFailureMessage(const QString& message)
{
    assign(failureMessage_, message);
}

void SessionLoadStatusPreviewSource::setFailureNamesSession(bool names)
{
    assign(failureNamesSession_, names);
}

void SessionLoadStatusPreviewSource::setOpenInFlight(bool inFlight)
{
    assign(openInFlight_, inFlight);
}

void SessionLoadStatusPreviewSource::setRecognising(bool recognising)
{
    assign(recognising_, recognising);
}

void SessionLoadStatusPreviewSource::setBatchCompleted(int completed)
{
    assign(batchCompleted_, std::int64_t{completed});
}

void SessionLoadStatusPreviewSource::setBatchTotal(int total)
{
    assign(batchTotal_, std::int64_t{total});
}

// Builds the phase afresh from the fields at each call, so changing the message or the failure
// kind while Failed shows in the next read.
LoadPhase SessionLoadStatusPreviewSource::loadPhase() const
{
    if (phase_ == Opening) {
        return LoadPhase::opening();
    }
    if (phase_ == Failed) {
        SessionLoadFailure failure;
        failure.kind = aafFailure_ ? SessionLoadFailure::Kind::aafUnsupported : SessionLoadFailure::Kind::generic;
        failure.message = failureMessage_.toStdString();
        // Otherwise sessionURL stays unset, and retryLastOpen() has no file to hand back.
        if (failureNamesSession_) {
            failure.sessionURL = previewSessionFile();
        }
        return LoadPhase::failed(std::move(failure));
    }
    return LoadPhase::idle();
}

// Decided by openInFlight_ and not by the phase: with phase Opening but no open in flight it
// returns false and the phase stays Opening. The fields are set before the signal so that
// listeners read the final state.
bool SessionLoadStatusPreviewSource::cancelLoad()
{
    calls_.push_back(QStringLiteral("cancelLoad"));
    if (!openInFlight_) {
        // Emitted even though nothing was cancelled, because the log in calls_ has grown.
        Q_EMIT changed();
        return false;
    }
    openInFlight_ = false;
    phase_ = Idle;
    Q_EMIT changed();
    return true;
}

void SessionLoadStatusPreviewSource::dismissLoadFailure()
{
    calls_.push_back(QStringLiteral("dismissLoadFailure"));
    // Only a failure is cleared; dismissing during Opening leaves that phase alone.
    if (phase_ == Failed) {
        phase_ = Idle;
    }
    Q_EMIT changed();
}

std::optional<std::filesystem::path> SessionLoadStatusPreviewSource::retryLastOpen()
{
    calls_.push_back(QStringLiteral("retryLastOpen"));
    // Held in a named local so that the pointer from failure() isn't taken from a temporary that
    // ends with the statement.
    const LoadPhase phase = loadPhase();
    const SessionLoadFailure* failure = phase.failure();
    std::optional<std::filesystem::path> url;
    if (failure && failure->canRetry()) {
        // The local phase still holds the failure after phase_ turns Idle. A failure that can't be
        // retried keeps its phase and gives an empty result.
        url = failure->sessionURL;
        phase_ = Idle;
    }
    Q_EMIT changed();
    return url;
}

// The task completes immediately, yet the open stays in flight until cancelLoad() or
// setOpenInFlight(false). A retry of the preview failure logs "retryLastOpen", then "openSession
// /Sessions/Preview/Preview.ptx".
QCoro::Task<void> SessionLoadStatusPreviewSource::openSession(std::filesystem::path url)
{
    calls_.push_back(QStringLiteral("openSession ") + QString::fromStdString(url.string()));
    phase_ = Opening;
    openInFlight_ = true;
    Q_EMIT changed();
    co_return;
}

} // namespace quenda::ui
