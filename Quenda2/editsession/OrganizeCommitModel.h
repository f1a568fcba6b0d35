#pragma once

// The organise or import screen's commit: the status line and whether "Organize" (or "Import")
// and "Add to Queue" are enabled, the confirmation with its title, plan and confirm label, and the two ways a pass is
// handed on (run now from the confirmation, or added to the queue). The owner sets the inputs
// afresh whenever the editor, the session or the settings page change; the texts follow them.

#include <Quenda2/editsession/OrganizeCommitCheck.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::editsession {

class OrganizeCommitModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString statusText READ statusText NOTIFY inputsChanged)
    Q_PROPERTY(bool canCommit READ canCommit NOTIFY inputsChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmingChanged)
    Q_PROPERTY(bool isImport READ isImport NOTIFY inputsChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString planSummary READ planSummary NOTIFY inputsChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY inputsChanged)

public:
    // Both get the job's title and subtitle; the caller builds the payload from the same pass.
    using Handoff = std::function<void(const std::string& title, const std::string& subtitle)>;

    explicit OrganizeCommitModel(QObject* parent = nullptr);

    void setInputs(OrganizeCommitInputs inputs);
    const OrganizeCommitInputs& inputs() const { return inputs_; }
    // A pass of tracks by name alone over a session that held `loadedNames`, open in Pro Tools
    // or another one opened since, for previews and the gallery.
    Q_INVOKABLE void preview(const QStringList& trackNames, const QStringList& loadedNames, bool loadedSessionOpen);
    // An import pass of tracks by name alone into a new session of that name, made and open in Pro
    // Tools or not yet made, for previews and the gallery.
    Q_INVOKABLE void previewImport(const QStringList& trackNames, const QString& sessionName, bool sessionCreated);
    // The passes the gallery shows the navigation bar's status for, one of each status line the
    // checks give (organise and import) and a ready one of each, by name; previewState makes one.
    Q_INVOKABLE QStringList previewStates() const;
    Q_INVOKABLE void previewState(const QString& state);
    void setOnRunNow(Handoff handoff) { onRunNow_ = std::move(handoff); }
    void setOnEnqueue(Handoff handoff) { onEnqueue_ = std::move(handoff); }
    // Run before every check of a commit (Organize, confirm, Add to Queue), so that the check
    // sees the session as it is at the click.
    void setRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }

    QString statusText() const;
    bool canCommit() const { return canCommitOrganize(inputs_); }
    bool confirming() const { return confirming_; }
    bool isImport() const { return isImportPass(inputs_); }
    QString confirmTitle() const { return QString::fromStdString(commitConfirmTitle(inputs_)); }
    QString cancelLabel() const { return QString::fromUtf8(organizeCancelLabel); }
    QString planSummary() const { return QString::fromStdString(organizePlanSummary(inputs_)); }
    QString confirmLabel() const { return QString::fromStdString(commitConfirmLabel(inputs_)); }

    // "Organize": opens the confirmation, only while the pass can be committed.
    Q_INVOKABLE void requestCommit();
    // The confirm button: runs the pass now, checked again since the session may have changed
    // while the confirmation was open.
    Q_INVOKABLE void confirm();
    // "Keep Editing", Escape or any other way the confirmation closes.
    Q_INVOKABLE void dismiss();
    // "Add to Queue".
    Q_INVOKABLE void addToQueue();

signals:
    void inputsChanged();
    void confirmingChanged();

private:
    void setConfirming(bool confirming);
    void handOff(const Handoff& handoff);

    OrganizeCommitInputs inputs_;
    bool confirming_ = false;
    Handoff onRunNow_;
    Handoff onEnqueue_;
    std::function<void()> refresh_;
};

} // namespace quenda::editsession
