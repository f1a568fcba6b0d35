#pragma once

// What the session load status view reads and asks of its two neighbours: the session
// manager's load phase and operations, and the recognition manager's batch. The production
// source reads the real managers; tests give a fake. Main thread.

#include <Quenda2/session/SessionLoad.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quenda {
class RecognitionManager;
class SessionManager;
} // namespace quenda

namespace quenda::ui {

class SessionLoadStatusSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a source is made in C++ over the managers")

public:
    using QObject::QObject;

    virtual LoadPhase loadPhase() const = 0;
    virtual bool hasOpenInFlight() const = 0;
    virtual bool recognitionInProgress() const = 0;
    virtual std::int64_t batchCompleted() const = 0;
    virtual std::int64_t batchTotal() const = 0;

    virtual bool cancelLoad() = 0;
    virtual void dismissLoadFailure() = 0;
    virtual std::optional<std::filesystem::path> retryLastOpen() = 0;
    // Throws what the open throws.
    virtual QCoro::Task<void> openSession(std::filesystem::path url) = 0;

Q_SIGNALS:
    // Any of the values read above may have changed.
    void changed();
};

// The session manager and the recognition manager of the service container, each held
// weakly: a manager that is gone reads as idle (no phase, no batch) and does nothing.
class ManagersSessionLoadStatusSource final : public SessionLoadStatusSource {
    Q_OBJECT

public:
    ManagersSessionLoadStatusSource(SessionManager* sessionManager, RecognitionManager* recognitionManager,
                                    QObject* parent = nullptr);

    LoadPhase loadPhase() const override;
    bool hasOpenInFlight() const override;
    bool recognitionInProgress() const override;
    std::int64_t batchCompleted() const override;
    std::int64_t batchTotal() const override;

    bool cancelLoad() override;
    void dismissLoadFailure() override;
    std::optional<std::filesystem::path> retryLastOpen() override;
    QCoro::Task<void> openSession(std::filesystem::path url) override;

private:
    QPointer<SessionManager> sessionManager_;
    QPointer<RecognitionManager> recognitionManager_;
};

// A source that holds its values itself, for the gallery's fixtures and the QML tests: QML sets
// the phase, the failure and the batch; the operations act as the session manager's do, and the
// open they start stays under way.
class SessionLoadStatusPreviewSource : public SessionLoadStatusSource {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int phase READ phaseValue WRITE setPhaseValue NOTIFY changed) // a Phase
    Q_PROPERTY(bool aafFailure READ aafFailure WRITE setAafFailure NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage WRITE setFailureMessage NOTIFY changed)
    // Whether the failure names its session file (a generic one can then be retried).
    Q_PROPERTY(bool failureNamesSession READ failureNamesSession WRITE setFailureNamesSession NOTIFY changed)
    Q_PROPERTY(bool openInFlight READ hasOpenInFlight WRITE setOpenInFlight NOTIFY changed)
    Q_PROPERTY(bool recognising READ recognitionInProgress WRITE setRecognising NOTIFY changed)
    Q_PROPERTY(int batchCompleted READ batchCompletedValue WRITE setBatchCompleted NOTIFY changed)
    Q_PROPERTY(int batchTotal READ batchTotalValue WRITE setBatchTotal NOTIFY changed)
    // The operations called, in order: "cancelLoad", "openSession <path>", ...
    Q_PROPERTY(QStringList calls READ calls NOTIFY changed)

public:
    enum Phase { Idle, Opening, Failed };
    Q_ENUM(Phase)

    explicit SessionLoadStatusPreviewSource(QObject* parent = nullptr);

    int phaseValue() const { return phase_; }
    void setPhaseValue(int phase);
    bool aafFailure() const { return aafFailure_; }
    void setAafFailure(bool aaf);
    QString failureMessage() const { return failureMessage_; }
    void setFailureMessage(const QString& message);
    bool failureNamesSession() const { return failureNamesSession_; }
    void setFailureNamesSession(bool names);
    void setOpenInFlight(bool inFlight);
    void setRecognising(bool recognising);
    int batchCompletedValue() const { return static_cast<int>(batchCompleted_); }
    int batchTotalValue() const { return static_cast<int>(batchTotal_); }
    void setBatchCompleted(int completed);
    void setBatchTotal(int total);
    QStringList calls() const { return calls_; }

    LoadPhase loadPhase() const override;
    bool hasOpenInFlight() const override { return openInFlight_; }
    bool recognitionInProgress() const override { return recognising_; }
    std::int64_t batchCompleted() const override { return batchCompleted_; }
    std::int64_t batchTotal() const override { return batchTotal_; }

    bool cancelLoad() override;
    void dismissLoadFailure() override;
    std::optional<std::filesystem::path> retryLastOpen() override;
    QCoro::Task<void> openSession(std::filesystem::path url) override;

    // The session file of a failure that names one.
    static std::filesystem::path previewSessionFile() { return "/Sessions/Preview/Preview.ptx"; }

private:
    template <class T> void assign(T& field, T value);

    int phase_ = Idle;
    bool aafFailure_ = false;
    QString failureMessage_;
    bool failureNamesSession_ = true;
    bool openInFlight_ = false;
    bool recognising_ = false;
    std::int64_t batchCompleted_ = 0;
    std::int64_t batchTotal_ = 0;
    QStringList calls_;
};

} // namespace quenda::ui
