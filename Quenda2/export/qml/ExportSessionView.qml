import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The export screen of the main window: the prints list or the print settings over the whole
// area, the two-page bottom bar over their bottom edge with Print and Add to Queue, the notices
// of the load, "Run this print?" while jobs wait, and the print editor sheet. Each time it is
// built (the main window builds it whenever the export screen arrives) it configures the export
// model anew and reads the session. Everything it shows and decides comes from
// ExportScreenController.
Item {
    id: view

    required property ExportScreenHost host
    readonly property ExportScreenController controller: screenController
    // Laid over the print editor sheet's editor (the guided tour's steps there); none by default.
    property Component printEditorTourLayer: null


    objectName: "exportSessionView"
    implicitWidth: 1000
    implicitHeight: 640

    ExportScreenController {
        id: screenController
        host: view.host
        reduceMotion: view.UiEnvironment.reduceMotion
        bottomBarHeight: bar.height
    }

    Component.onCompleted: screenController.appear()

    Item {
        id: content
        objectName: "exportContent"
        anchors.fill: parent
        visible: screenController.isReady

        // The load's notices over both pages; they take no room while there are none.
        InlineWarningBanner {
            id: notices
            objectName: "exportNotices"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 26
            anchors.rightMargin: 26
            anchors.topMargin: visible ? 14 : 0
            messages: screenController.notices
        }

        Item {
            id: pages
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: notices.bottom
            anchors.topMargin: notices.visible ? 6 : 0
            anchors.bottom: parent.bottom
            clip: true

            ExportSessionPageSlot {
                objectName: "exportPrintsSlot"
                anchors.fill: parent
                controller: screenController
                shown: !screenController.showsPrintSettings
                fromLeadingEdge: true
                content: Component {
                    PrintsListView {
                        model: screenController.model
                        bottomInset: screenController.bottomInset
                    }
                }
                OnboardingAnchor.name: "workflowExportArea"
            }
            ExportSessionPageSlot {
                objectName: "exportSettingsSlot"
                anchors.fill: parent
                controller: screenController
                shown: screenController.showsPrintSettings
                fromLeadingEdge: false
                content: Component {
                    PrintSettingsView {
                        model: screenController.model
                        bottomInset: screenController.bottomInset
                    }
                }
                OnboardingAnchor.name: "workflowExportArea"
            }
        }
    }

    ExportSessionPhaseView {
        objectName: "exportPhase"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bar.top
        controller: screenController
        visible: !screenController.isReady
    }

    ExportBottomProblem {
        objectName: "exportHandOffProblem"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        anchors.margins: 16
        controller: screenController
    }

    BottomNavigationBarView {
        id: bar
        objectName: "exportBottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: screenController.bottomBar
    }

    ExportSessionConfirmDialog {
        objectName: "exportConfirmDialog"
        controller: screenController
    }

    ExportSessionEditorSheet {
        id: editorSheet
        objectName: "exportEditorSheet"
        controller: screenController
        tourLayer: view.printEditorTourLayer
    }

    // The sheet's dimming of this screen, drawn in the screen itself while the sheet is up: so it
    // is drawn once into the texture the screen is then drawn from (see the sheet), instead of
    // blended over the whole screen again in each of the sheet's frames.
    Rectangle {
        objectName: "exportEditorDimming"
        anchors.fill: parent
        z: 1
        visible: editorSheet.visible
        color: editorSheet.dimming
    }
}
