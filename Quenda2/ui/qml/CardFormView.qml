import QtQuick
import QtQuick.Layouts
import Quenda.UI

// A card that frames a form: its children stacked, centred across the card, `spacing` apart and
// `padding` in from every edge, on a rounded card of the ultra-thick material with continuous
// corners. The card takes the width its container gives it and keeps the height of its content.
// `colorGlass` would tint a glass surface, which this system has not: the material ignores it.
Item {
    id: card

    property real cornerRadius: 12
    property real spacing: 5
    property real padding: 11
    property color colorGlass: "transparent"
    // The material the card is filled with.
    property color material: Theme.barMaterial
    default property alias content: column.data

    objectName: "cardFormView"
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    SurfaceFill {
        objectName: "cardFormSurface"
        color: card.material
        kind: SurfaceKinds.RoundedRect
        cornerRadius: card.cornerRadius
        cornerStyle: SurfaceKinds.Continuous
    }

    ColumnLayout {
        id: column
        objectName: "cardFormStack"
        anchors.fill: parent
        anchors.margins: card.padding
        spacing: card.spacing
        onChildrenChanged: CardFormLayout.centreChildren(column)
        Component.onCompleted: CardFormLayout.centreChildren(column)
    }
}
