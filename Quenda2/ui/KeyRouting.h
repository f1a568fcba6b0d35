#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace quenda::ui {

class KeyRoutingAttached;

// Who gets Return and Escape: the bottom bar acts on them only while no text field and no
// editor view holds the focus, since those claim the same keys. An editor view marks itself
// with KeyRouting.isEditorView: true; the bar enables its shortcuts with KeyRouting.barKeysAllowed.
class KeyRouting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KeyRouting is read as an attached object.")
    QML_ATTACHED(quenda::ui::KeyRoutingAttached)

public:
    // True unless the item with the active focus is a TextInput or TextEdit (a TextField, a
    // TextArea) or lies inside an item marked as an editor view.
    static bool barKeysAllowed(const QQuickItem* activeFocusItem);
    static KeyRoutingAttached* qmlAttachedProperties(QObject* object);
};

class KeyRoutingAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isEditorView READ isEditorView WRITE setIsEditorView NOTIFY isEditorViewChanged)
    // KeyRouting::barKeysAllowed of the focus item of the attachee's window (for a non-visual
    // object such as a Shortcut, the window of the item it sits in), followed as it moves.
    Q_PROPERTY(bool barKeysAllowed READ barKeysAllowed NOTIFY barKeysAllowedChanged)

public:
    explicit KeyRoutingAttached(QObject* attachee);

    bool isEditorView() const { return m_isEditorView; }
    void setIsEditorView(bool value);
    bool barKeysAllowed() const { return m_barKeysAllowed; }

signals:
    void isEditorViewChanged();
    void barKeysAllowedChanged();

private:
    void follow(QQuickWindow* window);
    void refresh();

    bool m_isEditorView = false;
    bool m_barKeysAllowed = true;
    QPointer<QQuickWindow> m_window;
};

} // namespace quenda::ui
