import QtQuick

// Fades its content in over 0.22 s the first time it is shown; with isEnabled false the content
// shows at once. A re-created wrapper fades in again; one that keeps its identity does not.
Item {
    id: fade

    property bool isEnabled: false
    property bool didAppear: false
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        opacity: !fade.isEnabled || fade.didAppear ? 1 : 0
        Behavior on opacity {
            enabled: fade.isEnabled
            NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
        }
    }

    Component.onCompleted: if (isEnabled) didAppear = true
}
