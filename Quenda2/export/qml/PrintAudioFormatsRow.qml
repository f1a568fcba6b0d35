import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// One format override: the file type menu, the MP3 quality or the sample rate and bit depth
// menus, and the remove button. Each menu writes one field of this override.
Item {
    id: row

    required property int index
    required property int audioFormat
    required property int mp3Quality
    required property var sampleRate
    required property var bitDepth
    required property bool isMp3
    required property PrintAudioFormatsEditorModel formats

    objectName: "formatRow" + index
    height: formats.rowHeight

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        MenuCellView {
            focusPolicy: Qt.TabFocus
            objectName: "fileTypeMenu"
            width: 84
            anchors.verticalCenter: parent.verticalCenter
            items: row.formats.fileTypeChoices
            selection: row.audioFormat
            itemTitle: (item) => row.formats.fileTypeTitle(item)
            onSelectionWritten: (item) => row.formats.setField(row.index, PrintAudioFormatsEditorModel.AudioFormatField, item)
        }
        MenuCellView {
            focusPolicy: Qt.TabFocus
            objectName: "mp3QualityMenu"
            visible: row.isMp3
            width: 160
            anchors.verticalCenter: parent.verticalCenter
            items: row.formats.mp3QualityChoices
            selection: row.mp3Quality
            itemTitle: (item) => row.formats.mp3QualityTitle(item)
            onSelectionWritten: (item) => row.formats.setField(row.index, PrintAudioFormatsEditorModel.Mp3QualityField, item)
        }
        MenuCellView {
            focusPolicy: Qt.TabFocus
            objectName: "sampleRateMenu"
            visible: !row.isMp3
            width: 76
            anchors.verticalCenter: parent.verticalCenter
            items: row.formats.sampleRateChoices
            selection: row.sampleRate
            itemTitle: (item) => row.formats.sampleRateTitle(item)
            onSelectionWritten: (item) => row.formats.setField(row.index, PrintAudioFormatsEditorModel.SampleRateField, item)
        }
        MenuCellView {
            focusPolicy: Qt.TabFocus
            objectName: "bitDepthMenu"
            visible: !row.isMp3
            width: 84
            anchors.verticalCenter: parent.verticalCenter
            items: row.formats.bitDepthChoices
            selection: row.bitDepth
            itemTitle: (item) => row.formats.bitDepthTitle(item)
            onSelectionWritten: (item) => row.formats.setField(row.index, PrintAudioFormatsEditorModel.BitDepthField, item)
        }
        T.AbstractButton {
            objectName: "removeFormatButton"
            anchors.verticalCenter: parent.verticalCenter
            hoverEnabled: true
            implicitWidth: removeGlyph.implicitWidth
            implicitHeight: removeGlyph.implicitHeight
            Accessible.name: row.formats.removeHelp
            ToolTip.visible: hovered
            ToolTip.text: row.formats.removeHelp
            ToolTip.delay: Theme.toolTipDelay
            onClicked: row.formats.removeOverride(row.index)
            contentItem: Text {
                id: removeGlyph
                text: Theme.symbol("minus.circle")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.bodyFontSize + 3
                color: Theme.textSecondary
            }
        }
    }
}
