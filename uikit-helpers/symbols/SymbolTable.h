#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quenda::uikit {

// The system symbol names the screens use ("chevron.left"), each with the code point of the
// Material Design icon that stands in for it, and the icon font that draws them. The screens ask
// through Theme.symbol("name"), the editor's views through their own style.
class SymbolTable {
public:
    static std::optional<char32_t> codePoint(const QString& name);
    static bool contains(const QString& name) { return codePoint(name).has_value(); }
    static QStringList names();
    // The character of the symbol in the icon font; empty (with a warning) for an unknown name.
    static QString glyph(const QString& name);
    // The icon font's family, loaded once from the system's font folder.
    static QString fontFamily();
};

} // namespace quenda::uikit

// The application's screens name it in their own namespace.
namespace quenda::ui {
using uikit::SymbolTable;
} // namespace quenda::ui
