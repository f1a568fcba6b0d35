import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "shortcutRefused".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "shortcutRefused" }
    model: preview.model
}
