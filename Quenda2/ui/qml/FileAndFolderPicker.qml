import QtQuick
import QtQuick.Controls
import Quenda.UI

// The program's open panel over the window it was asked from: the path bar, the places, the
// folder's rows and Cancel / Open. Everything it decides is FileAndFolderPickerModel's; the
// picker that made it answers its caller from the model's signals and deletes it.
// Keys: Up/Down (with Shift to extend), Ctrl+A, Return opens, Backspace or Alt+Up goes up,
// Escape cancels.
Popup {
    id: panel

    required property FileAndFolderPickerModel model

    objectName: "filePickerPanel"
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: parent ? Math.min(720, parent.width - 2 * Theme.dialogPadding) : 720
    height: parent ? Math.min(480, parent.height - 2 * Theme.dialogPadding) : 480
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: Theme.dialogPadding

    onOpened: rows.forceActiveFocus()
    // Escape, or the window taking the panel away: the caller hears a cancel (once; a choice
    // made first stands).
    onClosed: panel.model.cancel()

    background: Rectangle {
        color: Theme.dialogBackground
        border.color: Theme.separator
        radius: Theme.dialogCornerRadius
    }

    contentItem: Item {
        FileAndFolderPickerCrumbs {
            id: pathBar
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            model: panel.model
        }

        ListView {
            id: places
            objectName: "filePickerPlaces"
            anchors.top: pathBar.bottom
            anchors.topMargin: 8
            anchors.bottom: buttons.top
            anchors.bottomMargin: 8
            anchors.left: parent.left
            width: 140
            clip: true
            interactive: false
            model: panel.model.places
            delegate: Rectangle {
                id: placeRow
                required property var modelData
                objectName: "filePickerPlace"
                readonly property string fileName: modelData.name
                width: places.width
                height: Theme.bodyFontSize + 12
                radius: 4
                color: panel.model.folder === modelData.path ? Theme.quaternaryFill : "transparent"

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: Theme.iconFontFamily
                        font.pixelSize: Theme.bodyFontSize + 2
                        color: Theme.textSecondary
                        text: Theme.symbol(placeRow.modelData.symbol)
                        textFormat: Text.PlainText
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x
                        elide: Text.ElideRight
                        font: Theme.bodyFont
                        color: Theme.textPrimary
                        text: placeRow.modelData.name
                        textFormat: Text.PlainText
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: panel.model.enterFolder(placeRow.modelData.path)
                }
            }
        }

        Rectangle {
            id: listFrame
            anchors.top: places.top
            anchors.bottom: places.bottom
            anchors.left: places.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            color: Theme.controlBackground
            border.color: rows.activeFocus ? Theme.focusRing : Theme.separator
            radius: 6

            ListView {
                id: rows
                objectName: "filePickerList"
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                focus: true
                activeFocusOnTab: true
                boundsBehavior: Flickable.StopAtBounds
                model: panel.model
                currentIndex: panel.model.currentRow
                ScrollBar.vertical: QuendaScrollBar {}

                delegate: FileAndFolderPickerRow {
                    width: rows.width
                    isCurrent: index === panel.model.currentRow
                    listFocused: rows.activeFocus
                    onClicked: (modifiers) => {
                        rows.forceActiveFocus()
                        panel.model.clickRow(index, modifiers)
                    }
                    onDoubleClicked: panel.model.activateRow(index)
                }

                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_A && (event.modifiers & Qt.ControlModifier)) {
                        panel.model.selectAll()
                    } else if (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier)) {
                        panel.model.goUp()
                    } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                        panel.model.moveCurrent(event.key === Qt.Key_Up ? -1 : 1,
                                                (event.modifiers & Qt.ShiftModifier) !== 0)
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        panel.model.open()
                    } else if (event.key === Qt.Key_Backspace) {
                        panel.model.goUp()
                    } else {
                        return
                    }
                    event.accepted = true
                }
            }

            Text {
                objectName: "filePickerEmpty"
                anchors.centerIn: parent
                visible: rows.count === 0
                font: Theme.bodyFont
                color: Theme.textSecondary
                text: panel.model.emptyText
                textFormat: Text.PlainText
            }
        }

        Row {
            id: buttons
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: 8

            QuendaButton {
                objectName: "filePickerCancelButton"
                buttonStyle: ButtonStyleModel.SystemBordered
                text: qsTr("Cancel")
                onClicked: panel.model.cancel()
            }
            QuendaButton {
                objectName: "filePickerOpenButton"
                buttonStyle: ButtonStyleModel.CTA
                text: panel.model.openText
                enabled: panel.model.canOpen
                onClicked: panel.model.open()
            }
        }
    }
}
