import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "exportFolders".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "exportFolders" }
    model: preview.model
}
