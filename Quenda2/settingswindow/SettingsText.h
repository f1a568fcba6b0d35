#pragma once

#include <QString>
#include <QStringList>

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

} // namespace quenda::settingswindow
