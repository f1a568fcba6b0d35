/*
 * Holds the rows, path bar and selection of a file browser and decides what Open hands back. The
 * constructor sorts the allowed types into two flags and a list of file types, then list() reads a
 * folder through the FolderSource, filters and orders its entries and replaces the rows. Clicks,
 * arrow keys and select-all go through setSelection(), which marks rows in place, and open() reads
 * those marks to emit URLs or to enter a folder. Rows are known by index alone, so list() also
 * forgets the current and anchor rows.
 */
#include <Quenda2/ui/FileAndFolderPickerModel.h>

#include <SystemKit/text/FileNameOrder.h>

#include <QDir>
#include <QStandardPaths>
#include <QVariantMap>

#include <algorithm>
#include <string>
#include <system_error>

namespace quenda::ui {
namespace {

namespace fs = std::filesystem;

bool pickerIsFolder(const fs::path& path)
{
    // The error_code overload makes a path that is missing or can't be examined count as no folder
    // instead of throwing.
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

QString text(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

std::optional<fs::path> standardFolder(QStandardPaths::StandardLocation location)
{
    // The system can name a location that was never created, so the path is returned just when a
    // folder is there.
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || !pickerIsFolder(fs::path(path.toStdString()))) {
        return std::nullopt;
    }
    return fs::path(path.toStdString());
}

QString symbolFor(const QString& name, bool folder)
{
    if (folder) {
        return QStringLiteral("folder");
    }
    // The dot must have something before it: "take.wav" has it at 4 and gives "wav", while ".wav"
    // (0) and "take" (-1) count as having no extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    const auto type = dot > 0 ? uikit::ContentType::forFilenameExtension(name.mid(dot + 1)) : std::nullopt;
    return type && type->conforms(uikit::ContentType::audio()) ? QStringLiteral("waveform") : QStringLiteral("doc");
}

QVariantMap place(const QString& name, const fs::path& path, const QString& symbol = QStringLiteral("folder"))
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("path"), text(path)}, {QStringLiteral("symbol"), symbol}};
}

class DiskFolderSource final : public FolderSource {
public:
    bool isFolder(const fs::path& path) const override { return pickerIsFolder(path); }

    std::optional<std::vector<Entry>> entries(const fs::path& folder) const override
    {
        std::error_code error;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        if (error) {
            return std::nullopt;
        }
        std::vector<Entry> found;
        // An error while stepping ends the loop, and the entries read so far are still returned.
        // An entry whose status can't be read counts as a file.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            std::error_code statusError;
            // A link to a folder is one too.
            found.push_back({it->path().filename().string(), it->is_directory(statusError)});
        }
        return found;
    }

    QVariantList places() const override
    {
        QVariantList places;
        const QDir home = QDir::home();
        places.append(place(QStringLiteral("Home"), fs::path(home.absolutePath().toStdString()), QStringLiteral("house")));
        for (const auto location : {QStandardPaths::MusicLocation, QStandardPaths::DesktopLocation,
                                    QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
            // A desktop without these folders names them all after the home folder itself.
            if (const auto folder = standardFolder(location); folder && text(*folder) != home.absolutePath()) {
                places.append(place(text(folder->filename()), *folder));
            }
        }
        return places;
    }

    fs::path fallbackFolder() const override
    {
        if (const auto music = standardFolder(QStandardPaths::MusicLocation)) {
            return *music;
        }
        return homeFolder();
    }

    fs::path homeFolder() const override { return fs::path(QDir::homePath().toStdString()); }
};

} // namespace

std::shared_ptr<const FolderSource> FolderSource::disk()
{
    // One instance, made on the first call, serves every caller; it can be shared because it holds
    // no state.
    static const auto source = std::make_shared<const DiskFolderSource>();
    return source;
}

FileAndFolderPickerModel::FileAndFolderPickerModel(QList<uikit::ContentType> allowed, bool allowsMultipleSelection,
                                                   std::optional<fs::path> startingFolder, QObject* parent)
    : FileAndFolderPickerModel(std::move(allowed), allowsMultipleSelection, std::move(startingFolder),
                               FolderSource::disk(), parent)
{
}

FileAndFolderPickerModel::FileAndFolderPickerModel(QList<uikit::ContentType> allowed, bool allowsMultipleSelection,
                                                   std::optional<fs::path> startingFolder,
                                                   std::shared_ptr<const FolderSource> source, QObject* parent)
    : QAbstractListModel(parent)
    , source_(std::move(source))
    , multiple_(allowsMultipleSelection)
{
    // The item type opens the panel to any file and to folders, the folder type to folders, and
    // other types go into the file filter. Folder plus audio, for example, gives choosable folders
    // and one file type, so choosesFoldersOnly() is false and the button reads "Open".
    for (const uikit::ContentType& type : uikit::effectiveAllowedTypes(allowed)) {
        if (type == uikit::ContentType::item()) {
            anyFile_ = true;
            foldersChoosable_ = true;
        } else if (type == uikit::ContentType::folder()) {
            foldersChoosable_ = true;
        } else {
            fileTypes_.append(type);
        }
    }
    places_ = source_->places();
    // This has to come after the loop above, because list() filters by the flags and types set
    // there. The signals it emits here have no listener yet.
    list(openingFolder(startingFolder, *source_));
}

fs::path FileAndFolderPickerModel::openingFolder(const std::optional<fs::path>& requested)
{
    return openingFolder(requested, *FolderSource::disk());
}

fs::path FileAndFolderPickerModel::openingFolder(const std::optional<fs::path>& requested, const FolderSource& source)
{
    if (requested && !requested->empty() && source.isFolder(*requested)) {
        // An absolute path lets the path bar start at the root and goUp() climb all the way, even
        // when the request was relative.
        return fs::absolute(*requested).lexically_normal();
    }
    return source.fallbackFolder();
}

int FileAndFolderPickerModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FileAndFolderPickerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case FileNameRole:
        return entry.name;
    case FilePathRole:
        return entry.path;
    case IsFolderRole:
        return entry.isFolder;
    case IsChoosableRole:
        return entry.isChoosable;
    case IsSelectedRole:
        return entry.isSelected;
    case SymbolRole:
        return entry.symbol;
    default:
        return {};
    }
}

QHash<int, QByteArray> FileAndFolderPickerModel::roleNames() const
{
    return {{FileNameRole, "fileName"},
            {FilePathRole, "filePath"},
            {IsFolderRole, "isFolder"},
            {IsChoosableRole, "isChoosable"},
            {IsSelectedRole, "isSelected"},
            {SymbolRole, "symbol"}};
}

QString FileAndFolderPickerModel::folder() const
{
    return text(folder_);
}

QVariantList FileAndFolderPickerModel::crumbs() const
{
    QVariantList crumbs;
    // Each crumb carries the path walked up to it: "/music/takes" gives "/" with "/", "music" with
    // "/music" and "takes" with "/music/takes".
    fs::path walked;
    for (const fs::path& part : folder_) {
        walked /= part;
        if (part.empty()) {
            continue; // the trailing separator of a path like "/music/"
        }
        crumbs.append(place(text(part), walked));
    }
    return crumbs;
}

int FileAndFolderPickerModel::selectedCount() const
{
    return static_cast<int>(selectedRows().size());
}

bool FileAndFolderPickerModel::canOpen() const
{
    // The cases follow those of open(). One selected folder is enough even where folders can't be
    // chosen, since Open then goes into it, but two such folders with no file among them leave
    // Open with nothing to do.
    const std::vector<int> rows = selectedRows();
    if (rows.empty() && choosesFoldersOnly() && !multiple_) {
        return readable_; // the folder shown
    }
    if (rows.size() == 1 && entries_[static_cast<std::size_t>(rows.front())].isFolder) {
        return true; // chosen, or gone into
    }
    return std::any_of(rows.begin(), rows.end(),
                       [this](int row) { return entries_[static_cast<std::size_t>(row)].isChoosable; });
}

QString FileAndFolderPickerModel::openText() const
{
    return choosesFoldersOnly() ? QStringLiteral("Choose") : QStringLiteral("Open");
}

QString FileAndFolderPickerModel::emptyText() const
{
    if (!readable_) {
        return QStringLiteral("This folder can't be read.");
    }
    if (choosesFoldersOnly()) {
        return QStringLiteral("No folders in this folder.");
    }
    return QStringLiteral("Nothing in this folder can be chosen.");
}

void FileAndFolderPickerModel::enterFolder(const QString& path)
{
    const fs::path folder(path.toStdString());
    if (source_->isFolder(folder)) {
        list(folder);
    }
}

void FileAndFolderPickerModel::goUp()
{
    // The root has no relative part, so going up from it does nothing.
    if (folder_.has_relative_path()) {
        list(folder_.parent_path());
    }
}

bool FileAndFolderPickerModel::listsFile(const QString& name) const
{
    if (anyFile_) {
        return true;
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) {
        return false;
    }
    const auto type = uikit::ContentType::forFilenameExtension(name.mid(dot + 1));
    // A file passes when its type conforms to an allowed one, so a broad type admits the narrower
    // types under it. An extension without a known type is left out.
    return type && std::any_of(fileTypes_.begin(), fileTypes_.end(),
                               [&](const uikit::ContentType& allowed) { return type->conforms(allowed); });
}

void FileAndFolderPickerModel::list(const fs::path& folder)
{
    // The rows change completely between beginResetModel() and endResetModel(), so views drop
    // their old indexes. The model's own signals wait until after the reset, when their listeners
    // can read the finished state.
    beginResetModel();
    folder_ = folder.lexically_normal();
    entries_.clear();
    const std::optional<std::vector<FolderSource::Entry>> found = source_->entries(folder_);
    readable_ = found.has_value();
    for (const FolderSource::Entry& item : found.value_or(std::vector<FolderSource::Entry>{})) {
        const QString name = QString::fromStdString(item.name);
        if (name.startsWith(u'.')) {
            continue; // hidden, as in the desktop's own file manager
        }
        // Folders stay listed even when they can't be chosen, because the way to files further
        // down leads through them. Files that fail the filter never become rows, which is why a
        // listed file is always choosable.
        if (!item.isFolder && !listsFile(name)) {
            continue;
        }
        entries_.push_back({name, text(folder_ / item.name), item.isFolder, item.isFolder ? foldersChoosable_ : true,
                            false, symbolFor(name, item.isFolder)});
    }
    // Folders first, each in the order of the system's file browser (digit runs as numbers:
    // "Take 2" before "Take 10", case ignored); names it holds the same keep a case-aware order.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    std::vector<std::string> sortNames;
    sortNames.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        sortNames.push_back(entry.name.toStdString());
    }
    // The result holds positions in entries_, not names: with "Take 10" at 0 and "Take 2" at 1 it
    // is {1, 0}. entries_ must therefore keep its order until the loops below have used it.
    const std::vector<std::size_t> order = sk::text::localizedStandardOrder(sortNames);
    std::vector<Entry> ordered;
    ordered.reserve(entries_.size());
    // One pass collects the folders, the next the files. Moving an entry out leaves its isFolder
    // flag as it was, so the second pass still skips the folders already taken.
    for (const bool folders : {true, false}) {
        for (const std::size_t index : order) {
            if (entries_[index].isFolder == folders) {
                ordered.push_back(std::move(entries_[index]));
            }
        }
    }
    entries_ = std::move(ordered);
    // No row is the keyboard's until it moves to one, so no row is drawn as current without being
    // what Return opens; the first Down or Up takes the first row.
    current_ = -1;
    anchor_ = -1;
    endResetModel();
    emit folderChanged();
    emit selectionChanged();
}

std::vector<int> FileAndFolderPickerModel::selectedRows() const
{
    std::vector<int> rows;
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        if (entries_[row].isSelected) {
            rows.push_back(static_cast<int>(row));
        }
    }
    return rows;
}

// Makes `rows` the whole selection, in whatever order they are given, and reports just the rows
// whose mark changed. The anchor is left to the callers, since a Shift run must keep it while
// other clicks move it. selectionChanged is emitted even when no mark changed, because the current
// row may have.
void FileAndFolderPickerModel::setSelection(const std::vector<int>& rows, int current)
{
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        const bool selected = std::find(rows.begin(), rows.end(), static_cast<int>(row)) != rows.end();
        if (entries_[row].isSelected != selected) {
            entries_[row].isSelected = selected;
            const QModelIndex changed = index(static_cast<int>(row));
            emit dataChanged(changed, changed, {IsSelectedRole});
        }
    }
    current_ = current;
    emit selectionChanged();
}

void FileAndFolderPickerModel::clickRow(int row, int modifiers)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    const auto held = Qt::KeyboardModifiers(modifiers);
    // The run replaces the selection and keeps its anchor: with the anchor at 5, Shift on row 2
    // selects 2 to 5, and Shift on row 7 then selects 5 to 7. Without an anchor, Shift alone acts
    // as a plain click.
    if (multiple_ && held.testFlag(Qt::ShiftModifier) && anchor_ >= 0) {
        std::vector<int> run;
        for (int r = std::min(anchor_, row); r <= std::max(anchor_, row); ++r) {
            run.push_back(r);
        }
        setSelection(run, row);
        return;
    }
    if (multiple_ && held.testFlag(Qt::ControlModifier)) {
        std::vector<int> rows = selectedRows();
        if (const auto found = std::find(rows.begin(), rows.end(), row); found != rows.end()) {
            rows.erase(found);
        } else {
            rows.push_back(row);
        }
        // The row becomes anchor and current row even when this click removed it from the
        // selection.
        anchor_ = row;
        setSelection(rows, row);
        return;
    }
    anchor_ = row;
    setSelection({row}, row);
}

void FileAndFolderPickerModel::activateRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // A copy, because list() replaces entries_ while this entry is still in scope.
    const Entry entry = entries_[static_cast<std::size_t>(row)];
    if (entry.isFolder) {
        list(fs::path(entry.path.toStdString()));
        return;
    }
    anchor_ = row;
    // The row has to be selected first, since open() works from the selection.
    setSelection({row}, row);
    open();
}

void FileAndFolderPickerModel::selectAll()
{
    if (!multiple_) {
        return;
    }
    std::vector<int> rows;
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        // Folders in a panel for files are passed over: with folders at 0 and 1 and files at 2 to
        // 4, rows 2 to 4 are selected, the anchor is 2 and the current row 4. When nothing can be
        // chosen, the selection stays as it was.
        if (entries_[row].isChoosable) {
            rows.push_back(static_cast<int>(row));
        }
    }
    if (!rows.empty()) {
        anchor_ = rows.front();
        setSelection(rows, rows.back());
    }
}

void FileAndFolderPickerModel::moveCurrent(int delta, bool extend)
{
    if (entries_.empty()) {
        return;
    }
    // With no current row (-1), Down gives 0 and Up gives -2, clamped to 0, so either key lands on
    // the first row. The clamp needs at least one row, hence the check above.
    const int row = std::clamp(current_ + delta, 0, rowCount() - 1);
    if (extend && multiple_) {
        // clickRow() extends a run just when there is an anchor, so one is set before the Shift
        // click is passed on.
        if (anchor_ < 0) {
            anchor_ = current_ < 0 ? row : current_;
        }
        clickRow(row, Qt::ShiftModifier);
        return;
    }
    clickRow(row, Qt::NoModifier);
}

QList<QUrl> FileAndFolderPickerModel::selectedURLs() const
{
    QList<QUrl> urls;
    for (const Entry& entry : entries_) {
        // A Shift run can take in folders that can't be chosen. They stay marked in the list but
        // are left out here, so a run over one such folder and two files gives two URLs.
        if (entry.isSelected && entry.isChoosable) {
            urls.append(QUrl::fromLocalFile(entry.path));
        }
    }
    return urls;
}

void FileAndFolderPickerModel::open()
{
    const std::vector<int> rows = selectedRows();
    // With no row selected, canOpen() is true just for a readable folder in a panel that chooses a
    // single folder. In other panels an empty selection falls through to the end and emits
    // nothing.
    if (rows.empty() && canOpen()) {
        emit chosen({QUrl::fromLocalFile(folder())}); // a panel for one folder: the folder shown
        return;
    }
    // Where folders can be chosen, a selected folder is handed back instead, and going into it
    // takes activateRow() or enterFolder().
    if (!foldersChoosable_ && rows.size() == 1 && entries_[static_cast<std::size_t>(rows.front())].isFolder) {
        activateRow(rows.front());
        return;
    }
    const QList<QUrl> urls = selectedURLs();
    if (!urls.isEmpty()) {
        emit chosen(urls);
    }
}

void FileAndFolderPickerModel::cancel()
{
    emit cancelled();
}

} // namespace quenda::ui
