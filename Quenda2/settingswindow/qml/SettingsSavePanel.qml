import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The save panel: the path bar, the folder's rows, the name field and Cancel / the accept button.
// Everything it decides is SavePanelModel's; whoever opens the panel gives it the model, begun on
// its folder and name, and answers its caller from the model's signals (SettingsFileDialog does).
// Keys: Return in the name field or the list saves, Backspace in the list or Alt+Up goes up,
// Escape cancels.
Popup {
    id: panel
    required property SavePanelModel model
    required property string acceptText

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

    onOpened: nameField.forceActiveFocus()
    // Escape, or the window taking the panel away, is a cancel (a choice made first stands).
    onClosed: panel.model.cancel()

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
                text: panel.model.fileName
                font: Theme.bodyFont
                color: Theme.textPrimary
                selectByMouse: true
                onTextEdited: panel.model.fileName = text
                Keys.onReturnPressed: panel.model.save()
                Keys.onEnterPressed: panel.model.save()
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
            model: panel.model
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
                model: panel.model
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
                    color: !isFolder && fileName === panel.model.fileName ? Theme.quaternaryFill : "transparent"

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
                        onClicked: panel.model.clickRow(row.index)
                        onDoubleClicked: panel.model.activateRow(row.index)
                    }
                }

                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier)) {
                        panel.model.goUp()
                    } else if (event.key === Qt.Key_Backspace) {
                        panel.model.goUp()
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        panel.model.save()
                    } else {
                        return
                    }
                    event.accepted = true
                }
            }

            Text {
                objectName: "savePanelEmptyText"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.dialogPadding
                visible: text.length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: Theme.bodyFont
                color: Theme.textSecondary
                text: panel.model.emptyText
                textFormat: Text.PlainText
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
                onClicked: panel.model.cancel()
            }
            QuendaButton {
                objectName: "savePanelSaveButton"
                buttonStyle: ButtonStyleModel.CTA
                text: panel.acceptText
                enabled: panel.model.canSave
                onClicked: panel.model.save()
            }
        }
    }

    SettingsConfirmation {
        objectName: "savePanelReplace"
        title: panel.model.replaceQuestion
        message: "A file with the same name already exists in this folder. Replacing it overwrites its contents."
        acceptText: "Replace"
        destructive: true
        shown: panel.model.replaceQuestion.length > 0
        onConfirmed: panel.model.confirmReplace()
        onCancelled: panel.model.cancelReplace()
    }
}
