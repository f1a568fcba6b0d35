import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "account".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "account" }
    model: preview.model
}
