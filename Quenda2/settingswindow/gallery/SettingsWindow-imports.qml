import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "imports".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "imports" }
    model: preview.model
}
