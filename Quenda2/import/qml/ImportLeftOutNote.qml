import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Import

// The editor page's note of what the dropped files' load left out, on a bar like the zoom chip's:
// the warning line ("Left out 3 files.", then the file limit's sentence when the selection held
// more) and, when there are files to name, a chevron that opens their list above the bar, each
// file with its reason. Tab reaches the bar, ringed; Space opens or closes the list, Escape closes
// it. Nothing shows while the note has nothing to say.
Item {
    id: note

    required property ImportLeftOutNoteModel model
    // Its implicit width fits the line unwrapped; within a narrower width the host gives, the
    // line wraps and the bar grows taller.
    readonly property real barPadding: 9
    readonly property real listMaxHeight: 180
    readonly property real listMinWidth: 360

    objectName: "leftOutNote"
    visible: model.isShown
    implicitWidth: line.implicitWidth + chevron.implicitWidth + 6 + 2 * barPadding
    implicitHeight: Math.max(line.implicitHeight, chevron.implicitHeight) + 8

    Rectangle {
        objectName: "leftOutList"
        visible: note.model.expanded
        anchors.bottom: bar.top
        anchors.bottomMargin: 6
        anchors.left: bar.left
        width: Math.max(bar.width, note.listMinWidth)
        height: Math.min(list.contentHeight, note.listMaxHeight) + 12
        radius: 12
        color: Theme.barMaterial
        border.color: Theme.separator
        border.width: 1

        ListView {
            id: list
            objectName: "leftOutFiles"
            anchors.fill: parent
            anchors.margins: 6
            anchors.leftMargin: note.barPadding
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            model: note.model
            T.ScrollBar.vertical: QuendaScrollBar {
                policy: list.interactive ? T.ScrollBar.AsNeeded : T.ScrollBar.AlwaysOff
            }
            delegate: Item {
                id: row
                required property int index
                required property string fileName
                required property string reason
                required property string accessibleLabel

                objectName: "leftOutFile_" + index
                width: ListView.view.width
                implicitHeight: Math.max(name.implicitHeight, why.implicitHeight) + 4
                height: implicitHeight
                Accessible.role: Accessible.StaticText
                Accessible.name: accessibleLabel

                Text {
                    id: name
                    objectName: "leftOutFileName"
                    anchors.left: parent.left
                    anchors.right: why.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.fileName
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font: Theme.subheadlineFont
                    color: Theme.textPrimary
                    Accessible.ignored: true
                }
                Text {
                    id: why
                    objectName: "leftOutFileReason"
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.reason
                    textFormat: Text.PlainText
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                    Accessible.ignored: true
                }
            }
        }
    }

    T.Button {
        id: bar
        objectName: "leftOutDisclosure"
        anchors.fill: parent
        hoverEnabled: true
        // Only a list opens; the limit's sentence alone is no button.
        enabled: note.model.hasFiles
        focusPolicy: note.model.hasFiles ? Qt.TabFocus : Qt.NoFocus
        // Space presses the focused bar, not the editor's play key.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
                                 || (event.key === Qt.Key_Escape && note.model.expanded)
        Keys.onEscapePressed: note.model.expanded = false
        onClicked: note.model.toggle()

        Accessible.role: note.model.hasFiles ? Accessible.Button : Accessible.StaticText
        Accessible.name: note.model.summary
        Accessible.description: note.model.hasFiles ? note.model.disclosureHelp : ""

        background: Rectangle {
            radius: 12
            color: Theme.barMaterial
            border.color: Theme.separator
            border.width: 1
        }
        contentItem: Item {}

        FocusRing {
            shown: bar.visualFocus
            radius: 12
        }
    }

    InlineWarningLabel {
        id: line
        objectName: "leftOutSummary"
        x: note.barPadding
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, note.width - 2 * note.barPadding - (chevron.visible ? chevron.implicitWidth + 6 : 0))
        message: note.model.summary
        Accessible.ignored: true
    }
    Text {
        id: chevron
        objectName: "leftOutChevron"
        visible: note.model.hasFiles
        anchors.right: parent.right
        anchors.rightMargin: note.barPadding
        anchors.verticalCenter: parent.verticalCenter
        text: Theme.symbol("chevron.right")
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: Theme.caption2FontSize + 2
        color: Theme.textSecondary
        // Up while the list is open above the bar.
        rotation: note.model.expanded ? -90 : 0
        Accessible.ignored: true
        Behavior on rotation {
            enabled: !note.UiEnvironment.reduceMotion
            SpringAnimation {
                spring: Theme.quickSpring.spring
                damping: Theme.quickSpring.damping
                mass: Theme.quickSpring.mass
                epsilon: 0.25
            }
        }
    }
}
