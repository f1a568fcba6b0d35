#include "KeyRouting.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace quenda::ui {

namespace {

bool keyRoutingIsText(const QQuickItem* item)
{
    // TextField derives from TextInput and TextArea from TextEdit. A read-only one counts too: it
    // still claims Return and Escape before any shortcut of the window sees them.
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

QQuickItem* keyRoutingNearestItem(QObject* object)
{
    for (; object != nullptr; object = object->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            return item;
        }
    }
    return nullptr;
}

bool keyRoutingIsMarkedEditor(const QQuickItem* item)
{
    const auto* attached = qobject_cast<KeyRoutingAttached*>(
        qmlAttachedPropertiesObject<KeyRouting>(const_cast<QQuickItem*>(item), false));
    return attached != nullptr && attached->isEditorView();
}

} // namespace

bool KeyRouting::barKeysAllowed(const QQuickItem* activeFocusItem)
{
    if (activeFocusItem == nullptr) {
        return true;
    }
    if (keyRoutingIsText(activeFocusItem)) {
        return false;
    }
    for (const QQuickItem* item = activeFocusItem; item != nullptr; item = item->parentItem()) {
        if (keyRoutingIsMarkedEditor(item)) {
            return false;
        }
    }
    return true;
}

KeyRoutingAttached* KeyRouting::qmlAttachedProperties(QObject* object)
{
    return new KeyRoutingAttached(object);
}

KeyRoutingAttached::KeyRoutingAttached(QObject* attachee) : QObject(attachee)
{
    if (auto* window = qobject_cast<QQuickWindow*>(attachee)) {
        follow(window);
    } else if (auto* item = keyRoutingNearestItem(attachee)) {
        // An item, or a non-visual object (a Shortcut) inside one: the item's window.
        follow(item->window());
        connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) { follow(window); });
    }
}

void KeyRoutingAttached::setIsEditorView(bool value)
{
    if (m_isEditorView != value) {
        m_isEditorView = value;
        emit isEditorViewChanged();
        // The window's readers learn of it at the next focus change; the usual marker is set
        // once, before anything inside it takes the focus.
    }
}

void KeyRoutingAttached::follow(QQuickWindow* window)
{
    if (m_window == window) {
        return;
    }
    if (m_window) {
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (window != nullptr) {
        connect(window, &QQuickWindow::activeFocusItemChanged, this, &KeyRoutingAttached::refresh);
    }
    refresh();
}

void KeyRoutingAttached::refresh()
{
    const bool allowed = KeyRouting::barKeysAllowed(m_window ? m_window->activeFocusItem() : nullptr);
    if (allowed != m_barKeysAllowed) {
        m_barKeysAllowed = allowed;
        emit barKeysAllowedChanged();
    }
}

} // namespace quenda::ui
