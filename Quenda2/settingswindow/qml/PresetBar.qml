import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The strip under the Import & Organize and Export panes: save the settings to a preset file, or
// load one back.
Rectangle {
    id: bar
    required property PresetBarModel model

    // Both panels open where a preset was last saved or loaded, read as each opens.
    function openPanel(dialog) {
        dialog.currentFolder = bar.model.panelFolder
        dialog.open()
    }

    color: Theme.barMaterial
    implicitHeight: column.implicitHeight + 20

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.separator
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 6

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Text {
                objectName: "presetCaption"
                Layout.fillWidth: true
                maximumLineCount: 2
                wrapMode: Text.WordWrap
                textFormat: Text.StyledText
                font: Theme.captionFont
                color: Theme.textSecondary
                text: bar.model.caption
            }
            Button {
                id: menuButton
                objectName: "presetMenuButton"
                text: "vPreset"
                // The tip would cover the open menu's items.
                ToolTip.visible: hovered && !(menuLoader.item !== null && menuLoader.item.visible)
                ToolTip.delay: Theme.toolTipDelay
                ToolTip.text: bar.model.menuHelp
                onClicked: {
                    if (menuLoader.item)
                        menuLoader.item.open()
                    else
                        menuLoader.active = true
                }
                // The menu is made at its first opening.
                Loader {
                    id: menuLoader
                    active: false
                    onLoaded: item.open()
                    sourceComponent: SettingsMenu {
                        id: presetMenu
                        parent: menuButton
                        y: -height
                        SettingsMenuItem {
                            objectName: "presetLoadItem"
                            text: "Load from File…"
                            onTriggered: bar.openPanel(loadDialog)
                        }
                        SettingsMenuItem {
                            objectName: "presetSaveItem"
                            text: "Save to File…"
                            onTriggered: bar.openPanel(saveDialog)
                        }
                    }
                }
            }
        }
        Row {
            visible: bar.model.message.length > 0
            spacing: 4
            Text {
                text: Theme.symbol(bar.model.messageIsFailure ? "exclamationmark.triangle.fill" : "checkmark.circle.fill")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.captionFontSize
                color: bar.model.messageIsFailure ? Theme.systemYellow : Theme.textSecondary
            }
            Text {
                objectName: "presetMessage"
                text: bar.model.message
                textFormat: Text.PlainText
                font: Theme.captionFont
                color: Theme.textSecondary
            }
        }
    }

    SettingsFileDialog {
        id: loadDialog
        objectName: "presetLoadDialog"
        nameFilters: ["vPresets (*.vbus *.velto *.json)", "All files (*)"]
        onChosen: location => bar.model.load(location)
    }
    SettingsFileDialog {
        id: saveDialog
        objectName: "presetSaveDialog"
        saving: true
        suggestedName: "Quenda Preset.vbus"
        fileExtension: "vbus"
        onChosen: location => bar.model.save(location)
    }
}
