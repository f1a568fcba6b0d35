import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The Pro Tools part of a tour step: the notice with its two ways, the checklist while the demo
// session is prepared, or the one row that says what Pro Tools has open.
Column {
    id: root

    required property OnboardingProToolsSection section
    readonly property color green: Theme.systemGreen
    readonly property color orange: "#ff9f0a"

    spacing: 8

    component CheckRow: Row {
        property bool done
        property bool busy
        property string text
        spacing: 8
        width: root.width
        Item {
            width: 14; height: 14
            anchors.verticalCenter: parent.verticalCenter
            Text {
                anchors.centerIn: parent
                visible: !parent.parent.busy || parent.parent.done
                text: Theme.symbol(parent.parent.done ? "checkmark.circle.fill" : "circle")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: 11
                color: parent.parent.done ? root.green : Theme.textSecondary
            }
            DeferredBusyIndicator {
                anchors.fill: parent
                visible: parent.parent.busy && !parent.parent.done
                running: visible
            }
        }
        Text {
            width: parent.width - 22
            wrapMode: Text.WordWrap
            text: parent.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: parent.done ? root.green : Theme.textSecondary
        }
    }

    component NumberedStep: Row {
        property int number
        property string text
        spacing: 8
        Rectangle {
            width: 17; height: 17; radius: 8.5
            color: Qt.rgba(1, 1, 1, 0.08)
            Text {
                anchors.centerIn: parent
                text: parent.parent.number
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.bold: true
                color: Theme.textSecondary
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.textPrimary
        }
    }

    // The notice.
    Column {
        objectName: "proToolsNotice"
        visible: root.section.mode === OnboardingProToolsSection.Notice
        width: root.width
        spacing: 8
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Quenda can prepare Pro Tools for this walkthrough:"
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.textPrimary
        }
        NumberedStep { number: 1; text: "Download and prepare a demo session" }
        NumberedStep { number: 2; text: "Open Pro Tools" }
        NumberedStep { number: 3; text: "Open the demo session and connect" }
        Text {
            text: "Your own sessions are not changed."
            font.pixelSize: 11
            color: Theme.textSecondary
        }
        Item {
            width: parent.width
            height: prepare.height
            Text {
                objectName: "useOwnSession"
                anchors.verticalCenter: parent.verticalCenter
                text: "Use my own session"
                font.pixelSize: 11
                color: Theme.textSecondary
                Accessible.role: Accessible.Button
                Accessible.name: text
                MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: root.section.useOwnSession() }
            }
            OnboardingCapsuleButton {
                id: prepare
                objectName: "prepareDemoSession"
                anchors.right: parent.right
                text: "Prepare demo session"
                onPressed: root.section.prepareDemoSession()
            }
        }
    }

    // The checklist of the demo session.
    Column {
        objectName: "proToolsChecklist"
        visible: root.section.mode === OnboardingProToolsSection.Checklist
        width: root.width
        spacing: 8
        CheckRow { done: root.section.demoRowDone; busy: root.section.demoRowBusy; text: root.section.demoRowText }
        CheckRow { done: root.section.running; busy: root.section.proToolsRowBusy; text: root.section.proToolsRowText }
        CheckRow { done: root.section.hasSession; busy: root.section.sessionRowBusy; text: root.section.sessionRowText }
    }

    // The user's own session.
    CheckRow {
        objectName: "proToolsConnected"
        visible: root.section.mode === OnboardingProToolsSection.Connected
        done: true
        text: root.section.connectedText
    }
    Row {
        objectName: "proToolsChecking"
        visible: root.section.mode === OnboardingProToolsSection.Checking
        spacing: 8
        DeferredBusyIndicator { width: 14; height: 14; running: parent.visible }
        Text { text: "Checking Pro Tools\u2026"; font.pixelSize: 12; color: Theme.textSecondary }
    }
    Row {
        objectName: "proToolsNotConnected"
        visible: root.section.mode === OnboardingProToolsSection.NotConnected
        spacing: 8
        width: root.width
        Rectangle { width: 8; height: 8; radius: 4; color: root.orange; anchors.verticalCenter: parent.verticalCenter }
        Text {
            width: parent.width - 16
            wrapMode: Text.WordWrap
            text: root.section.notConnectedText
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: root.orange
        }
    }
}
