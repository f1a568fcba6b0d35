import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "confirmation".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "confirmation" }
    model: preview.model
}
