#pragma once

#include <QString>

#include <string_view>

namespace quenda::settingswindow {

// The panes' texts are UTF-8 views of the settings' own tables.
inline QString settingsText(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace quenda::settingswindow
