import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The save panel of a SettingsFileDialog, open while it is made: the path bar, the folder's rows,
// the name field and Cancel / the accept button. Everything it decides is SavePanelModel's.
// Keys: Return in the name field or the list saves, Backspace in the list or Alt+Up goes up,
// Escape cancels.
Popup {
    id: panel
    required property SettingsFileDialog request

    objectName: "savePanel"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: parent ? Math.min(640, parent.width - 2 * Theme.dialogPadding) : 640
    height: parent ? Math.min(440, parent.height - 2 * Theme.dialogPadding) : 440
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: Theme.dialogPadding

    SavePanelModel {
        id: panelModel
        fileExtension: panel.request.fileExtension
        onChosen: file => {
            const asked = panel.request
            asked.active = false
            asked.chosen(file)
        }
        onCancelled: panel.request.active = false
    }

    onOpened: nameField.forceActiveFocus()
    // Escape, or the window taking the panel away, is a cancel (a choice made first stands).
    onClosed: panelModel.cancel()
    Component.onCompleted: {
        panelModel.begin(request.currentFolder, request.suggestedName)
        open()
    }

    background: Rectangle {
        color: Theme.dialogBackground
        border.color: Theme.separator
        radius: Theme.dialogCornerRadius
    }

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Text {
                text: "Save As:"
                textFormat: Text.PlainText
                font: Theme.bodyFont
                color: Theme.textPrimary
            }
            TextField {
                id: nameField
                objectName: "savePanelName"
                Layout.fillWidth: true
                text: panelModel.fileName
                font: Theme.bodyFont
                color: Theme.textPrimary
                selectByMouse: true
                onTextEdited: panelModel.fileName = text
                Keys.onReturnPressed: panelModel.save()
                Keys.onEnterPressed: panelModel.save()
                background: Rectangle {
                    implicitHeight: Theme.bodyFontSize + 14
                    radius: 4
                    color: Theme.controlBackground
                    border.color: nameField.activeFocus ? Theme.focusRing : Theme.separator
                }
            }
        }

        SettingsSavePanelCrumbs {
            Layout.fillWidth: true
            model: panelModel
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.controlBackground
            border.color: rows.activeFocus ? Theme.focusRing : Theme.separator
            radius: 6

            ListView {
                id: rows
                objectName: "savePanelList"
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                activeFocusOnTab: true
                boundsBehavior: Flickable.StopAtBounds
                model: panelModel
                ScrollBar.vertical: QuendaScrollBar {}

                delegate: Rectangle {
                    id: row
                    required property int index
                    required property string fileName
                    required property string symbol
                    required property bool isFolder
                    objectName: "savePanelRow"
                    width: rows.width
                    implicitHeight: Theme.bodyFontSize + 14
                    radius: 4
                    color: !isFolder && fileName === panelModel.fileName ? Theme.quaternaryFill : "transparent"

                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        spacing: 8
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Theme.bodyFontSize + 4
                            font.family: Theme.iconFontFamily
                            font.pixelSize: Theme.bodyFontSize + 2
                            color: Theme.textSecondary
                            text: Theme.symbol(row.symbol)
                            textFormat: Text.PlainText
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - x
                            elide: Text.ElideMiddle
                            font: Theme.bodyFont
                            color: Theme.textPrimary
                            text: row.fileName
                            textFormat: Text.PlainText
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: panelModel.clickRow(row.index)
                        onDoubleClicked: panelModel.activateRow(row.index)
                    }
                }

                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier)) {
                        panelModel.goUp()
                    } else if (event.key === Qt.Key_Backspace) {
                        panelModel.goUp()
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        panelModel.save()
                    } else {
                        return
                    }
                    event.accepted = true
                }
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Item {
                Layout.fillWidth: true
            }
            QuendaButton {
                objectName: "savePanelCancelButton"
                buttonStyle: ButtonStyleModel.SystemBordered
                text: "Cancel"
                onClicked: panelModel.cancel()
            }
            QuendaButton {
                objectName: "savePanelSaveButton"
                buttonStyle: ButtonStyleModel.CTA
                text: panel.request.acceptText
                enabled: panelModel.canSave
                onClicked: panelModel.save()
            }
        }
    }

    SettingsConfirmation {
        objectName: "savePanelReplace"
        title: panelModel.replaceQuestion
        message: "A file with the same name already exists in this folder. Replacing it overwrites its contents."
        acceptText: "Replace"
        destructive: true
        shown: panelModel.replaceQuestion.length > 0
        onConfirmed: panelModel.confirmReplace()
        onCancelled: panelModel.cancelReplace()
    }
}
