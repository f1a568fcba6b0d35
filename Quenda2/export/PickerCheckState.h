#pragma once

// The state of a picker pane's "select everything shown" box, the glyph every check box of the
// print editor's pickers draws, and the pickers' name search.

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::exportscreens {

// Over the items a pane shows and could choose: none shown, none chosen, some, every one.
enum class PickerCheckState { empty, none, some, all };

PickerCheckState pickerCheckState(const std::vector<std::string>& shown, const std::set<std::string>& chosen);

// What a check box draws for a state: the symbol name, the glyph text of the icon font, its
// colour (secondary, or the accent) and its opacity.
struct PickerCheckBoxGlyph {
    QString symbolName;
    QString text;
    QColor color;
    double opacity = 1.0;
};
PickerCheckBoxGlyph checkBoxGlyph(PickerCheckState state);

// The glyph text of a symbol; the empty box draws from its code point while the shared symbol
// table lacks it.
QString pickerSymbolText(const QString& symbolName);

// The pickers' search: the filter trimmed of white space and line breaks; nothing left matches
// every name; otherwise the name must contain it, ignoring case and accents.
bool pickerSearchMatches(std::string_view name, std::string_view filter);
bool pickerFilterIsActive(std::string_view filter);

// The states as QML reads them: PickerCheckState.Empty, .None, .Some, .All.
class PickerCheckStateValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PickerCheckState)
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value { Empty, None, Some, All };
    Q_ENUM(Value)
};

inline int pickerCheckStateValue(PickerCheckState state)
{
    return static_cast<int>(state);
}

} // namespace quenda::exportscreens
