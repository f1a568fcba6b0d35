import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "export".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "export" }
    model: preview.model
}
