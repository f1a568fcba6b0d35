import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "general".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "general" }
    model: preview.model
}
