import QtQuick

// The style's busy indicator, made the first time it runs and kept: a screen whose spinner has
// not run yet loads no Quick Controls for it. It fills the item's size. One made with its screen
// shows at once; one made later starts at rest and fades in as it starts, as the style's does.
Item {
    id: root

    property bool running: false

    implicitWidth: spinner.item ? spinner.item.implicitWidth : 0
    implicitHeight: spinner.item ? spinner.item.implicitHeight : 0

    property bool made: false
    function make() {
        if (spinner.item === null && running)
            spinner.setSource(Qt.resolvedUrl("StyleBusyIndicator.qml"), { running: !made })
    }
    onRunningChanged: make()
    Component.onCompleted: {
        make()
        made = true
    }

    Loader {
        id: spinner
        objectName: "deferredBusyIndicator"
        anchors.fill: parent
    }
    Binding {
        target: spinner.item
        property: "running"
        value: root.running
        when: spinner.item !== null
    }
}
