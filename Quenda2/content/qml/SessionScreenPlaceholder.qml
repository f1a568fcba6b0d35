import QtQuick
import Quenda.UI
import Quenda.Content
import Quenda.Import
import VEditor
import VEditor.Waveforms

// The organise and import screen until it arrives: its two pages and the editor's tracks, with the
// editor's control bar above the organise editor page as the edit screen configures it (no
// markers, no zoom sliders, seeks of 10 seconds).
Item {
    id: screen

    required property ContentViewModel viewModel
    readonly property bool isImport: viewModel.currentScreen === ContentScreen.Import
    readonly property bool isEditorPage: viewModel.importSubScreen === ImportScreens.Editor

    objectName: "sessionPlaceholder"

    readonly property bool showsCanvas: !isImport && isEditorPage
    // The import screen's settings page begins with its destination card.
    readonly property bool showsDestination: isImport && !isEditorPage && viewModel.importDestination !== null
    // With the whole page at hand it takes the card's place.
    readonly property bool showsImportPage: showsDestination && viewModel.importPage !== null

    ScreenPlaceholderFrame {
        width: screen.width
        // Beside the canvas the frame keeps a strip at the bottom for its title and actions.
        y: screen.showsCanvas || screen.showsImportPage ? screen.height - height : 0
        height: screen.showsCanvas || screen.showsImportPage ? 150 : screen.height
        title: screen.isImport ? "Import" : "Organise"
        detail: screen.isEditorPage ? "Editor" : "Session Settings"
        body: Repeater {
            model: screen.showsCanvas || screen.showsDestination ? [] : screen.viewModel.trackNames
            delegate: Text {
                required property string modelData
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                text: modelData
                font: Theme.bodyFont
                color: Theme.textSecondary
            }
        }

        QuendaButton {
            objectName: "pageButton"
            buttonStyle: ButtonStyleModel.SystemBordered
            text: screen.isEditorPage ? "Session Settings" : "Editor"
            onClicked: screen.viewModel.importSubScreen = screen.isEditorPage ? ImportScreens.SessionSettings
                                                                              : ImportScreens.Editor
        }
        QuendaButton {
            objectName: "sessionHomeButton"
            buttonStyle: ButtonStyleModel.SystemBordered
            text: "Dashboard"
            onClicked: screen.viewModel.requestGoHome()
        }
    }

    Loader {
        id: controlBarSlot
        objectName: "controlBarSlot"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        active: !screen.isImport && screen.isEditorPage
        sourceComponent: MultiTrackControlBar {
            engine: screen.viewModel.engine
            seekInterval: 10
            enableMarkers: false
            showsZoomSliders: false
            reduceMotion: screen.UiEnvironment.reduceMotion
        }
    }

    Loader {
        objectName: "importPageSlot"
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 150
        active: screen.showsImportPage
        sourceComponent: ImportSessionPage {
            screenPage: screen.viewModel.importPage
        }
    }

    Loader {
        objectName: "destinationSlot"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 70
        active: screen.showsDestination && !screen.showsImportPage
        sourceComponent: ImportDestinationCard {
            width: 460
            destination: screen.viewModel.importDestination
        }
    }

    // The organise editor page's canvas below the control bar; it takes the keys when it shows.
    Loader {
        objectName: "canvasSlot"
        anchors.top: controlBarSlot.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 150
        active: screen.showsCanvas
        // Each card shows its clip's waveform, drawn by the backend resolved for the canvas.
        sourceComponent: WaveformMultiTrackCanvas {
            KeyRouting.isEditorView: true
            engine: screen.viewModel.engine
            reduceMotion: screen.UiEnvironment.reduceMotion
            Component.onCompleted: forceActiveFocus()
        }
    }
}
