import QtQuick

// The style's busy indicator, made the first time it runs and kept: a screen whose spinner has
// not run yet loads no Quick Controls for it. It fills the item's size.
Item {
    id: root

    property bool running: false

    implicitWidth: spinner.item ? spinner.item.implicitWidth : 0
    implicitHeight: spinner.item ? spinner.item.implicitHeight : 0

    Loader {
        id: spinner
        objectName: "deferredBusyIndicator"
        anchors.fill: parent
        active: root.running || status === Loader.Ready
        source: active ? Qt.resolvedUrl("StyleBusyIndicator.qml") : ""
    }
    Binding {
        target: spinner.item
        property: "running"
        value: root.running
        when: spinner.item !== null
    }
}
