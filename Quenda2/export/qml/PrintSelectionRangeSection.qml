import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The Selection kind of the render range: the status (reading, the range read, or no selection)
// above the "Read again" button. The range editor hands in the reader it keeps for the sheet;
// placed alone, the section makes its own.
Column {
    id: section

    required property PrintEditorSheetState sheet
    property PrintSelectionRangeSectionModel reader: null
    readonly property PrintSelectionRangeSectionModel viewModel: reader ? reader : ownReader

    spacing: 6

    PrintSelectionRangeSectionModel {
        id: ownReader
        sheet: section.reader ? null : section.sheet
    }

    Item {
        id: status
        implicitWidth: Math.max(readingRow.implicitWidth, statusText.implicitWidth)
        implicitHeight: Math.max(readingRow.implicitHeight, statusText.implicitHeight)
        width: implicitWidth
        height: implicitHeight

        Row {
            id: readingRow
            objectName: "readingRow"
            visible: section.viewModel.isReading
            spacing: 8
            PrintSelectionRangeSpinner {
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: section.viewModel.statusText
                textFormat: Text.PlainText
                font: Theme.subheadlineFont
                color: Theme.textSecondary
            }
        }
        Text {
            id: statusText
            objectName: "selectionStatus"
            visible: !section.viewModel.isReading
            anchors.verticalCenter: parent.verticalCenter
            text: section.viewModel.statusText
            textFormat: Text.PlainText
            font.family: section.viewModel.showsRange ? Theme.monospacedBodyFont.family : Theme.fontFamily
            font.pixelSize: Theme.subheadlineFontSize
            color: section.viewModel.showsRange ? Theme.textPrimary : Theme.textSecondary
            maximumLineCount: 1

            HoverHandler { id: statusHover }
            ToolTip.visible: statusHover.hovered && section.viewModel.statusHelp !== ""
            ToolTip.text: section.viewModel.statusHelp
            ToolTip.delay: Theme.toolTipDelay
        }
    }

    QuendaBorderedStyle {
        objectName: "readAgainButton"
        text: section.viewModel.readAgainTitle
        isCompact: true
        enabled: section.viewModel.canReadAgain
        onClicked: section.viewModel.readSelection()
    }
}
