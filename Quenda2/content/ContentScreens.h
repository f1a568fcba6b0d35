#pragma once

// The names the main window's content gives its screens, their pages and its width classes, as
// QML reads them, and the conversions between them and the model's values.

#include <Quenda2/model/AppState.h>
#include <Quenda2/ui/VPicker.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string_view>

namespace quenda::content {

// The top-level screens in AppState's order.
class ContentScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value { Dashboard, Organize, Export, Import, Processing };
    Q_ENUM(Value)

    static Value of(AppState state) { return static_cast<Value>(state); }
    static AppState state(int value);
};

// The pages of the organise and import screens.
class ImportScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value { Editor, SessionSettings };
    Q_ENUM(Value)
};

// The pages of the export screen.
class ExportScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value { Prints, PrintSettings };
    Q_ENUM(Value)
};

using LayoutWidth = ui::LayoutWidth::Value;

// Organise and import show the editor; they share the engine, the import model and the resets.
inline bool isSessionScreen(AppState state)
{
    return state == AppState::organize || state == AppState::import_;
}

// The name a screen view is recorded under.
std::string_view analyticsScreenName(AppState state);

} // namespace quenda::content
