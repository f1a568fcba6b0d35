import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Quenda.UI

// The import and organise screen's session-settings page: the settings cards (header, Template
// Tracks, Placement, Destination for an import, Sample Rate) and the routing step, side by side
// at regular width and one under the other when the window is narrow, and the "Open a Pro Tools
// session" alert. The page object keeps the model current; this lays it out.
Item {
    id: page

    required property QtObject screenPage
    property real bottomInset: 0
    readonly property bool regular: width >= 820
    // The one-column layout is built only once the page has its width: a page still being made
    // (no width yet) would otherwise build it, every routing row in it, just to drop it.
    readonly property bool compact: width > 0 && !regular
    // The settings column's least width: the destination card with all four segments.
    readonly property real destinationWidth: 470

    objectName: "importSessionPage"

    Component.onCompleted: page.screenPage.appeared()
    Component.onDestruction: page.screenPage.disappeared()
    onScreenPageChanged: page.screenPage.appeared()

    // The control that had the keyboard focus gets it back once the other layout is built.
    property string rememberedFocus: ""
    function findNamed(item, name) {
        if (!item || !item.visible) {
            return null
        }
        if (item.objectName === name) {
            return item
        }
        for (let i = 0; i < item.children.length; ++i) {
            const found = page.findNamed(item.children[i], name)
            if (found) {
                return found
            }
        }
        return null
    }
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            let name = ""
            for (let item = page.Window.activeFocusItem; item; item = item.parent) {
                if (item === page) {
                    // The layouts themselves take the focus while the focused control goes away.
                    if (name.length > 0 && !["regularLayout", "settingsScroll", "compactLayout", "regularRoutingList"].includes(name)) {
                        page.rememberedFocus = name
                    }
                    return
                }
                if (name.length === 0 && item.objectName.length > 0) {
                    name = item.objectName
                }
            }
        }
    }
    onRegularChanged: {
        page.screenPage.routing.rememberRowToRestore()
        if (page.rememberedFocus.length > 0) {
            Qt.callLater(() => {
                const target = page.findNamed(page, page.rememberedFocus)
                if (target) {
                    target.forceActiveFocus()
                }
            })
        }
    }

    // A titled card; one that comes and goes (`shown`) fades in and out as its height springs.
    component Card: ImportSpringCard {
        id: titled
        property string title
        property bool shown: true
        default property alias content: body.data
        Layout.fillWidth: true
        contentHeight: titled.shown ? body.implicitHeight + heading.implicitHeight + 38 : 0
        visible: titled.shown || opacity > 0
        opacity: titled.shown ? 1 : 0
        Behavior on opacity {
            enabled: titled.springs
            NumberAnimation { duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic }
        }
        Text {
            id: heading
            x: 14
            y: 14
            font: Theme.headlineFont
            color: Theme.textPrimary
            text: titled.title
            textFormat: Text.PlainText
        }
        ColumnLayout {
            id: body
            x: 14
            y: heading.y + heading.implicitHeight + 10
            width: titled.width - 28
            spacing: 8
        }
    }

    component SettingsCards: ColumnLayout {
        spacing: 18
        ColumnLayout {
            spacing: 4
            Text {
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleFontSize
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                text: "Import Session Data"
            }
            Text {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font: Theme.subheadlineFont
                color: Theme.textSecondary
                text: "Where it lands in time and in the track layout, plus processing."
            }
        }
        Card {
            objectName: "templateTracksCard"
            shown: page.screenPage.showsTemplateTracks
            title: "Template Tracks"
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadlineFontSize
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                    text: "Import Template Tracks"
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                Switch {
                    objectName: "templateTracksSwitch"
                    enabled: page.screenPage.templateIsSet
                    checked: page.screenPage.importsTemplateTracks
                    onToggled: page.screenPage.importsTemplateTracks = checked
                    Accessible.name: "Import template tracks"
                }
            }
            Text {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font: Theme.subheadlineFont
                color: Theme.textSecondary
                text: page.screenPage.templateTracksHelp
                textFormat: Text.PlainText
            }
        }
        ImportPlacementCard {
            objectName: "placementCard"
            Layout.fillWidth: true
            placement: page.screenPage.placement
        }
        ImportDestinationCard {
            id: destinationCard
            objectName: "destinationCard"
            visible: page.screenPage.isImport
            Layout.fillWidth: true
            destination: page.screenPage.destination
            onFolderRequested: page.screenPage.chooseFolder(destinationCard)
            onSessionFileRequested: page.screenPage.chooseSessionFile(destinationCard)
        }
        Card {
            objectName: "sampleRateCard"
            shown: page.screenPage.sampleRateKind.length > 0
            title: "Sample Rate"
            ImportPlacementNote {
                Layout.fillWidth: true
                kind: page.screenPage.sampleRateKind
                text: page.screenPage.sampleRateText
            }
        }
    }

    // While the dropped files are gathered, read and recognised, the routing step says so.
    component GatheringLine: RowLayout {
        objectName: "gatheringFiles"
        visible: page.screenPage.isGatheringFiles
        spacing: 8
        ImportBusyDots { tip: "Gathering the dropped audio files" }
        Text {
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            text: "Gathering audio files\u2026"
        }
    }

    // Regular width: the settings on the left, the routing step on the right.
    RowLayout {
        objectName: "regularLayout"
        visible: page.regular
        anchors.fill: parent
        anchors.margins: 12
        spacing: 24

        Flickable {
            id: settingsScroll
            objectName: "settingsScroll"
            // Never narrower than the destination card's segments need.
            Layout.preferredWidth: Math.max(page.destinationWidth, (page.width - 48) * 0.45)
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: (regularCards.item ? regularCards.item.implicitHeight : 0) + page.bottomInset + 10
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // The tour brings a step's card into view here.
            readonly property bool followsTour: true
            Loader {
                id: regularCards
                width: settingsScroll.width
                active: page.regular
                sourceComponent: SettingsCards {}
            }
        }
        Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Theme.separator }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 18
            GatheringLine {}
            ImportRoutingHeader {
                Layout.fillWidth: true
                routing: page.screenPage.routing
            }
            Loader {
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: page.regular
                sourceComponent: ImportRoutingList {
                    objectName: "regularRoutingList"
                    routing: page.screenPage.routing
                    bottomInset: page.bottomInset
                }
            }
        }
    }

    // With nothing to read the tracks from, the page asks for a session in Pro Tools.
    Loader {
        objectName: "noSourceAlertSlot"
        active: page.screenPage.noSourceAlert !== null
        sourceComponent: Item {
            ImportNoSourceDialog {
                alert: page.screenPage.noSourceAlert
            }
        }
    }

    // Compact and narrow width: one scrolling page.
    Flickable {
        id: compactScroll
        objectName: "compactLayout"
        visible: !page.regular
        anchors.fill: parent
        anchors.margins: 12
        clip: true
        contentWidth: width
        contentHeight: compactColumn.implicitHeight + page.bottomInset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        readonly property bool followsTour: true
        ColumnLayout {
            id: compactColumn
            width: compactScroll.width
            spacing: 18
            Loader {
                Layout.fillWidth: true
                active: page.compact
                sourceComponent: SettingsCards {}
            }
            GatheringLine {}
            ImportRoutingHeader {
                Layout.fillWidth: true
                routing: page.screenPage.routing
            }
            Loader {
                Layout.fillWidth: true
                Layout.preferredHeight: item ? item.contentHeight : 0
                active: page.compact
                sourceComponent: ImportRoutingList {
                    interactive: false
                    narrow: true
                    scroller: compactScroll
                    routing: page.screenPage.routing
                }
            }
        }
    }
}
