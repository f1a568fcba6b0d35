import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "importsMatchTemplate".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "importsMatchTemplate" }
    model: preview.model
}
