import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "visualizer".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "visualizer" }
    model: preview.model
}
