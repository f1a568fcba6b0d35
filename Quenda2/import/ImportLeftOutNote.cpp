/*
 * Keeps the files and limit sentence of one load and offers them both as a list model and as
 * summary properties. present replaces everything at once, and clear does the same with an empty
 * outcome. The rows follow the model reset, while the summary, visibility and disclosure state
 * share the single changed signal, so a change to any of them must emit it.
 */
#include <Quenda2/import/ImportLeftOutNote.h>

namespace quenda::importscreen {

ImportLeftOutNoteModel::ImportLeftOutNoteModel(QObject* parent) : QAbstractListModel(parent) {}

QString ImportLeftOutNoteModel::reasonText(LeftOutFile::Reason reason)
{
    switch (reason) {
    case LeftOutFile::Reason::notAudio:
        return QStringLiteral("Not an audio file");
    case LeftOutFile::Reason::missing:
        return QStringLiteral("No longer there");
    case LeftOutFile::Reason::noPermission:
        return QStringLiteral("No permission to read it");
    case LeftOutFile::Reason::cannotOpen:
        return QStringLiteral("Could not be opened");
    case LeftOutFile::Reason::unreadable:
        return QStringLiteral("Its audio cannot be read");
    case LeftOutFile::Reason::noAudio:
        return QStringLiteral("Holds no audio");
    }
    // Reached only by a value outside the listed reasons. Having no default label lets compilers
    // warn when a new reason has no text.
    return QStringLiteral("Cannot be used");
}

QString ImportLeftOutNoteModel::summary(std::size_t fileCount, const std::optional<std::string>& limitNote)
{
    QString text;
    if (fileCount > 0) {
        text = fileCount == 1 ? QStringLiteral("Left out 1 file.")
                              : QStringLiteral("Left out %1 files.").arg(static_cast<qulonglong>(fileCount));
    }
    // Three files and a limit give "Left out 3 files." plus a space and the limit's sentence; a
    // limit alone gets no leading space, and neither gives an empty string.
    if (limitNote) {
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        text += QString::fromStdString(*limitNote);
    }
    return text;
}

void ImportLeftOutNoteModel::present(const ImportFilesRowLoad::Outcome& outcome)
{
    beginResetModel();
    files_ = outcome.leftOut;
    limitNote_ = outcome.limitNote;
    expanded_ = false;
    endResetModel();
    // The reset tells views about rows only; properties such as summary and isShown need this
    // signal as well.
    emit changed();
}

void ImportLeftOutNoteModel::clear()
{
    present(ImportFilesRowLoad::Outcome{});
}

void ImportLeftOutNoteModel::setExpanded(bool expanded)
{
    // Only a list opens.
    expanded = expanded && hasFiles();
    // Asking to open an empty list has become false by now, so on a closed note it emits nothing.
    if (expanded_ != expanded) {
        expanded_ = expanded;
        emit changed();
    }
}

QString ImportLeftOutNoteModel::disclosureHelp() const
{
    return expanded_ ? QStringLiteral("Hide the files left out") : QStringLiteral("Show the files left out and why");
}

int ImportLeftOutNoteModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

QVariant ImportLeftOutNoteModel::data(const QModelIndex& index, int role) const
{
    // Rejects a stale or foreign row before it is cast to an unsigned index.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const LeftOutFile& file = files_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case FileNameRole:
        return QString::fromStdString(file.name);
    case ReasonRole:
        return reasonText(file.reason);
    case AccessibleLabelRole:
        return QString::fromStdString(file.name) + QStringLiteral(": ") + reasonText(file.reason);
    default:
        return {};
    }
}

QHash<int, QByteArray> ImportLeftOutNoteModel::roleNames() const
{
    return {{FileNameRole, "fileName"}, {ReasonRole, "reason"}, {AccessibleLabelRole, "accessibleLabel"}};
}

} // namespace quenda::importscreen
