import QtQuick
import Quenda.UI
import Quenda.Onboarding

// One workflow card of the hub's stage over its dashboard column: the tinted frame, its zones and,
// once the workflow can be chosen, the badge that names it.
Item {
    id: root

    // {blockID, cutout: {rect, cornerRadius}, zones, enabled, completed, badge, accessibleName, accessibleHint}
    property var card
    property bool hovered: false
    property bool reduceMotion: false
    readonly property color accent: Qt.rgba(1, 0.42, 0.239, 1)
    readonly property real radius: card.cutout.cornerRadius
    signal pointerInside(bool inside)
    signal activated()

    objectName: "hubCard-" + card.blockID
    x: card.cutout.rect.x
    y: card.cutout.rect.y
    width: card.cutout.rect.width
    height: card.cutout.rect.height
    scale: hovered ? 1.008 : 1
    Behavior on scale { enabled: !root.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.Button
    Accessible.name: card.accessibleName
    Accessible.description: card.accessibleHint

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.withOpacity(root.accent, root.hovered ? 0.065 : 0.024)
        border.width: root.hovered ? 1.5 : 1
        border.color: Theme.withOpacity(root.accent, root.hovered ? 0.52 : 0.28)
    }

    Repeater {
        model: root.card.zones
        delegate: Rectangle {
            required property var modelData
            x: modelData.rect.x - root.card.cutout.rect.x
            y: modelData.rect.y - root.card.cutout.rect.y
            width: modelData.rect.width
            height: modelData.rect.height
            radius: modelData.cornerRadius
            color: Theme.withOpacity(root.accent, root.hovered ? 0.045 : 0)
            border.width: 1
            border.color: Theme.withOpacity(root.accent, root.hovered ? 0.24 : 0)
        }
    }

    Rectangle {
        objectName: "hubCardBadge"
        visible: root.card.badge !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -13
        width: badgeRow.implicitWidth + 28
        height: badgeRow.implicitHeight + 14
        radius: height / 2
        color: root.card.completed ? Theme.barMaterial : root.accent
        border.width: root.card.completed ? 1 : 0
        border.color: Qt.rgba(1, 1, 1, 0.12)
        scale: root.hovered ? 1.035 : 1
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Theme.symbol(root.card.completed ? "checkmark.circle.fill" : "play.fill")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: 10
                color: root.card.completed ? Theme.withOpacity(Theme.systemGreen, 0.85) : "white"
            }
            Text {
                objectName: "hubCardBadgeText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.card.badge
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: "white"
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.card.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: root.pointerInside(true)
        onExited: root.pointerInside(false)
        onClicked: root.activated()
    }
}
