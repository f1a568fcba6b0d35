import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The onboarding hub over the main window: the welcome page, then the workflow stage with its
// veil, header, workflow cards and the demo pointer. All it shows comes from `model`.
//     OnboardingHub { anchors.fill: parent; model: tour.hub }
Item {
    id: root

    property QtObject model: null
    // The window's anchor frames in this item's coordinates (the `localFrames` of an anchors host
    // laid where the hub is), handed to the model.
    property var anchorFrames: ({})
    readonly property bool onWelcome: !model || model.onWelcome
    readonly property color accent: Qt.rgba(1, 0.42, 0.239, 1)
    readonly property bool reduceMotion: model !== null && model.reduceMotion
    readonly property real headerCenterY: 30
    // The walkthrough's current cue as the demo pointer's step ("hub-import-workflowDropZone"), or "".
    readonly property string cueStepID: model !== null && model.pointer.stepID !== undefined ? model.pointer.stepID : ""

    onAnchorFramesChanged: root.reportAnchors()
    onWidthChanged: { root.reportFrame(); Qt.callLater(root.measureSharedGeometry) }
    onHeightChanged: { root.reportFrame(); Qt.callLater(root.measureSharedGeometry) }
    Component.onCompleted: {
        root.measureSharedGeometry()
        if (Object.keys(root.anchorFrames).length > 0)
            root.reportAnchors()
        root.reportFrame()
        if (root.model && root.model.onWelcome)
            root.model.welcomeShown()
        else if (root.model)
            root.model.stageShown()
    }
    Component.onDestruction: if (root.model) root.model.hubHidden()

    function reportAnchors() {
        if (root.model && root.model.setAnchorFrames)
            root.model.setAnchorFrames(root.anchorFrames)
    }

    // The stage in the anchor frames' coordinates: its own, so a move of the hub in the window
    // (which its size does not tell) cannot offset the cards from what they light.
    function reportFrame() {
        if (root.model)
            root.model.stageFrame = Qt.rect(0, 0, root.width, root.height)
    }

    // Told after the change has settled: starting the walkthrough changes the model again.
    onOnWelcomeChanged: {
        root.measureSharedGeometry()
        if (!root.onWelcome)
            Qt.callLater(root.showStage)
    }

    // The welcome page's mark and title and the header's are one pair each: as the pages cross,
    // each moves and scales from where one stands to where the other does. `arrival` runs from 0
    // (at the welcome page's places) to 1 (at the header's).
    property real arrival: onWelcome ? 0 : 1
    Behavior on arrival { enabled: !root.reduceMotion; NumberAnimation { duration: 420; easing.type: Easing.InOutQuad } }
    // From the header's element to the welcome page's: the centres' offset and the scale.
    property point markShift: Qt.point(0, 0)
    property real markScale: 1
    property point titleShift: Qt.point(0, 0)
    property real titleScale: 1

    function centreOf(item) {
        return item.parent.mapToItem(root, item.x + item.width / 2, item.y + item.height / 2)
    }

    function measureSharedGeometry() {
        if (!welcomeMarkItem.parent || !headerMarkItem.parent)
            return
        const welcomeMark = root.centreOf(welcomeMarkItem)
        const headerMark = root.centreOf(headerMarkItem)
        root.markShift = Qt.point(welcomeMark.x - headerMark.x, welcomeMark.y - headerMark.y)
        root.markScale = welcomeMarkItem.height / Math.max(1, headerMarkItem.height)
        const welcomeTitle = root.centreOf(welcomeTitleItem)
        const headerTitle = root.centreOf(headerTitleItem)
        root.titleShift = Qt.point(welcomeTitle.x - headerTitle.x, welcomeTitle.y - headerTitle.y)
        root.titleScale = welcomeTitleItem.height / Math.max(1, headerTitleItem.height)
    }

    function showStage() {
        if (root.model)
            root.model.stageShown()
    }

    // The welcome page: one press anywhere continues at once.
    Item {
        id: welcome
        objectName: "hubWelcome"
        anchors.fill: parent
        opacity: root.onWelcome ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: 420; easing.type: Easing.InOutQuad } }

        Accessible.role: Accessible.Button
        Accessible.name: "Welcome to Quenda. Onboarding is starting."
        Accessible.description: "Activate to continue immediately"

        Rectangle { anchors.fill: parent; color: Theme.ultraThinMaterial }
        Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.24) }

        Column {
            id: welcomeColumn
            readonly property bool appeared: root.model === null || root.model.welcomeAppeared
            onWidthChanged: root.measureSharedGeometry()
            anchors.centerIn: parent
            anchors.verticalCenterOffset: appeared ? 0 : 8
            spacing: 11
            padding: 32
            opacity: appeared ? 1 : 0
            scale: appeared ? 1 : 0.985
            Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: welcomeColumn.appeared ? 380 : 280; easing.type: welcomeColumn.appeared ? Easing.OutQuad : Easing.InQuad } }
            Behavior on scale { enabled: !root.reduceMotion; NumberAnimation { duration: welcomeColumn.appeared ? 380 : 280 } }
            Behavior on anchors.verticalCenterOffset { enabled: !root.reduceMotion; NumberAnimation { duration: welcomeColumn.appeared ? 380 : 280 } }

            OnboardingHubMark {
                id: welcomeMarkItem
                objectName: "welcomeMark"
                size: 60
                anchors.horizontalCenter: parent.horizontalCenter
                transform: [
                    Scale {
                        origin.x: welcomeMarkItem.width / 2
                        origin.y: welcomeMarkItem.height / 2
                        xScale: 1 + (1 / root.markScale - 1) * root.arrival
                        yScale: xScale
                    },
                    Translate { x: -root.markShift.x * root.arrival; y: -root.markShift.y * root.arrival }
                ]
            }
            Text {
                id: welcomeTitleItem
                objectName: "welcomeTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                transform: [
                    Scale {
                        origin.x: welcomeTitleItem.width / 2
                        origin.y: welcomeTitleItem.height / 2
                        xScale: 1 + (1 / root.titleScale - 1) * root.arrival
                        yScale: xScale
                    },
                    Translate { x: -root.titleShift.x * root.arrival; y: -root.titleShift.y * root.arrival }
                ]
                text: "Welcome to Quenda"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.largeTitleFontSize
                font.weight: Font.Medium
                font.letterSpacing: -0.4
                color: Theme.textPrimary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, root.width - 64)
                text: "Learn the three main workflows in a few minutes."
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyFontSize
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: root.onWelcome
            onClicked: if (root.model) root.model.advanceFromWelcome()
        }
    }

    // The workflow stage.
    Item {
        id: stage
        objectName: "hubStage"
        anchors.fill: parent
        opacity: root.onWelcome ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: 420; easing.type: Easing.InOutQuad } }

        // The veil takes every click, its holes included, so the dashboard stays out of reach.
        MouseArea { anchors.fill: parent; hoverEnabled: false; acceptedButtons: Qt.AllButtons }

        Rectangle {
            objectName: "hubVeilPlain"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.62)
            opacity: root.model === null || root.model.veilPlain ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }
        }
        OnboardingSpotlightVeil {
            objectName: "hubVeil"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.62)
            cutouts: root.model ? root.model.veilCutouts : []
            opacity: root.model !== null && !root.model.veilPlain ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }
        }

        Repeater {
            model: root.model ? root.model.cards : []
            delegate: OnboardingHubCard {
                required property var modelData
                card: modelData
                hovered: root.model !== null && root.model.hoveredBlockID === modelData.blockID
                reduceMotion: root.reduceMotion
                onPointerInside: (inside) => root.model.setHovered(modelData.blockID, inside)
                onActivated: root.model.selectFlow(modelData.blockID)
            }
        }

        // The header names the page.
        Rectangle {
            id: header
            objectName: "hubHeader"
            anchors.horizontalCenter: parent.horizontalCenter
            y: root.headerCenterY - height / 2
            width: headerRow.implicitWidth + 24
            height: headerRow.implicitHeight + 14
            radius: 12
            color: Theme.barMaterial
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.14)
            // A new title moves the header's mark and title: the pairs' moves follow.
            onWidthChanged: root.measureSharedGeometry()
            Row {
                id: headerRow
                anchors.centerIn: parent
                spacing: 9
                OnboardingHubMark {
                    id: headerMarkItem
                    objectName: "headerMark"
                    size: 28
                    transform: [
                        Scale {
                            origin.x: headerMarkItem.width / 2
                            origin.y: headerMarkItem.height / 2
                            xScale: 1 + (root.markScale - 1) * (1 - root.arrival)
                            yScale: xScale
                        },
                        Translate { x: root.markShift.x * (1 - root.arrival); y: root.markShift.y * (1 - root.arrival) }
                    ]
                }
                Text {
                    id: headerTitleItem
                    objectName: "headerTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    transform: [
                        Scale {
                            origin.x: headerTitleItem.width / 2
                            origin.y: headerTitleItem.height / 2
                            xScale: 1 + (root.titleScale - 1) * (1 - root.arrival)
                            yScale: xScale
                        },
                        Translate { x: root.titleShift.x * (1 - root.arrival); y: root.titleShift.y * (1 - root.arrival) }
                    ]
                    text: root.model ? root.model.headerTitle : "Choose a workflow"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
            }
        }

        Loader {
            objectName: "hubPointer"
            anchors.fill: parent
            active: root.model !== null && root.model.pointer.stepID !== undefined
            sourceComponent: OnboardingAppCursor {
                anchors.fill: parent
                highlight: root.model.pointer.highlight
                stepID: root.model.pointer.stepID
                gesture: root.model.pointer.click ? OnboardingAppCursorModel.Click : OnboardingAppCursorModel.Select
                budget: root.model.pointer.budget
                reduceMotion: root.reduceMotion
            }
        }
    }
}
