#include <uikit-helpers/files/FileImport.h>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace quenda::uikit {
namespace {

const QString fileInputItemName = QStringLiteral("all/all");
const QString fileInputDataName = QStringLiteral("application/octet-stream");

bool fileInputExtensionUsable(const QString& extension)
{
    if (extension.isEmpty()) {
        return false;
    }
    for (const QChar c : extension) {
        const char16_t u = c.unicode();
        if (u == '.' || u == '/' || u == '\\' || u == '*' || u == '?' || u == '[' || u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    return true;
}

// "audio/*" gives "audio/"; any other identifier none.
QString fileInputMediaClassPrefix(const QString& identifier)
{
    if (identifier.endsWith(QStringLiteral("/*")) && identifier.size() > 2) {
        return identifier.left(identifier.size() - 1);
    }
    return {};
}

} // namespace

ContentType ContentType::item()
{
    return {fileInputItemName};
}

ContentType ContentType::data()
{
    return {fileInputDataName};
}

ContentType ContentType::folder()
{
    return {QStringLiteral("inode/directory")};
}

ContentType ContentType::audio()
{
    return {QStringLiteral("audio/*")};
}

ContentType ContentType::text()
{
    return {QStringLiteral("text/plain")};
}

std::optional<ContentType> ContentType::forFilenameExtension(const QString& extension)
{
    if (!fileInputExtensionUsable(extension)) {
        return std::nullopt;
    }
    const QMimeDatabase database;
    const QMimeType known =
        database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    if (known.isValid() && !known.isDefault()) {
        return ContentType{known.name()};
    }
    return ContentType{QStringLiteral("application/x-") + extension.toLower()};
}

bool ContentType::conforms(const ContentType& other) const
{
    if (other.identifier == fileInputItemName || other.identifier == identifier) {
        return true;
    }
    if (identifier == fileInputItemName) {
        return false;
    }
    const QMimeDatabase database;
    const QMimeType mine = database.mimeTypeForName(identifier);
    if (!mine.isValid()) {
        // A type of our own for an unknown extension: plain data and nothing more.
        return other.identifier == fileInputDataName;
    }
    const QString prefix = fileInputMediaClassPrefix(other.identifier);
    if (!prefix.isEmpty()) {
        if (mine.name().startsWith(prefix)) {
            return true;
        }
        for (const QString& ancestor : mine.allAncestors()) {
            if (ancestor.startsWith(prefix)) {
                return true;
            }
        }
        return false;
    }
    if (other.identifier == fileInputDataName) {
        // Everything but folders and other file-system nodes is data.
        return !mine.name().startsWith(QStringLiteral("inode/"));
    }
    const QMimeType theirs = database.mimeTypeForName(other.identifier);
    return theirs.isValid() && (mine == theirs || mine.inherits(theirs.name()));
}

QList<ContentType> effectiveAllowedTypes(const QList<ContentType>& allowed)
{
    return allowed.isEmpty() ? QList<ContentType>{ContentType::item()} : allowed;
}

std::optional<ContentType> contentType(const QUrl& url)
{
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        if (info.exists()) {
            const QMimeDatabase database;
            const QMimeType type = database.mimeTypeForFile(info);
            if (type.isValid()) {
                return ContentType{type.name()};
            }
        }
    }
    // The last path component's text after its last dot.
    const QString name = url.path().section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot <= 0 ? QString() : name.mid(dot + 1); // ".profile" has none
    if (extension.isEmpty()) {
        return std::nullopt;
    }
    return ContentType::forFilenameExtension(extension);
}

QList<QUrl> filteredURLs(const QList<QUrl>& urls, const QList<ContentType>& allowedContentTypes)
{
    const QList<ContentType> allowed = effectiveAllowedTypes(allowedContentTypes);
    if (allowed.contains(ContentType::item())) {
        return urls;
    }
    QList<QUrl> kept;
    for (const QUrl& url : urls) {
        const std::optional<ContentType> type = contentType(url);
        if (!type) {
            continue;
        }
        for (const ContentType& candidate : allowed) {
            if (type->conforms(candidate)) {
                kept.append(url);
                break;
            }
        }
    }
    return kept;
}

} // namespace quenda::uikit
