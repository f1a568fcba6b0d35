import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "failed".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "failed" }
    model: preview.model
}
