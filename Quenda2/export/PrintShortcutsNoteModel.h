#pragma once

// The note the create-print row's info button opens: what the global print shortcuts do. It
// names the actions only; their key combinations are set in the settings' shortcuts pane.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quenda::exportscreens {

class PrintShortcutsNoteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    Q_PROPERTY(QStringList actionTitles READ actionTitles CONSTANT)
    Q_PROPERTY(QString actionKeyText READ actionKeyText CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)
    Q_PROPERTY(double width READ width CONSTANT)

public:
    explicit PrintShortcutsNoteModel(QObject* parent = nullptr);

    static QString heading() { return QStringLiteral("Print without coming back here"); }
    static QString intro();
    // One line per print-shortcut action, in declaration order (four, although the intro says three).
    static QStringList actionTitles();
    // The mark before each line: the modifier every print shortcut starts with on this desktop,
    // where the Command key of the shortcuts' key space is Ctrl.
    static QString actionKeyText() { return QStringLiteral("Ctrl+…"); }
    static QString footer() { return QStringLiteral("Set the keys in Settings ▸ Shortcuts."); }
    static double width() { return 268; }
};

} // namespace quenda::exportscreens
