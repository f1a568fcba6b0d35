/*
 * Backs a save panel: it lists one folder, keeps the typed name, and answers with a file URL or a
 * cancellation. begin() opens a round, list() replaces the folder and its rows together, and
 * save() leads to a folder change, a replace question or choose(). answered_ limits a round to a
 * single answer until begin() resets it. Folder contents are read through source_, so the panel
 * can work on something other than the disk.
 */
#include <Quenda2/settingswindow/SavePanelModel.h>

#include <SystemKit/text/FileNameOrder.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quenda::settingswindow {
namespace {

std::filesystem::path savePanelPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

// The folder that holds `path`, from the path alone (the folders need not be on this disk); the
// root's is itself.
QString enclosingFolder(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).path());
}

} // namespace

SavePanelModel::SavePanelModel(QObject* parent) : SavePanelModel(ui::FolderSource::disk(), parent) {}

SavePanelModel::SavePanelModel(std::shared_ptr<const ui::FolderSource> source, QObject* parent)
    : QAbstractListModel(parent)
    , source_(std::move(source))
{
}

int SavePanelModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, meaning a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant SavePanelModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case FileNameRole:
        return entry.name;
    case FilePathRole:
        return entry.path;
    case IsFolderRole:
        return entry.isFolder;
    case SymbolRole:
        return entry.isFolder ? QStringLiteral("folder") : QStringLiteral("doc");
    default:
        return {};
    }
}

QHash<int, QByteArray> SavePanelModel::roleNames() const
{
    return {{FileNameRole, "fileName"}, {FilePathRole, "filePath"}, {IsFolderRole, "isFolder"}, {SymbolRole, "symbol"}};
}

QVariantList SavePanelModel::crumbs() const
{
    QVariantList out;
    QStringList paths;
    // Climbs until a folder is its own parent, which is the root. For "/a/b" the crumbs are named
    // "/", "a" and "b"; the root keeps its path as its name because its fileName() is empty.
    for (QString path = folder_; !path.isEmpty();) {
        paths.prepend(path);
        const QString up = enclosingFolder(path);
        path = up == path ? QString() : up;
    }
    for (const QString& path : paths) {
        const QString name = QDir(path).isRoot() ? path : QFileInfo(path).fileName();
        out.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("path"), path}});
    }
    return out;
}

QString SavePanelModel::emptyText() const
{
    return readable_ ? QString() : QStringLiteral("This folder can't be read.");
}

void SavePanelModel::setFileName(const QString& name)
{
    if (name == fileName_) {
        return;
    }
    fileName_ = name;
    emit fileNameChanged();
    emit canSaveChanged();
}

void SavePanelModel::setFileExtension(const QString& extension)
{
    if (extension == extension_) {
        return;
    }
    extension_ = extension;
    // The rows are filtered by extension, so an open folder is listed again; before begin() there
    // is none to list.
    if (!folder_.isEmpty()) {
        list(folder_);
    }
}

bool SavePanelModel::canSave() const
{
    // A slash would lead out of the listed folder, and "." and ".." name folders. Blanks around
    // the name are dropped here and in targetPath() and save(), so all three judge the same name.
    const QString name = fileName_.trimmed();
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !folder_.isEmpty();
}

QString SavePanelModel::targetPath() const
{
    if (!canSave()) {
        return {};
    }
    QString name = fileName_.trimmed();
    // With "txt" as the extension, "Song" becomes "Song.txt", "Song.v2" becomes "Song.v2.txt" and
    // "Song.TXT" stays.
    if (!extension_.isEmpty() && QFileInfo(name).suffix().compare(extension_, Qt::CaseInsensitive) != 0) {
        name += QLatin1Char('.') + extension_;
    }
    return QDir(folder_).filePath(name);
}

void SavePanelModel::begin(const QUrl& folder, const QString& name)
{
    answered_ = false;
    setReplaceQuestion({});
    setFileName(name);
    const QString requested = folder.isLocalFile() ? folder.toLocalFile() : QString();
    // An address that is not local gives an empty path, which isFolder() rejects, so it falls back
    // to the home folder just as a missing folder does.
    list(isFolder(requested) ? requested : QString::fromStdString(source_->homeFolder().string()));
}

void SavePanelModel::enterFolder(const QString& path)
{
    if (isFolder(path)) {
        list(path);
    }
}

void SavePanelModel::goUp()
{
    const QString up = enclosingFolder(folder_);
    if (!folder_.isEmpty() && up != folder_) {
        list(up);
    }
}

void SavePanelModel::clickRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    const Entry& entry = entries_[static_cast<std::size_t>(row)];
    if (!entry.isFolder) {
        setFileName(entry.name);
    }
}

void SavePanelModel::activateRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // A copy, since list() clears entries_ and a reference into it would dangle.
    const Entry entry = entries_[static_cast<std::size_t>(row)];
    if (entry.isFolder) {
        list(entry.path);
        return;
    }
    setFileName(entry.name);
    save();
}

void SavePanelModel::save()
{
    const QString path = targetPath();
    if (path.isEmpty() || answered_) {
        return;
    }
    // Tested with the name as typed, before an extension is added: "Mixes" may be a folder while
    // targetPath() gives "Mixes.txt".
    const QString typed = QDir(folder_).filePath(fileName_.trimmed());
    if (isFolder(typed)) {
        // The name of a folder here: the panel goes into it, as a double click would.
        setFileName(QString());
        list(typed);
        return;
    }
    // The name with its extension added is the one looked up, as that is the file that would be
    // written.
    const QString target = QFileInfo(path).fileName();
    if (holds(target)) {
        setReplaceQuestion(QStringLiteral("“%1” already exists. Do you want to replace it?").arg(target));
        return;
    }
    choose(path);
}

void SavePanelModel::confirmReplace()
{
    const QString path = targetPath();
    setReplaceQuestion({});
    if (!path.isEmpty()) {
        choose(path);
    }
}

void SavePanelModel::cancelReplace()
{
    setReplaceQuestion({});
}

void SavePanelModel::cancel()
{
    if (answered_) {
        return;
    }
    answered_ = true;
    emit cancelled();
}

void SavePanelModel::choose(const QString& path)
{
    if (answered_) {
        return;
    }
    // Set before the signal, so a slot that calls back into save() or cancel() finds the round
    // answered.
    answered_ = true;
    emit chosen(QUrl::fromLocalFile(path));
}

void SavePanelModel::setReplaceQuestion(const QString& question)
{
    if (question == replaceQuestion_) {
        return;
    }
    replaceQuestion_ = question;
    emit replaceQuestionChanged();
}

bool SavePanelModel::isFolder(const QString& path) const
{
    return !path.isEmpty() && source_->isFolder(savePanelPath(path));
}

bool SavePanelModel::holds(const QString& name) const
{
    // Reads the folder afresh instead of using entries_, which leaves out hidden files and other
    // extensions and may be out of date.
    const auto found = source_->entries(savePanelPath(folder_));
    const std::string wanted = name.toStdString();
    return found && std::any_of(found->begin(), found->end(),
                                [&](const ui::FolderSource::Entry& entry) { return entry.name == wanted; });
}

void SavePanelModel::list(const QString& folder)
{
    // The rows change only between the two reset calls, and the other signals follow the reset, so
    // their receivers see the new rows.
    beginResetModel();
    folder_ = QDir(folder).absolutePath();
    entries_.clear();
    const auto found = source_->entries(savePanelPath(folder_));
    // No value means the folder could not be read; the rows then stay empty and emptyText() says
    // why.
    readable_ = found.has_value();
    const QDir shown(folder_);
    for (const ui::FolderSource::Entry& item : found.value_or(std::vector<ui::FolderSource::Entry>{})) {
        const QString name = QString::fromStdString(item.name);
        if (name.startsWith(u'.')) {
            continue; // hidden, as in the desktop's own file manager
        }
        // Folders pass whatever their suffix, so that they can still be entered.
        if (!item.isFolder && !extension_.isEmpty() &&
            QFileInfo(name).suffix().compare(extension_, Qt::CaseInsensitive) != 0) {
            continue;
        }
        entries_.push_back({name, shown.filePath(name), item.isFolder});
    }
    // Folders first, then the files, each in the file manager's order.
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        names.push_back(entry.name.toStdString());
    }
    std::vector<Entry> ordered;
    ordered.reserve(entries_.size());
    // The order comes as positions in names, which match those in entries_ because names was
    // filled in the same sequence.
    for (const std::size_t at : sk::text::localizedStandardOrder(names)) {
        ordered.push_back(std::move(entries_[at]));
    }
    // A stable partition keeps that order within both groups: a.txt, b.txt, Mix, with Mix a
    // folder, becomes Mix, a.txt, b.txt.
    std::stable_partition(ordered.begin(), ordered.end(), [](const Entry& entry) { return entry.isFolder; });
    entries_ = std::move(ordered);
    endResetModel();
    emit folderChanged();
    emit canSaveChanged();
}

} // namespace quenda::settingswindow
