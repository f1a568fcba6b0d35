#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <set>
#include <string>
#include <string_view>

namespace quenda::settingswindow {

// The panes' texts are UTF-8 views of the settings' own tables.
inline QString settingsText(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The category ids a pane's selection names, as the store keys them.
inline std::set<std::string> settingsIdSet(const QStringList& ids)
{
    std::set<std::string> out;
    for (const QString& id : ids) {
        out.insert(id.toStdString());
    }
    return out;
}

// A panel's chosen location as a local path: a file address, or an address without a scheme that
// holds an absolute path (Qt's own dialogs hand a typed name back so); empty for anything else.
inline QString chosenLocalPath(const QUrl& location)
{
    if (location.isLocalFile()) {
        return location.toLocalFile();
    }
    if (location.scheme().isEmpty() && QDir::isAbsolutePath(location.path())) {
        return location.path();
    }
    return {};
}

} // namespace quenda::settingswindow
