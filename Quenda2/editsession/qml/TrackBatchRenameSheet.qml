import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.EditSession

// The batch rename sheet: the title and the count of tracks, the mode, its fields, the live
// preview of every lane with the names already in use marked, and Cancel and Rename. Return in a
// field or on the sheet renames (when Rename is enabled); Escape cancels. The sheet is built anew
// for each request.
FocusScope {
    id: root

    required property TrackBatchRenameSheetModel sheet

    objectName: "batchRenameSheet"
    implicitWidth: 520
    implicitHeight: column.implicitHeight

    // The field of the current mode takes the keyboard when the sheet appears.
    function focusCurrentField() {
        findField.takeFocusIfMine()
        addedField.takeFocusIfMine()
        baseNameField.takeFocusIfMine()
    }

    Component.onCompleted: focusCurrentField()
    Keys.onReturnPressed: root.sheet.commit()
    Keys.onEnterPressed: root.sheet.commit()
    Keys.onEscapePressed: root.sheet.cancel()

    Rectangle {
        anchors.fill: parent
        color: Theme.dialogBackground
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        Column {
            Layout.fillWidth: true
            leftPadding: 20
            rightPadding: 20
            topPadding: 18
            bottomPadding: 16
            spacing: 4

            Text {
                objectName: "sheetTitle"
                text: "Batch Rename"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title3FontSize
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Text {
                objectName: "sheetSubtitle"
                text: root.sheet.subtitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.calloutFontSize
                color: Theme.textSecondary
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            spacing: 16

            SlidingSegmentedControl {
                objectName: "modePicker"
                Layout.fillWidth: true
                segments: root.sheet.modeTitles.map((title, index) => ({item: index, title: title}))
                selection: root.sheet.mode
                onActivated: item => root.sheet.mode = item
                Accessible.name: "Mode"
            }

            RowLayout {
                objectName: "replaceFields"
                visible: root.sheet.mode === TrackBatchRenameSheetModel.Replace
                Layout.fillWidth: true
                spacing: 12

                TrackBatchRenameField {
                    id: findField
                    objectName: "findField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    sheet: root.sheet
                    caption: "Find"
                    prompt: "Text to find"
                    text: root.sheet.findText
                    focusValue: TrackBatchRenameSheetModel.Find
                    onEdited: text => root.sheet.findText = text
                }
                TrackBatchRenameField {
                    objectName: "replacementField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    sheet: root.sheet
                    caption: "Replace with"
                    prompt: "Replacement text"
                    text: root.sheet.replacementText
                    onEdited: text => root.sheet.replacementText = text
                }
            }

            RowLayout {
                objectName: "addFields"
                visible: root.sheet.mode === TrackBatchRenameSheetModel.Add
                Layout.fillWidth: true
                spacing: 12

                TrackBatchRenameField {
                    id: addedField
                    objectName: "addedTextField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    sheet: root.sheet
                    caption: "Text"
                    prompt: "Text to add"
                    text: root.sheet.addedText
                    focusValue: TrackBatchRenameSheetModel.AddedText
                    onEdited: text => root.sheet.addedText = text
                }
                Column {
                    Layout.alignment: Qt.AlignBottom
                    spacing: 6

                    Text {
                        text: "Position"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionFontSize
                        font.weight: Font.DemiBold
                        color: Theme.textSecondary
                    }
                    SlidingSegmentedControl {
                        objectName: "positionPicker"
                        segments: [{item: TrackBatchRenameSheetModel.BeforeName, title: "Before Name"},
                                   {item: TrackBatchRenameSheetModel.AfterName, title: "After Name"}]
                        selection: root.sheet.addPosition
                        onActivated: item => root.sheet.addPosition = item
                        Accessible.name: "Position"
                    }
                }
            }

            RowLayout {
                objectName: "formatFields"
                visible: root.sheet.mode === TrackBatchRenameSheetModel.Format
                Layout.fillWidth: true
                spacing: 12

                TrackBatchRenameField {
                    id: baseNameField
                    objectName: "baseNameField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    sheet: root.sheet
                    caption: "Name"
                    prompt: "Guitar "
                    text: root.sheet.baseName
                    focusValue: TrackBatchRenameSheetModel.BaseName
                    onEdited: text => root.sheet.baseName = text
                }
                TrackBatchRenameField {
                    objectName: "startNumberField"
                    Layout.fillWidth: false
                    Layout.preferredWidth: 80
                    Layout.alignment: Qt.AlignBottom
                    sheet: root.sheet
                    caption: "Start at"
                    prompt: "1"
                    text: root.sheet.startNumberText
                    onEdited: text => root.sheet.startNumberText = text
                }
            }

            TrackBatchRenamePreview {
                Layout.fillWidth: true
                sheet: root.sheet
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 10

            Item { Layout.fillWidth: true }
            QuendaButton {
                objectName: "cancelButton"
                text: "Cancel"
                buttonStyle: ButtonStyleModel.Bordered
                inheritedForeground: Theme.textPrimary
                onClicked: root.sheet.cancel()
            }
            QuendaButton {
                objectName: "renameButton"
                text: "Rename"
                buttonStyle: ButtonStyleModel.SystemProminent
                enabled: root.sheet.canRename
                onClicked: root.sheet.commit()
            }
        }
    }
}
