import QtQuick
import Quenda.UI
import Quenda.Settings

// The settings window's content on the bug report form, in a program whose web engine does not
// run: the form's failure panel in place of the page.
SettingsWindowContent {
    SettingsWindowPreview { id: preview; state: "reportBug" }
    model: preview.model
}
