import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Quenda.UI

// The spot position entry: "Position", the format menu while bars and beats are offered, and the
// three digit parts of the form in use. The placement view model composes the text.
RowLayout {
    id: entry

    required property QtObject placement

    spacing: 8

    Text {
        text: "Position"
        font: Theme.bodyFont
        color: Theme.textSecondary
    }
    Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
    ComboBox {
        id: formatMenu
        objectName: "spotFormatMenu"
        visible: entry.placement.offersBarsBeats
        model: entry.placement.spotFormats
        currentIndex: entry.placement.spotFormatIndex
        font: Theme.subheadlineFont
        implicitWidth: formatWidth.advanceWidth + leftPadding + rightPadding + 12
        TextMetrics { id: formatWidth; font: Theme.subheadlineFont; text: "Bars|Beats" }
        contentItem: Text {
            leftPadding: 8
            rightPadding: 4
            text: formatMenu.displayText
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitHeight: 24
            radius: 5
            color: Theme.controlBackground
            border.color: Theme.separator
        }
        // The style's own indicator is an image of a light theme's: a symbol is drawn instead.
        indicator: Text {
            x: formatMenu.width - width - 4
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol("chevron.up.chevron.down")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.subheadlineFontSize
            color: Theme.textSecondary
        }
        rightPadding: indicator.width + 8
        onActivated: index => entry.placement.spotFormatIndex = index
        Accessible.name: "Position format"
        ToolTip.text: "Whether the spot position is typed in minutes and seconds or in bars and beats."
        ToolTip.visible: hovered
        ToolTip.delay: Theme.toolTipDelay
    }
    Row {
        objectName: "spotParts"
        spacing: 3
        Repeater {
            // Three fields that stay while the text changes, so that typing keeps the focus.
            model: 3
            delegate: Row {
                id: partRow
                required property int index
                readonly property var modelData: entry.placement.spotParts[index]
                spacing: 3
                Text {
                    visible: partRow.modelData.separator.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: partRow.modelData.separator
                    textFormat: Text.PlainText
                    font: Theme.subheadlineFont
                    color: Theme.textTertiary
                    Accessible.ignored: true
                }
                SpotDigitField {
                    rules: entry.placement
                    part: partRow.index
                    objectName: "spotPart_" + partRow.modelData.label
                    label: partRow.modelData.label
                    shownText: partRow.modelData.text
                    width: partRow.modelData.width
                }
            }
        }
    }
}
