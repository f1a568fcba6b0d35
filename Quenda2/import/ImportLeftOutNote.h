#pragma once
// The import screen's note of what the dropped files' load left out: the files it could not use,
// each with its reason, and the sentence of the load's file limit when the selection held more.
// The editor page shows it as one line ("Left out 3 files.") whose disclosure lists the files;
// it stays until the next pass. Main thread.
#include <Quenda2/home/ImportFilesRowLoad.h>

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quenda::importscreen {

class ImportLeftOutNoteModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the main window content's")
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    // "Left out 3 files.", then the limit's sentence when there is one.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // Whether there are files to list (the limit alone has none).
    Q_PROPERTY(bool hasFiles READ hasFiles NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    Q_PROPERTY(QString disclosureHelp READ disclosureHelp NOTIFY changed)

public:
    using LeftOutFile = ImportFilesRowLoad::LeftOutFile;

    enum Role {
        FileNameRole = Qt::UserRole + 1,
        ReasonRole,
        AccessibleLabelRole, // "Kick.wav: Holds no audio"
    };
    Q_ENUM(Role)

    explicit ImportLeftOutNoteModel(QObject* parent = nullptr);

    static QString reasonText(LeftOutFile::Reason reason);
    static QString summary(std::size_t fileCount, const std::optional<std::string>& limitNote);

    // What a load left out replaces what the note said, closed.
    void present(const ImportFilesRowLoad::Outcome& outcome);
    // Nothing to say: a new pass begins.
    void clear();

    bool isShown() const { return !files_.empty() || limitNote_.has_value(); }
    QString summary() const { return summary(files_.size(), limitNote_); }
    bool hasFiles() const { return !files_.empty(); }
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    Q_INVOKABLE void toggle() { setExpanded(!expanded_); }
    QString disclosureHelp() const;
    const std::vector<LeftOutFile>& files() const { return files_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();

private:
    std::vector<LeftOutFile> files_;
    std::optional<std::string> limitNote_;
    bool expanded_ = false;
};

} // namespace quenda::importscreen
