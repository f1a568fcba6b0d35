import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The workflow stage before the walkthrough's first cue: the plain veil and the header.
Rectangle {
    id: fixture
    implicitWidth: 1020
    implicitHeight: 640
    color: Theme.windowBackground

    // The dashboard's three workflow columns under the hub.
    Repeater {
        model: [{ x: 40, title: "Import" }, { x: 360, title: "Organize" }, { x: 680, title: "Export" }]
        Rectangle {
            required property var modelData
            x: modelData.x; y: 100; width: 300; height: 400; radius: 14
            color: Theme.controlBackground
            border.color: Theme.separator
            Text { textFormat: Text.PlainText; x: 20; y: 16; text: parent.modelData.title; color: Theme.textPrimary; font.pixelSize: 15 }
            Rectangle { x: 20; y: 50; width: 260; height: 120; radius: 10; color: Theme.quaternaryFill }
        }
    }

    function card(anchor, blockID, left, zones, extra) {
        const c = OnboardingGeometry.highlight(anchor, Qt.rect(left - 8, 92, 316, 416), 8, zones)
        c.blockID = blockID
        for (const key in extra)
            c[key] = extra[key]
        return c
    }
    readonly property var importZones: [{ id: "workflowDropZone", rect: Qt.rect(60, 150, 260, 120), cornerRadius: 10 }]
    readonly property var organizeZones: [{ id: "organizePTStatus", rect: Qt.rect(380, 150, 260, 40), cornerRadius: 8 },
                                          { id: "organizeOpenSession", rect: Qt.rect(380, 210, 260, 60), cornerRadius: 8 }]
    readonly property var exportZones: [{ id: "exportPTStatus", rect: Qt.rect(700, 150, 260, 40), cornerRadius: 8 },
                                        { id: "exportOpenSession", rect: Qt.rect(700, 210, 260, 60), cornerRadius: 8 }]

    // The hub's model in one pose; the hub only reads it and reports back.
    QtObject {
        id: pose
        property bool onWelcome: false
        property bool welcomeAppeared: true
        property bool reduceMotion: true
        property bool introPlaying: true
        property bool showsAllFlows: false
        property string headerTitle: "Import, organize, and export"
        property string hoveredBlockID: ""
        property rect stageFrame
        property var cards: []
        property var veilCutouts: cards.map(c => c.cutout)
        property bool veilPlain: cards.length === 0
        property var pointer: ({})
        function welcomeShown() {}
        function stageShown() {}
        function hubHidden() {}
        function advanceFromWelcome() {}
        function setHovered(blockID, hovered) {}
        function selectFlow(blockID) {}
    }

    OnboardingHub {
        anchors.fill: parent
        model: pose
    }
}
