import QtQuick
import Quenda.UI
import Quenda.Content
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
    readonly property bool showsWaveforms: !isImport && isEditorPage

    objectName: "sessionPlaceholder"

    ScreenPlaceholderFrame {
        width: screen.width
        height: screen.height
        title: screen.isImport ? "Import" : "Organise"
        detail: screen.isEditorPage ? "Editor" : "Session Settings"
        body: [
            Repeater {
                model: screen.showsWaveforms ? [] : screen.viewModel.trackNames
                delegate: Text {
                    required property string modelData
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    text: modelData
                    font: Theme.bodyFont
                    color: Theme.textSecondary
                }
            },
            Loader {
                objectName: "waveformHostSlot"
                active: screen.showsWaveforms
                visible: active
                width: active ? screen.width - 96 : 0
                height: active ? Math.max(0, screen.height - 300) : 0
                sourceComponent: WaveformPreviewHost {
                    engine: screen.viewModel.engine
                }
            }
        ]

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
}
