import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "reading".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "reading" }
    model: preview.model
}
