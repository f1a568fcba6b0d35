#pragma once

// The file input's decisions: which inputs a mode offers, the content type of a file, and which
// picked or dropped files pass an allowed list.
//
// The desktop has no uniform type identifiers; a content type is a MIME type name from the
// system's database (as the preset file types are), plus two stand-ins the database lacks:
//   "all/all"  the generic item, to which every file, folder and other item conforms (the
//              pseudo type desktop file dialogs use for "everything");
//   "audio/*"  (any "<media>/*") the class of every type under that media type, for the
//              abstract audio, image, video and text types.
// Plain data is "application/octet-stream", which every regular file type inherits; a folder
// ("inode/directory") is an item but not data.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quenda::uikit {

struct ContentType {
    QString identifier;

    static ContentType item();   // "all/all"
    static ContentType data();   // "application/octet-stream"
    static ContentType folder(); // "inode/directory"
    static ContentType audio();  // "audio/*"
    static ContentType text();   // "text/plain"

    // The type for a file-name extension (no dot), conforming to data: the database's type, or
    // "application/x-<extension>" for one it does not know. None for an extension that cannot
    // name a type (empty, or holding a dot, a separator, a wildcard or a blank).
    static std::optional<ContentType> forFilenameExtension(const QString& extension);

    // Equal (aliases resolved), a descendant in the database, a member of a "<media>/*" class,
    // or any type against the generic item.
    bool conforms(const ContentType& other) const;

    bool operator==(const ContentType&) const = default;
};

// In the order of the cases.
enum class FileImportMode { automatic, pickerOnly, dropOnly };

constexpr bool opensPickerOnClick(FileImportMode mode)
{
    return mode != FileImportMode::dropOnly;
}
constexpr bool acceptsDrops(FileImportMode mode)
{
    return mode != FileImportMode::pickerOnly;
}

// An empty allowed list stands for the generic item alone.
QList<ContentType> effectiveAllowedTypes(const QList<ContentType>& allowed);

// The URL's type: for an existing local file, the one the database reads from its name and
// content; else the one its path extension names; else none.
std::optional<ContentType> contentType(const QUrl& url);

// The URLs whose type conforms to an allowed one, in their order. An allowed list holding the
// generic item (or an empty one) passes every URL, typed or not.
QList<QUrl> filteredURLs(const QList<QUrl>& urls, const QList<ContentType>& allowedContentTypes);

} // namespace quenda::uikit
