import QtQuick
import Quenda.UI
import Quenda.EditSession

// The navigation bar of the settings page under each status line an organise or import pass can
// show, and a ready pass of each, whose Organize or Import is enabled.
Rectangle {
    implicitWidth: 760
    implicitHeight: column.implicitHeight
    color: Theme.windowBackground
    UiEnvironment.reduceMotion: true

    OrganizeCommitModel { id: states }

    Column {
        id: column
        width: parent.width
        Repeater {
            model: states.previewStates()
            delegate: Column {
                id: entry
                required property string modelData
                width: column.width
                OrganizeCommitModel {
                    id: pass
                    Component.onCompleted: previewState(entry.modelData)
                }
                Text {
                    x: 12
                    text: entry.modelData
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: 11
                }
                BottomNavigationBarView {
                    width: parent.width
                    model: BottomNavigationBarModel {
                        maxPages: 2
                        currentPage: 1
                        finalActionLabel: pass.isImport ? "Import" : "Organize"
                        isFinalActionDisabled: !pass.canCommit
                        statusText: pass.statusText
                    }
                }
            }
        }
    }
}
