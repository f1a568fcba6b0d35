import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "warned".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "warned" }
    model: preview.model
}
