#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quenda::ui {

// The system symbol names the screens use ("chevron.left"), each with the code point of the
// Material Design icon that stands in for it. QML asks through Theme.symbol("name").
class SymbolTable {
public:
    static std::optional<char32_t> codePoint(const QString& name);
    static bool contains(const QString& name) { return codePoint(name).has_value(); }
    static QStringList names();
};

} // namespace quenda::ui
