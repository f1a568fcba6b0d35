import QtQuick
import Quenda.UI

// A small capsule stating a status in a few words, coloured by its role (a StatusBadgeRole value).
Rectangle {
    id: badge

    property string text
    property int role: StatusBadgeRole.Neutral
    property bool showsDot: false
    readonly property StatusBadgeModel viewModel: badgeModel

    StatusBadgeModel {
        id: badgeModel
        text: badge.text
        role: badge.role
        showsDot: badge.showsDot
    }

    implicitWidth: content.implicitWidth + 2 * badgeModel.horizontalPadding
    implicitHeight: content.implicitHeight + 2 * badgeModel.verticalPadding
    radius: height / 2
    color: badgeModel.fill
    border.width: badgeModel.borderWidth
    border.color: badgeModel.borderColor
    antialiasing: true

    Accessible.role: Accessible.StaticText
    Accessible.name: badgeModel.accessibleLabel

    Row {
        id: content
        x: badgeModel.horizontalPadding
        y: badgeModel.verticalPadding
        spacing: badgeModel.spacing

        Rectangle {
            objectName: "badgeDot"
            visible: badgeModel.dotVisible
            anchors.verticalCenter: parent.verticalCenter
            width: badgeModel.dotSize
            height: badgeModel.dotSize
            radius: width / 2
            color: badgeModel.roleColor
        }

        Text {
            objectName: "badgeText"
            text: badgeModel.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption2FontSize
            font.weight: Font.DemiBold
            color: badgeModel.roleColor
        }
    }
}
