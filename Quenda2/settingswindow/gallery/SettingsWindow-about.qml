import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "about".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "about" }
    model: preview.model
}
