import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "presetLoaded".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "presetLoaded" }
    model: preview.model
}
