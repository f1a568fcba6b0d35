import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "importsTrackPreset".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "importsTrackPreset" }
    model: preview.model
}
