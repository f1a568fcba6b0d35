import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Processing

// A job row's header: the status icon, the title over the kind badge and the subtitle, the
// status badge and the row's controls. Shift- or Command-click selects; a plain click opens or
// closes the steps.
Item {
    id: header

    // The QueueJobRowView this belongs to (named as an Item: the row is made of these parts).
    required property Item row
    readonly property var metrics: row.metrics

    objectName: "jobHeader"
    implicitHeight: line.implicitHeight

    MouseArea {
        objectName: "jobHeaderClickArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => header.row.viewModel.clickHeader(
                       header.row.jobId,
                       (mouse.modifiers & (Qt.ShiftModifier | Qt.ControlModifier | Qt.MetaModifier)) !== 0)
    }

    RowLayout {
        id: line
        width: parent.width
        spacing: header.metrics.rowHeaderSpacing

        Item {
            Layout.preferredWidth: header.metrics.rowIconBox
            Layout.preferredHeight: header.metrics.rowIconBox
            Layout.alignment: Qt.AlignVCenter

            Text {
                objectName: "statusIcon"
                anchors.centerIn: parent
                text: Theme.symbol(header.row.statusSymbol)
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: header.row.statusIconSmall ? Theme.captionFontSize : Theme.title3FontSize + 3
                color: header.row.statusIconColor
                Behavior on color {
                    enabled: !header.row.reduceMotion
                    ColorAnimation { duration: header.metrics.shortEaseMs; easing.type: Easing.OutCubic }
                }
            }
        }

        ColumnLayout {
            spacing: header.metrics.rowTitleSpacing
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            Layout.alignment: Qt.AlignVCenter

            Text {
                objectName: "jobTitle"
                text: header.row.title
                textFormat: Text.PlainText
                font: Theme.headlineFont
                color: Theme.textPrimary
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: header.metrics.rowBadgeSpacing
                Layout.fillWidth: true

                StatusBadgeView {
                    objectName: "kindBadge"
                    text: header.row.kindLabel
                    role: StatusBadgeRole.Neutral
                    showsDot: false
                }
                Text {
                    objectName: "jobSubtitle"
                    text: header.row.subtitle
                    textFormat: Text.PlainText
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: header.metrics.rowMinimumSpacer
        }

        StatusBadgeView {
            objectName: "reopenedBadge"
            visible: header.row.reopenedLabel.length > 0
            text: header.row.reopenedLabel
            role: StatusBadgeRole.Neutral
            showsDot: false
            Layout.alignment: Qt.AlignVCenter
        }
        StatusBadgeView {
            objectName: "statusBadge"
            text: header.row.statusText
            role: header.row.statusBadgeRole
            showsDot: true
            Layout.alignment: Qt.AlignVCenter
        }

        QueueJobRowControls {
            row: header.row
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
