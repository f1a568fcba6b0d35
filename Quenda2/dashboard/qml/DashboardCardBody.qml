import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The shared look of the dashboard's workflow cards: icon tile, title line and subtitle on a
// rounded fill with an accent outline when lit. The card models decide every value.
Item {
    id: body

    property string symbolName: ""
    property bool iconAccent: false
    property bool iconScales: false
    property real iconPadding: 11
    property real verticalPadding: 12
    property real fillOpacity: 0.045
    property bool outlineLit: false
    property string title: ""
    property string subtitle: ""
    property int titleElide: Text.ElideRight
    property bool showsDot: false
    property bool dotLit: false

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 2 * verticalPadding

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.withOpacity(Theme.textPrimary, body.fillOpacity)
        Behavior on color {
            ColorAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
        }
    }
    Rectangle {
        objectName: "cardOutline"
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1.5
        border.color: body.outlineLit ? Theme.ember : "transparent"
        Behavior on border.color {
            ColorAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: body.verticalPadding
        anchors.bottomMargin: body.verticalPadding
        spacing: 14

        Rectangle {
            objectName: "iconTile"
            Layout.preferredWidth: 25 + 2 * body.iconPadding
            Layout.preferredHeight: 25 + 2 * body.iconPadding
            radius: 10
            color: Theme.withOpacity(Theme.textTertiary, 0.18)
            Text {
                objectName: "cardIcon"
                anchors.centerIn: parent
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.title3FontSize + 5
                color: body.iconAccent ? Theme.ember : Theme.textPrimary
                text: Theme.symbol(body.symbolName)
                textFormat: Text.PlainText
                scale: body.iconScales ? 1.15 : 1
                Behavior on scale {
                    SpringAnimation { spring: Theme.quickSpring.spring; damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass; epsilon: 0.005 }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 7
                SessionStatusDot {
                    objectName: "statusDot"
                    visible: body.showsDot
                    isLive: body.dotLit
                }
                Text {
                    objectName: "cardTitle"
                    Layout.fillWidth: true
                    font: Theme.headlineFont
                    color: Theme.textPrimary
                    elide: body.titleElide
                    maximumLineCount: 1
                    text: body.title
                    textFormat: Text.PlainText
                }
            }
            Text {
                objectName: "cardSubtitle"
                Layout.fillWidth: true
                font: Theme.subheadlineFont
                color: Theme.textSecondary
                elide: Text.ElideMiddle
                maximumLineCount: 1
                text: body.subtitle
                textFormat: Text.PlainText
            }
        }
    }
}
