import QtQuick
import Quenda.UI

// A titled card that groups the settings of one step of a session workflow: the title (third-
// level title, semibold, secondary) and below it the card's children, stacked at the leading edge
// 16 points apart, padded on every edge, on a rounded surface of radius 20 with continuous
// corners. The card takes the width its container gives it.
Item {
    id: card

    property string title
    readonly property real padding: 16
    // The width the children have.
    readonly property alias contentWidth: stack.width
    default property alias content: stack.data

    objectName: "cardSessionView"
    implicitWidth: stack.implicitWidth + 2 * padding
    implicitHeight: stack.implicitHeight + 2 * padding

    SurfaceFill {
        objectName: "cardSessionSurface"
        color: Theme.barMaterial
        kind: SurfaceKinds.RoundedRect
        cornerRadius: 20
        cornerStyle: SurfaceKinds.Continuous
    }

    Column {
        id: stack
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 16

        Text {
            objectName: "cardTitle"
            text: card.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3FontSize
            font.weight: Font.DemiBold
            color: Theme.textSecondary
        }
    }
}
