import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "importsNormalize".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "importsNormalize" }
    model: preview.model
}
