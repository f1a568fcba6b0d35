import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "shortcuts".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "shortcuts" }
    model: preview.model
}
