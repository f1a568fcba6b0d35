import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The tour over the print editor sheet: the overlay of the tour's print editor steps, and a scroll
// follower on each of the editor's scroll areas, which brings a step's anchor into view.
//     ExportSessionEditorSheet { tourLayer: Component { OnboardingPrintEditorLayer { tour: viewModel.tour } } }
Item {
    id: root

    property QtObject tour: null
    // The editor under the layer (the sheet sets it); its scroll areas are found inside it.
    property Item editor: null
    readonly property alias objects: objects
    property var scrollAreas: []

    OnboardingMainWindowTour {
        id: objects
        tour: root.tour
    }

    GuidedTourOverlay {
        objectName: "printEditorTourOverlay"
        anchors.fill: parent
        context: objects.context
        host: OnboardingAnchorsHost.PrintEditor
        reduceMotion: root.UiEnvironment.reduceMotion
    }

    Repeater {
        model: root.scrollAreas
        delegate: OnboardingScrollFollowing {
            required property var modelData
            flickable: modelData
            state: objects.context !== null ? objects.context.state : null
        }
    }

    function collectScrollAreas(item, found) {
        if (item instanceof Flickable)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            root.collectScrollAreas(item.children[i], found)
        return found
    }

    // Followers are made anew only when the scroll areas change: a new follower scrolls to the
    // current step's anchor at once, which must not happen again and again on the same step.
    function findScrollAreas() {
        const found = root.editor !== null ? root.collectScrollAreas(root.editor, []) : []
        const same = found.length === root.scrollAreas.length
            && found.every((area, i) => area === root.scrollAreas[i])
        if (!same)
            root.scrollAreas = found
    }

    onEditorChanged: Qt.callLater(root.findScrollAreas)
    // The editor swaps its body when its layout changes, and a step may open another part of it:
    // look again then.
    Connections {
        target: root.editor
        ignoreUnknownSignals: true
        function onWidthChanged() { Qt.callLater(root.findScrollAreas) }
    }
    Connections {
        target: objects.context !== null ? objects.context.state : null
        ignoreUnknownSignals: true
        function onChanged() { Qt.callLater(root.findScrollAreas) }
    }
}
