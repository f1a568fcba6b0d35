import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// One audio format of the run: its cells on one line (regular windows) or in a two-by-two grid,
// the remove button while there are two formats or more, and the switch that writes the format
// into the file name with its suffix style.
Column {
    id: row

    required property PrintSettingsModel settings
    required property int index
    required property int audioFormat
    required property int sampleRate
    required property int bitDepth
    required property int mp3Quality
    required property int fileFormat
    required property bool addFormatToFileName
    required property int formatSuffixStyle
    required property var suffixStyleTitles
    required property bool isMp3
    required property bool isLast

    spacing: 10
    objectName: "formatRow" + index

    Component {
        id: typeCell
        MenuCellView {
            focusPolicy: Qt.TabFocus
            objectName: "typeCell"
            items: row.settings.audioFormatItems
            selection: row.audioFormat
            itemTitle: (format) => row.settings.audioFormatTitle(format)
            onSelectionWritten: (format) => row.settings.setAudioFormat(row.index, format)
        }
    }
    Component {
        id: qualityCell
        MenuCellView {
            focusPolicy: Qt.TabFocus
            objectName: "qualityCell"
            items: row.settings.mp3QualityItems
            selection: row.mp3Quality
            itemTitle: (quality) => row.settings.mp3QualityTitle(quality)
            onSelectionWritten: (quality) => row.settings.setMp3Quality(row.index, quality)
        }
    }
    Component {
        id: sampleRateCell
        MenuCellView {
            focusPolicy: Qt.TabFocus
            objectName: "sampleRateCell"
            items: row.settings.sampleRateItems
            selection: row.sampleRate
            itemTitle: (rate) => row.settings.sampleRateTitle(rate)
            onSelectionWritten: (rate) => row.settings.setSampleRate(row.index, rate)
        }
    }
    Component {
        id: bitDepthCell
        MenuCellView {
            focusPolicy: Qt.TabFocus
            objectName: "bitDepthCell"
            items: row.settings.bitDepthItems
            selection: row.bitDepth
            itemTitle: (depth) => row.settings.bitDepthTitle(depth)
            onSelectionWritten: (depth) => row.settings.setBitDepth(row.index, depth)
        }
    }
    Component {
        id: layoutCell
        MenuCellView {
            focusPolicy: Qt.TabFocus
            objectName: "layoutCell"
            items: row.settings.fileFormatItems
            selection: row.fileFormat
            itemTitle: (format) => row.settings.fileFormatTitle(format)
            onSelectionWritten: (format) => row.settings.setFileFormat(row.index, format)
        }
    }

    Item {
        id: firstLine
        width: row.width
        implicitHeight: row.settings.isRegular ? wideForm.implicitHeight : narrowForm.implicitHeight

        RowLayout {
            id: wideForm
            objectName: "wideForm"
            width: parent.width
            visible: row.settings.isRegular
            spacing: 8
            Loader { sourceComponent: typeCell; Layout.fillWidth: true }
            Loader { sourceComponent: qualityCell; visible: row.isMp3; Layout.fillWidth: true }
            Loader { sourceComponent: sampleRateCell; visible: !row.isMp3; Layout.fillWidth: true }
            Loader { sourceComponent: bitDepthCell; visible: !row.isMp3; Layout.fillWidth: true }
            Loader { sourceComponent: layoutCell; Layout.fillWidth: true }
            PrintSettingsIconButton {
                objectName: "removeFormatButton"
                visible: row.settings.canRemoveFormats
                symbolName: "minus.circle"
                help: "Remove this format"
                onClicked: row.settings.removeFormat(row.index)
            }
        }

        RowLayout {
            id: narrowForm
            objectName: "narrowForm"
            width: parent.width
            visible: !row.settings.isRegular
            spacing: 8
            GridLayout {
                id: grid
                // Two columns of equal width.
                readonly property real cellWidth: Math.max(0, (narrowForm.width - columnSpacing
                    - (narrowRemove.visible ? narrowRemove.implicitWidth + narrowForm.spacing : 0)) / 2)
                columns: 2
                rowSpacing: 8
                columnSpacing: 8
                Layout.fillWidth: true
                Loader { sourceComponent: typeCell; Layout.preferredWidth: grid.cellWidth }
                Loader { sourceComponent: qualityCell; visible: row.isMp3; Layout.preferredWidth: grid.cellWidth }
                Loader { sourceComponent: sampleRateCell; visible: !row.isMp3; Layout.preferredWidth: grid.cellWidth }
                Loader { sourceComponent: bitDepthCell; visible: !row.isMp3; Layout.preferredWidth: grid.cellWidth }
                Loader { sourceComponent: layoutCell; Layout.preferredWidth: grid.cellWidth }
            }
            PrintSettingsIconButton {
                id: narrowRemove
                objectName: "removeFormatButtonNarrow"
                visible: row.settings.canRemoveFormats
                Layout.alignment: Qt.AlignTop
                symbolName: "minus.circle"
                help: "Remove this format"
                onClicked: row.settings.removeFormat(row.index)
            }
        }
    }

    RowLayout {
        id: secondLine
        width: row.width
        spacing: 10

        PrintSettingsSwitch {
            objectName: "addFormatToFileNameSwitch"
            Layout.fillWidth: true
            text: "Add format to filename"
            fontSize: Theme.subheadlineFontSize
            labelColor: Theme.textSecondary
            checked: row.addFormatToFileName
            onToggled: row.settings.setAddFormatToFileName(row.index, checked)
        }
        Row {
            id: suffixRow
            objectName: "suffixStyleRow"
            spacing: 8
            visible: opacity > 0
            opacity: row.addFormatToFileName ? 1 : 0
            Behavior on opacity {
                enabled: !row.UiEnvironment.reduceMotion
                SpringAnimation { spring: Theme.quickSpring.spring; damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass; epsilon: 0.005 }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Suffix Format"
                textFormat: Text.PlainText
                font: Theme.subheadlineFont
                color: Theme.textSecondary
            }
            MenuCellView {
                focusPolicy: Qt.TabFocus
                objectName: "suffixStyleCell"
                width: 140
                items: row.settings.suffixStyleItems
                selection: row.formatSuffixStyle
                // A new function whenever the row's rate or depth changes the titles.
                itemTitle: {
                    const titles = row.suffixStyleTitles
                    return (style) => titles[style]
                }
                ToolTip.visible: hovered
                ToolTip.text: "How the format is written into the file name"
                ToolTip.delay: Theme.toolTipDelay
                onSelectionWritten: (style) => row.settings.setFormatSuffixStyle(row.index, style)
            }
        }
    }

    PrintSettingsDivider {
        visible: !row.isLast
        width: row.width
    }
}
