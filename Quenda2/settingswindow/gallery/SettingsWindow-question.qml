import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "question".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "question" }
    model: preview.model
}
