import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The tour's closing card over a dark scrim: the greeting, the three workflows (in a row when they
// fit, else a column), "Start working" (Return too) and where to replay the tour.
FocusScope {
    id: root

    required property OnboardingFinaleModel model
    readonly property color accent: Qt.rgba(1, 0.42, 0.239, 1)
    readonly property var chips: [
        { symbol: "waveform", label: "Import audio to Pro Tools" },
        { symbol: "slider.horizontal.3", label: "Organize tracks and routing" },
        { symbol: "square.and.arrow.up", label: "Export stems and mixes" }
    ]

    focus: true
    Keys.onReturnPressed: root.model.startWorking()
    Keys.onEnterPressed: root.model.startWorking()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.72)
        MouseArea { anchors.fill: parent }
    }

    component Chip: Rectangle {
        property string symbol
        property string label
        implicitWidth: chipRow.implicitWidth + 26
        implicitHeight: chipRow.implicitHeight + 16
        radius: 10
        color: Qt.rgba(1, 1, 1, 0.045)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 7
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Theme.symbol(parent.parent.symbol)
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: 11
                color: root.accent
            }
            Text {
                text: parent.parent.label
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.textSecondary
            }
        }
    }

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 22

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72; height: 72; radius: 36
            color: Qt.rgba(1, 1, 1, 0.07)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Text {
                objectName: "finaleHeadline"
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.StyledText
                text: "bravo <font color=\"" + root.accent + "\">" + root.model.greetingName + ".</font>"
                font.pixelSize: 36
                font.weight: Font.DemiBold
                font.letterSpacing: -0.4
                color: Theme.textPrimary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Quenda is ready for your next session."
                font.pixelSize: 15
                color: Theme.textSecondary
            }
        }

        Item {
            id: chipArea
            width: parent.width
            readonly property bool fitsRow: row.implicitWidth <= root.width - 40
            height: (fitsRow ? row.implicitHeight : column.implicitHeight) + 6
            Row {
                id: row
                objectName: "finaleChipsRow"
                y: 6
                anchors.horizontalCenter: parent.horizontalCenter
                visible: chipArea.fitsRow
                spacing: 12
                Repeater { model: root.chips; Chip { required property var modelData; symbol: modelData.symbol; label: modelData.label } }
            }
            Column {
                id: column
                objectName: "finaleChipsColumn"
                y: 6
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !chipArea.fitsRow
                spacing: 8
                Repeater { model: root.chips; Chip { required property var modelData; anchors.horizontalCenter: parent.horizontalCenter; symbol: modelData.symbol; label: modelData.label } }
            }
        }

        OnboardingCapsuleButton {
            objectName: "finaleStartWorking"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Start working"
            textSize: 14
            onPressed: root.model.startWorking()
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Replay the tour anytime from Settings \u2192 Onboarding."
            font.pixelSize: 11
            color: Theme.textSecondary
        }
    }
}
