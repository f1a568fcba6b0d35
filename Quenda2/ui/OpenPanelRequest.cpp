/*
 * Turns a QML request for one file or folder into a call on the shared picker and reports the
 * answer by signal. The setters store the settings and signal real changes only; open() reads them
 * at the moment it is called, so later changes do not alter a request already handed over. The
 * presented flag spans the time from that call to the picker's answer and blocks a second request
 * meanwhile.
 */
#include <Quenda2/ui/OpenPanelRequest.h>

#include <Quenda2/ui/FileImportModel.h>

#include <QPointer>
#include <QRegularExpression>

namespace quenda::ui {

QList<uikit::ContentType> OpenPanelRequest::contentTypes(const QString& nameFilter)
{
    // The patterns sit in the last parentheses; a bare filter is patterns alone.
    const qsizetype open = nameFilter.lastIndexOf(u'(');
    const qsizetype close = nameFilter.lastIndexOf(u')');
    // "Templates (*.ptxt *.ptx)" yields "*.ptxt *.ptx". Searching from the end keeps parentheses
    // in the description out of it: "Mix (old) (*.wav)" yields "*.wav".
    const QString patterns = open >= 0 && close > open ? nameFilter.mid(open + 1, close - open - 1) : nameFilter;
    QList<uikit::ContentType> types;
    for (const QString& pattern : patterns.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (pattern == u'*' || pattern == QStringLiteral("*.*")) {
            // One wildcard admits every file, so it overrides the patterns already collected.
            return {uikit::ContentType::item()};
        }
        if (!pattern.startsWith(QStringLiteral("*."))) {
            continue;
        }
        // mid(2) drops the "*.", so "*.ptx" is looked up as "ptx". Extensions without a type are
        // skipped, and two that share a type list it once.
        if (const auto type = uikit::ContentType::forFilenameExtension(pattern.mid(2)); type && !types.contains(*type)) {
            types.append(*type);
        }
    }
    return types.isEmpty() ? QList<uikit::ContentType>{uikit::ContentType::item()} : types;
}

void OpenPanelRequest::setFolderMode(bool folderMode)
{
    if (folderMode_ != folderMode) {
        folderMode_ = folderMode;
        emit settingsChanged();
    }
}

void OpenPanelRequest::setNameFilters(const QStringList& filters)
{
    if (nameFilters_ != filters) {
        nameFilters_ = filters;
        emit settingsChanged();
    }
}

void OpenPanelRequest::setStartingFolder(const QUrl& folder)
{
    if (startingFolder_ != folder) {
        startingFolder_ = folder;
        emit settingsChanged();
    }
}

void OpenPanelRequest::setPresented(bool presented)
{
    if (presented_ != presented) {
        presented_ = presented;
        emit isPresentedChanged();
    }
}

void OpenPanelRequest::open(QObject* presenter)
{
    if (presented_) {
        return;
    }
    FileImportRequest request;
    // value(0) gives an empty string when there are no filters, which contentTypes turns into the
    // generic item.
    request.allowedContentTypes =
        folderMode_ ? QList<uikit::ContentType>{uikit::ContentType::folder()} : contentTypes(nameFilters_.value(0));
    request.allowsMultipleSelection = false;
    request.presenter = presenter ? presenter : this;
    request.nameFilters = folderMode_ ? QStringList() : nameFilters_;
    // A URL that is not a local file gives an empty path, and the request then carries no starting
    // folder.
    const QString start = startingFolder_.toLocalFile();
    if (!start.isEmpty()) {
        request.startingFolder = std::filesystem::path(start.toStdString());
    }
    // Set before the picker is called, so that an answer arriving during the call is not
    // overwritten by a late true.
    setPresented(true);
    // The request may be destroyed while the panel is up; the QPointer then reads null and the
    // answer is dropped.
    FileImportPicker::shared().open(request, [self = QPointer<OpenPanelRequest>(this)](std::optional<QList<QUrl>> urls) {
        if (!self) {
            return;
        }
        // Cleared before chosen is emitted, so a handler of that signal can call open() again.
        self->setPresented(false);
        if (urls && !urls->isEmpty()) {
            emit self->chosen(urls->front());
        }
    });
}

} // namespace quenda::ui
