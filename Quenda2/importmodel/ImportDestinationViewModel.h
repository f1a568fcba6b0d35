#pragma once
// The destination card as the screen binds it: the type control's segments, the New Session and
// Template steps (name, folder, creation) with their badges and status line, the Existing Session
// row with its open button, and the Current Session and template lines. The texts and enable rules
// are the model's and the step's; this only presents them. Main thread.
#include <Quenda2/importmodel/ImportDestinationStep.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QString>
#include <QStringList>

namespace quenda {

class ImportDestinationViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList choices READ choices NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY changed)
    // "currentSession", "newSession", "existingSession" or "template": which card shows.
    Q_PROPERTY(QString card READ card NOTIFY changed)
    Q_PROPERTY(QString currentSessionText READ currentSessionText NOTIFY changed)
    Q_PROPERTY(QString templateText READ templateText NOTIFY changed)
    Q_PROPERTY(bool hasTemplate READ hasTemplate NOTIFY changed)
    Q_PROPERTY(QString sessionName READ sessionName WRITE setSessionName NOTIFY changed)
    Q_PROPERTY(QString sessionNameProblem READ sessionNameProblem NOTIFY changed)
    Q_PROPERTY(QString folderLabel READ folderLabel NOTIFY changed)
    Q_PROPERTY(QString folderTooltip READ folderTooltip NOTIFY changed)
    Q_PROPERTY(bool folderChosen READ folderChosen NOTIFY changed)
    // Each step's badge: "done", "active" or "" (neither).
    Q_PROPERTY(QString nameBadge READ nameBadge NOTIFY changed)
    Q_PROPERTY(QString folderBadge READ folderBadge NOTIFY changed)
    Q_PROPERTY(QString createBadge READ createBadge NOTIFY changed)
    Q_PROPERTY(bool showsCreateButton READ showsCreateButton NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(QString createTooltip READ createTooltip NOTIFY changed)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY changed)
    // A status line's kind: "warning", "done", "waiting", "note" or "" (no line).
    Q_PROPERTY(QString creationStatusText READ creationStatusText NOTIFY changed)
    Q_PROPERTY(QString creationStatusKind READ creationStatusKind NOTIFY changed)
    Q_PROPERTY(QString sessionFileLabel READ sessionFileLabel NOTIFY changed)
    Q_PROPERTY(QString sessionFileTooltip READ sessionFileTooltip NOTIFY changed)
    Q_PROPERTY(bool sessionFileChosen READ sessionFileChosen NOTIFY changed)
    Q_PROPERTY(bool showsOpenButton READ showsOpenButton NOTIFY changed)
    Q_PROPERTY(bool isOpening READ isOpening NOTIFY changed)
    Q_PROPERTY(QString openStatusText READ openStatusText NOTIFY changed)
    Q_PROPERTY(QString openStatusKind READ openStatusKind NOTIFY changed)

public:
    // `model` and `step` must outlive the view model.
    ImportDestinationViewModel(ProToolsImportSessionViewModel& model, ImportDestinationStep& step,
                               QObject* parent = nullptr);
    ~ImportDestinationViewModel() override;

    QStringList choices() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QString card() const;
    QString currentSessionText() const;
    QString templateText() const;
    bool hasTemplate() const;
    QString sessionName() const;
    void setSessionName(const QString& name);
    QString sessionNameProblem() const;
    // The trimmed name is not empty and the name has no problem.
    bool nameReady() const;
    bool folderChosen() const;
    QString folderLabel() const;
    QString folderTooltip() const;
    QString nameBadge() const;
    QString folderBadge() const;
    QString createBadge() const;
    bool showsCreateButton() const;
    bool canCreate() const;
    QString createTooltip() const;
    bool isCreating() const;
    QString creationStatusText() const;
    QString creationStatusKind() const;
    QString sessionFileLabel() const;
    QString sessionFileTooltip() const;
    bool sessionFileChosen() const;
    bool showsOpenButton() const;
    bool isOpening() const;
    QString openStatusText() const;
    QString openStatusKind() const;

    // The folder picker's and the session picker's choices (local paths).
    Q_INVOKABLE void chooseFolder(const QString& path);
    Q_INVOKABLE void chooseSessionFile(const QString& path);
    // The create and open buttons: each does nothing while it is not offered.
    Q_INVOKABLE void create();
    Q_INVOKABLE void openChosenSession();

signals:
    void changed();

private:
    bool sessionIsOpen() const;

    ProToolsImportSessionViewModel& model_;
    ImportDestinationStep& step_;
    sk::TaskHandle<void> task_;
};

} // namespace quenda
