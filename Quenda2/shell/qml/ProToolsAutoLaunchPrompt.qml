import QtQuick
import Quenda.Shell

// The alert that asks whether to start Pro Tools in the background, made the first time the model
// asks and kept: most starts never ask, and the alert, a Quick Controls dialog, would load the
// style before the signed-in window's first frame.
Item {
    id: root

    required property ProToolsAutoLaunchModel prompt
    readonly property var dialog: dialogLoader.item

    Loader {
        id: dialogLoader

        function make() {
            if (item === null && root.prompt !== null && root.prompt.isAsking)
                setSource(Qt.resolvedUrl("ProToolsAutoLaunchDialog.qml"), { prompt: root.prompt })
        }
    }
    Binding {
        target: dialogLoader.item
        property: "prompt"
        value: root.prompt
        when: dialogLoader.item !== null
    }
    Connections {
        target: root.prompt
        function onIsAskingChanged() { dialogLoader.make() }
    }
    onPromptChanged: dialogLoader.make()
    Component.onCompleted: dialogLoader.make()
}
