import QtQuick
import Quenda.UI
import Quenda.Export

// The print's tracks by instrument category, under its row: per group its name in the
// category's colour and its count, then one line per track with the track's colour.
Column {
    id: panel

    // [{name, color, countText, tracks: [{name, color}]}], in the order the groups are shown.
    property var groups: []

    objectName: "tracksPanel"
    topPadding: 12
    bottomPadding: 6
    leftPadding: 25
    spacing: 14

    Repeater {
        model: panel.groups
        delegate: Column {
            id: group
            required property var modelData
            objectName: "trackGroup-" + modelData.name
            width: panel.width - panel.leftPadding
            spacing: 8

            Row {
                spacing: 5
                Text {
                    objectName: "trackGroupName"
                    text: group.modelData.name
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadlineFontSize
                    font.weight: Font.DemiBold
                    color: group.modelData.color
                }
                Text {
                    text: group.modelData.countText
                    textFormat: Text.PlainText
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                }
            }
            Repeater {
                model: group.modelData.tracks
                delegate: Row {
                    id: track
                    required property var modelData
                    width: group.width
                    spacing: 11
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: 5
                        color: track.modelData.color
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(track.width - 21, 0)
                        text: track.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font: Theme.bodyFont
                        color: Theme.textPrimary
                    }
                }
            }
        }
    }
}
