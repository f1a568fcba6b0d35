import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// The print's own audio formats: one row of menus per override (file type, then the MP3 quality
// or the sample rate and bit depth, then remove), and the button that adds an override.
Item {
    id: editor

    required property PrintEditorSheetState sheet
    readonly property PrintAudioFormatsEditorModel viewModel: formatsModel
    readonly property bool reduceMotion: editor.UiEnvironment.reduceMotion

    implicitWidth: 400
    implicitHeight: column.implicitHeight

    PrintAudioFormatsEditorModel {
        id: formatsModel
        sheet: editor.sheet
    }

    Column {
        id: column
        width: editor.width
        spacing: formatsModel.rowSpacing

        // Two rows are visible; from the third override on the list scrolls.
        Flickable {
            id: list
            objectName: "formatOverrideList"
            width: Math.min(column.width, formatsModel.rowMaximumWidth)
            height: formatsModel.listHeight
            visible: formatsModel.hasOverrides || opacity > 0
            opacity: formatsModel.hasOverrides ? 1 : 0
            clip: true
            contentHeight: rows.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: formatsModel.count > 2 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
            Behavior on opacity {
                enabled: !editor.reduceMotion
                NumberAnimation { duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic }
            }
            Behavior on height {
                enabled: !editor.reduceMotion
                SpringAnimation { spring: Theme.quickSpring.spring; damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass; epsilon: 0.25 }
            }

            Column {
                id: rows
                width: list.width - 12
                spacing: formatsModel.rowSpacing
                Repeater {
                    model: formatsModel
                    delegate: PrintAudioFormatsRow {
                        width: rows.width
                        formats: formatsModel
                    }
                }
            }
        }

        T.AbstractButton {
            id: addButton
            objectName: "addFormatButton"
            hoverEnabled: true
            implicitWidth: addLabel.implicitWidth
            implicitHeight: addLabel.implicitHeight
            Accessible.name: formatsModel.addTitle
            ToolTip.visible: hovered
            ToolTip.text: formatsModel.addHelp
            ToolTip.delay: Theme.toolTipDelay
            onClicked: formatsModel.addOverride()

            contentItem: Row {
                id: addLabel
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Theme.symbol("plus")
                    textFormat: Text.PlainText
                    font.family: Theme.iconFontFamily
                    font.pixelSize: Theme.subheadlineFontSize + 2
                    color: Theme.ember
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: formatsModel.addTitle
                    textFormat: Text.PlainText
                    font: Theme.subheadlineFont
                    color: Theme.ember
                }
            }
        }
    }
}
