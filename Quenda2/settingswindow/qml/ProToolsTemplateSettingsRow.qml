import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Settings

// The "Pro Tools session template" row of the Import & Organize and Export panes: a read's
// progress, the template's button (its name, or "Select template…") that asks the pane for its
// file dialog, and the reset to the shipped template once the import settings differ from it.
SettingsRow {
    id: row
    required property SettingsWindowModel window
    // The pane's name for the template's button.
    property string buttonName: "selectTemplateButton"
    // While the pane's file dialog is open, the button's tool tip stays off it.
    property bool dialogOpen: false
    signal selectTemplate()

    title: "Pro Tools session template"

    // Made only while a template is being read.
    Loader {
        active: row.window.templateReading
        visible: active
        width: 18
        height: 18
        sourceComponent: BusyIndicator {
            running: true
        }
    }
    Button {
        id: templateButton
        objectName: row.buttonName
        text: row.window.templateButtonText
        enabled: !row.window.templateReading
        icon.width: 0
        contentItem: Row {
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.window.templateButtonShowsName
                text: Theme.symbol("waveform")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.bodyFontSize
                color: templateButton.enabled ? Theme.textPrimary : Theme.textTertiary
            }
            // One line, shortened in the middle: a long name keeps its start and its end.
            Text {
                objectName: "templateNameLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 240)
                text: templateButton.text
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font: Theme.bodyFont
                color: templateButton.enabled ? Theme.textPrimary : Theme.textTertiary
            }
        }
        ToolTip.visible: hovered && !row.dialogOpen
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: row.window.templateButtonTooltip
        onClicked: row.selectTemplate()
    }
    SettingsSymbolButton {
        objectName: "templateResetButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: row.window.showsTemplateReset
        symbol: "xmark.circle.fill"
        Accessible.name: "Use the template Quenda starts with"
        ToolTip.visible: hovered
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: "Put the template and the categories back to the ones Quenda starts with."
        onClicked: row.window.restoreShippedTemplate()
    }
}
