import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Dashboard

// The import drop zone: audio files or folders dropped from the file manager, or chosen in the
// open panel on a click. Its model follows the drag and takes the files.
PressableCardButtonStyle {
    id: zone

    required property ImportFilesRowModel model
    // False shows every change at rest at once (the gallery's stills).
    property bool animated: true

    isEnabled: true
    onClicked: zone.model.click(zone)
    Accessible.name: model.title

    label: Item {
        implicitWidth: column.implicitWidth + 24
        implicitHeight: Math.max(zone.model.minHeight, column.implicitHeight + 24)

        Rectangle {
            objectName: "dropZoneFill"
            anchors.fill: parent
            radius: 12
            color: zone.model.fillAccent ? Theme.withOpacity(Theme.ember, zone.model.fillOpacity)
                                         : Theme.withOpacity(Theme.textPrimary, zone.model.fillOpacity)
            border.width: zone.model.outlineWidth
            border.color: zone.model.outlineAccent ? Theme.ember : Theme.withOpacity(Theme.textSecondary, 0.22)
            Behavior on color {
                enabled: zone.animated
                ColorAnimation { duration: zone.model.isTargeted ? 200 : Theme.quickEaseOutDuration; easing.type: Easing.InOutQuad }
            }
        }

        ColumnLayout {
            id: column
            anchors.centerIn: parent
            spacing: 10
            Text {
                objectName: "dropZoneIcon"
                Layout.alignment: Qt.AlignHCenter
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.titleFontSize + 6
                color: zone.model.iconAccent ? Theme.ember : Theme.textSecondary
                text: Theme.symbol(zone.model.symbol)
                textFormat: Text.PlainText
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 1
                Text {
                    objectName: "dropZoneTitle"
                    Layout.alignment: Qt.AlignHCenter
                    font: Theme.headlineFont
                    color: Theme.textPrimary
                    text: zone.model.title
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "dropZoneSubtitle"
                    Layout.alignment: Qt.AlignHCenter
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                    opacity: zone.model.subtitleOpacity
                    text: zone.model.subtitle
                    textFormat: Text.PlainText
                    Behavior on opacity { enabled: zone.animated; NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                }
            }
        }
    }

    HoverHandler {
        onHoveredChanged: zone.model.isHover = hovered
    }

    DropArea {
        objectName: "dropZoneDropArea"
        anchors.fill: parent
        onEntered: (drag) => {
            if (!zone.model.dragEntered(drag.urls))
                drag.accepted = false
        }
        onExited: zone.model.dragExited()
        onDropped: (drop) => {
            if (zone.model.drop(drop.urls))
                drop.accept(Qt.CopyAction)
            else
                drop.accepted = false
        }
    }
}
