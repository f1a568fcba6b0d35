// Qt's key presses in the platform's terms, so that the bindings table sees one key space on every
// system: the PC's Ctrl plays the part of Command, Alt of Option and Meta of Control.

#include <vEditorEngine/document/KeyBindings.h>

#include <SystemKit/events/KeyboardLayout.h>

#include <QKeyEvent>
#include <QString>

namespace ve {

namespace {

std::optional<sk::KeyCode> specialKeyCode(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return sk::keyCode::returnKey;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Qt's name for Shift-Tab
        return sk::keyCode::tab;
    case Qt::Key_Space:
        return sk::keyCode::space;
    case Qt::Key_Backspace:
        return sk::keyCode::deleteKey;
    case Qt::Key_Escape:
        return sk::keyCode::escape;
    case Qt::Key_Home:
        return sk::keyCode::home;
    case Qt::Key_Delete:
        return sk::keyCode::forwardDelete;
    case Qt::Key_End:
        return sk::keyCode::end;
    case Qt::Key_Left:
        return sk::keyCode::leftArrow;
    case Qt::Key_Right:
        return sk::keyCode::rightArrow;
    case Qt::Key_Down:
        return sk::keyCode::downArrow;
    case Qt::Key_Up:
        return sk::keyCode::upArrow;
    default:
        return std::nullopt;
    }
}

sk::EventFlags eventFlags(Qt::KeyboardModifiers modifiers)
{
    sk::EventFlags flags = sk::eventFlags::none;
    if (modifiers.testFlag(Qt::ControlModifier)) {
        flags |= sk::eventFlags::command;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        flags |= sk::eventFlags::option;
    }
    if (modifiers.testFlag(Qt::MetaModifier)) {
        flags |= sk::eventFlags::control;
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        flags |= sk::eventFlags::shift;
    }
    return flags;
}

// Qt names a printable key by its character (letters in upper case); keys without one (function
// keys, modifiers alone, unknown keys) carry values from 0x01000000 up.
bool isCharacterKey(int key)
{
    return key > 0 && key < Qt::Key_Escape && QChar::isPrint(static_cast<char32_t>(key));
}

} // namespace

std::optional<KeyDownEvent> keyDownEvent(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress) {
        return std::nullopt;
    }
    KeyDownEvent down;
    down.modifierFlags = eventFlags(event.modifiers());
    const int key = event.key();
    if (const std::optional<sk::KeyCode> special = specialKeyCode(key)) {
        down.keyCode = *special;
        down.charactersIgnoringModifiers = std::u32string(1, KeyShortcut::specialKey(*special).value_or(0));
        return down;
    }
    if (isCharacterKey(key)) {
        const auto character = static_cast<char32_t>(key);
        down.charactersIgnoringModifiers = std::u32string(1, character);
        // The position of the key that types it, where the current layout knows one.
        const std::string text = QString::fromUcs4(&character, 1).toStdString();
        if (const auto stroke = sk::KeyboardLayout::current()->keyStroke(text)) {
            down.keyCode = stroke->keyCode;
        }
    }
    return down;
}

} // namespace ve
