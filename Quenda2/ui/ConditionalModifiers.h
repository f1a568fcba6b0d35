#pragma once

// The conditional helpers a QML screen uses: hiding or removing a view by a flag (see
// ConditionalHidden.qml, a Loader over this decision). The other conditional helpers have no
// item of their own: a binding with a condition (`prop: cond ? a : b`), a state's `when` or a
// Loader's `active` already applies something only when a condition holds or a value is there,
// and QML items are all of one type, so nothing needs erasing.

#include <uikit-helpers/compat/CompatibilityModifiers.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class ConditionalModifiers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Presentation { Shown, Hidden, Removed };
    Q_ENUM(Presentation)

    explicit ConditionalModifiers(QObject* parent = nullptr) : QObject(parent) {}

    // Shown when not hidden; Removed when hidden and removed; else Hidden (invisible, no input,
    // still taking its space).
    Q_INVOKABLE static Presentation hiddenPresentation(bool isHidden, bool remove);
};

} // namespace quenda::ui
