import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content in the state "onboarding".
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "onboarding" }
    model: preview.model
}
