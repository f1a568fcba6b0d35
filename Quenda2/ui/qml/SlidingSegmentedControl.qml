import QtQuick
import Quenda.UI
import QtQuick.Controls
import QtQuick.Templates as T

// One value out of a short row of segments; the chosen one sits on a capsule that slides to the
// segment clicked. The screen gives `segments` (objects {item, title, accessibilityLabel?, help?,
// tint?, selectedInk?, isEnabled?}) and `selection`, and stores the item of `activated`.
Item {
    id: control

    property var segments: []
    property var selection
    property real trackInset: 2
    property real labelPadding: 3
    // True: Tab reaches each segment, ringed while it has the focus, and Space or Return chooses it.
    property bool segmentsTakeFocus: false
    readonly property SlidingSegmentedControlModel viewModel: segmentsModel

    signal activated(var item)

    // The segments share the row equally; unsized, the row gives each the widest title's room.
    readonly property real widestSegment: {
        let widest = 0
        for (let i = 0; i < repeater.builtItems; ++i) {
            const item = repeater.itemAt(i)
            if (item)
                widest = Math.max(widest, item.implicitWidth)
        }
        return widest
    }

    implicitWidth: widestSegment * repeater.builtItems + 2 * trackInset
    implicitHeight: row.implicitHeight + 2 * trackInset

    SlidingSegmentedControlModel {
        id: segmentsModel
        segments: control.segments
        selection: control.selection
        reduceMotion: control.UiEnvironment.reduceMotion
        onActivated: item => control.activated(item)
    }

    Rectangle {
        id: track
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: segmentsModel.trackFill
    }

    Rectangle {
        id: indicator
        objectName: "indicator"

        readonly property Item target: repeater.builtItems > segmentsModel.indicatorIndex && segmentsModel.indicatorIndex >= 0
                                       ? repeater.itemAt(segmentsModel.indicatorIndex) : null

        visible: target !== null
        x: row.x + (target ? target.x : 0)
        y: row.y + (target ? target.y : 0)
        width: target ? target.width : 0
        height: target ? target.height : 0
        radius: height / 2
        color: segmentsModel.indicatorColor

        Behavior on x {
            enabled: segmentsModel.indicatorAnimated
            SpringAnimation {
                spring: Theme.quickSpring.spring
                damping: Theme.quickSpring.damping
                mass: Theme.quickSpring.mass
                epsilon: 0.25
            }
        }
        Behavior on width {
            enabled: segmentsModel.indicatorAnimated
            SpringAnimation {
                spring: Theme.quickSpring.spring
                damping: Theme.quickSpring.damping
                mass: Theme.quickSpring.mass
                epsilon: 0.25
            }
        }
        Behavior on color {
            enabled: segmentsModel.indicatorAnimated
            ColorAnimation {
                duration: Theme.quickSpring.settlingDuration
            }
        }
    }

    Row {
        id: row
        x: control.trackInset
        y: control.trackInset
        width: control.width - 2 * control.trackInset
        spacing: 0

        Repeater {
            id: repeater

            // Items made so far: what the bindings that look items up depend on.
            property int builtItems: 0

            model: segmentsModel
            onItemAdded: builtItems += 1
            onItemRemoved: builtItems -= 1

            delegate: T.Button {
                id: segment

                required property int index
                required property string title
                required property string accessibilityLabel
                required property string help
                required property bool isEnabled
                required property bool isChosen
                required property bool showsHover
                required property color titleColor

                objectName: "segment" + index
                width: row.width / Math.max(1, repeater.count)
                enabled: isEnabled
                focusPolicy: control.segmentsTakeFocus ? Qt.TabFocus : Qt.NoFocus
                hoverEnabled: true
                topPadding: control.labelPadding
                bottomPadding: control.labelPadding
                leftPadding: segmentsModel.labelHorizontalPadding
                rightPadding: segmentsModel.labelHorizontalPadding
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                onClicked: segmentsModel.click(index)
                // Before a screen's own shortcuts for these keys (its save button's Return).
                Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
                Keys.onReturnPressed: (event) => { if (segment.enabled) segment.clicked(); event.accepted = true }
                Keys.onEnterPressed: (event) => { if (segment.enabled) segment.clicked(); event.accepted = true }
                onHoveredChanged: hovered ? segmentsModel.pointerEntered(index) : segmentsModel.pointerExited(index)

                Accessible.role: Accessible.Button
                Accessible.name: accessibilityLabel
                Accessible.checkable: true
                Accessible.checked: isChosen
                ToolTip.visible: hovered
                ToolTip.text: help
                // The application's tooltip delay.
                ToolTip.delay: Theme.toolTipDelay

                background: Rectangle {
                    objectName: "hoverHighlight"
                    radius: height / 2
                    color: segmentsModel.hoverFill
                    opacity: segment.showsHover ? 1 : 0
                    Behavior on opacity {
                        enabled: segmentsModel.hoverAnimated
                        NumberAnimation {
                            duration: Theme.quickEaseOutDuration
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: Theme.easeOutCurve
                        }
                    }
                }

                FocusRing {
                    shown: segment.visualFocus
                    radius: segment.height / 2 + gap + border.width
                }

                contentItem: Text {
                    objectName: "segmentTitle"
                    text: segment.title
                    textFormat: Text.PlainText
                    color: segment.titleColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadlineFontSize
                    font.weight: segment.isChosen ? Font.DemiBold : Font.Normal
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }
    }
}
