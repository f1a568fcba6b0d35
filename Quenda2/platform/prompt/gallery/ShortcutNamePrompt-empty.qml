import QtQuick
import Quenda.UI
import Quenda.ShortcutPrompt

// The name prompt of a shortcut print as it opens: the field empty, showing its placeholder.
ShortcutNamePromptView {
    prompt: ShortcutNamePrompt {}
}
