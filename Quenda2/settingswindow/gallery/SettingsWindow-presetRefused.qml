import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "presetRefused".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "presetRefused" }
    model: preview.model
}
