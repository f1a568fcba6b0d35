import QtQuick
import Quenda.UI
import QtQuick.Layouts

// The paged bar at the bottom of the step-by-step screens. The host gives it a
// BottomNavigationBarModel (pages, labels, its functions) and optionally leading content; the bar
// shows the wide row (leading group, centred page pills, controls) when it fits the width it is
// given and the compact row (leading content, controls, the status on a tab above the trailing
// corner) otherwise. Return triggers the primary button and Escape the back button, only while
// no text field or editor view holds the focus.
Item {
    id: bar

    property BottomNavigationBarModel model: BottomNavigationBarModel {}
    property Component leadingContent: null

    readonly property var metrics: model.metrics
    readonly property bool wide: model.fitsWideRow(
        model.wideRowIdealWidth(model.leadingGroupWidth(leadingLoader.active, leadingLoader.implicitWidth,
                                                        statusText.implicitWidth),
                                pillsRow.implicitWidth, controls.implicitWidth),
        width)

    objectName: "bottomNavigationBar"
    OnboardingAnchor.name: "wizardFooter"
    implicitWidth: model.wideRowIdealWidth(model.leadingGroupWidth(leadingLoader.active, leadingLoader.implicitWidth,
                                                                   statusText.implicitWidth),
                                           pillsRow.implicitWidth, controls.implicitWidth)
    implicitHeight: row.implicitHeight + 2 * metrics.chromeVerticalPadding

    Binding { target: bar.model; property: "escapeAsksHome"; value: bar.UiEnvironment.escapeAsksHome }
    Binding { target: bar.model; property: "reduceMotion"; value: bar.UiEnvironment.reduceMotion }
    Binding { target: bar.model; property: "usesPanelChrome"; value: bar.UiEnvironment.usesPanelChrome }

    // The chrome: the bar material under the whole width and a hairline over its top edge.
    Rectangle {
        anchors.fill: parent
        color: Theme.barMaterial
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Theme.separator
    }

    CentredPillsRow {
        id: row
        x: bar.metrics.chromeHorizontalPadding
        y: bar.metrics.chromeVerticalPadding
        width: bar.width - 2 * bar.metrics.chromeHorizontalPadding
        height: implicitHeight
        minimumGap: bar.metrics.pillsMinimumGap

        RowLayout {
            id: leadingGroup
            spacing: bar.metrics.leadingSpacing

            Loader {
                id: leadingLoader
                objectName: "bottomBarLeadingContent"
                active: bar.leadingContent !== null
                visible: active
                sourceComponent: bar.leadingContent
            }
            Text {
                id: statusText
                objectName: "bottomBarStatusText"
                visible: bar.wide && bar.model.showsStatusText
                text: bar.model.statusText
                textFormat: Text.PlainText
                font: Theme.subheadlineFont
                color: Theme.textSecondary
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Item {
            id: pillsSlot
            readonly property bool shown: bar.wide && bar.model.showsPageIndicator
            implicitWidth: shown ? pillsRow.implicitWidth : 0
            implicitHeight: pillsRow.implicitHeight
            opacity: shown ? 1 : 0

            Row {
                id: pillsRow
                objectName: "bottomBarPills"
                spacing: bar.metrics.pillSpacing
                Accessible.role: Accessible.Indicator
                Accessible.name: bar.model.pageIndicatorLabel
                Accessible.ignored: !pillsSlot.shown

                Repeater {
                    model: bar.model.pillCount
                    delegate: Item {
                        required property int index
                        objectName: "bottomBarPill" + index
                        readonly property bool filled: bar.model.shownPage >= index
                        width: bar.metrics.pillWidth
                        height: bar.metrics.pillHeight
                        Accessible.ignored: true

                        Rectangle {
                            anchors.fill: parent
                            radius: Math.min(bar.metrics.pillCornerRadius, height / 2)
                            color: Theme.textSecondary
                        }
                        Rectangle {
                            objectName: "fill"
                            height: parent.height
                            width: parent.filled ? parent.width : 0
                            radius: Math.min(bar.metrics.pillCornerRadius, height / 2)
                            color: Theme.ember
                            Behavior on width {
                                enabled: bar.model.animatesPageChanges
                                SpringAnimation {
                                    spring: Theme.quickSpring.spring
                                    damping: Theme.quickSpring.damping
                                    mass: Theme.quickSpring.mass
                                    epsilon: 0.25
                                }
                            }
                        }
                    }
                }
            }
        }

        BottomNavigationBarControls {
            id: controls
            model: bar.model
        }
    }

    // The compact row's status, on a tab standing above the bar's top trailing corner.
    StatusTabShape {
        objectName: "bottomBarStatusTab"
        visible: !bar.wide && bar.model.showsStatusText
        cornerRadius: bar.metrics.tabCornerRadius
        fillColor: bar.metrics.statusTabFill
        width: tabText.implicitWidth + 2 * bar.metrics.tabHorizontalPadding
        height: tabText.implicitHeight + bar.metrics.tabTopPadding + bar.metrics.tabBottomPadding + bar.metrics.tabLift
        x: bar.width - bar.metrics.tabTrailingPadding - width
        y: bar.metrics.tabLift - height

        Text {
            id: tabText
            objectName: "bottomBarStatusTabText"
            x: bar.metrics.tabHorizontalPadding
            y: bar.metrics.tabTopPadding
            text: bar.model.statusText
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            maximumLineCount: 1
        }
    }

    // Return and Escape belong to the bar only while no text field or editor view has the focus.
    Shortcut {
        objectName: "bottomBarReturnShortcut"
        sequences: ["Return", "Enter"]
        enabled: bar.visible && bar.KeyRouting.barKeysAllowed && !bar.model.isPrimaryDisabled
        onActivated: bar.model.pressReturn()
    }
    Shortcut {
        objectName: "bottomBarEscapeShortcut"
        sequence: "Escape"
        enabled: bar.visible && bar.KeyRouting.barKeysAllowed && bar.model.backTakesEscape
        onActivated: bar.model.pressEscape()
    }
}
